/*
 * Tests the import commands end to end by running them through the admin command dispatcher and
 * comparing exit status, standard output and error text with exact expected strings. Each test
 * writes an auction file into a fresh temporary folder and, for imports, works on a private copy
 * of a template database built once for the whole test case. Checking tests cover file validation
 * alone. Import tests also inspect the stored notes and whether the file was renamed with the
 * _IMPORTADO suffix.
 */
#include "importfixture.h"

#include "app/admin/admincommands.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace importtest;

namespace {

// What one command run left behind: its exit code and everything it wrote to each stream.
struct Run
{
    // Starts at -1 but run always overwrites it with the dispatcher's return value.
    int status = -1;
    QString out;
    QString err;
};

// Builds a new dispatcher on every call, so no state carries over between runs in one test. Output
// is captured into the strings rather than a terminal.
Run run(const QStringList &args)
{
    AdminCommands commands;
    RegisterImportCommands(commands);
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = commands.run(args, out, err);
    // The text streams buffer, so both are flushed before the strings are returned; otherwise the
    // tail of the messages could be missing from the copies compared.
    out.flush();
    err.flush();
    return result;
}

} // namespace

class TestImportCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkFile_data();
    void checkFile();
    void importAsUser_data();
    void importAsUser();
    void refusedImports_data();
    void refusedImports();
    void renameFailure();
    void databaseRefusal();
    void storedNotesNeedRepeat();
    void usage_data();
    void usage();

private:
    QString filePath(const QString &name) const { return m_workDir->filePath(name); }

    // Holds the template database, created once in initTestCase and kept for every test.
    QTemporaryDir m_dir;
    QString m_template;
    // Replaced in init and destroyed in cleanup, so each test gets an empty folder and an
    // untouched database copy.
    std::unique_ptr<QTemporaryDir> m_workDir;
    QString m_dbPath;
};

void TestImportCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_template = createTemplate(m_dir.path());
}

void TestImportCommands::init()
{
    m_workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workDir->isValid());
    // Copying the template per test keeps notes stored by one test from changing the counts
    // another test expects.
    m_dbPath = copyDatabase(m_template, m_workDir->filePath(QStringLiteral("leilao.fdb")));
}

void TestImportCommands::cleanup()
{
    // Resetting the pointer deletes the folder with the database copy and any auction or renamed
    // file a test left behind.
    m_workDir.reset();
}

void TestImportCommands::checkFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The three-note file totals 40000 cents, printed with a comma before the cents.
    QTest::newRow("valid") << fileBytes(threeNoteFile()) << 0 << "Arquivo válido: 3 nota(s), total 400,00.\n"
                           << "";
    // 123456789 cents prints as 1.234.567,89: dots group thousands, the comma sets off the last
    // two digits.
    QTest::newRow("big total") << fileBytes({noteLine(123456789, 1), totalsLine(1, 123456789)}) << 0
                               << "Arquivo válido: 1 nota(s), total 1.234.567,89.\n"
                               << "";
    QStringList fourCounted = threeNoteFile();
    // Only the record count changes to 4 while the amount stays 40000, so the count message is the
    // only error.
    fourCounted.last() = totalsLine(4, 40000);
    QTest::newRow("count 4") << fileBytes(fourCounted) << 1 << ""
                             << "Total de registros do totalizador não bate.\n";
    QStringList both = threeNoteFile();
    // Count 2 and amount 1 both disagree. The amount message comes first, each on its own line
    // ending in a newline.
    both.last() = totalsLine(2, 1);
    // One sentence per line on a terminal, not the carriage returns meant for a message box.
    QTest::newRow("both totals") << fileBytes(both) << 1 << ""
                                 << "Valor total do registro totalizador não bate.\n"
                                    "Total de registros do totalizador não bate.\n";
    QStringList shortNote = threeNoteFile();
    // Dropping the last character of the first note makes that line one short of the record
    // length, which gives the length error.
    shortNote[0].chop(1);
    QTest::newRow("167 characters") << fileBytes(shortNote) << 1 << "" << LengthError1 + u'\n';

    // Amounts beyond 32 bits are read whole.
    QTest::newRow("a note of 30.000.000,00")
        << fileBytes({noteLine(3'000'000'000LL, 1), totalsLine(1, 3'000'000'000LL)}) << 0
        << "Arquivo válido: 1 nota(s), total 30.000.000,00.\n"
        << "";
    // Two notes of 99'999'999'999'999 cents sum to 199'999'999'999'998 cents, that is
    // 1.999.999.999.999,98.
    QTest::newRow("largest amount") << fileBytes({noteLine(99'999'999'999'999LL, 1),
                                                  noteLine(99'999'999'999'999LL, 2),
                                                  totalsLine(2, 199'999'999'999'998LL)})
                                    << 0 << "Arquivo válido: 2 nota(s), total 1.999.999.999.999,98.\n"
                                    << "";
    // What the import refuses is no valid file.
    QTest::newRow("empty file") << QByteArray() << 1 << ""
                                << "O arquivo está vazio.\n";
    // A single text line with no type-2 record is reported as having no totals record, not as an
    // empty file.
    QTest::newRow("text only") << QByteArray("PAGADORIA 15/02/2008\r\n") << 1 << ""
                               << "O arquivo não tem registro totalizador (linha de tipo 2).\n";
    QStringList noTotals = threeNoteFile();
    noTotals.removeLast();
    // Compared with a totals record of zeros, as the import's validation pass does.
    QTest::newRow("no totals record") << fileBytes(noTotals) << 1 << ""
                                      << "Valor total do registro totalizador não bate.\n"
                                         "Total de registros do totalizador não bate.\n";
    QTest::newRow("blank line after totals")
        << (fileBytes(threeNoteFile()) + "\r\n") << 1 << ""
        << "O registro totalizador (linha 4) não é a última linha do arquivo.\n";
    QTest::newRow("end-of-file mark after totals")
        << (fileBytes(threeNoteFile()) + "\x1A") << 1 << ""
        << "O registro totalizador (linha 4) não é a última linha do arquivo.\n";
    // The last character of the total is a capital letter O in place of a zero, so the field is
    // not a number.
    NoteFields letter;
    letter.total = QStringLiteral("00000000002505O");
    QStringList letterFile = threeNoteFile();
    letterFile[1] = noteLine(25050, 2, letter);
    QTest::newRow("letter in a total")
        << fileBytes(letterFile) << 1 << ""
        << notANumberError(2, QStringLiteral("total da nota"), 154, 15, letter.total) + u'\n';
}

void TestImportCommands::checkFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, bytes);
    const Run r = run({QStringLiteral("verificar-importacao"), file});
    // Error text is compared first, so a failing row shows the message rather than only a wrong
    // status.
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, status);
    // Rows that fail validation also keep the file under its name.
    QVERIFY(QFileInfo::exists(file)); // checking never renames
}

void TestImportCommands::importAsUser_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("userId");
    // Both rows expect the login echoed upper-case in the output and each stored note tied to that
    // user's id.
    QTest::newRow("ADMIN") << "ADMIN" << 1;
    QTest::newRow("lower case") << "maria" << MariaId;
}

void TestImportCommands::importAsUser()
{
    QFETCH(QString, login);
    QFETCH(int, userId);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    const Run r = run({QStringLiteral("importar"), m_dbPath, file, QStringLiteral("--usuario"), login});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("3 nota(s) importada(s), total 400,00, como %1.\n"
                                   "Arquivo renomeado para %2_IMPORTADO.\n")
                        .arg(login.toUpper(), file));
    QCOMPARE(r.status, 0);
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(3));
    for (const StoredNote &n : notes)
        QCOMPARE(n.userId, userId);
    // On success the file exists only under the suffixed name.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(file + QStringLiteral("_IMPORTADO")));
}

void TestImportCommands::refusedImports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("err");

    const QByteArray valid = fileBytes(threeNoteFile());
    QTest::newRow("unknown user") << valid << "fulano"
                                  << "Usuário FULANO não cadastrado.\n";
    QTest::newRow("deactivated user") << valid << "joao"
                                      << "Usuário JOAO está desativado.\n";
    QStringList fourCounted = threeNoteFile();
    fourCounted.last() = totalsLine(4, 40000);
    QTest::newRow("count 4") << fileBytes(fourCounted) << "ADMIN"
                             << "Total de registros do totalizador não bate.\n";
    // The same bytes that the check command refuses as a misplaced totals record are refused here
    // with a different message about the check record.
    QTest::newRow("empty line after check record")
        << (valid + "\r\n") << "ADMIN"
        << QStringLiteral("Registro de checagem não confere com os leilões.\n");
}

void TestImportCommands::refusedImports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, login);
    QFETCH(QString, err);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, bytes);
    const Run r = run({QStringLiteral("importar"), m_dbPath, file, QStringLiteral("--usuario"), login});
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.status, 1);
    // Each refusal row, covering bad users and bad files, leaves no note stored and the file
    // unrenamed.
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
}

void TestImportCommands::renameFailure()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    // A file already under the target name blocks the rename. The import then refuses before
    // storing anything, and its message names the folder by absolute path.
    writeFile(file + QStringLiteral("_IMPORTADO"), QByteArray("antes"));
    const Run r = run(
        {QStringLiteral("importar"), m_dbPath, file, QStringLiteral("--usuario"), QStringLiteral("ADMIN")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral(
                        "Um arquivo com o nome leilao.txt já foi importado: a pasta %1 já tem o arquivo "
                        "leilao.txt_IMPORTADO. Nenhuma nota foi importada. Se este arquivo é outro leilão, "
                        "dê a ele outro nome e importe-o de novo.\n")
                        .arg(QFileInfo(file).absolutePath()));
    QCOMPARE(r.out, QString());
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
}

// A rule of the database refuses a note: the line and the reason in Portuguese, then the engine's own text.
void TestImportCommands::databaseRefusal()
{
    // The constraint rejects only note number 2, so note 1 would store cleanly on its own.
    execOn(m_dbPath,
           {QStringLiteral("alter table CONTROLE add constraint CK_NOTA_2 check (NOTA_NUMERO <> 2)")});
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    const Run r = run(
        {QStringLiteral("importar"), m_dbPath, file, QStringLiteral("--usuario"), QStringLiteral("ADMIN")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // Lines are split so the Portuguese explanation and the engine's message can be compared one
    // at a time.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(r.err));
    QCOMPARE(lines.first(),
             QStringLiteral("Linha 2: a nota 2 não foi gravada: os valores não atendem à regra "
                            "CK_NOTA_2 da tabela CONTROLE. Nenhuma nota foi importada."));
    QCOMPARE(lines.at(1), QStringLiteral("Mensagem do banco de dados: Operation violates CHECK constraint "
                                         "CK_NOTA_2 on view or table CONTROLE"));
    // No note is left stored, not even note 1, which preceded the refused one.
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
}

// A file given its old name back after its import is refused unless asked for once more.
void TestImportCommands::storedNotesNeedRepeat()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    const QStringList args{QStringLiteral("importar"), m_dbPath, file, QStringLiteral("--usuario"),
                           QStringLiteral("ADMIN")};
    QCOMPARE(run(args).status, 0);
    // Restoring the old name makes the second run see the same file with notes already stored.
    QVERIFY(QFile::rename(file + QStringLiteral("_IMPORTADO"), file));

    const Run refused = run(args);
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.out, QString());
    QCOMPARE(
        refused.err,
        QStringLiteral("As 3 notas do arquivo %1 já estão gravadas, com a mesma data e o mesmo número de "
                       "leilão, número de nota, documento e total: o arquivo parece já ter sido "
                       "importado. Importá-lo de novo grava cada nota uma segunda vez.\n"
                       "Nenhuma nota foi importada. Para importar o arquivo assim mesmo, use --repetir.\n")
            .arg(file));
    // The refused repeat adds nothing: the count stays at the three from the first import.
    QCOMPARE(storedCount(m_dbPath), 3);
    QVERIFY(QFileInfo::exists(file));

    // --repetir stores every note a second time, giving 6, and the file is renamed again.
    const Run repeated = run(QStringList(args) << QStringLiteral("--repetir"));
    QCOMPARE(repeated.err, QString());
    QCOMPARE(repeated.status, 0);
    QCOMPARE(storedCount(m_dbPath), 6);
    QVERIFY(!QFileInfo::exists(file));
}

void TestImportCommands::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("check without file") << QStringList{"verificar-importacao"};
    QTest::newRow("check with two files") << QStringList{"verificar-importacao", "a.txt", "b.txt"};
    // Each row is missing an argument, has one too many, or gives --usuario with an empty or
    // absent value.
    QTest::newRow("import without user") << QStringList{"importar", "x.fdb", "a.txt"};
    QTest::newRow("import with empty user") << QStringList{"importar", "x.fdb", "a.txt", "--usuario", ""};
    QTest::newRow("user without value") << QStringList{"importar", "x.fdb", "a.txt", "--usuario"};
    QTest::newRow("import without file") << QStringList{"importar", "x.fdb", "--usuario", "ADMIN"};
}

void TestImportCommands::usage()
{
    QFETCH(QStringList, args);
    const Run r = run(args);
    // Usage errors exit with 2, apart from the 1 used for refused checks and imports.
    QCOMPARE(r.status, 2);
    // The usage text starts with the program name and the command that was given.
    QVERIFY2(r.err.startsWith(QStringLiteral("uso: quintaris-admin ") + args.first()), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

// Runs without a GUI application. The moc include below is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestImportCommands)
#include "tst_importcommands.moc"
