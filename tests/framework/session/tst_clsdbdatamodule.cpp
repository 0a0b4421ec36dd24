/*
 * Tests the database module's parameters, activity log, error logs and database-error window
 * against a fresh copy of the schema for each test. `init` points the program directory at a new
 * temporary folder and copies the template database. It then builds a module with no start steps,
 * opens it on that copy, sets user and module 1, and hands the logs a clock that returns `m_now`,
 * so tests move log times by changing that field. Errors go through `HandleAppException`, whose
 * modal windows a `ModalDriver` answers. Destroying the module flushes a closing log, so `cleanup`
 * resets it before clearing the program directory.
 */
#include "sessiontestsupport.h"

#include "framework/data/mainconnection.h"
#include "framework/session/clsdbdatamodule.h"
#include "framework/session/clserrorhandler.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/inifile.h"
#include "framework/session/programdirectory.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/regional/datetimeformat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Returns the full paths of the INI files in `<base>/Log/<kind>`, sorted by file name. Tests that
// index into this list keep their files at different clock seconds, so that name order is also
// time order.
QStringList logFiles(const QString &base, const QString &kind)
{
    QDir dir(QDir(base).filePath(QStringLiteral("Log/") + kind));
    // Only regular files matching `*.INI` are listed, so subfolders and other files in the log
    // folder are not counted.
    QStringList files = dir.entryList({QStringLiteral("*.INI")}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f = dir.filePath(f);
    return files;
}

// Produces a genuine engine error, with a real SQL code and message, by selecting from a table
// that does not exist in a transaction of its own. The caught error is returned as a copy, so
// callers can throw it again or hand it to the handler.
db::DatabaseError realDatabaseError(db::Database &database)
{
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
    try {
        st.execute();
    } catch (const db::DatabaseError &e) {
        return e;
    }
    // Reached only if the select unexpectedly succeeded; `qFatal` ends the run, so no value needs
    // to be returned here.
    qFatal("the statement should have failed");
}

} // namespace

// The slots run in declaration order, each between `init` and `cleanup`. Data-driven slots run
// once per row of their `_data` companion.
class TstClsDBDataModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void moduleIsPublishedWhileItLives();
    void refusedStepsEndTheStart_data();
    void refusedStepsEndTheStart();

    void parameterNamesAreUpperCased();
    void parameterTooLongKeepsOldValue();
    void parameterScopes();
    void parameterValuesKeptAsGiven_data();
    void parameterValuesKeptAsGiven();
    void parameterFailureAnswers();
    void concurrentWritesOfOneParameter();

    void logActivity_data();
    void logActivity();
    void logActivityInCallersTransaction();
    void logActivityBlankTextInsertsNothing();
    void logActivityAfterAFailure();

    void databaseErrorsSecondsApart();
    void errorToldInPortugueseKeepsTheEngineText();
    void flushesInOneSecondKeepTheirOwnFiles();
    void installedProgramLogsPerUser();
    void exceptionLogListsTheOpenWindows();
    void openWindowsFrontToBack();
    void exceptionsFromEventHandlersReachTheHandler();
    void silentAbortIsDropped();
    void messageBoxShowsItsWholeCaption();
    void unwritableLogIsReportedOnceAndKept();

    void errorWindowNavigation_data();
    void errorWindowNavigation();
    void errorWindowDetails();
    void errorWindowByKeyboard();

private:
    // Built once in `initTestCase`; each test works on a numbered copy of it, so no test sees
    // another's rows.
    std::unique_ptr<SchemaTemplate> m_template;
    // A new folder per test, so log files written by one test never count in the next.
    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<TClsDBDataModule> m_module;
    // The path of this test's database copy. `scalarOn` opens it through a separate connection, so
    // it sees only committed rows.
    QString m_path;
    // Returned by the logs' clock. Adding seconds to it gives the next flush a different file
    // stem, for example 14:05:30 to 14:05:33.
    QDateTime m_now;
    // Counts copies so that each test gets a new file name: db1.fdb, db2.fdb, and so on.
    int m_copies = 0;
};

void TstClsDBDataModule::initTestCase()
{
    m_template = std::make_unique<SchemaTemplate>();
    QApplication::setApplicationDisplayName(QStringLiteral("Quintaris"));
}

// The program directory is set before the module is built, so its logs resolve under the temporary
// folder. `StartSteps::none()` skips the connect and login steps, so the database is opened here
// by hand.
void TstClsDBDataModule::init()
{
    m_programDir = std::make_unique<QTemporaryDir>();
    ProgramDirectory::setPath(m_programDir->path());
    m_path = m_template->copy(QStringLiteral("db%1.fdb").arg(++m_copies));
    m_module = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    m_module->dbMain->setDatabaseName(m_path);
    m_module->dbMain->open();
    m_module->ZelSQLGlobals->setUsuarioID(1);
    m_module->ZelSQLGlobals->setModuloID(1);
    // The fixed instant gives file stems of the form `<date>_140530` and shows times as 14:05:30.
    // Tests advance it by whole seconds.
    m_now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 30));
    // The lambda captures `this`, not a copy of the time, so later changes to `m_now` reach every
    // following log entry.
    m_module->Logs().setClock([this] { return m_now; });
}

void TstClsDBDataModule::cleanup()
{
    // The module goes first. Its destructor writes the closing log while `ProgramDirectory` still
    // points at this test's folder.
    m_module.reset();
    ProgramDirectory::setPath({});
}

// While the module lives, the global `ClsDBDataModule` pointer and `MainConnection` both point at
// its database, globals and transaction, and the connection parameters and trace flags are already
// set. Destroying it disconnects once and unpublishes everything.
void TstClsDBDataModule::moduleIsPublishedWhileItLives()
{
    QCOMPARE(ClsDBDataModule, m_module.get());
    QCOMPARE(MainConnection::database(), m_module->dbMain);
    QCOMPARE(MainConnection::globals(), m_module->ZelSQLGlobals);
    QCOMPARE(m_module->dbMain->defaultTransaction(), m_module->trMain);
    QCOMPARE(m_module->dbMain->param(QStringLiteral("password")), QStringLiteral("quillbrex"));
    QCOMPARE(m_module->dbMain->traceFlags(), db::AllTraceFlags);
    // The spy is made before the reset, so the disconnect emitted during destruction is counted.
    QSignalSpy closed(m_module->dbMain, &db::Database::disconnected);
    m_module.reset();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(ClsDBDataModule, nullptr);
    QVERIFY(!MainConnection::isPublished());
}

// Rows: a refused connection ends the start before login (login never called); a refused login is
// called once and refuses; when both succeed the start is not refused.
void TstClsDBDataModule::refusedStepsEndTheStart_data()
{
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("logsIn");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("loginCalls");
    QTest::newRow("connection refused") << false << true << true << 0;
    QTest::newRow("login refused") << true << false << true << 1;
    QTest::newRow("both succeed") << true << true << false << 1;
}

// The fixture's module is destroyed first, so the global the connect step inspects is the module
// being built in this test.
void TstClsDBDataModule::refusedStepsEndTheStart()
{
    QFETCH(bool, connects);
    QFETCH(bool, logsIn);
    m_module.reset();
    int loginCalls = 0;
    bool sawModuleDuringConnect = false;
    TClsDBDataModule::StartSteps steps;
    // The connect step checks that the module is already published while the constructor runs its
    // steps. On success it opens the database itself, since the steps own the connection.
    steps.connect = [&] {
        sawModuleDuringConnect = ClsDBDataModule != nullptr && MainConnection::isPublished();
        if (connects) {
            ClsDBDataModule->dbMain->setDatabaseName(m_path);
            ClsDBDataModule->dbMain->open();
        }
        return connects;
    };
    steps.login = [&] {
        ++loginCalls;
        return logsIn;
    };
    // Construction runs the steps; `StartRefused` then reports whether either of them returned
    // false.
    TClsDBDataModule module(nullptr, steps);
    QVERIFY(sawModuleDuringConnect);
    QTEST(module.StartRefused(), "refused");
    QTEST(loginCalls, "loginCalls");
}

// Name, user and module are stored upper-cased, and lookups ignore case: "ultimo_mes", "admin" and
// "x" become ULTIMO_MES, ADMIN and X. The value keeps its case and accents.
void TstClsDBDataModule::parameterNamesAreUpperCased()
{
    QVERIFY(m_module->SetParam(QStringLiteral("DADOS_EMAIL"), QStringLiteral("Contato@Quorvan.com.br"),
                               QString(), QStringLiteral("1")));
    QCOMPARE(m_module->GetParam(QStringLiteral("dados_email"), QString(), QStringLiteral("1")),
             QStringLiteral("Contato@Quorvan.com.br"));
    QVERIFY(m_module->SetParam(QStringLiteral("ultimo_mes"), QStringLiteral("março"), QStringLiteral("admin"),
                               QStringLiteral("x")));
    QCOMPARE(
        scalarOn(m_path, QStringLiteral("select PARAMETRO || '|' || USUARIO || '|' || MODULO || '|' || VALOR "
                                        "from PARAMETROS where PARAMETRO = 'ULTIMO_MES'")),
        QStringLiteral("ULTIMO_MES|ADMIN|X|março"));
    // `SetParam` must end its own transaction whether it succeeds or not, so nothing stays open on
    // `trPARAMETROS`.
    QVERIFY(!m_module->trPARAMETROS->isActive());
}

// The value column takes 100 characters. 100 x's replace the old value; 101 y's are refused with
// false and the 100 x's remain.
void TstClsDBDataModule::parameterTooLongKeepsOldValue()
{
    QVERIFY(m_module->SetParam(QStringLiteral("DADOS_SITE"), QStringLiteral("antigo"), QString(),
                               QStringLiteral("1")));
    QVERIFY(m_module->SetParam(QStringLiteral("DADOS_SITE"), QString(100, QLatin1Char('x')), QString(),
                               QStringLiteral("1")));
    QCOMPARE(m_module->GetParam(QStringLiteral("DADOS_SITE"), QString(), QStringLiteral("1")),
             QString(100, QLatin1Char('x')));
    QVERIFY(!m_module->SetParam(QStringLiteral("DADOS_SITE"), QString(101, QLatin1Char('y')), QString(),
                                QStringLiteral("1")));
    QCOMPARE(m_module->GetParam(QStringLiteral("DADOS_SITE"), QString(), QStringLiteral("1")),
             QString(100, QLatin1Char('x')));
    QVERIFY(!m_module->trPARAMETROS->isActive());
}

// A parameter never stored reads as empty. A row with no user and a row for ADMIN are kept apart,
// and each lookup finds only its own. Module "2" sees neither, and exactly two rows exist.
void TstClsDBDataModule::parameterScopes()
{
    QCOMPARE(m_module->GetParam(QStringLiteral("NUNCA_GRAVADO"), QString(), QStringLiteral("1")), QString());
    QVERIFY(
        m_module->SetParam(QStringLiteral("COR"), QStringLiteral("azul"), QString(), QStringLiteral("1")));
    QVERIFY(m_module->SetParam(QStringLiteral("COR"), QStringLiteral("verde"), QStringLiteral("ADMIN"),
                               QStringLiteral("1")));
    QCOMPARE(m_module->GetParam(QStringLiteral("COR"), QString(), QStringLiteral("1")),
             QStringLiteral("azul"));
    QCOMPARE(m_module->GetParam(QStringLiteral("cor"), QStringLiteral("Admin"), QStringLiteral("1")),
             QStringLiteral("verde"));
    QCOMPARE(m_module->GetParam(QStringLiteral("COR"), QString(), QStringLiteral("2")), QString());
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from PARAMETROS where PARAMETRO = 'COR'")),
             QStringLiteral("2"));
}

// Rows cover values the store must keep byte for byte and two it must refuse. 100 copies of ç fit,
// so the limit counts characters, not bytes. 101 accented characters, or a character outside the
// database's character set, are refused.
void TstClsDBDataModule::parameterValuesKeptAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty") << "DADOS_EMAIL"
                           << ""
                           << "" << true;
    QTest::newRow("blanks only") << "DADOS_EMAIL"
                                 << ""
                                 << "   " << true;
    QTest::newRow("blanks around") << "DADOS_EMAIL"
                                   << ""
                                   << "  a b  " << true;
    QTest::newRow("hundred accents") << "DADOS_EMAIL"
                                     << "" << QString(100, QChar(0xE7)) << true;
    QTest::newRow("line breaks") << "DADOS_EMAIL"
                                 << ""
                                 << "linha 1\r\nlinha 2\nlinha 3\ttab" << true;
    QTest::newRow("quotes") << "DADOS_EMAIL"
                            << "" << QStringLiteral("D'Ávila \"Leilões\" ''") << true;
    QTest::newRow("statement in the value") << "DADOS_EMAIL"
                                            << ""
                                            << "'); delete from PARAMETROS; --" << true;
    QTest::newRow("backslashes") << "DADOS_EMAIL"
                                 << ""
                                 << "C:\\Dados\\LEILAO.FDB" << true;
    QTest::newRow("accented name and user")
        << QStringLiteral("situação") << QStringLiteral("joão") << QStringLiteral("ação") << true;
    QTest::newRow("quote in user") << "DADOS_EMAIL"
                                   << "d'avila"
                                   << "x" << true;
    QTest::newRow("character the database lacks") << "DADOS_EMAIL"
                                                  << "" << QStringLiteral("ok ✓") << false;
    QTest::newRow("hundred and one accents") << "DADOS_EMAIL"
                                             << "" << QString(101, QChar(0xE3)) << false;
}

// Values are kept exactly as given, whatever they hold; names and users are only upper-cased. A value the
// store cannot take leaves the earlier one in place.
void TstClsDBDataModule::parameterValuesKeptAsGiven()
{
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(QString, value);
    QFETCH(bool, stored);
    // An earlier value is stored first, so the refused rows can show that it survives.
    QVERIFY(m_module->SetParam(name, QStringLiteral("anterior"), user, QStringLiteral("1")));
    // Storing over an existing name and user must update in place. The row count checked below
    // stays 1 rather than growing to 2.
    QCOMPARE(m_module->SetParam(name, value, user, QStringLiteral("1")), stored);
    // Lookups with the name and user lower-cased and upper-cased must both find the row.
    QCOMPARE(m_module->GetParam(name.toLower(), user.toLower(), QStringLiteral("1")),
             stored ? value : QStringLiteral("anterior"));
    QCOMPARE(m_module->GetParam(name.toUpper(), user.toUpper(), QStringLiteral("1")),
             stored ? value : QStringLiteral("anterior"));
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from PARAMETROS")), QStringLiteral("1"));
    // Name and user come back upper-cased, for example situação|joão as SITUAÇÃO|JOÃO.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select PARAMETRO || '|' || USUARIO from PARAMETROS")),
             name.toUpper() + u'|' + user.toUpper());
    QVERIFY(!m_module->trPARAMETROS->isActive());
}

// Failures are answered, not thrown. `GetParam` returns the single character 255 and `SetParam`
// returns false, with no message window.
void TstClsDBDataModule::parameterFailureAnswers()
{
    // The key column holds 20 characters: the procedure fails, and the answer says so without a message.
    const QString longName(25, QLatin1Char('N'));
    // 25 characters exceed the 20-character key, so the procedure fails inside the database.
    QCOMPARE(m_module->GetParam(longName, QString(), QStringLiteral("1")), QString(QChar(255)));
    QVERIFY(!m_module->SetParam(longName, QStringLiteral("v"), QString(), QStringLiteral("1")));
    QVERIFY(!m_module->trPARAMETROS->isActive());
    // Still usable afterwards.
    QVERIFY(m_module->SetParam(QStringLiteral("OK"), QStringLiteral("1"), QString(), QStringLiteral("1")));
    // Closing and renaming to a file that does not exist makes the next read fail at the
    // connection. The answer is the same character 255.
    m_module->dbMain->close();
    m_module->dbMain->setDatabaseName(m_programDir->filePath(QStringLiteral("missing.fdb")));
    QCOMPARE(m_module->GetParam(QStringLiteral("OK"), QString(), QStringLiteral("1")), QString(QChar(255)));
}

// Another program stores the same new parameter and has not committed yet when this one stores it: this
// write waits for that one instead of adding a second row, and its value is the one that stays.
void TstClsDBDataModule::concurrentWritesOfOneParameter()
{
    // A second connection stands for another program. With `read_committed`, `rec_version` and
    // `nowait`, its uncommitted insert makes a competing write fail at once instead of blocking.
    db::Database other;
    other.setDatabaseName(m_path);
    other.open();
    db::Transaction theirs;
    theirs.setDefaultDatabase(&other);
    theirs.setParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    theirs.start();
    db::Statement call(&other, &theirs);
    // The other program's insert runs but is not committed, so the row exists only inside
    // `theirs`.
    call.setSql(QStringLiteral("execute procedure SETPARAMS('', '', '1', 'DADOS_CCM', 0, 0, 'deles')"));
    call.execute();
    call.close();
    // The commit comes 150 ms later on another thread, so `SetParam` starts while the row is still
    // uncommitted and must retry until it can update it.
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        theirs.commit();
    });
    const bool stored = m_module->SetParam(QStringLiteral("DADOS_CCM"), QStringLiteral("nosso"), QString(),
                                           QStringLiteral("1"));
    // The thread is joined before anything is checked, so `theirs` is no longer touched from two
    // threads.
    committer.join();
    QVERIFY(stored);
    // One row, holding this program's value: the write waited and then updated, rather than
    // inserting a duplicate.
    QCOMPARE(
        scalarOn(m_path, QStringLiteral("select count(*) from PARAMETROS where PARAMETRO = 'DADOS_CCM'")),
        QStringLiteral("1"));
    QCOMPARE(m_module->GetParam(QStringLiteral("DADOS_CCM"), QString(), QStringLiteral("1")),
             QStringLiteral("nosso"));

    // A write that never stops colliding is reported, and leaves the other program's value.
    theirs.start();
    // This time `theirs` commits only after `SetParam` has returned, so every retry collides.
    call.setSql(QStringLiteral("execute procedure SETPARAMS('', '', '1', 'DADOS_CCM', 0, 0, 'preso')"));
    call.execute();
    call.close();
    // Once the retries give up, `SetParam` returns false and has closed its transaction. After the
    // other commit, the other value stays.
    QVERIFY(!m_module->SetParam(QStringLiteral("DADOS_CCM"), QStringLiteral("perdido"), QString(),
                                QStringLiteral("1")));
    QVERIFY(!m_module->trPARAMETROS->isActive());
    theirs.commit();
    QCOMPARE(m_module->GetParam(QStringLiteral("DADOS_CCM"), QString(), QStringLiteral("1")),
             QStringLiteral("preso"));
}

// The caption is cut at its first " - ", so "A - B - C" gives "A", while "Auto-Teste" is kept
// whole. A row id of 0 or below is stored as null, and log text is cut to 255 characters. The form
// name and user and module 1 come from the call and from `init`.
void TstClsDBDataModule::logActivity_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("rowId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title and subtitle")
        << "Lançamento de Notas - Março/2024"
        << "Registro Inserido." << 12 << "Lançamento de Notas|Registro Inserido.|12|frmTeste|1|1";
    QTest::newRow("first separator") << "A - B - C"
                                     << "x" << 3 << "A|x|3|frmTeste|1|1";
    QTest::newRow("no separator") << "Clientes"
                                  << "Registro Alterado." << 5
                                  << "Clientes|Registro Alterado.|5|frmTeste|1|1";
    QTest::newRow("hyphen without blanks") << "Auto-Teste"
                                           << "y" << 1 << "Auto-Teste|y|1|frmTeste|1|1";
    QTest::newRow("row 0 is null") << "Clientes"
                                   << "Excluído." << 0 << "Clientes|Excluído.|<null>|frmTeste|1|1";
    QTest::newRow("negative row is null") << "Clientes"
                                          << "z" << -4 << "Clientes|z|<null>|frmTeste|1|1";
    QTest::newRow("long text cut") << "T" << QString(300, QLatin1Char('L')) << 2
                                   << "T|" + QString(255, QLatin1Char('L')) + "|2|frmTeste|1|1";
}

// With no transaction given, `LogActivity` writes through its own `trIBSQLLOG`, commits and leaves
// it inactive. A separate connection can then read the row.
void TstClsDBDataModule::logActivity()
{
    QFETCH(QString, caption);
    QFETCH(QString, log);
    QFETCH(int, rowId);
    m_module->LogActivity(nullptr, caption, QStringLiteral("frmTeste"), log, rowId);
    QVERIFY(!m_module->trIBSQLLOG->isActive());
    QTEST(scalarOn(m_path, QStringLiteral(
                               "select TELA || '|' || LOG || '|' || coalesce(cast(TABLEID as varchar(12)), "
                               "'<null>') || '|' || FORMNAME || '|' || USUARIOID || '|' || MODULOID "
                               "from USUARIO_LOG")),
          "expected");
    // The date and time columns are filled by the write, not by the caller.
    QCOMPARE(
        scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG where DATA is not null and HORA is "
                                        "not null")),
        QStringLiteral("1"));
}

// When given the caller's transaction, `LogActivity` writes inside it and neither commits nor ends
// it. Its own transaction is left untouched.
void TstClsDBDataModule::logActivityInCallersTransaction()
{
    db::Transaction mine;
    mine.setDefaultDatabase(m_module->dbMain);
    mine.start();
    m_module->LogActivity(&mine, QStringLiteral("Notas"), QStringLiteral("frmNotas"),
                          QStringLiteral("Registro Inserido."), 9);
    QVERIFY(mine.isActive());
    QVERIFY(!m_module->trIBSQLLOG->isActive());
    // Read through the same transaction: the row is there, though not yet committed.
    db::Statement own(m_module->dbMain, &mine);
    own.setSql(QStringLiteral("select count(*) from USUARIO_LOG"));
    own.execute();
    own.next();
    QCOMPARE(own.field(0).asInteger(), 1);
    own.close();
    // Not committed: another connection does not see the row, and the caller's rollback takes it away.
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
    mine.rollback();
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
}

void TstClsDBDataModule::logActivityBlankTextInsertsNothing()
{
    // Log text of blanks only, or empty, is skipped without touching the database.
    m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("frmNotas"), QStringLiteral("   "),
                          3);
    m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("frmNotas"), QString(), 3);
    QVERIFY(!m_module->trIBSQLLOG->isActive());
    QCOMPARE(scalarOn(m_path, QStringLiteral("select count(*) from USUARIO_LOG")), QStringLiteral("0"));
    // An insert that fails (unknown user) reaches the caller.
    m_module->ZelSQLGlobals->setUsuarioID(999);
    QVERIFY_THROWS_EXCEPTION(
        db::DatabaseError,
        m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("f"), QStringLiteral("x"), 0));
}

// A log row that could not be written leaves nothing behind: the next one is written and committed on its
// own, and the failed one never appears later.
void TstClsDBDataModule::logActivityAfterAFailure()
{
    m_module->ZelSQLGlobals->setUsuarioID(999);
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             m_module->LogActivity(nullptr, QStringLiteral("Notas"),
                                                   QStringLiteral("frmNotas"), QStringLiteral("perdida"), 1));
    QVERIFY(!m_module->trIBSQLLOG->isActive());
    m_module->ZelSQLGlobals->setUsuarioID(1);
    m_module->LogActivity(nullptr, QStringLiteral("Notas"), QStringLiteral("frmNotas"),
                          QStringLiteral("gravada"), 2);
    QVERIFY(!m_module->trIBSQLLOG->isActive());
    QCOMPARE(scalarOn(m_path, QStringLiteral("select list(LOG) from USUARIO_LOG")),
             QStringLiteral("gravada"));

    // Captions and form names longer than their columns are kept as far as the columns go: the row is
    // written, never the user's save refused for a window's long title.
    const QString caption = QString(300, QLatin1Char('T'));
    const QString form = QString(200, QLatin1Char('f'));
    // A 300-character caption and a 200-character form name are written cut to 255 and 128
    // characters. They are not refused.
    m_module->LogActivity(nullptr, caption, form, QStringLiteral("longa"), 3);
    QCOMPARE(
        scalarOn(m_path, QStringLiteral("select TELA || '|' || FORMNAME from USUARIO_LOG where TABLEID = 3")),
        caption.left(255) + u'|' + form.left(128));
}

// Each database error opens the window on all of the run's errors, positioned at the newest. Each
// also flushes a file that holds only the new entry, while its header QUANTIDADE carries the
// running total. Destroying the module writes a closing file with the header alone.
void TstClsDBDataModule::databaseErrorsSecondsApart()
{
    const db::DatabaseError error = realDatabaseError(*m_module->dbMain);
    QVERIFY(error.sqlCode() != 0);
    int entriesShown = -1;
    QString codeShown;
    bool previousEnabled = true;
    bool nextEnabled = true;
    {
        ModalDriver driver;
        driver.on(QStringLiteral("TClsErrorHandler"), [&](QWidget *w) {
            auto *window = static_cast<TClsErrorHandler *>(w);
            codeShown = window->edtCodigo->text();
            // `position()` counts from zero, so adding 1 gives the number of entries up to the one
            // shown.
            entriesShown = window->position() + 1;
            ModalDriver::click(window->bbtOk);
        });
        m_module->HandleAppException(nullptr, std::make_exception_ptr(error));
        QVERIFY(driver.allAnswered());
    }
    QCOMPARE(codeShown, QString::number(error.sqlCode()));
    QCOMPARE(entriesShown, 1);
    // Three seconds later the second flush gets its own stem, ending 140533.
    m_now = m_now.addSecs(3);
    {
        ModalDriver driver;
        driver.on(QStringLiteral("TClsErrorHandler"), [&](QWidget *w) {
            auto *window = static_cast<TClsErrorHandler *>(w);
            entriesShown = window->position() + 1;
            previousEnabled = window->bbtAnterior->isEnabled();
            nextEnabled = window->bbtProximo->isEnabled();
            ModalDriver::click(window->bbtOk);
        });
        m_module->HandleAppException(nullptr, std::make_exception_ptr(error));
        QVERIFY(driver.allAnswered());
    }
    // The second window shows the second of two entries. "Anterior" can step back to the first,
    // and "Próximo" is disabled.
    QCOMPARE(entriesShown, 2);
    QVERIFY(previousEnabled);
    QVERIFY(!nextEnabled);

    QStringList files = logFiles(m_programDir->path(), QStringLiteral("DBA"));
    QCOMPARE(files.size(), 2);
    QVERIFY(files.at(0).endsWith(QStringLiteral("20240309_140530.INI")));
    IniFile first(files.at(0));
    // The first file holds ERROR(0) and QUANTIDADE 1. The second holds only ERROR(1), with
    // QUANTIDADE 2.
    QCOMPARE(first.sections(), (QStringList{QStringLiteral("CABECALHO"), QStringLiteral("ERROR(0)")}));
    QCOMPARE(first.readString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE")),
             QStringLiteral("1"));
    QCOMPARE(first.keys(QStringLiteral("ERROR(0)")),
             (QStringList{QStringLiteral("COMPUTERNAME"), QStringLiteral("SERVERNAME"),
                          QStringLiteral("DATETIME"), QStringLiteral("MESSAGE"), QStringLiteral("SQLCODE")}));
    QCOMPARE(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("SERVERNAME")), m_path);
    // The time is written as day/month/year hours:minutes:seconds.
    QCOMPARE(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("DATETIME")),
             QStringLiteral("09/03/2024 14:05:30"));
    QCOMPARE(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("SQLCODE")),
             QString::number(error.sqlCode()));
    QCOMPARE(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("COMPUTERNAME")),
             ErrorLogs::computerName());
    QVERIFY(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("MESSAGE"))
                .contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    IniFile second(files.at(1));
    QCOMPARE(second.sections(), (QStringList{QStringLiteral("CABECALHO"), QStringLiteral("ERROR(1)")}));
    QCOMPARE(second.readString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE")),
             QStringLiteral("2"));

    // The destructor's flush two seconds later names the third file. Its QUANTIDADE still counts
    // the run's 2 errors, and no exception log is written for database errors.
    m_now = m_now.addSecs(2);
    m_module.reset();
    files = logFiles(m_programDir->path(), QStringLiteral("DBA"));
    QCOMPARE(files.size(), 3);
    IniFile last(files.at(2));
    QCOMPARE(last.sections(), QStringList{QStringLiteral("CABECALHO")});
    QCOMPARE(last.readString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE")), QStringLiteral("2"));
    QVERIFY(logFiles(m_programDir->path(), QStringLiteral("EXCEPTION")).isEmpty());
}

// A failure the program tells in words of its own (a refused save) keeps what the engine said: under the
// message in the details of the window, and in the log beside it.
void TstClsDBDataModule::errorToldInPortugueseKeepsTheEngineText()
{
    const db::DatabaseError engine = realDatabaseError(*m_module->dbMain);
    const QString text = QStringLiteral("Este registro não foi gravado: o campo Nome deve ser preenchido.");
    // `withMessage` replaces only the text shown. The engine's text, its codes and its SQL code
    // travel with the error unchanged.
    const db::DatabaseError told = engine.withMessage(text);
    QCOMPARE(told.message(), text);
    QCOMPARE(told.engineMessage(), engine.message());
    QCOMPARE(told.codes(), engine.codes());
    QCOMPARE(told.sqlCode(), engine.sqlCode());
    QString shown;
    QString details;
    {
        ModalDriver driver;
        driver.on(QStringLiteral("TClsErrorHandler"), [&](QWidget *w) {
            auto *window = static_cast<TClsErrorHandler *>(w);
            shown = window->memMensagem->toPlainText();
            details = window->memMensagemLog->toPlainText();
            ModalDriver::click(window->bbtOk);
        });
        m_module->HandleAppException(nullptr, std::make_exception_ptr(told));
        QVERIFY(driver.allAnswered());
    }
    QCOMPARE(shown, text);
    // The details show the program's text, a blank line, then the engine's text.
    QCOMPARE(details, text + QStringLiteral("\n\n") + engine.message());
    const QStringList files = logFiles(m_programDir->path(), QStringLiteral("DBA"));
    QCOMPARE(files.size(), 1);
    IniFile log(files.first());
    // The engine's text gets a key of its own, ENGINEMESSAGE, after SQLCODE. It is written only
    // when the shown message differs.
    QCOMPARE(
        log.keys(QStringLiteral("ERROR(0)")),
        (QStringList{QStringLiteral("COMPUTERNAME"), QStringLiteral("SERVERNAME"), QStringLiteral("DATETIME"),
                     QStringLiteral("MESSAGE"), QStringLiteral("SQLCODE"), QStringLiteral("ENGINEMESSAGE")}));
    QCOMPARE(log.readString(QStringLiteral("ERROR(0)"), QStringLiteral("MESSAGE")), text);
    // An INI value is one line: the engine's lines are joined by blanks, as in every MESSAGE.
    QCOMPARE(log.readString(QStringLiteral("ERROR(0)"), QStringLiteral("ENGINEMESSAGE")),
             QString(engine.message()).replace(u'\n', u' '));
}

// A program installed where its folder cannot be written keeps its logs under the user's data folder, as it
// keeps its other files; before, every flush failed and the entries were never written.
void TstClsDBDataModule::installedProgramLogsPerUser()
{
    // A plain file named "instalado" is made, so "instalado/bin" can never be created as a folder,
    // just as in a folder the user cannot write.
    QFile blocker(m_programDir->filePath(QStringLiteral("instalado")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramDirectory::setPath(blocker.fileName() + QStringLiteral("/bin"));
    ErrorLogs logs;
    logs.setClock([this] { return m_now; });
    logs.addDatabaseError(-204, QStringLiteral("um"), QStringLiteral("srv:/a.gdb"));
    logs.addException(QStringLiteral("dois"));
    QVERIFY(logs.flushDatabaseErrors());
    QVERIFY(logs.flushExceptions({}));
    // The fallback is `AppLocalDataLocation`/Log, with its DBA and EXCEPTION folders. File names
    // keep the clock stem.
    const QDir userLogs(QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                            .filePath(QStringLiteral("Log")));
    const QString name = QStringLiteral("/20240309_140530.INI");
    QCOMPARE(logs.writtenFiles(), (QStringList{userLogs.filePath(QStringLiteral("DBA")) + name,
                                               userLogs.filePath(QStringLiteral("EXCEPTION")) + name}));
    const IniFile exception(logs.writtenFiles().constLast());
    QCOMPARE(exception.readString(exception.sections().value(0), QStringLiteral("MESSAGE")),
             QStringLiteral("dois"));
    // This folder is outside the temporary directory, so it is removed here or it would outlive
    // the test.
    QVERIFY(QDir(userLogs).removeRecursively());
}

// Flushes within one second, of this run or of another program writing into the same folder, each keep a
// file of their own: the name of the second gets "-2", of the next "-3", and no earlier file is touched.
void TstClsDBDataModule::flushesInOneSecondKeepTheirOwnFiles()
{
    // All flushes here share one clock second, so every name after the first needs a suffix.
    const QString folder = m_programDir->filePath(QStringLiteral("Log/DBA"));
    m_module->Logs().addDatabaseError(-204, QStringLiteral("um"), QStringLiteral("srv:/a.gdb"));
    QVERIFY(m_module->Logs().flushDatabaseErrors());
    m_module->Logs().addDatabaseError(-803, QStringLiteral("dois"), QStringLiteral("srv:/a.gdb"));
    QVERIFY(m_module->Logs().flushDatabaseErrors());
    // Another program in the same second.
    ErrorLogs other;
    // A separate `ErrorLogs` with the same base directory stands for another program. It finds the
    // two files already there and takes -3.
    other.setBaseDirectory(m_programDir->path());
    other.setClock([this] { return m_now; });
    other.addDatabaseError(-901, QStringLiteral("de outro programa"), QStringLiteral("srv:/b.gdb"));
    QVERIFY(other.flushDatabaseErrors());

    const QString stem = folder + QStringLiteral("/20240309_140530");
    QCOMPARE(m_module->Logs().writtenFiles(),
             (QStringList{stem + QStringLiteral(".INI"), stem + QStringLiteral("-2.INI")}));
    QCOMPARE(other.writtenFiles(), QStringList{stem + QStringLiteral("-3.INI")});
    QCOMPARE(logFiles(m_programDir->path(), QStringLiteral("DBA")).size(), 3);
    IniFile first(stem + QStringLiteral(".INI"));
    QCOMPARE(first.sections(), (QStringList{QStringLiteral("CABECALHO"), QStringLiteral("ERROR(0)")}));
    QCOMPARE(first.readString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE")),
             QStringLiteral("1"));
    QCOMPARE(first.readString(QStringLiteral("ERROR(0)"), QStringLiteral("MESSAGE")), QStringLiteral("um"));
    IniFile second(stem + QStringLiteral("-2.INI"));
    // The second file of this run holds only ERROR(1), with its SQL code -803. QUANTIDADE counts
    // the run's two errors.
    QCOMPARE(second.sections(), (QStringList{QStringLiteral("CABECALHO"), QStringLiteral("ERROR(1)")}));
    QCOMPARE(second.readString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE")),
             QStringLiteral("2"));
    QCOMPARE(second.readString(QStringLiteral("ERROR(1)"), QStringLiteral("SQLCODE")),
             QStringLiteral("-803"));
    IniFile third(stem + QStringLiteral("-3.INI"));
    QCOMPARE(third.readString(QStringLiteral("ERROR(0)"), QStringLiteral("MESSAGE")),
             QStringLiteral("de outro programa"));

    // Exceptions as well, and a file someone else left under the name is kept as it was.
    const QString exceptionFolder = m_programDir->filePath(QStringLiteral("Log/EXCEPTION"));
    QVERIFY(QDir().mkpath(exceptionFolder));
    // A file made by hand takes the plain stem in the exception folder. The two exceptions
    // therefore go to -2 and -3, and this file's bytes must stay unchanged.
    QFile foreign(exceptionFolder + QStringLiteral("/20240309_140530.INI"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("[OUTRO]\nK=v\n");
    foreign.close();
    for (const char *message : {"primeira", "segunda"}) {
        m_module->Logs().addException(QString::fromLatin1(message));
        QVERIFY(m_module->Logs().flushExceptions({}));
    }
    QCOMPARE(logFiles(m_programDir->path(), QStringLiteral("EXCEPTION")).size(), 3);
    QVERIFY(foreign.open(QIODevice::ReadOnly));
    QCOMPARE(foreign.readAll(), QByteArray("[OUTRO]\nK=v\n"));
    // "segunda" is the second exception. With the plain name taken and "primeira" in -2, it lands
    // in -3.
    IniFile secondException(exceptionFolder + QStringLiteral("/20240309_140530-3.INI"));
    QCOMPARE(secondException.readString(QStringLiteral("OCORRENCIA EM 09/03/2024 14:05:30"),
                                        QStringLiteral("MESSAGE")),
             QStringLiteral("segunda"));

    // A run without database errors writes no file at the end.
    m_module.reset();
    // After this run's closing DBA file, a module that saw no errors writes nothing when
    // destroyed, so the count stays at 4.
    auto quiet = std::make_unique<TClsDBDataModule>(nullptr, TClsDBDataModule::StartSteps::none());
    quiet.reset();
    QCOMPARE(logFiles(m_programDir->path(), QStringLiteral("DBA")).size(), 4); // this run's closing file
}

// A general exception shows its message in a box and writes an exception log. It has one section
// named after the time, with keys COMPUTERNAME, MESSAGE and FORMS. FORMS lists the visible
// windows' titles, each followed by '|'.
void TstClsDBDataModule::exceptionLogListsTheOpenWindows()
{
    QWidget clients;
    clients.setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    clients.show();
    QWidget notes;
    notes.setWindowTitle(QStringLiteral("Lançamento de Notas - Março/2024"));
    notes.show();
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Escondida"));
    // Waiting until the window is exposed makes sure both shown windows count as open when the
    // exception is handled.
    QVERIFY(QTest::qWaitForWindowExposed(&notes));
    {
        ModalDriver driver;
        driver.message(QStringLiteral("Falhou ao calcular"));
        m_module->HandleAppException(nullptr,
                                     std::make_exception_ptr(std::runtime_error("Falhou ao calcular")));
        QVERIFY(driver.allAnswered());
    }
    const QStringList files = logFiles(m_programDir->path(), QStringLiteral("EXCEPTION"));
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QStringLiteral("20240309_140530.INI")));
    IniFile ini(files.first());
    const QString section = QStringLiteral("OCORRENCIA EM 09/03/2024 14:05:30");
    QCOMPARE(ini.sections(), QStringList{section});
    QCOMPARE(ini.keys(section), (QStringList{QStringLiteral("COMPUTERNAME"), QStringLiteral("MESSAGE"),
                                             QStringLiteral("FORMS")}));
    QCOMPARE(ini.readString(section, QStringLiteral("MESSAGE")), QStringLiteral("Falhou ao calcular"));
    const QString forms = ini.readString(section, QStringLiteral("FORMS"));
    QVERIFY(forms.endsWith(QLatin1Char('|')));
    // Two titles each ending in '|' split into two parts plus an empty one. The empty part is
    // skipped, and the hidden window is absent.
    QCOMPARE(forms.split(QLatin1Char('|'), Qt::SkipEmptyParts).size(), 2);
    QVERIFY(forms.contains(QStringLiteral("Cadastro de Clientes|")));
    QVERIFY(forms.contains(QStringLiteral("Lançamento de Notas - Março/2024|")));
    QVERIFY(!forms.contains(QStringLiteral("Escondida")));
    QVERIFY(logFiles(m_programDir->path(), QStringLiteral("DBA")).isEmpty());
    // Nothing new at the end of the run.
    m_module.reset();
    // The exception was already written when it was handled, so destroying the module adds no
    // file.
    QCOMPARE(logFiles(m_programDir->path(), QStringLiteral("EXCEPTION")).size(), 1);
}

// The windows of the exception log come in the screen's order: the one in front (where the user was working)
// first, then the others from the most recently used back.
void TstClsDBDataModule::openWindowsFrontToBack()
{
    QWidget menu;
    menu.setWindowTitle(QStringLiteral("Quintaris"));
    QWidget clients;
    clients.setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    QWidget notes;
    notes.setWindowTitle(QStringLiteral("Lançamento de Notas"));
    // Each window is activated in turn and waited for, so the last one shown is in front and the
    // first is furthest back.
    for (QWidget *w : {&menu, &clients, &notes}) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    QCOMPARE(TClsDBDataModule::openWindowCaptions(),
             (QStringList{QStringLiteral("Lançamento de Notas"), QStringLiteral("Cadastro de Clientes"),
                          QStringLiteral("Quintaris")}));
    // Bringing the clients window forward moves it to the head. The others keep their relative
    // order.
    clients.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&clients));
    QCOMPARE(TClsDBDataModule::openWindowCaptions(),
             (QStringList{QStringLiteral("Cadastro de Clientes"), QStringLiteral("Lançamento de Notas"),
                          QStringLiteral("Quintaris")}));
    // A hidden window drops out of the list even though it was recently active.
    notes.hide();
    menu.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(TClsDBDataModule::openWindowCaptions(),
             (QStringList{QStringLiteral("Quintaris"), QStringLiteral("Cadastro de Clientes")}));
}

void TstClsDBDataModule::exceptionsFromEventHandlersReachTheHandler()
{
    // Only a `GuardedApplication` routes exceptions from event handlers, so the test confirms
    // `main` created one.
    QVERIFY(qobject_cast<GuardedApplication *>(QCoreApplication::instance()));
    ModalDriver driver;
    driver.message(QStringLiteral("Valor inválido"));
    // The lambda throws from inside the event loop, so no caller is on the stack to catch it. The
    // exception can reach the module's handler only through the application.
    QTimer::singleShot(0, this, [] { throw db::ValueError(QStringLiteral("Valor inválido")); });
    // `QTRY_VERIFY` spins the event loop until the timer has fired and the box has been answered.
    QTRY_VERIFY(driver.allAnswered());
    QCOMPARE(m_module->Logs().exceptions().size(), 1);
    QVERIFY(m_module->Logs().exceptions().first().written);
    // A database error thrown the same way goes to the database-error window.
    ModalDriver again;
    again.on(QStringLiteral("TClsErrorHandler"), [](QWidget *w) { ModalDriver::click(w, "bbtOk"); });
    db::Database *database = m_module->dbMain;
    // The lambda captures the database pointer, not `this`, and builds the error only when the
    // timer fires.
    QTimer::singleShot(0, this, [database] { throw realDatabaseError(*database); });
    QTRY_VERIFY(again.allAnswered());
    QCOMPARE(m_module->Logs().databaseErrors().size(), 1);
}

void TstClsDBDataModule::silentAbortIsDropped()
{
    // A `SilentAbort` is dropped by both the module's handler and the application's static
    // handler. No window opens and nothing is recorded in either list.
    m_module->HandleAppException(nullptr, std::make_exception_ptr(db::SilentAbort()));
    GuardedApplication::handleException(nullptr, std::make_exception_ptr(db::SilentAbort()));
    QVERIFY(m_module->Logs().exceptions().isEmpty());
    QVERIFY(m_module->Logs().databaseErrors().isEmpty());
}

// A short message keeps its caption whole in the title bar: the box is widened as it is shown, once.
void TstClsDBDataModule::messageBoxShowsItsWholeCaption()
{
    // The caption is measured in bold. The box must be at least that wide plus 100 pixels.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    for (const QString &title :
         {QStringLiteral("Quintaris"), QStringLiteral("Confirmar exclusão do registro")}) {
        QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("Ok."), QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(box.width() >= metrics.horizontalAdvance(title) + 100, qPrintable(title));
        const int width = box.width();
        // Hiding and showing again must keep the width, because the widening happens once.
        box.hide();
        box.show();
        QCOMPARE(box.width(), width);
    }
    // A long text is not made any wider than it already is.
    const QString text(60, QLatin1Char('x'));
    // With a 60-character text the box is already wider than the caption needs, so the titled box
    // matches the untitled one.
    QMessageBox plain(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    plain.show();
    QMessageBox titled(QMessageBox::NoIcon, QStringLiteral("Quintaris"), text, QMessageBox::Ok);
    titled.show();
    QCOMPARE(titled.width(), plain.width());
}

void TstClsDBDataModule::unwritableLogIsReportedOnceAndKept()
{
    // A plain file named "Log" keeps the log folder from being created, so every flush fails.
    QFile blocker(m_programDir->filePath(QStringLiteral("Log")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModalDriver driver;
    // The driver expects exactly two message boxes. A third, for the failed write, would break
    // `allAnswered` and the `seen` list.
    driver.message(QStringLiteral("primeiro")).message(QStringLiteral("segundo"));
    m_module->HandleAppException(nullptr, std::make_exception_ptr(std::runtime_error("primeiro")));
    m_now = m_now.addSecs(1);
    m_module->HandleAppException(nullptr, std::make_exception_ptr(std::runtime_error("segundo")));
    QVERIFY(driver.allAnswered());
    // Each error was shown once; the failure of the file was not recorded as one more error.
    QCOMPARE(driver.seen(), (QStringList{QStringLiteral("MSG:primeiro"), QStringLiteral("MSG:segundo")}));
    // Both entries stay in memory marked as not written, waiting for a later flush.
    QCOMPARE(m_module->Logs().exceptions().size(), 2);
    QVERIFY(!m_module->Logs().exceptions().at(0).written);
    // With the blocking file removed, the destructor's flush writes both waiting entries into one
    // file. They were a second apart, so they form two sections.
    QVERIFY(QFile::remove(m_programDir->filePath(QStringLiteral("Log"))));
    m_now = m_now.addSecs(1);
    m_module.reset();
    const QStringList files = logFiles(m_programDir->path(), QStringLiteral("EXCEPTION"));
    QCOMPARE(files.size(), 1);
    IniFile ini(files.first());
    QCOMPARE(ini.sections().size(), 2);
}

// For each position in a list of `count` entries, the row gives which of "Anterior" and "Próximo"
// should be enabled: neither with one entry, only "Próximo" at the first, both in the middle, only
// "Anterior" at the last.
void TstClsDBDataModule::errorWindowNavigation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("only entry") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
}

void TstClsDBDataModule::errorWindowNavigation()
{
    QFETCH(int, count);
    QFETCH(int, position);
    QList<TLogErrorDataBase> errors;
    // Entry i has SQL code -100-i, message "mensagem i" and computer "pci". Position 2, for
    // example, shows -102 and pc2.
    for (int i = 0; i < count; ++i)
        errors.append({-100 - i, QStringLiteral("mensagem %1").arg(i),
                       QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("srv:/b.gdb"),
                       QStringLiteral("pc%1").arg(i), true});
    TClsErrorHandler window(errors);
    window.show();
    // The window opens on the newest entry, at index count - 1.
    QCOMPARE(window.position(), count - 1);
    window.GoTo(position);
    // `GoTo` with `count` or -1 lies outside the list and is ignored, so the position stays where
    // the first `GoTo` put it.
    window.GoTo(count);
    window.GoTo(-1);
    QCOMPARE(window.position(), position);
    QTEST(window.bbtAnterior->isEnabled(), "previous");
    QTEST(window.bbtProximo->isEnabled(), "next");
    QCOMPARE(window.memMensagem->toPlainText(), QStringLiteral("mensagem %1").arg(position));
    QCOMPARE(window.memMensagemLog->toPlainText(), QStringLiteral("mensagem %1").arg(position));
    QCOMPARE(window.edtCodigo->text(), QString::number(-100 - position));
    QCOMPARE(window.edtComputerName->text(), QStringLiteral("pc%1").arg(position));
    // The date and time are shown as day/month/year hours:minutes:seconds.
    QCOMPARE(window.edtDataHora->text(), QStringLiteral("02/01/2024 03:04:05"));
    QCOMPARE(window.edtServidor->text(), QStringLiteral("srv:/b.gdb"));
}

// The window opens collapsed, 370 wide, with focus on "Ok". "Detalhes >>" grows it by exactly 239
// pixels and flips its text, and a second click restores the collapsed height.
void TstClsDBDataModule::errorWindowDetails()
{
    QList<TLogErrorDataBase> errors;
    for (int i = 0; i < 2; ++i)
        errors.append({-1, QStringLiteral("m%1").arg(i), QDateTime::currentDateTime(), {}, {}, true});
    TClsErrorHandler window(errors);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Erro no Banco de Dados"));
    QVERIFY(!window.detailsVisible());
    QCOMPARE(window.width(), 370);
    // The collapsed height is kept so both toggles can be checked against it.
    const int shrunk = window.height();
    QCOMPARE(window.focusWidget(), window.bbtOk);
    QTest::mouseClick(window.bbtDetails, Qt::LeftButton);
    QVERIFY(window.detailsVisible());
    QCOMPARE(window.height(), shrunk + 239);
    QCOMPARE(window.bbtDetails->text(), QStringLiteral("<< Detalhes"));
    // At the last entry "Anterior" goes back; when it becomes disabled the focus moves to "Próximo".
    window.bbtAnterior->setFocus();
    QTest::mouseClick(window.bbtAnterior, Qt::LeftButton);
    QCOMPARE(window.position(), 0);
    QVERIFY(!window.bbtAnterior->isEnabled());
    QCOMPARE(window.focusWidget(), window.bbtProximo);
    QTest::mouseClick(window.bbtProximo, Qt::LeftButton);
    QCOMPARE(window.position(), 1);
    // Stepping forward to the last entry disables "Próximo", so focus moves back to "Anterior".
    QCOMPARE(window.focusWidget(), window.bbtAnterior);
    QTest::mouseClick(window.bbtDetails, Qt::LeftButton);
    QVERIFY(!window.detailsVisible());
    QCOMPARE(window.height(), shrunk);
    QCOMPARE(window.bbtDetails->text(), QStringLiteral("Detalhes >>"));
}

// The database-error window read with the keyboard alone: Tab to "Detalhes >>" and Space open the details,
// Alt+A and Alt+P step through the run's errors, Enter on "&Ok" closes.
void TstClsDBDataModule::errorWindowByKeyboard()
{
    // Thirty entries of two lines each. The window opens at index 29, the newest.
    QList<TLogErrorDataBase> errors;
    for (int i = 0; i < 30; ++i)
        errors.append({-900 - i, QStringLiteral("falha %1\ncom duas linhas").arg(i),
                       QDateTime::currentDateTime(), QStringLiteral("srv:/d.fdb"), QStringLiteral("pc"),
                       true});
    TClsErrorHandler window(errors);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.position(), 29);
    QCOMPARE(QApplication::focusWidget(), window.bbtOk);
    // Backwards from "&Ok" to "Detalhes >>".
    for (int i = 0; i < 5 && QApplication::focusWidget() != window.bbtDetails; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), window.bbtDetails);
    QTest::keyClick(window.bbtDetails, Qt::Key_Space);
    QVERIFY(window.detailsVisible());
    // A mnemonic presses its button as a click does, which shows for a moment before it acts.
    for (int i = 0; i < 3; ++i) {
        // Alt+A steps back one entry per press: 29 to 28, then 27, then 26.
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(window.position(), 28 - i);
    }
    // At position 26 the code is -900 - 26, which is -926.
    QCOMPARE(window.edtCodigo->text(), QStringLiteral("-926"));
    QCOMPARE(window.memMensagemLog->toPlainText(), QStringLiteral("falha 26\ncom duas linhas"));
    // Alt+P steps forward one entry, from 26 to 27.
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(window.position(), 27);
    window.bbtOk->setFocus();
    // Return on the focused "Ok" closes the window, so it is no longer visible.
    QTest::keyClick(window.bbtOk, Qt::Key_Return);
    QVERIFY(!window.isVisible());
}

int main(int argc, char *argv[])
{
    // A `GuardedApplication` is needed because the event-handler test requires it as the running
    // application.
    GuardedApplication app(argc, argv);
    TstClsDBDataModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clsdbdatamodule.moc"
