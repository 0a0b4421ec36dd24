/*
 * Exercises TdmImportaLeilao. Its CheckFile pass validates an auction file without a database. Its
 * ImportFile pass checks the file again, inserts the notes in one transaction and renames the file
 * with the suffix _IMPORTADO. initTestCase builds the template database once. init gives each test
 * a fresh folder and copy, opens the main connection and publishes it with the user MARIA through
 * MainConnection, which modules built without arguments take up; cleanup undoes this in reverse.
 * Results are read through the fixture's own connections, and trace hooks on the main connection
 * let a test act at an exact insert.
 */
#include "importfixture.h"

#include "app/import/dmimportaleilao.h"
#include "app/import/importerror.h"
#include "framework/data/mainconnection.h"
#include "framework/data/zelsqlglobals.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include "leilaofilegen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

using namespace importtest;

namespace {

// The message of whatever the call throws, tagged with the kind of error, or empty when it throws nothing.
QString errorOf(const std::function<void()> &call)
{
    // ImportError messages come back bare, while database and programming errors carry a prefix,
    // so a test can tell a file refusal from an engine or usage error. Exceptions of other types
    // are not caught here and escape to the test function.
    try {
        call();
    } catch (const ImportError &e) {
        return e.message();
    } catch (const db::DatabaseError &e) {
        return QStringLiteral("database: ") + e.message();
    } catch (const db::ProgrammingError &e) {
        return QStringLiteral("programming: ") + e.message();
    }
    return {};
}

} // namespace

class TestDmImportaLeilao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importsThreeNotes();
    void validationFailures_data();
    void validationFailures();
    void importFailures_data();
    void importFailures();
    void documentForms_data();
    void documentForms();
    void auctionNumbers_data();
    void auctionNumbers();
    void lettersInNumbersRefused();
    void numbersReadWhole_data();
    void numbersReadWhole();
    void fileChangedBeforeRename_data();
    void fileChangedBeforeRename();
    void fileChangedAfterCheck();
    void utf8Files_data();
    void utf8Files();
    void databaseFailureRollsBackEverything_data();
    void databaseFailureRollsBackEverything();
    void databaseRefusalsTold_data();
    void databaseRefusalsTold();
    void readOnlyDatabaseTold();
    void lostConnectionTold();
    void fullDiskTold();
    void renameFailureImportsNothing_data();
    void renameFailureImportsNothing();
    void readOnlyFolderRefused();
    void alreadyImportedFileRefused_data();
    void alreadyImportedFileRefused();
    void storedNotesFound_data();
    void storedNotesFound();
    void fileRenamedBackIsFound();
    void storedNotesSearchCancelled();
    void twoUsersImportTheSameFile();
    void insertPreparedOnce();
    void missingFileImportsNothing();
    void noUserImportsNothing();
    void randomFilesNeverCrash();

private:
    QString filePath(const QString &name) const { return m_work.filePath(name); }
    void expectUntouched(const QString &file);

    // Lives for the whole run and holds only the template, which is built once because building it
    // takes seconds.
    QTemporaryDir m_dir;
    QString m_template;
    // Recreated by each init and dropped by cleanup, so every test starts in an empty folder with
    // its own copy of the database.
    std::unique_ptr<QTemporaryDir> m_workDir;
    QDir m_work;
    QString m_dbPath;
    // The connection the module under test uses through MainConnection. Tests close and reopen it
    // around schema changes made through other connections.
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<TZelSQLGlobals> m_globals;
};

void TestDmImportaLeilao::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_template = createTemplate(m_dir.path());
}

void TestDmImportaLeilao::init()
{
    m_workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workDir->isValid());
    m_work = QDir(m_workDir->path());
    // A byte copy of the template, so each test starts with an empty CONTROLE and the users MARIA
    // and JOAO.
    m_dbPath = copyDatabase(m_template, m_work.filePath(QStringLiteral("leilao.fdb")));
    m_db = std::make_unique<db::Database>();
    m_db->setDatabaseName(m_dbPath);
    m_db->open();
    m_globals = std::make_unique<TZelSQLGlobals>();
    m_globals->setUsuario(QStringLiteral("MARIA"));
    m_globals->setUsuarioID(MariaId);
    // From here on, a TdmImportaLeilao built without arguments uses this connection and user ID 2,
    // as importsThreeNotes checks.
    MainConnection::publish(m_db.get(), m_globals.get());
}

void TestDmImportaLeilao::cleanup()
{
    // Withdrawn first, so MainConnection holds no pointer to the objects reset below. The database
    // goes before the folder, so its file is closed when QTemporaryDir removes the folder.
    MainConnection::withdraw();
    m_globals.reset();
    m_db.reset();
    m_workDir.reset();
}

// A refused file leaves the table as it was and keeps its own name.
void TestDmImportaLeilao::expectUntouched(const QString &file)
{
    // Counted through a separate connection, so rows the module inserted but did not commit never
    // show up. Zero means nothing of the file was committed.
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));
}

void TestDmImportaLeilao::importsThreeNotes()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    // The check record exactly as the office's files write it.
    QCOMPARE(threeNoteFile().last(), QStringLiteral("2") + QStringLiteral("0000000003") +
                                         QStringLiteral("000000000040000") + QString(142, u' '));

    TdmImportaLeilao module;
    QCOMPARE(module.UsuarioID(), MariaId);
    QCOMPARE(module.database(), m_db.get());
    module.setFileName(file);
    // CheckFile reads the totals record into CheckedTotals. 400 * Real is the record's 40000 cents
    // turned into ticks, at 100 ticks a cent.
    QVERIFY(module.CheckFile());
    QCOMPARE(module.CheckedTotals().noteCount, 3);
    QCOMPARE(module.CheckedTotals().noteSum, 400 * Real);
    QCOMPARE(storedCount(m_dbPath), 0); // the validation pass writes nothing

    // ImportFile validates again, inserts, commits and renames, and leaves no transaction open
    // afterwards.
    QVERIFY(module.ImportFile());
    QCOMPARE(module.ImportedCount(), 3);
    QCOMPARE(module.ImportedTotal(), 400 * Real);
    QVERIFY(!module.ZelTransaction().isActive());
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(file + QStringLiteral("_IMPORTADO")));
    QCOMPARE(TdmImportaLeilao::ImportedFileName(file), file + QStringLiteral("_IMPORTADO"));

    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(3));
    // File totals in cents turned into ticks. For example, 25050 cents is 250,50, which is 250 *
    // Real + 5000.
    const qint64 totals[] = {100 * Real, 250 * Real + 5000, 49 * Real + 5000};
    for (int i = 0; i < 3; ++i) {
        const StoredNote &n = notes[size_t(i)];
        QCOMPARE(n.date, QDate(2008, 2, 15));
        // An 11-digit document is stored as person type 1.
        QCOMPARE(n.personType, 1);
        QCOMPARE(n.document, QStringLiteral("52998224725"));
        QCOMPARE(n.name, QStringLiteral("José da Silva"));
        QCOMPARE(n.noteNumber, i + 1);
        QCOMPARE(n.merchandise, 1000 * Real);
        QCOMPARE(n.commissionRate, 5 * Real);
        QCOMPARE(n.commission, 50 * Real);
        QCOMPARE(n.adminFee, 10 * Real);
        QCOMPARE(n.total, totals[i]);
        QCOMPARE(n.userId, MariaId);
        // The auction column 0000000042 is stored without its leading zeros.
        QCOMPARE(n.auction, QStringLiteral("42"));
    }
}

void TestDmImportaLeilao::validationFailures_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    // Each row starts from the valid three-note file and spoils one thing; message is what
    // CheckFile must throw.
    QStringList fourCounted = threeNoteFile();
    fourCounted.last() = totalsLine(4, 40000);
    QTest::newRow("count 4") << fourCounted << CountError;
    QStringList wrongSum = threeNoteFile();
    wrongSum.last() = totalsLine(3, 40001);
    QTest::newRow("total one cent off") << wrongSum << TotalError;
    QStringList both = threeNoteFile();
    // A count of 2 and a sum of 30000 are both wrong. The total message comes first, then the
    // count one, each ending in a carriage return.
    both.last() = totalsLine(2, 30000);
    QTest::newRow("both") << both << TotalError + CountError;
    QStringList noTotals = threeNoteFile();
    noTotals.removeLast();
    // Compared with a totals record of zeros.
    QTest::newRow("no totals record") << noTotals << TotalError + CountError;

    // A field that is not a number refuses the file; read as 0 it would store the note with another amount.
    NoteFields letter;
    // A letter stands among the digits. The merchandise column starts at 94 because 1 + 8 + 10 +
    // 14 + 50 + 10 = 93 columns precede it.
    letter.merchandise = QStringLiteral("00000000010O000");
    QStringList letterFile = threeNoteFile();
    letterFile[1] = noteLine(25050, 2, letter);
    QTest::newRow("letter in merchandise")
        << letterFile
        << notANumberError(2, QStringLiteral("valor da mercadoria"), 94, 15, letter.merchandise);
    NoteFields innerBlank;
    // Sixteen characters chopped to fifteen leave a blank between digits. The total column starts
    // at 94 + 4 × 15 = 154.
    innerBlank.total = QStringLiteral("0000000000049 50");
    innerBlank.total.chop(1);
    QStringList blankFile = threeNoteFile();
    blankFile[2] = noteLine(4950, 3, innerBlank);
    QTest::newRow("blank inside total")
        << blankFile << notANumberError(3, QStringLiteral("total da nota"), 154, 15, innerBlank.total);
    NoteFields tenDigits;
    // 3000000000 fits the ten columns but not a 32-bit signed integer, whose largest value,
    // 2147483647, the message names.
    tenDigits.noteNumber = QStringLiteral("3000000000");
    QStringList tenDigitFile = threeNoteFile();
    tenDigitFile[0] = noteLine(10000, 1, tenDigits);
    QTest::newRow("note number beyond its column")
        << tenDigitFile
        << QStringLiteral(
               "Linha 1: o número da nota 3000000000 é maior que 2147483647, o maior que o banco de dados "
               "aceita.");

    QStringList shortNote = threeNoteFile();
    shortNote[1].chop(1);
    // Chopping one character leaves 167, one short of the layout.
    QCOMPARE(shortNote[1].size(), 167);
    QTest::newRow("167-character note") << shortNote << LengthError1;
    QStringList longTotals = threeNoteFile();
    longTotals.last() += u' ';
    QTest::newRow("169-character totals") << longTotals << LengthError2;

    NoteFields feb30;
    // The date column is read as ddmmyyyy, and 30 February does not exist.
    feb30.date = QStringLiteral("30022008");
    QStringList badDate = threeNoteFile();
    badDate[2] = noteLine(4950, 3, feb30);
    QTest::newRow("30 February") << badDate
                                 << QStringLiteral("Data do leilão inválida: 30/02/2008 (nota 3).");

    NoteFields nineDigits;
    // 0123456789 is read as 123456789, which has nine digits, one more than the eight allowed.
    nineDigits.auction = QStringLiteral("0123456789");
    QStringList longAuction = threeNoteFile();
    longAuction[1] = noteLine(25050, 2, nineDigits);
    const QString auctionError =
        QStringLiteral("Linha 2: o número do leilão 123456789 da nota 2 tem mais de 8 dígitos.");
    QTest::newRow("9-digit auction number") << longAuction << auctionError;
    // The faulty line stops the pass where it stands, as a line of the wrong length does.
    QStringList longAuctionAndCount = longAuction;
    longAuctionAndCount.last() = totalsLine(4, 40000);
    QTest::newRow("auction number and count") << longAuctionAndCount << auctionError;
}

void TestDmImportaLeilao::validationFailures()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, lines);
    TdmImportaLeilao module;
    module.setFileName(file);
    QCOMPARE(errorOf([&] { module.CheckFile(); }), message);
    // A refused file leaves no counted notes in CheckedTotals.
    QCOMPARE(module.CheckedTotals().noteCount, 0);
    QVERIFY(QFileInfo::exists(file));
    expectUntouched(file);
}

void TestDmImportaLeilao::importFailures_data()
{
    // bytes is written as is. passesValidation says whether CheckFile accepts the bytes, and
    // message is what ImportFile must throw.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("passesValidation");
    QTest::addColumn<QString>("message");

    // An empty line after the check record: the validation pass ignores it, the import pass wants the check
    // record last.
    QTest::newRow("empty line after check record")
        << (fileBytes(threeNoteFile()) + "\r\n") << true << CheckRecordError;
    QTest::newRow("blank line after check record")
        << (fileBytes(threeNoteFile()) + "   \r\n") << true << CheckRecordError;
    QTest::newRow("end-of-file mark after check record")
        << (fileBytes(threeNoteFile()) + "\x1A") << true << CheckRecordError;
    QTest::newRow("note after check record")
        << fileBytes({noteLine(10000, 1), noteLine(25050, 2), totalsLine(3, 40000), noteLine(4950, 3)})
        << true << CheckRecordError;
    QStringList fourCounted = threeNoteFile();
    fourCounted.last() = totalsLine(4, 40000);
    // CheckFile refuses this file with CountError, while the import pass reports the check record
    // instead.
    QTest::newRow("count 4") << fileBytes(fourCounted) << false << CheckRecordError;
    QStringList noTotals = threeNoteFile();
    noTotals.removeLast();
    QTest::newRow("no check record") << fileBytes(noTotals) << false << CheckRecordError;
    // Nothing to count agrees with a missing check record; there is still none to close the file.
    QTest::newRow("empty file") << QByteArray() << true << CheckRecordError;
    // Lines that are no records at all: the validation pass accepts them, and the import pass
    // finds no check record.
    QTest::newRow("text only") << QByteArray("PAGADORIA\r\nLEIL\xC3O DE 15/02/2008\r\n") << true
                               << CheckRecordError;

    NoteFields feb30;
    feb30.date = QStringLiteral("30022008");
    QStringList badDate = threeNoteFile();
    badDate[2] = noteLine(4950, 3, feb30);
    // Two valid notes come before the faulty third line, and expectUntouched afterwards still
    // finds no rows.
    QTest::newRow("impossible date after two notes")
        << fileBytes(badDate) << false << QStringLiteral("Data do leilão inválida: 30/02/2008 (nota 3).");
    QStringList shortNote = threeNoteFile();
    shortNote[2].chop(1);
    QTest::newRow("167 characters after two notes") << fileBytes(shortNote) << false << LengthError1;
    NoteFields nineDigits;
    nineDigits.auction = QStringLiteral("0123456789");
    QStringList longAuction = threeNoteFile();
    longAuction[2] = noteLine(4950, 3, nineDigits);
    QTest::newRow("9-digit auction number after two notes")
        << fileBytes(longAuction) << false
        << QStringLiteral("Linha 3: o número do leilão 123456789 da nota 3 tem mais de 8 dígitos.");
    NoteFields letter;
    // A letter stands in place of a digit in the third note's total.
    letter.total = QStringLiteral("0000000000049S0");
    QStringList letterFile = threeNoteFile();
    letterFile[2] = noteLine(4950, 3, letter);
    QTest::newRow("letter in the third total")
        << fileBytes(letterFile) << false
        << notANumberError(3, QStringLiteral("total da nota"), 154, 15, letter.total);
}

void TestDmImportaLeilao::importFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, passesValidation);
    QFETCH(QString, message);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, bytes);

    TdmImportaLeilao module;
    module.setFileName(file);
    // Only whether CheckFile threw is compared, because the two passes can give different
    // messages.
    QCOMPARE(errorOf([&] { module.CheckFile(); }).isEmpty(), passesValidation);
    // The import pass checks for itself, whether the validation ran or not.
    QCOMPARE(errorOf([&] { module.ImportFile(); }), message);
    QVERIFY(!module.ZelTransaction().isActive());
    QCOMPARE(module.ImportedCount(), 0);
    QVERIFY(QFileInfo::exists(file));
    expectUntouched(file);
    // The same connection sees nothing either: the notes were rolled back, not merely left uncommitted.
    TdmImportaLeilao again;
    QCOMPARE(again.database(), m_db.get());
    writeFile(file, threeNoteFile());
    again.setFileName(file);
    QVERIFY(again.ImportFile());
    // Three rows, not six, so nothing of the failed attempt remained.
    QCOMPARE(storedCount(m_dbPath), 3);
}

void TestDmImportaLeilao::documentForms_data()
{
    // field fills the 14 document columns. stored is what CLI_DOCUMENTO keeps, and personType is
    // what CLI_TIPO_PESSOA gets.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("personType");
    QTest::addColumn<QString>("stored");

    // Blanks around the digits are dropped, and 11 digits give person type 1.
    QTest::newRow("cpf and 3 blanks") << "52998224725   " << 1 << "52998224725";
    // Fourteen digits give person type 2.
    QTest::newRow("cnpj") << "11222333000181" << 2 << "11222333000181";
    // A CPF with its punctuation fills the 14 columns; counting digits keeps it a natural person.
    QTest::newRow("punctuated cpf") << "529.982.247-25" << 1 << "52998224725";
    QTest::newRow("right-aligned cpf") << "   52998224725" << 1 << "52998224725";
    // An all-blank document is stored empty and still gets person type 1.
    QTest::newRow("blank") << "              " << 1 << "";
}

void TestDmImportaLeilao::documentForms()
{
    QFETCH(QString, field);
    QFETCH(int, personType);
    QFETCH(QString, stored);
    NoteFields fields;
    fields.document = field;
    // The blanks around the name are trimmed when it is stored, as the comparison below expects.
    fields.name = QStringLiteral("  Conceição Araújo LTDA  ");
    const QString file = filePath(QStringLiteral("doc.txt"));
    // 12345 cents is 123,45, stored as 123 * Real + 4500 ticks.
    writeFile(file, {noteLine(12345, 7, fields), totalsLine(1, 12345)});
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    QVERIFY(module.ImportFile());
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes[0].personType, personType);
    QCOMPARE(notes[0].document, stored);
    QCOMPARE(notes[0].name, QStringLiteral("Conceição Araújo LTDA"));
    QCOMPARE(notes[0].total, 123 * Real + 4500);
}

void TestDmImportaLeilao::auctionNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // when the file is refused

    QTest::newRow("leading zeros") << "0000000042"
                                   << "42"
                                   << "";
    QTest::newRow("leading blanks") << "        42"
                                    << "42"
                                    << "";
    QTest::newRow("eight digits fit") << "0012345678"
                                      << "12345678"
                                      << "";
    // -1234567 is seven digits with a sign, within the limit for a negative number.
    QTest::newRow("negative, eight characters") << "  -1234567"
                                                << "-1234567"
                                                << "";
    // %1 is the number as read and %2 the digit limit: 8, or 7 for a negative number, as the last
    // refused rows show.
    const QString tooLong =
        QStringLiteral("Linha 1: o número do leilão %1 da nota 5 tem mais de %2 dígitos.");
    QTest::newRow("nine digits refused") << "0123456789"
                                         << "" << tooLong.arg(123456789).arg(8);
    // 2147483647 still fits 32 bits but has ten digits, so the digit count refuses it, not the
    // range.
    QTest::newRow("ten digits refused") << "2147483647"
                                        << "" << tooLong.arg(2147483647).arg(8);
    QTest::newRow("above 32 bits refused") << "2147483648"
                                           << "" << tooLong.arg(2147483648LL).arg(8);
    QTest::newRow("ten nines refused") << "9999999999"
                                       << "" << tooLong.arg(9999999999LL).arg(8);
    QTest::newRow("negative, nine characters refused") << " -12345678"
                                                       << "" << tooLong.arg(-12345678).arg(7);
    const QString caption = QStringLiteral("número do leilão");
    // A blank after the digits, unlike blanks before them, makes the whole 10-column field at
    // position 10 not a number.
    QTest::newRow("trailing blank refused") << "42        "
                                            << "" << notANumberError(1, caption, 10, 10, "42        ");
    QTest::newRow("letters refused") << "00000042AB"
                                     << "" << notANumberError(1, caption, 10, 10, "00000042AB");
}

void TestDmImportaLeilao::auctionNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    NoteFields fields;
    fields.auction = field;
    const QString file = filePath(QStringLiteral("auction.txt"));
    writeFile(file, {noteLine(10000, 5, fields), totalsLine(1, 10000)});
    TdmImportaLeilao module;
    module.setFileName(file);
    // An empty stored marks a refused row. Both passes must throw the same message, and the file
    // stays as it was.
    if (stored.isEmpty()) {
        QCOMPARE(errorOf([&] { module.CheckFile(); }), message);
        QCOMPARE(errorOf([&] { module.ImportFile(); }), message);
        expectUntouched(file);
        return;
    }
    QVERIFY(module.CheckFile());
    QVERIFY(module.ImportFile());
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes[0].auction, stored);
}

// Today's rule reads a field that is not a number as 0, which stores the note with another amount when the
// totals still agree; the file is refused instead, by both passes, with nothing written.
void TestDmImportaLeilao::lettersInNumbersRefused()
{
    NoteFields letters;
    letters.merchandise = QStringLiteral("00000001000O0"); // a letter O among the digits
    NoteFields letterTotal;
    letterTotal.total = QStringLiteral("0000000000100x0");
    const QString file = filePath(QStringLiteral("letters.txt"));
    // Note 1 totals 10000 cents, and note 2's total holds an x. Read as 0, it would make the sum
    // 10000 + 0 agree with the totals record of 10000.
    writeFile(file, {noteLine(10000, 1, letters), noteLine(0, 2, letterTotal), totalsLine(2, 10000)});
    TdmImportaLeilao module;
    module.setFileName(file);
    // The override has 13 characters, and noteLine pads it with two blanks, so the text in the
    // message is the padded 15.
    const QString message = notANumberError(1, QStringLiteral("valor da mercadoria"), 94, 15,
                                            letters.merchandise.leftJustified(15));
    QCOMPARE(errorOf([&] { module.CheckFile(); }), message);
    QCOMPARE(errorOf([&] { module.ImportFile(); }), message);
    QVERIFY(!module.ZelTransaction().isActive());
    expectUntouched(file);
}

void TestDmImportaLeilao::numbersReadWhole_data()
{
    // Amounts in cents as written in the file. The stored and summed values are ticks, 100 per
    // cent.
    QTest::addColumn<qint64>("merchandiseCents");
    QTest::addColumn<qint64>("totalCents");
    QTest::addColumn<QString>("noteNumber");

    QTest::newRow("30.000.000,00") << 3'000'000'000LL << 3'000'000'000LL << "0000000001";
    // 2147483648 is one more than the largest 32-bit signed value.
    QTest::newRow("just above 32 bits") << 2'147'483'648LL << 2'147'483'648LL << "0000000002";
    // Twice this amount is 199999999999998 cents, which still fits the 15 columns of the totals
    // record.
    QTest::newRow("999.999.999.999,99") << 99'999'999'999'999LL << 99'999'999'999'999LL << "0000000003";
    // Merchandise of 1.000,00 plus commission 50,00 plus fee 10,00 gives the total of 1.060,00,
    // that is 106000 cents.
    QTest::newRow("largest note number") << 100'000LL << 106'000LL << "2147483647";
}

// A note of R$ 30.000.000,00 was stored with merchandise and total 0, and totals above R$ 21.474.836,47
// refused the file: every amount is read whole, to the cent.
void TestDmImportaLeilao::numbersReadWhole()
{
    QFETCH(qint64, merchandiseCents);
    QFETCH(qint64, totalCents);
    QFETCH(QString, noteNumber);
    NoteFields fields;
    fields.merchandise = zeros(merchandiseCents, 15);
    fields.noteNumber = noteNumber;
    const QString file = filePath(QStringLiteral("grande.txt"));
    // A second note with the same total makes the sum pass what any 32-bit reading could hold.
    writeFile(file,
              {noteLine(totalCents, 0, fields), noteLine(totalCents, 7), totalsLine(2, totalCents * 2)});
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    // For example, 3000000000 cents twice, times 100, is 600000000000 ticks, far beyond what 32
    // bits hold.
    QCOMPARE(module.CheckedTotals().noteSum, totalCents * 2 * 100);
    QVERIFY(module.ImportFile());
    QCOMPARE(module.ImportedTotal(), totalCents * 2 * 100);
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(2));
    QCOMPARE(notes[0].merchandise, merchandiseCents * 100);
    QCOMPARE(notes[0].total, totalCents * 100);
    // Both sides are turned into text, so the stored int and the column read as a 64-bit number
    // compare directly, for example 0000000001 against 1.
    QCOMPARE(QString::number(notes[0].noteNumber), QString::number(noteNumber.toLongLong()));
    QCOMPARE(notes[1].total, totalCents * 100);
}

void TestDmImportaLeilao::fileChangedBeforeRename_data()
{
    // change names what the hook does to the file; imported says whether the import must succeed.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("imported");

    // The office's program still writing the file: another note and a new totals record go in.
    QTest::newRow("notes appended") << "append" << false;
    // Another file saved over it under the same name.
    QTest::newRow("replaced by another file") << "replace" << false;
    QTest::newRow("one amount changed in place") << "edit" << false;
    QTest::newRow("emptied") << "truncate" << false;
    // The same bytes saved again: the notes are those of the file that gets the new name.
    QTest::newRow("saved again unchanged") << "same" << true;
}

// Whatever happens to the file while the notes go in, the notes stored are exactly those of the file that
// ends up named "_IMPORTADO"; a file that changed keeps its name and nothing is stored.
void TestDmImportaLeilao::fileChangedBeforeRename()
{
    QFETCH(QString, change);
    QFETCH(bool, imported);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    const QString newName = TdmImportaLeilao::ImportedFileName(file);
    const QByteArray original = fileBytes(threeNoteFile());
    QStringList edited = threeNoteFile();
    // Only the replace row uses this. Note 2 becomes 99999 cents, and the totals record 10000 +
    // 99999 + 4950, so the replacement is itself a valid file.
    edited[1] = noteLine(99999, 2);
    edited.last() = totalsLine(3, 10000 + 99999 + 4950);
    const QByteArray replacement = fileBytes(edited);
    QByteArray onDisk;
    writeFile(file, original);

    // The last insert is the latest moment before the rename that the import lets anyone in.
    int inserts = 0;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag, const QString &text, const QDateTime &) {
        // Acts once, at the third insert into CONTROLE, which belongs to the last note of the
        // file.
        if (!text.contains(QStringLiteral("insert into CONTROLE")) || ++inserts != 3)
            return;
        if (change == QLatin1String("append")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write(fileBytes({noteLine(100, 4), totalsLine(4, 40100)}));
        } else if (change == QLatin1String("replace")) {
            QVERIFY(QFile::remove(file));
            writeFile(file, replacement);
        } else if (change == QLatin1String("edit")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites note 2's total with a value of the same width, so the file's length does
            // not change.
            QVERIFY(f.seek(original.indexOf("000000000025050")));
            f.write("000000000099999");
        } else if (change == QLatin1String("truncate")) {
            writeFile(file, QByteArray());
        } else {
            writeFile(file, original);
        }
        // Records what the file holds after the change, to compare with the file that is kept.
        QFile now(file);
        QVERIFY(now.open(QIODevice::ReadOnly));
        onDisk = now.readAll();
    });
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    const QString error = errorOf([&] { module.ImportFile(); });
    m_db->setTraceHook({});
    // All three inserts ran, so each change happened after every note had gone in.
    QCOMPARE(inserts, 3);
    QVERIFY(!module.ZelTransaction().isActive());
    if (imported) {
        QCOMPARE(error, QString());
        QCOMPARE(storedCount(m_dbPath), 3);
        QVERIFY(!QFileInfo::exists(file));
        QFile renamed(newName);
        QVERIFY(renamed.open(QIODevice::ReadOnly));
        // The renamed file holds exactly the original bytes, the ones whose notes were stored.
        QCOMPARE(renamed.readAll(), original);
        return;
    }
    QCOMPARE(error,
             QStringLiteral("O arquivo %1 foi alterado durante a importação. Nenhuma nota foi importada; "
                            "importe-o de novo.")
                 .arg(QDir::toNativeSeparators(file)));
    // Every change except same leaves different bytes, and those bytes stay under the old name.
    QVERIFY(onDisk != original);
    expectUntouched(file);
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), onDisk);
}

// The validation pass read one file; another took its place before the import pass: the import either
// stores what the file now holds, checked again, or nothing. Here the checked bytes go in, so the file that
// changed since is refused when it would take the new name.
void TestDmImportaLeilao::fileChangedAfterCheck()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    QStringList other = threeNoteFile();
    // Note 1 becomes 20000 cents, and the totals 20000 + 25050 + 4950 = 50000, so the new contents
    // are valid too.
    other[0] = noteLine(20000, 1);
    other.last() = totalsLine(3, 50000);
    writeFile(file, other);
    // Only that the import refuses is checked here, not its wording.
    QVERIFY(!errorOf([&] { module.ImportFile(); }).isEmpty());
    expectUntouched(file);

    // Checked anew, the new contents import.
    QVERIFY(module.CheckFile());
    QVERIFY(module.ImportFile());
    // 50000 cents, the sum of the new contents.
    QCOMPARE(module.ImportedTotal(), 500 * Real);
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(3));
    QCOMPARE(notes[0].total, 200 * Real);
}

void TestDmImportaLeilao::utf8Files_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("without byte-order mark") << QByteArray();
    QTest::newRow("with byte-order mark") << QByteArray("\xEF\xBB\xBF");
}

// A file saved in UTF-8 stores the names as written, never "JOSÃ‰"; a letter the database cannot hold refuses
// the file before anything is written.
void TestDmImportaLeilao::utf8Files()
{
    QFETCH(QByteArray, mark);
    // Encodes as UTF-8, unlike fileBytes, and puts the optional mark before the first line.
    auto utf8 = [&mark](const QStringList &lines) {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        return mark + text.toUtf8();
    };
    NoteFields jose;
    // Letters outside ASCII, each two bytes in UTF-8, which a Windows-1252 reading would show as
    // two characters each.
    jose.name = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    const QString file = filePath(QStringLiteral("utf8.txt"));
    writeFile(file, utf8({noteLine(10000, 1, jose), totalsLine(1, 10000)}));
    {
        TdmImportaLeilao module;
        module.setFileName(file);
        QVERIFY(module.CheckFile());
        QVERIFY(module.ImportFile());
    }
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes[0].name, QStringLiteral("JOSÉ DA CONCEIÇÃO"));

    NoteFields polish;
    // The name column runs from 34 to 83, fifty characters after the 1 + 8 + 10 + 14 = 33 columns
    // before it.
    polish.name = QStringLiteral("ŁUKASZ");
    const QString refused = filePath(QStringLiteral("utf8-recusado.txt"));
    writeFile(refused, utf8({noteLine(10000, 2, polish), totalsLine(1, 10000)}));
    TdmImportaLeilao module;
    module.setFileName(refused);
    const QString message =
        QStringLiteral("Linha 1: o campo \"nome do cliente\" (posições 34 a 83) tem o caractere "
                       "\"Ł\" (U+0141), que o banco de dados não pode gravar.");
    QCOMPARE(errorOf([&] { module.CheckFile(); }), message);
    QCOMPARE(errorOf([&] { module.ImportFile(); }), message);
    // One row, the note of the first file; the refused file added none.
    QCOMPARE(storedCount(m_dbPath), 1);
    QVERIFY(QFileInfo::exists(refused));
}

void TestDmImportaLeilao::databaseFailureRollsBackEverything_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("teardown");
    // inserts is how many insert executions the trace must record: 499 when one note is refused,
    // and 1000 when every insert passes and only the commit fails.
    QTest::addColumn<int>("inserts");

    QTest::newRow("check constraint")
        << QStringList{QStringLiteral(
               "alter table CONTROLE add constraint CK_NOTA_500 check (NOTA_NUMERO <> 500)")}
        << QStringList{QStringLiteral("alter table CONTROLE drop constraint CK_NOTA_500")} << 499;
    QTest::newRow("trigger")
        << QStringList{QStringLiteral("create exception E_NOTA_500 'nota 500 recusada'"),
                       QStringLiteral("create trigger TG_NOTA_500 for CONTROLE before insert position 5 as "
                                      "begin if (new.NOTA_NUMERO = 500) then exception E_NOTA_500; end")}
        << QStringList{QStringLiteral("drop trigger TG_NOTA_500")} << 499;
    // Every insert goes through and the commit itself is refused, after the file took its new name.
    QTest::newRow("commit refused")
        << QStringList{QStringLiteral("create exception E_NOTA_500 'nota 500 recusada'"),
                       QStringLiteral("create trigger TG_COMMIT_500 on transaction commit as begin "
                                      "if (exists(select 1 from CONTROLE where NOTA_NUMERO = 500)) then "
                                      "exception E_NOTA_500; end")}
        << QStringList{QStringLiteral("drop trigger TG_COMMIT_500")} << 1000;
}

void TestDmImportaLeilao::databaseFailureRollsBackEverything()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, teardown);
    QFETCH(int, inserts);
    // The test's own connection must not hold the table while the other one changes it.
    MainConnection::withdraw();
    m_db->close();
    // Setup runs through execOn's own connection while the main one is closed, and the main one is
    // published again before the import.
    execOn(m_dbPath, setup);
    m_db->open();
    MainConnection::publish(m_db.get(), m_globals.get());

    const QString file = filePath(QStringLiteral("mil.txt"));
    // A generated file of 1000 notes, so hundreds of inserts are already in the transaction when
    // the refusal comes.
    const QByteArray bytes = bench::generateLeilaoFile(1000);
    writeFile(file, bytes);
    std::vector<QString> executed;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&executed](db::TraceFlag, const QString &text, const QDateTime &) {
        if (text.contains(QStringLiteral("insert into CONTROLE")))
            executed.push_back(text);
    });
    {
        TdmImportaLeilao module;
        module.setFileName(file);
        QVERIFY(module.CheckFile());
        const QString error = errorOf([&] { module.ImportFile(); });
        // errorOf marks engine errors with the "database: " prefix, and the message is printed if
        // the check fails.
        QVERIFY2(error.startsWith(QStringLiteral("database: ")), qPrintable(error));
        QVERIFY(!module.ZelTransaction().isActive());
    }
    m_db->setTraceHook({});
    // The notes that went in before the refusal did not stay.
    QCOMPARE(executed.size(), size_t(inserts));
    expectUntouched(file);
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The refused file keeps its bytes as well as its name.
    QCOMPARE(kept.readAll(), bytes);

    MainConnection::withdraw();
    m_db->close();
    execOn(m_dbPath, teardown);
    m_db->open();
    MainConnection::publish(m_db.get(), m_globals.get());
    TdmImportaLeilao module;
    module.setFileName(file);
    // With the obstacle dropped, the same file imports without a CheckFile first, and all 1000
    // rows show that nothing of the first attempt lingered.
    QVERIFY(module.ImportFile());
    QCOMPARE(storedCount(m_dbPath), 1000);
}

void TestDmImportaLeilao::databaseRefusalsTold_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("held"); // run by another user whose transaction stays open meanwhile
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("engineSaid"); // part of the engine's own text, kept for the details and log

    // Every told text ends with this sentence. line2 opens the messages for refusals at the file's
    // second note, which come after note 1 was already inserted.
    const QString nothing = QStringLiteral(" Nenhuma nota foi importada.");
    const QString line2 = QStringLiteral("Linha 2: a nota 2 não foi gravada");
    QTest::newRow("regra CHECK")
        << QStringList{"alter table CONTROLE add constraint CK_NOTA_2 check (NOTA_NUMERO <> 2)"}
        << QStringList{} << line2 + ": os valores não atendem à regra CK_NOTA_2 da tabela CONTROLE." + nothing
        << "Operation violates CHECK constraint CK_NOTA_2";
    // A commit entry ends a batch, so the domain is created in one batch and the column changed to
    // it in the next.
    QTest::newRow("valor recusado pelo domínio")
        << QStringList{"create domain D_NOTA_PEQUENA integer check (value < 2)", "commit",
                       "alter table CONTROLE alter column NOTA_NUMERO type D_NOTA_PEQUENA"}
        << QStringList{} << line2 + ": o valor \"2\" não é aceito no campo número da nota." + nothing
        << "validation error for column \"CONTROLE\".\"NOTA_NUMERO\"";
    // The trigger appends 43 characters to note 2's 13-character name, which gives 56, over the 50
    // the message names.
    QTest::newRow("texto longo")
        << QStringList{"create trigger TG_NOME_LONGO for CONTROLE before insert as begin if (new.NOTA_NUMERO "
                       "= "
                       "2) then new.CLI_NOME = new.CLI_NOME || ' - importado do arquivo de leilão, "
                       "conferir'; "
                       "end"}
        << QStringList{}
        << line2 + ": um texto é mais longo do que o banco de dados aceita (até 50 caracteres)." + nothing
        << "string right truncation";
    // TALAO holds only 1 and 3, so note 1 finds its row and note 2 does not.
    QTest::newRow("referência inexistente")
        << QStringList{"create table TALAO (NUMERO integer not null primary key)", "commit",
                       "insert into TALAO values (1)", "insert into TALAO values (3)",
                       "alter table CONTROLE add constraint FK_CONTROLE_TALAO foreign key (NOTA_NUMERO) "
                       "references TALAO (NUMERO)"}
        << QStringList{}
        << line2 +
               ": número da nota \"2\" não corresponde a nenhum registro cadastrado (regra "
               "FK_CONTROLE_TALAO da tabela CONTROLE)." +
               nothing
        << "violation of FOREIGN KEY constraint";
    // A row with note number 2 exists before the import, so note 2 repeats it. The test counts
    // that row in its before count.
    QTest::newRow("valor repetido")
        << QStringList{"create unique index UQ_CONTROLE_NOTA on CONTROLE (NOTA_NUMERO)", "commit",
                       "insert into CONTROLE (NOTA_NUMERO) values (2)"}
        << QStringList{}
        << line2 + ": já existe um registro com número da nota \"2\", e esse valor não pode se repetir." +
               nothing
        << "attempt to store duplicate value";
    // Another user's work, not committed yet, holds the row a trigger of the table keeps its sums in.
    QTest::newRow("outro usuário gravando")
        << QStringList{"create table RESUMO (ID integer not null primary key, TOTAL double precision)",
                       "commit", "insert into RESUMO values (1, 0)",
                       "create trigger TG_RESUMO for CONTROLE after insert as begin update RESUMO set TOTAL "
                       "= "
                       "TOTAL + new.NOTA_TOTAL where ID = 1; end"}
        << QStringList{"update RESUMO set TOTAL = 0 where ID = 1"}
        << "Linha 1: a nota 1 não foi gravada porque outro usuário está gravando os mesmos dados neste "
           "momento." +
               nothing + " Importe o arquivo novamente em instantes."
        << "update conflicts with concurrent update";
    // The exception's own text becomes the message, with the line and note in front.
    QTest::newRow("exceção com texto")
        << QStringList{"create exception E_NOTA_FATURADA 'Nota já faturada'", "commit",
                       "create trigger TG_NOTA_FATURADA for CONTROLE before insert as begin if "
                       "(new.NOTA_NUMERO = 2) then exception E_NOTA_FATURADA; end"}
        << QStringList{} << "Linha 2, nota 2: Nota já faturada." + nothing << "E_NOTA_FATURADA";
    // For note 2 the divisor NOTA_NUMERO - 2 is zero; for note 1 it is -1.
    QTest::newRow("divisão por zero")
        << QStringList{"create trigger TG_DIVIDE for CONTROLE before insert as begin "
                       "new.NOTA_NUMERO = 100 / (new.NOTA_NUMERO - 2); end"}
        << QStringList{}
        << line2 + ": um cálculo do banco de dados com esses valores dividiu por zero." + nothing
        << "divide by zero";
    // Refused only at commit, when any row of CONTROLE exists, so the message names no line.
    QTest::newRow("gravação recusada no fim")
        << QStringList{"create exception E_FECHAMENTO 'Mês fechado: nada pode ser gravado'", "commit",
                       "create trigger TG_COMMIT_FECHADO on transaction commit as begin "
                       "if (exists(select 1 from CONTROLE)) then exception E_FECHAMENTO; end"}
        << QStringList{} << "Mês fechado: nada pode ser gravado." + nothing << "E_FECHAMENTO";
}

// A database that refuses a note of the file tells the user, in Portuguese, which line and why; the engine's
// text stays under it for the details and the log; nothing of the file is stored and it keeps its name.
void TestDmImportaLeilao::databaseRefusalsTold()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, held);
    QFETCH(QString, told);
    QFETCH(QString, engineSaid);
    MainConnection::withdraw();
    m_db->close();
    QStringList batch;
    // A commit entry runs the statements gathered so far through execOn and is itself never sent.
    // The commit appended to setup flushes the last batch, and an empty batch is skipped.
    for (const QString &sql : setup + QStringList{QStringLiteral("commit")}) {
        if (sql != QLatin1String("commit")) {
            batch << sql;
        } else if (!batch.isEmpty()) {
            execOn(m_dbPath, batch);
            batch.clear();
        }
    }
    // Counted after setup, so rows that setup inserted are expected to remain.
    const int before = storedCount(m_dbPath);
    m_db->open();
    MainConnection::publish(m_db.get(), m_globals.get());

    // A second attachment stands for another user.
    db::Database other;
    other.setDatabaseName(m_dbPath);
    other.open();
    db::Transaction otherTr;
    otherTr.setDefaultDatabase(&other);
    otherTr.setDefaultAction(db::EndAction::Rollback);
    otherTr.start();
    // Held statements run in that open transaction and keep what they touched until the rollback
    // below.
    for (const QString &sql : held) {
        db::Statement st(&other, &otherTr);
        st.setSql(sql);
        st.execute();
    }

    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    QString engineText;
    try {
        module.ImportFile();
        // Reached only if ImportFile returns instead of throwing.
        QFAIL("the import went through");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(), told);
        // The engine's own text travels with the exception, apart from the Portuguese message.
        engineText = e.engineMessage();
    }
    QVERIFY2(engineText.contains(engineSaid), qPrintable(engineText));
    QVERIFY(!module.ZelTransaction().isActive());
    otherTr.rollback();
    // Equal to before, so none of the file's notes stayed, not even note 1 when note 2 was
    // refused.
    QCOMPARE(storedCount(m_dbPath), before);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));
}

// A database set read-only (for a copy, a check) refuses the import before any note, in Portuguese.
void TestDmImportaLeilao::readOnlyDatabaseTold()
{
    // The main connection is closed while gfix changes the database's mode, and reopened
    // afterwards.
    MainConnection::withdraw();
    m_db->close();
    const int gfix = QProcess::execute(QStringLiteral("gfix"),
                                       {QStringLiteral("-mode"), QStringLiteral("read_only"),
                                        QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        QStringLiteral("-password"), QStringLiteral("x"), m_dbPath});
    // A nonzero exit of gfix, for any reason, skips the test instead of failing it.
    if (gfix != 0)
        QSKIP("gfix could not set the database read-only");
    m_db->open();
    MainConnection::publish(m_db.get(), m_globals.get());
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    TdmImportaLeilao module;
    module.setFileName(file);
    // Validation touches no database and still passes.
    QVERIFY(module.CheckFile());
    try {
        module.ImportFile();
        QFAIL("the import went through");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("As notas do arquivo não foram gravadas: o banco de dados está aberto "
                                "somente para leitura. Nenhuma nota foi importada."));
        QVERIFY2(e.engineMessage().contains(QStringLiteral("read-only")), qPrintable(e.engineMessage()));
    }
    QVERIFY(!module.ZelTransaction().isActive());
    expectUntouched(file);
}

// The connection drops in the middle of the notes (the server stopped, the administrator ended the
// attachment): told in Portuguese, nothing stored, the file keeps its name.
void TestDmImportaLeilao::lostConnectionTold()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    int inserts = 0;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag, const QString &text, const QDateTime &) {
        // Only the second insert triggers the drop, so one note is already in the transaction.
        if (!text.contains(QStringLiteral("insert into CONTROLE")) || ++inserts != 2)
            return;
        // Deletes every attachment except execOn's own, which drops the main connection the module
        // is inserting through.
        execOn(m_dbPath,
               {QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection")});
    });
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    try {
        module.ImportFile();
        QFAIL("the import went through");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("A conexão com o servidor foi perdida durante a importação e nenhuma "
                                "nota foi importada. Saia, entre no sistema novamente e importe o "
                                "arquivo de novo."));
        QVERIFY2(e.engineMessage().contains(QStringLiteral("shutdown")), qPrintable(e.engineMessage()));
    }
    m_db->setTraceHook({});
    // The engine dropped the transaction with the attachment: nothing of it is stored.
    expectUntouched(file);
}

// The database's file cannot grow (the disk is full, a quota reached): told in Portuguese, nothing stored,
// the file keeps its name. A limit on the size of the files this process writes stands for the full disk.
void TestDmImportaLeilao::fullDiskTold()
{
    const QString file = filePath(QStringLiteral("mil.txt"));
    // 3000 notes, so the database file must grow while they go in.
    writeFile(file, bench::generateLeilaoFile(3000));
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // The present size of the database file becomes the largest size this process may write, so
    // any growth fails.
    limit.rlim_cur = rlim_t(QFileInfo(m_dbPath).size());
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString told;
    QString engineText;
    try {
        module.ImportFile();
    } catch (const db::DatabaseError &e) {
        told = e.message();
        engineText = e.engineMessage();
    }
    // The limit and the signal are restored before any comparison, so a failing check cannot leave
    // them in place.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    QCOMPARE(told,
             QStringLiteral("As notas do arquivo não foram gravadas: o servidor não conseguiu gravar no "
                            "arquivo do banco de dados (o disco pode estar cheio). Nenhuma nota foi "
                            "importada."));
    QVERIFY2(engineText.contains(QStringLiteral("\"write\"")), qPrintable(engineText));
    expectUntouched(file);
    // With room again, the same file goes in whole.
    TdmImportaLeilao again;
    again.setFileName(file);
    QVERIFY(again.CheckFile());
    QVERIFY(again.ImportFile());
    QCOMPARE(storedCount(m_dbPath), 3000);
}

void TestDmImportaLeilao::renameFailureImportsNothing_data()
{
    QTest::addColumn<QString>("obstacle");
    // A file of the same name imported before holds the new name, and must survive.
    QTest::newRow("earlier file in the way") << "file";
    QTest::newRow("folder in the way") << "folder";
    // Another user's import of the same file renamed it while this one was inserting.
    QTest::newRow("file taken meanwhile") << "taken";
}

// Were the notes committed and the file left under its name, the next attempt would import them again.
void TestDmImportaLeilao::renameFailureImportsNothing()
{
    QFETCH(QString, obstacle);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    const QString imported = TdmImportaLeilao::ImportedFileName(file);
    const QString taken = filePath(QStringLiteral("outro_usuario.txt"));
    writeFile(file, threeNoteFile());
    // file puts a file and folder a directory under the new name before the import; taken acts
    // during it.
    if (obstacle == QLatin1String("file"))
        writeFile(imported, QByteArray("earlier import"));
    else if (obstacle == QLatin1String("folder"))
        QVERIFY(m_work.mkdir(QFileInfo(imported).fileName()));
    int inserts = 0;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag, const QString &text, const QDateTime &) {
        // In the taken row, the file is renamed away at the second insert, so the import's own
        // rename finds no file by the end.
        if (text.contains(QStringLiteral("insert into CONTROLE")) && ++inserts == 2 &&
            obstacle == QLatin1String("taken"))
            QVERIFY(QFile::rename(file, taken));
    });
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    // A file in the way gets its own message naming the folder. folder and taken share the general
    // rename message naming the file.
    const QString told =
        obstacle == QLatin1String("file")
            ? QStringLiteral(
                  "Um arquivo com o nome leilao.txt já foi importado: a pasta %1 já tem o arquivo "
                  "leilao.txt_IMPORTADO. Nenhuma nota foi importada. Se este arquivo é outro leilão, "
                  "dê a ele outro nome e importe-o de novo.")
                  .arg(QDir::toNativeSeparators(m_work.absolutePath()))
            : QStringLiteral("Não foi possível renomear o arquivo %1 para leilao.txt_IMPORTADO. Nenhuma nota "
                             "foi importada. Verifique se já existe um arquivo com esse nome ou se o arquivo "
                             "está sendo importado por outro usuário.")
                  .arg(QDir::toNativeSeparators(file));
    QCOMPARE(errorOf([&] { module.ImportFile(); }), told);
    m_db->setTraceHook({});
    // A name taken from the start is refused before the first note goes in.
    QCOMPARE(inserts, obstacle == QLatin1String("taken") ? 3 : 0);
    QVERIFY(!module.ZelTransaction().isActive());
    QCOMPARE(module.ImportedCount(), 0);
    QCOMPARE(storedCount(m_dbPath), 0);
    // In the taken row, the file exists only under the other user's name.
    if (obstacle == QLatin1String("taken")) {
        QVERIFY(QFileInfo::exists(taken));
        QVERIFY(!QFileInfo::exists(imported));
        return;
    }
    QVERIFY(QFileInfo::exists(file));
    if (obstacle == QLatin1String("file")) {
        QFile earlier(imported);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The earlier file keeps its contents.
        QCOMPARE(earlier.readAll(), QByteArray("earlier import"));
    } else {
        QVERIFY(QFileInfo(imported).isDir());
    }
}

// A file on a read-only share or in a protected folder cannot take its new name, so it cannot be imported
// where it is: the user is told why, before any note goes in, and it can still be checked there.
void TestDmImportaLeilao::readOnlyFolderRefused()
{
    const QString folder = filePath(QStringLiteral("somente leitura"));
    QVERIFY(m_work.mkdir(QFileInfo(folder).fileName()));
    const QString file = QDir(folder).filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    // Read and enter for everyone, write for no one.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    bool immutable = false;
    // The guard gives write back, and clears the immutable mark if one was set, so the temporary
    // folder can be removed however the test ends.
    const auto restore = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // The superuser writes in any folder it has not marked immutable.
    if (QFileInfo(folder).isWritable())
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    // When neither the permissions nor the mark stop writes, there is nothing to test.
    if (QFileInfo(folder).isWritable())
        QSKIP("no folder here that this user cannot write");

    int inserts = 0;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag, const QString &text, const QDateTime &) {
        if (text.contains(QStringLiteral("insert into CONTROLE")))
            ++inserts;
    });
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    QCOMPARE(
        errorOf([&] { module.ImportFile(); }),
        QStringLiteral("Não é possível renomear o arquivo %1 para leilao.txt_IMPORTADO, porque a pasta %2 "
                       "não permite gravar. Nenhuma nota foi importada. Copie o arquivo para uma pasta em "
                       "que possa gravar e importe-o de lá.")
            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder)));
    m_db->setTraceHook({});
    // No insert ran, because the folder is checked before the first note.
    QCOMPARE(inserts, 0);
    QVERIFY(!module.ZelTransaction().isActive());
    expectUntouched(file);
}

void TestDmImportaLeilao::alreadyImportedFileRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("imported before") << "leilao.txt_IMPORTADO" << true;
    QTest::newRow("imported twice") << "leilao.txt_IMPORTADO_IMPORTADO" << true;
    // Windows, where the files come from, does not tell these names apart.
    QTest::newRow("lower case") << "leilao.txt_importado" << true;
    // The suffix counts on a name without an extension too.
    QTest::newRow("without extension") << "pagadoria_IMPORTADO" << true;
    // Here _IMPORTADO is followed by .txt and does not end the name, so the file imports.
    QTest::newRow("mark inside the name") << "leilao_IMPORTADO.txt" << false;
    QTest::newRow("plain name") << "leilao.txt" << false;
}

// The suffix is the only mark an import leaves on its file: a file that carries it holds notes that are in
// the table already.
void TestDmImportaLeilao::alreadyImportedFileRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    const QString file = filePath(name);
    writeFile(file, threeNoteFile());
    TdmImportaLeilao module;
    module.setFileName(file);
    if (!refused) {
        QVERIFY(module.CheckFile());
        QVERIFY(module.ImportFile());
        QCOMPARE(storedCount(m_dbPath), 3);
        // The renamed file is where ImportedFileName says it is.
        QVERIFY(QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));
        return;
    }
    const QString message =
        QStringLiteral(
            "O arquivo %1 já foi importado. Para importá-lo de novo, retire \"_IMPORTADO\" do nome.")
            .arg(QDir::toNativeSeparators(file));
    QCOMPARE(errorOf([&] { module.CheckFile(); }), message);
    // The import pass refuses it for itself as well.
    QCOMPARE(errorOf([&] { module.ImportFile(); }), message);
    QVERIFY(!module.ZelTransaction().isActive());
    expectUntouched(file);
}

void TestDmImportaLeilao::storedNotesFound_data()
{
    QTest::addColumn<QStringList>("stored"); // values of rows of CONTROLE, in the order of the insert below
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("text");

    // Note 1 of the file as stored: date, auction 42, note 1, the file's document, and total 100,
    // the 10000 cents of the file.
    const QString note1 = QStringLiteral("'2008-02-15', '42', 1, '52998224725', 100");
    const QStringList file = threeNoteFile();
    const QString path = QStringLiteral("leilao.txt");
    const QString same = QStringLiteral(", com a mesma data e o mesmo número de leilão, número de nota, "
                                        "documento e total");
    // An empty text means the wording is not checked for that row.
    QTest::newRow("nothing stored") << QStringList() << file << 0 << QString();
    QTest::newRow("one of three")
        << QStringList{note1} << file << 1
        << QStringLiteral("1 das 3 notas do arquivo %1 já está gravada%2. Importar o arquivo grava essa nota "
                          "uma segunda vez.")
               .arg(path, same);
    QTest::newRow("all three")
        << QStringList{note1, QStringLiteral("'2008-02-15', '42', 2, '52998224725', 250.5"),
                       QStringLiteral("'2008-02-15', '42', 3, '52998224725', 49.5")}
        << file << 3
        << QStringLiteral("As 3 notas do arquivo %1 já estão gravadas%2: o arquivo parece já ter sido "
                          "importado. Importá-lo de novo grava cada nota uma segunda vez.")
               .arg(path, same);
    // The note entry window keeps the auction number as typed.
    QTest::newRow("auction typed with zeros")
        << QStringList{QStringLiteral("'2008-02-15', '0042', 1, '52998224725', 100")} << file << 1
        << QString();
    // A document stored with punctuation still matches the file's 11 digits.
    QTest::newRow("document with punctuation")
        << QStringList{QStringLiteral("'2008-02-15', '42', 1, '529.982.247-25', 100")} << file << 1
        << QString();
    // One cent off the total is no match.
    QTest::newRow("other total") << QStringList{QStringLiteral(
                                        "'2008-02-15', '42', 1, '52998224725', 100.01")}
                                 << file << 0 << QString();
    QTest::newRow("other date") << QStringList{QStringLiteral("'2008-02-16', '42', 1, '52998224725', 100")}
                                << file << 0 << QString();
    QTest::newRow("other auction") << QStringList{QStringLiteral("'2008-02-15', '43', 1, '52998224725', 100")}
                                   << file << 0 << QString();
    QTest::newRow("other document") << QStringList{QStringLiteral(
                                           "'2008-02-15', '42', 1, '11144477735', 100")}
                                    << file << 0 << QString();
    // L42 is not a number and so matches no auction.
    QTest::newRow("auction not a number")
        << QStringList{QStringLiteral("'2008-02-15', 'L42', 1, '52998224725', 100")} << file << 0
        << QString();
    // Each stored note stands for one note of the file.
    QTest::newRow("twice in the file, stored once")
        << QStringList{note1} << QStringList{noteLine(10000, 1), noteLine(10000, 1), totalsLine(2, 20000)}
        << 1 << QString();
    // A one-note file whose note is stored gets the wording for a single note.
    QTest::newRow("the only note")
        << QStringList{note1} << QStringList{noteLine(10000, 1), totalsLine(1, 10000)} << 1
        << QStringLiteral("A nota do arquivo %1 já está gravada%2: o arquivo parece já ter sido importado. "
                          "Importá-lo de novo grava a nota uma segunda vez.")
               .arg(path, same);
}

// A file imported before and given its old name back, or a copy of it, is recognised by its notes.
void TestDmImportaLeilao::storedNotesFound()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, lines);
    QFETCH(int, found);
    QFETCH(QString, text);
    QStringList inserts;
    // Each row fills the five columns from the data, then person type 1 and user ID 1.
    for (const QString &values : stored)
        inserts << QStringLiteral("insert into CONTROLE (LEILAO_DATA, LEILAO_NUMERO, NOTA_NUMERO, "
                                  "CLI_DOCUMENTO, NOTA_TOTAL, CLI_TIPO_PESSOA, USUARIOID) values (%1, 1, 1)")
                       .arg(values);
    execOn(m_dbPath, inserts);
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, lines);

    TdmImportaLeilao module;
    module.setFileName(file);
    // Without a check first the file is read for the purpose.
    QCOMPARE(module.StoredNotes(), found);
    QVERIFY(module.CheckFile());
    // After a check, the count is the same as without one.
    QCOMPARE(module.StoredNotes(), found);
    QCOMPARE(storedCount(m_dbPath), int(stored.size())); // nothing written
    QVERIFY(QFileInfo::exists(file));
    if (!text.isEmpty())
        QCOMPARE(TdmImportaLeilao::StoredNotesText(QStringLiteral("leilao.txt"), found,
                                                   module.CheckedTotals().noteCount),
                 text);
}

// The question belongs to whoever imports: the data module still imports a file whose notes are stored.
void TestDmImportaLeilao::fileRenamedBackIsFound()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    {
        TdmImportaLeilao module;
        module.setFileName(file);
        QVERIFY(module.CheckFile());
        QCOMPARE(module.StoredNotes(), 0);
        QVERIFY(module.ImportFile());
    }
    // Given its old name back, the imported file no longer carries the suffix.
    QVERIFY(QFile::rename(TdmImportaLeilao::ImportedFileName(file), file));
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    // Its three notes are now found in the table.
    QCOMPARE(module.StoredNotes(), 3);
    // Found notes do not stop ImportFile, so the table ends with each note twice, six rows.
    QVERIFY(module.ImportFile());
    QCOMPARE(storedCount(m_dbPath), 6);
    // A name that holds what looks like a place of the text keeps it.
    QCOMPARE(
        TdmImportaLeilao::StoredNotesText(QStringLiteral("a%1%2.txt"), 2, 3),
        QStringLiteral("2 das 3 notas do arquivo a%1%2.txt já estão gravadas, com a mesma data e o mesmo "
                       "número de leilão, número de nota, documento e total. Importar o arquivo grava "
                       "essas notas uma segunda vez."));
}

// The search keeps telling the window it is at work, and stops when the user cancels.
void TestDmImportaLeilao::storedNotesSearchCancelled()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    QVERIFY(bench::writeLeilaoFile(file, 1000));
    TdmImportaLeilao module;
    module.setFileName(file);
    QVERIFY(module.CheckFile());
    int reports = 0;
    // The handler returns whether to go on: true at the first two reports, false at the third.
    module.setProgressHandler([&](TdmImportaLeilao::Step step, qsizetype line, qsizetype lineCount) {
        // QCOMPARE returns from its enclosing function on failure, which cannot be one returning
        // bool. The lambda called at once gives it a void one.
        [&] {
            QCOMPARE(step, TdmImportaLeilao::Step::Checking);
            QCOMPARE(line, lineCount);
            QCOMPARE(lineCount, qsizetype(1001));
        }();
        return ++reports < 3;
    });
    bool aborted = false;
    try {
        module.StoredNotes();
    } catch (const db::SilentAbort &) {
        aborted = true;
    }
    QVERIFY(aborted);
    // No report came after the refusal.
    QCOMPARE(reports, 3);
    QCOMPARE(storedCount(m_dbPath), 0);
    QVERIFY(QFileInfo::exists(file));
}

// Two users import the same file at once, each through a connection of its own: one of them stores the
// notes, the other stores nothing and is told why; the notes are never stored twice.
void TestDmImportaLeilao::twoUsersImportTheSameFile()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    db::Database other;
    other.setDatabaseName(m_dbPath);
    other.open();
    TdmImportaLeilao first;
    first.setFileName(file);
    // The second module takes the other connection and user ID 1 instead of the published ones.
    TdmImportaLeilao second(&other, 1);
    second.setFileName(file);
    QVERIFY(first.CheckFile());
    QVERIFY(second.CheckFile());
    QCOMPARE(first.StoredNotes(), 0);
    QCOMPARE(second.StoredNotes(), 0);

    // The second user's whole import runs while the first one is inserting its second note.
    QString secondError = QStringLiteral("not run");
    int inserts = 0;
    m_db->setTraceFlags(db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag, const QString &text, const QDateTime &) {
        // At the first module's second insert, the second import runs to its end through the other
        // connection, committing and renaming the file.
        if (text.contains(QStringLiteral("insert into CONTROLE")) && ++inserts == 2)
            secondError = errorOf([&] { QVERIFY(second.ImportFile()); });
    });
    const QString firstError = errorOf([&] { first.ImportFile(); });
    m_db->setTraceHook({});
    // The second import succeeded. The first then failed at the rename and stored nothing.
    QCOMPARE(secondError, QString());
    QCOMPARE(firstError,
             QStringLiteral("Não foi possível renomear o arquivo %1 para leilao.txt_IMPORTADO. Nenhuma nota "
                            "foi importada. Verifique se já existe um arquivo com esse nome ou se o arquivo "
                            "está sendo importado por outro usuário.")
                 .arg(QDir::toNativeSeparators(file)));
    const std::vector<StoredNote> notes = storedNotes(m_dbPath);
    QCOMPARE(notes.size(), size_t(3));
    for (const StoredNote &n : notes)
        QCOMPARE(n.userId, 1);
    QVERIFY(QFileInfo::exists(TdmImportaLeilao::ImportedFileName(file)));

    // A third try, after the first user gives the file its name back, finds the notes.
    QVERIFY(QFile::rename(TdmImportaLeilao::ImportedFileName(file), file));
    QVERIFY(first.CheckFile());
    // With the name back, the three stored notes are found.
    QCOMPARE(first.StoredNotes(), 3);
}

void TestDmImportaLeilao::insertPreparedOnce()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    int prepares = 0;
    int executes = 0;
    m_db->setTraceFlags(db::TraceFlag::Prepare | db::TraceFlag::Execute);
    m_db->setTraceHook([&](db::TraceFlag flag, const QString &text, const QDateTime &) {
        if (!text.contains(QStringLiteral("insert into CONTROLE")))
            return;
        if (flag == db::TraceFlag::Prepare)
            ++prepares;
        else if (flag == db::TraceFlag::Execute)
            ++executes;
    });
    TdmImportaLeilao module;
    module.setFileName(file);
    // Imported without a CheckFile first.
    QVERIFY(module.ImportFile());
    m_db->setTraceHook({});
    // One prepare for three executes: the statement is prepared once and reused for each note.
    QCOMPARE(prepares, 1);
    QCOMPARE(executes, 3);
    QVERIFY(module.SQL().sql().startsWith(QStringLiteral(" insert into CONTROLE ( LEILAO_DATA, ")));
    // Twelve parameters, as many as the columns storedNotes reads back.
    QCOMPARE(module.SQL().paramCount(), 12);
}

void TestDmImportaLeilao::missingFileImportsNothing()
{
    const QString file = filePath(QStringLiteral("nada.txt"));
    TdmImportaLeilao module;
    module.setFileName(file);
    QCOMPARE(errorOf([&] { module.CheckFile(); }), QStringLiteral("Arquivo %1 não existe.").arg(file));
    // A missing file makes ImportFile return false rather than throw.
    QCOMPARE(module.ImportFile(), false);
    QVERIFY(!module.ZelTransaction().isActive());
    module.setFileName(QString());
    // An empty name leaves two blanks in the message where the name goes.
    QCOMPARE(errorOf([&] { module.CheckFile(); }), QStringLiteral("Arquivo  não existe."));
    QCOMPARE(module.ImportFile(), false);
    // A folder exists but cannot be read as a file.
    module.setFileName(m_work.path());
    QCOMPARE(errorOf([&] { module.CheckFile(); }),
             QStringLiteral("Não foi possível ler o arquivo %1.").arg(m_work.path()));
    // Unlike a missing file, an unreadable one makes ImportFile throw.
    QCOMPARE(errorOf([&] { module.ImportFile(); }),
             QStringLiteral("Não foi possível ler o arquivo %1.").arg(m_work.path()));
    QVERIFY(!module.ZelTransaction().isActive());
    QCOMPARE(storedCount(m_dbPath), 0);
}

void TestDmImportaLeilao::noUserImportsNothing()
{
    const QString file = filePath(QStringLiteral("leilao.txt"));
    writeFile(file, threeNoteFile());
    // User ID 0 counts as no user.
    m_globals->setUsuarioID(0);
    TdmImportaLeilao module;
    module.setFileName(file);
    // The import stops with a programming error and stores nothing.
    QVERIFY(errorOf([&] { module.ImportFile(); }).startsWith(QStringLiteral("programming: ")));
    expectUntouched(file);
    QVERIFY(QFileInfo::exists(file));

    // With nothing published, a module built without arguments has no connection.
    MainConnection::withdraw();
    TdmImportaLeilao unbound;
    unbound.setFileName(file);
    QVERIFY(unbound.CheckFile()); // the validation pass needs no database
    QVERIFY(errorOf([&] { unbound.ImportFile(); }).startsWith(QStringLiteral("programming: ")));
    QVERIFY(QFileInfo::exists(file));
}

// Arbitrary bytes, and valid files with a few bytes changed, never crash either pass: the validation pass
// accepts or refuses with an ImportError, and the import pass either commits a whole file or leaves the
// table exactly as it was.
void TestDmImportaLeilao::randomFilesNeverCrash()
{
    // A fixed seed, so every run draws the same 150 files.
    QRandomGenerator random(20080215);
    const QByteArray valid = fileBytes(threeNoteFile());
    const QString file = filePath(QStringLiteral("random.txt"));
    int expectedRows = 0;
    int imported = 0;
    int refused = 0;
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes;
        // One round in three is 0 to 699 random bytes. The others change 1 or 2 bytes, or 1 to 11
        // bytes, of the valid file.
        if (round % 3 == 0) {
            const int length = random.bounded(0, 700);
            for (int i = 0; i < length; ++i)
                bytes.append(char(random.bounded(256)));
        } else {
            bytes = valid;
            const int mutations = round % 3 == 1 ? random.bounded(1, 3) : random.bounded(1, 12);
            for (int i = 0; i < mutations; ++i) {
                const int at = random.bounded(int(bytes.size()));
                // Mostly digits, so that many files still parse and reach the database.
                bytes[at] = random.bounded(4) ? char('0' + random.bounded(10)) : char(random.bounded(256));
            }
        }
        writeFile(file, bytes);
        TdmImportaLeilao module;
        module.setFileName(file);
        bool checked = false;
        try {
            // A refused check is no failure here; only whether it passed is kept.
            checked = module.CheckFile();
        } catch (const ImportError &) {
        }
        try {
            QVERIFY(module.ImportFile());
            // Whatever the import pass accepts, the validation pass accepted with the same figures.
            QVERIFY(checked);
            QCOMPARE(module.ImportedCount(), module.CheckedTotals().noteCount);
            QCOMPARE(module.ImportedTotal(), module.CheckedTotals().noteSum);
            expectedRows += module.ImportedCount();
            ++imported;
            // Removing the renamed file keeps the next accepted round's rename from meeting it.
            QVERIFY(QFile::remove(TdmImportaLeilao::ImportedFileName(file)));
        } catch (const ImportError &) {
            ++refused;
            QVERIFY(QFileInfo::exists(file));
        } catch (const db::ValueError &) {
            ++refused;
            QVERIFY(QFileInfo::exists(file));
        }
        QVERIFY(!module.ZelTransaction().isActive());
    }
    // The rows equal the sum of the accepted imports, so no refused round left any behind.
    QCOMPARE(storedCount(m_dbPath), expectedRows);
    // Both outcomes must occur more than ten times, so both paths were exercised.
    QVERIFY2(imported > 10 && refused > 10, qPrintable(QStringLiteral("%1 %2").arg(imported).arg(refused)));
}

// Runs the tests with a QCoreApplication instead of a GUI application.
QTEST_GUILESS_MAIN(TestDmImportaLeilao)
#include "tst_dmimportaleilao.moc"
