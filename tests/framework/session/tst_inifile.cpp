/*
 * Tests IniFile's reading, writing and saving on files placed in one temporary folder. Each test
 * writes raw bytes with writeFile, builds an IniFile on that path, and checks what readString,
 * keys, sections or encoding return, or the exact bytes that save leaves on disk. Data-driven
 * tests pair a *_data function, which fills the QTest columns, with a body that fetches one row at
 * a time. The save tests check that a file keeps its line endings, encoding, comments and
 * untouched keys byte for byte. They also check that a save which cannot succeed returns false
 * with a message and leaves the file as it was.
 */
#include "framework/session/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds UTF-16 little-endian bytes by hand, low byte then high byte of each UTF-16 code unit, so
// the test data can be written as readable text; for 'A' (0x0041) it appends 0x41 and then 0x00.
// No byte-order mark is added: the callers prepend it.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // Masking keeps the low 8 bits; the shift on the next line yields the high 8 bits of the
        // 16-bit code unit.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

// m_dir lives for the whole run, so every test shares one folder, and each call to writeFile
// replaces the same in.ini.
class TstIniFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void missingFileReadsEmpty();
    void writesInOrderAndOverwrites();
    void lineBreaksBecomeBlanks();
    void saveCreatesFolderAndFailsOnAFile();
    void savingKeepsEveryOtherLine_data();
    void savingKeepsEveryOtherLine();
    void encodingThatCannotHoldTheValueFails();

private:
    // Writes the bytes to in.ini in the shared folder and returns its path.
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

QString TstIniFile::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("in.ini"));
    QFile f(path);
    // Truncate matters because every test reuses the same file name: without it, a shorter file
    // would keep the tail of the previous one.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// Each row gives the raw file bytes, the section and key to look up, and the exact string
// readString must return.
void TstIniFile::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Backslashes in a value are kept as they are, with no escape processing.
    QTest::newRow("backslashes") << QByteArray("[CONNECTION]\r\nDATABASENAME=srv:C:\\Dados\\BANCO.GDB\r\n")
                                 << "CONNECTION"
                                 << "DATABASENAME"
                                 << "srv:C:\\Dados\\BANCO.GDB";
    QTest::newRow("semicolon and comma") << QByteArray("[A]\nK=a;b, c\n") << "A"
                                         << "K"
                                         << "a;b, c";
    // Section and key names match without regard to case.
    QTest::newRow("case of names") << QByteArray("[connection]\ndatabasename=x:y\n") << "CONNECTION"
                                   << "DatabaseName"
                                   << "x:y";
    // Blanks around the brackets, the key and the value are dropped, but the blank inside the
    // value stays.
    QTest::newRow("blanks around") << QByteArray("  [A]  \n  K  =  v w  \n") << "A"
                                   << "K"
                                   << "v w";
    // Surrounding double quotes are removed, and the blanks inside them are kept.
    QTest::newRow("quoted") << QByteArray("[A]\nK=\" v \"\n") << "A"
                            << "K"
                            << " v ";
    // A line starting with ';' is a comment, so only the later K=new counts.
    QTest::newRow("comment") << QByteArray("[A]\n;K=old\nK=new\n") << "A"
                             << "K"
                             << "new";
    // When a key appears twice in a section, the first one is read.
    QTest::newRow("first wins") << QByteArray("[A]\nK=1\nK=2\n") << "A"
                                << "K"
                                << "1";
    // A missing key and a missing section both read as an empty string when no default is passed.
    QTest::newRow("missing key") << QByteArray("[A]\nK=1\n") << "A"
                                 << "X"
                                 << "";
    QTest::newRow("missing section") << QByteArray("[A]\nK=1\n") << "B"
                                     << "K"
                                     << "";
    // The same text stored as one Windows-1252 byte here and as two UTF-8 bytes in the next row
    // must read back alike, so the reader has to tell the two encodings apart.
    QTest::newRow("windows-1252") << QByteArray("[A]\nK=Mar\xe7o\n") << "A"
                                  << "K"
                                  << "Março";
    QTest::newRow("utf-8") << QByteArray("[A]\nK=Mar\xc3\xa7o\n") << "A"
                           << "K"
                           << "Março";
    // Files edited on other systems: carriage returns alone end the lines; Notepad's "Unicode" is UTF-16.
    QTest::newRow("carriage returns alone")
        << QByteArray("[CONNECTION]\rDATABASENAME=srv:/dados/banco.fdb\r") << "CONNECTION"
        << "DATABASENAME"
        << "srv:/dados/banco.fdb";
    // The byte-order mark FF FE marks the rest as UTF-16 little-endian, with non-ASCII letters in
    // the value.
    QTest::newRow("utf-16 with byte-order mark")
        << (QByteArray("\xFF\xFE") +
            utf16le(QStringLiteral("[CONNECTION]\r\nDATABASENAME=srv:/dados/São João.fdb\r\n")))
        << "CONNECTION"
        << "DATABASENAME"
        << "srv:/dados/São João.fdb";
}

// Writes the row's bytes, reads them through the path constructor, and compares the single value.
void TstIniFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    IniFile ini(writeFile(content));
    QCOMPARE(ini.readString(section, key), expected);
}

void TstIniFile::missingFileReadsEmpty()
{
    IniFile ini;
    // load on a path that does not exist returns false and leaves the object with no sections;
    // readString then falls back to the default given as its third argument.
    QVERIFY(!ini.load(m_dir.filePath(QStringLiteral("none.ini"))));
    QVERIFY(ini.sections().isEmpty());
    QCOMPARE(
        ini.readString(QStringLiteral("CONNECTION"), QStringLiteral("DATABASENAME"), QStringLiteral("d")),
        QStringLiteral("d"));
}

// Writing ignores case when finding what already exists, so cabecalho/quantidade rewrites the
// QUANTIDADE line and keeps its spelling, while ERROR(1) is new and is appended with its keys in
// the order written.
void TstIniFile::writesInOrderAndOverwrites()
{
    const QString path = writeFile("[CABECALHO]\nQUANTIDADE=1\n\n[ERROR(0)]\nSQLCODE=-204\n");
    IniFile ini(path);
    ini.writeString(QStringLiteral("cabecalho"), QStringLiteral("quantidade"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("ERROR(1)"), QStringLiteral("COMPUTERNAME"), QStringLiteral("pc"));
    ini.writeString(QStringLiteral("ERROR(1)"), QStringLiteral("SERVERNAME"),
                    QStringLiteral("srv:C:\\x.gdb"));
    QVERIFY(ini.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The blank line between the first two sections survives, and the new section is set off by
    // one more blank line; the output is plain UTF-8 with \n endings.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("[CABECALHO]\nQUANTIDADE=2\n\n[ERROR(0)]\nSQLCODE=-204\n\n"
                            "[ERROR(1)]\nCOMPUTERNAME=pc\nSERVERNAME=srv:C:\\x.gdb\n"));
    // Reading the saved file again shows that the parentheses in the section name and the
    // backslashes in the value come back unchanged.
    IniFile again(path);
    QCOMPARE(again.keys(QStringLiteral("ERROR(1)")),
             (QStringList{QStringLiteral("COMPUTERNAME"), QStringLiteral("SERVERNAME")}));
    QCOMPARE(again.readString(QStringLiteral("ERROR(1)"), QStringLiteral("SERVERNAME")),
             QStringLiteral("srv:C:\\x.gdb"));
}

// A value cannot span lines: after saving and reading back, each \n and each \r\n inside it has
// become one blank, so the three pieces read as one line, and NEXT is still a separate key.
void TstIniFile::lineBreaksBecomeBlanks()
{
    IniFile ini;
    ini.writeString(QStringLiteral("A"), QStringLiteral("MESSAGE"),
                    QStringLiteral("Dynamic SQL Error\nTable unknown\r\nX"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("NEXT"), QStringLiteral("1"));
    const QString path = m_dir.filePath(QStringLiteral("lines.ini"));
    QVERIFY(ini.save(path));
    IniFile again(path);
    QCOMPARE(again.readString(QStringLiteral("A"), QStringLiteral("MESSAGE")),
             QStringLiteral("Dynamic SQL Error Table unknown X"));
    QCOMPARE(again.keys(QStringLiteral("A")),
             (QStringList{QStringLiteral("MESSAGE"), QStringLiteral("NEXT")}));
}

// save creates the missing folders along the path (Log/DBA here).
void TstIniFile::saveCreatesFolderAndFailsOnAFile()
{
    IniFile ini;
    ini.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"));
    QVERIFY(ini.save(m_dir.filePath(QStringLiteral("Log/DBA/x.INI"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("Log/DBA/x.INI"))));
    // A plain file named blocker stands where a folder would be needed, so the second save cannot
    // create blocker/sub and must fail.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!ini.save(m_dir.filePath(QStringLiteral("blocker/sub/x.INI")), &error));
    // The error text must begin with the message prefix; QVERIFY2 prints it when the check fails.
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo ")), qPrintable(error));
}

void TstIniFile::savingKeepsEveryOtherLine_data()
{
    // The file as found, the key written into it, and the file as saved, byte for byte.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // CRLF endings, comments before and inside the section, TIMEOUT and a second section all
    // survive; only the text after DATABASENAME= changes.
    QTest::newRow("comments, other keys and sections, CRLF")
        << QByteArray("; configuração do escritório\r\n[CONNECTION]\r\n; o último banco usado\r\n"
                      "DATABASENAME=velho:/a.gdb\r\nTIMEOUT=30\r\n\r\n[IMPRESSORA]\r\nPORTA=LPT1\r\n")
        << "CONNECTION"
        << "srv:/dados/novo.fdb"
        << QByteArray("; configuração do escritório\r\n[CONNECTION]\r\n; o último banco usado\r\n"
                      "DATABASENAME=srv:/dados/novo.fdb\r\nTIMEOUT=30\r\n\r\n[IMPRESSORA]\r\nPORTA=LPT1\r\n");
    // A file read as Windows-1252 is written back in Windows-1252: each accented letter of the new
    // value becomes one byte, and the existing comment bytes are untouched.
    QTest::newRow("windows-1252 stays windows-1252")
        << QByteArray("[CONNECTION]\n; Conex\xe3o do escrit\xf3rio\nDATABASENAME=x:/a.gdb\n") << "CONNECTION"
        << "srv:C:\\Leilões\\Maço.gdb"
        << QByteArray("[CONNECTION]\n; Conex\xe3o do escrit\xf3rio\nDATABASENAME=srv:C:\\Leil\xf5"
                      "es\\Ma\xe7o.gdb\n");
    // The UTF-8 byte-order mark is kept, and the new value is written as UTF-8.
    QTest::newRow("utf-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[CONNECTION]\nDATABASENAME=a\n") << "CONNECTION"
        << "São Paulo:/b.fdb"
        << QByteArray("\xEF\xBB\xBF[CONNECTION]\nDATABASENAME=S\xc3\xa3o Paulo:/b.fdb\n");
    // The existing line keeps its own case and indent up to and including '='; the new value
    // follows '=' directly, so "DatabaseName = a" becomes "DatabaseName =b".
    QTest::newRow("key spelled and indented its own way")
        << QByteArray("[connection]\n  DatabaseName = a\n") << "CONNECTION"
        << "b" << QByteArray("[connection]\n  DatabaseName =b\n");
    // A key not yet in its section goes after the section's last line that is not blank (the ';
    // fim' comment), before the blank line ahead of [B]; the missing line break at the very end of
    // the file stays missing.
    QTest::newRow("new key at the end of its section")
        << QByteArray("[CONNECTION]\nOUTRA=1\n; fim\n\n[B]\nK=2") << "CONNECTION"
        << "c" << QByteArray("[CONNECTION]\nOUTRA=1\n; fim\nDATABASENAME=c\n\n[B]\nK=2");
    // CR-only endings are reused for the rewritten line.
    QTest::newRow("carriage returns alone stay so")
        << QByteArray("[CONNECTION]\rDATABASENAME=a\rOUTRA=1\r") << "CONNECTION"
        << "b" << QByteArray("[CONNECTION]\rDATABASENAME=b\rOUTRA=1\r");
    // A UTF-16 file keeps its byte-order mark and CRLF endings, and the non-ASCII value is written
    // in UTF-16.
    QTest::newRow("utf-16 stays utf-16")
        << (QByteArray("\xFF\xFE") + utf16le(QStringLiteral("[CONNECTION]\r\nDATABASENAME=a\r\n")))
        << "CONNECTION"
        << "São:/b.fdb"
        << (QByteArray("\xFF\xFE") + utf16le(QStringLiteral("[CONNECTION]\r\nDATABASENAME=São:/b.fdb\r\n")));
    // With no section to hold the key, a new one is appended after a blank line; the last line,
    // which had no line break, gets a \n.
    QTest::newRow("new section after the rest")
        << QByteArray("; só comentário") << "CONNECTION"
        << "d" << QByteArray("; s\xc3\xb3 coment\xc3\xa1rio\n\n[CONNECTION]\nDATABASENAME=d\n");
}

// Saves over the file it read, compares every byte with the row's "after" column, and then reads
// the file again to confirm the value comes back in that encoding.
void TstIniFile::savingKeepsEveryOtherLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, value);
    const QString path = writeFile(before);
    IniFile ini(path);
    ini.writeString(section, QStringLiteral("DATABASENAME"), value);
    QString error;
    // QVERIFY2 prints the save error if saving fails.
    QVERIFY2(ini.save(path, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTEST(f.readAll(), "after");
    QCOMPARE(IniFile(path).readString(section, QStringLiteral("DATABASENAME")), value);
}

void TstIniFile::encodingThatCannotHoldTheValueFails()
{
    // A Windows-1252 file cannot hold "ł": saving fails with the reason, and the file is left as it was
    // instead of holding a substitute.
    const QByteArray before("[CONNECTION]\n; Conex\xe3o\nDATABASENAME=x:/a.gdb\n");
    const QString path = writeFile(before);
    IniFile ini(path);
    // The \xe3 byte in the comment line makes this file Windows-1252, as encoding() confirms.
    QCOMPARE(ini.encoding(), IniFile::Encoding::Windows1252);
    ini.writeString(QStringLiteral("CONNECTION"), QStringLiteral("DATABASENAME"),
                    QStringLiteral("srv:/Łódź.fdb"));
    QString error;
    // The error names Windows-1252, and the bytes on disk still equal the original, so nothing was
    // written when the value could not be encoded.
    QVERIFY(!ini.save(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo ")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Windows-1252")), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Runs without a GUI application object; the .moc include compiles the Q_OBJECT class declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
