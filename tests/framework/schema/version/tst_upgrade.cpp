/*
 * Tests the schema upgrade from start to finish against real database files: version-number
 * parsing, a module's CreateSchema and UpdateDatabase, the console dialogs and the admin commands.
 * initTestCase builds three template databases once: one fully current, one at COMMON 1.05 with
 * LEILAO 1.01, and one with COMMON only. Each test then works on its own copy from copyOf, so one
 * test's upgrade never reaches another's file. UpgradeDialogs doubles stand in for the user:
 * ScriptedDialogs answers from its fields and counts what it was asked, and OvertakenDialogs runs
 * a second upgrade inside its own confirmation. Results are read back from VERSAO and other tables
 * through rowsOf and installed, each on a connection of its own.
 */
#include "app/admin/admincommands.h"
#include "app/admin/consoleupgradedialogs.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/schema/upgrade/upgradedialogs.h"
#include "framework/schema/upgrade/versionbackup.h"
#include "framework/schema/version/clscustomversion.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

/// Answers the upgrade's questions as the test says and remembers what was asked.
class ScriptedDialogs final : public UpgradeDialogs
{
public:
    // Answer returned by askMakeBackup; the tests expect it to decide the skipBackup flag that
    // later reaches confirmUpgrade (false gives lastSkip true).
    bool makeBackup = false;
    // Returned by confirmUpgrade, but only while the connection handed to it is still connected.
    bool proceed = true;
    // Counters that let tests check how often the user would have been asked, e.g. 0 when the
    // database is already current.
    int backupQuestions = 0;
    int confirmations = 0;
    // skipBackup as last passed to confirmUpgrade; stays false if no confirmation happened.
    bool lastSkip = false;
    // Every text passed to showMessage, in order, so tests can compare the user's messages
    // exactly.
    QStringList messages;

    bool askMakeBackup() override
    {
        ++backupQuestions;
        return makeBackup;
    }
    // Counts the call and records skipBackup. When backUpForReal is set and a backup was wanted,
    // it runs a real server backup first and keeps the returned file name for backupFile, as the
    // program's window would do before agreeing.
    bool confirmUpgrade(db::Database &connection, const QString &databaseName, bool skipBackup) override
    {
        ++confirmations;
        lastSkip = skipBackup;
        if (backUpForReal && !skipBackup)
            backup = VersionBackup::RunBackup(databaseName, {});
        return connection.isConnected() && proceed;
    }
    void showMessage(const QString &text) override { messages << text; }
    // Reports the file made in confirmUpgrade; empty when no real backup ran.
    QString backupFile() const override { return backup; }
    // Counts the restore, then hands it to the base implementation so the database really is put
    // back; failedVersionPutsTheBackupBack checks both the count and the restored tables.
    bool restoreBackup(const QString &databaseName, const QString &backupFile, QString *error) override
    {
        ++restores;
        return UpgradeDialogs::restoreBackup(databaseName, backupFile, error);
    }
    int restores = 0;

    /// Whether a confirmation makes the server backup as the program's window does.
    bool backUpForReal = false;
    // Empty until confirmUpgrade runs a real backup.
    QString backup;
};

/// The application's module with only the first versions of each family.
std::unique_ptr<TClsCustomVersion> partialModule(int commonCount, int leilaoCount)
{
    // Cutting each family's version list to its first entries yields an older program. For
    // example, (6, 2) keeps COMMON 1.00 to 1.05 and LEILAO 1.00 to 1.01, which is what installed()
    // later reads from the common105 template.
    auto module = std::make_unique<TdmVersaoLeilao>();
    module->ScriptsCommon->Versions.resize(size_t(commonCount));
    module->Scripts->Versions.resize(size_t(leilaoCount));
    return module;
}

// Makes a new, empty database file with the test login and page size; the tables come later from
// CreateSchema.
void createEmpty(const QString &path)
{
    db::Database database;
    database.setDatabaseName(path);
    database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096")});
    database.createDatabase();
    database.close();
}

// Rows as "a|b|c" lines, null written as "<null>".
QStringList rowsOf(const QString &path, const QString &sql)
{
    // Uses a connection and transaction of its own that are never committed, so reading leaves the
    // file unchanged. Values are trimmed, so padded CHAR columns compare without trailing blanks.
    db::Database database;
    database.setDatabaseName(path);
    database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(sql);
    st.execute();
    QStringList rows;
    while (st.next()) {
        QStringList values;
        for (int i = 0; i < st.columnCount(); ++i)
            values << (st.field(i).isNull() ? QStringLiteral("<null>") : st.field(i).asString().trimmed());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList installed(const QString &path)
{
    // One line per installed version in ID order, e.g. "COMMON.SQL-1.05", so tests can check both
    // which versions are there and the order they were written in.
    return rowsOf(path, QStringLiteral("select SCRIPT || '-' || NUMERO from VERSAO order by ID"));
}

// Runs one statement and commits, so the change is visible to the connections the upgrade opens
// afterwards.
void execOn(const QString &path, const QString &sql)
{
    db::Database database;
    database.setDatabaseName(path);
    database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement st(&database, &tr);
    st.setSql(sql);
    st.execute();
    tr.commit();
}

// Start of every refusal message about a version mismatch; tests append the program and database
// lines, which are separated by CRLF as in the header.
const QString kHeader =
    QStringLiteral("A Versão deste programa é incompatível com a versão do banco de dados\r\n"
                   "Atualize o programa e tente novamente.\r\n\r\n");

} // namespace

// QtTest runs these slots in declaration order, initTestCase first, and the templates it builds
// are shared by every test after it.
class TstUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionNumber_data();
    void versionNumber();
    void programWritesTheFirstRows_data();
    void programWritesTheFirstRows();
    void upToDateDatabaseRunsNothing();
    void olderCommonRunsTheMissingVersionsOnce();
    void missingFamilyRunsWholeFamily();
    void noteNumberIndexAddedByUpgrade();
    void newerDatabaseIsRefused();
    void missingDatabaseIsRefusedSilently();
    void declinedUpgradeIsRefused();
    void failingScriptStopsAndRefuses();
    void failedVersionPutsTheBackupBack();
    void versionsAnotherProgramRanMeanwhileRunOnce();
    void secondProgramIsRefusedBetweenVersions();
    void secondProgramIsToldOfTheUpgradeUnderway();
    void secondProgramWaitsForANewDatabase_data();
    void secondProgramWaitsForANewDatabase();
    void scriptThatConnectsKeepsOnlyWhatEnds_data();
    void scriptThatConnectsKeepsOnlyWhatEnds();
    void consoleRefusesWhileOthersAreAttached();
    void consoleBackupFailureStopsUpgrade();
    void consoleBacksUpAndUpgrades();
    void consoleListsTheRestoreOfAFailedVersion();
    void adminCommandsThroughServer();

private:
    // Returns a fresh, writable copy of a template under the temporary folder.
    QString copyOf(const QString &templatePath, const QString &name);
    // The temporary folder holds every database the tests create and is removed together with the
    // test object.
    QTemporaryDir m_dir;
    // Template paths: m_full holds all versions, m_common105 holds COMMON 1.05 with LEILAO 1.01,
    // and m_commonOnly holds COMMON 1.08 with no LEILAO rows.
    QString m_full;
    QString m_common105;
    QString m_commonOnly;
};

void TstUpgrade::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_full = m_dir.filePath(QStringLiteral("full.fdb"));
    createEmpty(m_full);
    QVERIFY(TdmVersaoLeilao().CreateSchema(m_full));
    m_common105 = m_dir.filePath(QStringLiteral("common105.fdb"));
    createEmpty(m_common105);
    // Six COMMON and two LEILAO versions, i.e. 1.00 to 1.05 and 1.00 to 1.01.
    QVERIFY(partialModule(6, 2)->CreateSchema(m_common105));
    m_commonOnly = m_dir.filePath(QStringLiteral("commononly.fdb"));
    createEmpty(m_commonOnly);
    // All nine COMMON versions (1.00 to 1.08) and no LEILAO version, used for the case where a
    // whole family is missing.
    QVERIFY(partialModule(9, 0)->CreateSchema(m_commonOnly));
}

QString TstUpgrade::copyOf(const QString &templatePath, const QString &name)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite, so a copy left by an earlier test (some names are reused) is
    // removed first.
    QFile::remove(path);
    // Without its database the test cannot continue, so the whole run stops here.
    if (!QFile::copy(templatePath, path))
        qFatal("cannot copy the template database");
    // Gives the owner read and write on the copy whatever the template's permissions were, since
    // the upgrade writes into it.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

void TstUpgrade::versionNumber_data()
{
    // Cases show the dot is dropped and the digits read as one number: "1.08" gives 108 and "2.0"
    // gives 20. Empty text or text with letters gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("1.08") << "1.08" << 108;
    QTest::newRow("1.10") << "1.10" << 110;
    QTest::newRow("1.09") << "1.09" << 109;
    QTest::newRow("2.0") << "2.0" << 20;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "1.0a" << 0;
}

void TstUpgrade::versionNumber()
{
    QFETCH(QString, text);
    QTEST(VersionNumber(text), "number");
    // Ordering check done for every data row: 1.10 must compare above 1.09 as a number (110
    // against 109).
    QVERIFY(VersionNumber(QStringLiteral("1.10")) > VersionNumber(QStringLiteral("1.09")));
}

void TstUpgrade::programWritesTheFirstRows_data()
{
    // The rows the scripts write, read back from databases the program itself created and upgraded (its
    // executor, not a test's, decodes the scripts' accented text).
    QTest::addColumn<QString>("database");
    // The database column is "full", "commononly" or "commononly+"; the trailing plus means a copy
    // of commononly upgraded by the program before reading.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    // char_length checks decoding: USUÁRIOS must count 8 characters, so the accented letter was
    // stored as one character and not as stray bytes.
    const QString modulos = QStringLiteral("select ID, MODULO, char_length(MODULO) from MODULO order by ID");
    const QStringList bothModules{QStringLiteral("1|QUINTARIS|9"), QStringLiteral("3|USUÁRIOS|8")};
    const QString users =
        QStringLiteral("select ID, USUARIO, SENHA, PRIMEIRO_NOME, ULTIMO_NOME, OBSERVACAO, "
                       "SUPERVISOR, SUPERVISORID, EMAIL, DESATIVADO from USUARIO order by ID");
    // Admin user row with its nulls spelled out by rowsOf, e.g. no password and no e-mail.
    const QStringList admin{QStringLiteral("1|ADMIN|<null>|Administrador|Sistema|<null>|T|1|<null>|<null>")};
    const QString grants =
        QStringLiteral("select USUARIOID, MODULOID, TUDO from USUARIO_MODULO order by 1, 2");
    const QString versions = QStringLiteral("select ID, SCRIPT, NUMERO from VERSAO order by ID");
    const QStringList current{QStringLiteral("1|COMMON.SQL|1.08"), QStringLiteral("2|LEILAO.SQL|1.03")};

    QTest::newRow("new: modules") << QStringLiteral("full") << modulos << bothModules;
    QTest::newRow("new: users") << QStringLiteral("full") << users << admin;
    QTest::newRow("new: grants") << QStringLiteral("full") << grants << QStringList{QStringLiteral("1|3|S")};
    QTest::newRow("new: versions") << QStringLiteral("full") << versions << current;
    // A generator read with step 0 returns its current value without moving it; 1 means the next
    // user gets ID 2.
    QTest::newRow("new: next user") << QStringLiteral("full")
                                    << QStringLiteral("select gen_id(GEN_USUARIO_ID, 0) from RDB$DATABASE")
                                    << QStringList{QStringLiteral("1")};
    QTest::newRow("COMMON only: modules")
        << QStringLiteral("commononly") << modulos << QStringList{QStringLiteral("3|USUÁRIOS|8")};
    QTest::newRow("COMMON only: versions")
        << QStringLiteral("commononly") << versions << QStringList{QStringLiteral("1|COMMON.SQL|1.08")};
    QTest::newRow("COMMON only, then upgraded: modules")
        << QStringLiteral("commononly+") << modulos << bothModules;
    QTest::newRow("COMMON only, then upgraded: versions")
        << QStringLiteral("commononly+") << versions << current;
}

void TstUpgrade::programWritesTheFirstRows()
{
    QFETCH(QString, database);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    // Any tag other than "full" starts from commononly; a tag ending in '+' is then replaced by an
    // upgraded copy.
    QString path = database == QLatin1String("full") ? m_full : m_commonOnly;
    if (database.endsWith(QLatin1Char('+'))) {
        path = copyOf(m_commonOnly, QStringLiteral("rows.fdb"));
        TdmVersaoLeilao module;
        ScriptedDialogs dialogs;
        // Upgrading COMMON-only to the full program must write the same modules and versions rows
        // as a fresh full create.
        QVERIFY(UpdateDatabase(module, path, dialogs));
    }
    QCOMPARE(rowsOf(path, sql), rows);
}

void TstUpgrade::upToDateDatabaseRunsNothing()
{
    const QString path = copyOf(m_full, QStringLiteral("a.fdb"));
    TdmVersaoLeilao module;
    QStringList ran;
    // Each version run is recorded as its displayText, e.g. "COMMON.SQL - 1.06", in run order.
    module.onVersionRun = [&](const TVersion &v) { ran << v.displayText(); };
    ScriptedDialogs dialogs;
    QVERIFY(UpdateDatabase(module, path, dialogs));
    // A database already at the program's versions runs nothing, asks nothing and shows nothing.
    QVERIFY(ran.isEmpty());
    QCOMPARE(dialogs.backupQuestions, 0);
    QCOMPARE(dialogs.confirmations, 0);
    QVERIFY(dialogs.messages.isEmpty());
}

void TstUpgrade::olderCommonRunsTheMissingVersionsOnce()
{
    const QString path = copyOf(m_common105, QStringLiteral("b.fdb"));
    QCOMPARE(installed(path),
             (QStringList{QStringLiteral("COMMON.SQL-1.05"), QStringLiteral("LEILAO.SQL-1.01")}));
    TdmVersaoLeilao module;
    QStringList ran;
    module.onVersionRun = [&](const TVersion &v) { ran << v.displayText(); };
    ScriptedDialogs dialogs;
    QVERIFY(UpdateDatabase(module, path, dialogs));
    // The database is at 1.05/1.01 and the program at 1.08/1.03, so 3 COMMON plus 2 LEILAO
    // versions run, the whole COMMON family first, each once.
    QCOMPARE(ran, (QStringList{QStringLiteral("COMMON.SQL - 1.06"), QStringLiteral("COMMON.SQL - 1.07"),
                               QStringLiteral("COMMON.SQL - 1.08"), QStringLiteral("LEILAO.SQL - 1.02"),
                               QStringLiteral("LEILAO.SQL - 1.03")}));
    QCOMPARE(dialogs.backupQuestions, 1);
    QCOMPARE(dialogs.confirmations, 1);
    // The backup was declined (makeBackup false), so the confirmation is told to skip it.
    QVERIFY(dialogs.lastSkip);
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Banco de Dados foi atualizado com sucesso.")});
    QCOMPARE(installed(path),
             (QStringList{QStringLiteral("COMMON.SQL-1.08"), QStringLiteral("LEILAO.SQL-1.03")}));
}

void TstUpgrade::missingFamilyRunsWholeFamily()
{
    const QString path = copyOf(m_commonOnly, QStringLiteral("c.fdb"));
    TdmVersaoLeilao module;
    QStringList ran;
    module.onVersionRun = [&](const TVersion &v) { ran << v.displayText(); };
    ScriptedDialogs dialogs;
    dialogs.makeBackup = true;
    QVERIFY(UpdateDatabase(module, path, dialogs));
    // No LEILAO row exists, so all four LEILAO versions run from 1.00; COMMON is already current
    // and runs nothing.
    QCOMPARE(ran, (QStringList{QStringLiteral("LEILAO.SQL - 1.00"), QStringLiteral("LEILAO.SQL - 1.01"),
                               QStringLiteral("LEILAO.SQL - 1.02"), QStringLiteral("LEILAO.SQL - 1.03")}));
    // Backup accepted, so the confirmation is not told to skip it.
    QVERIFY(!dialogs.lastSkip);
    QCOMPARE(installed(path).last(), QStringLiteral("LEILAO.SQL-1.03"));
}

void TstUpgrade::noteNumberIndexAddedByUpgrade()
{
    // A database the previous program left at LEILAO 1.02, with notes in it.
    const QString path = m_dir.filePath(QStringLiteral("leilao102.fdb"));
    createEmpty(path);
    // Nine COMMON and three LEILAO versions leave LEILAO at 1.02, one version short of the
    // program.
    QVERIFY(partialModule(9, 3)->CreateSchema(path));
    // Each row reads "index:column:unique flag", with a null flag shown as 0; only indexes on
    // CONTROLE.NOTA_NUMERO are listed.
    const QString indexes =
        QStringLiteral("select trim(I.RDB$INDEX_NAME) || ':' || trim(S.RDB$FIELD_NAME) || ':' || "
                       "coalesce(I.RDB$UNIQUE_FLAG, 0) from RDB$INDICES I join RDB$INDEX_SEGMENTS S on "
                       "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME where I.RDB$RELATION_NAME = 'CONTROLE' and "
                       "S.RDB$FIELD_NAME = 'NOTA_NUMERO'");
    QVERIFY(rowsOf(path, indexes).isEmpty());
    // Two notes with number 7 show that the index 1.03 adds accepts duplicates already in the
    // data.
    for (int n : {7, 7, 8})
        execOn(path,
               QStringLiteral("insert into CONTROLE (NOTA_NUMERO, CLI_NOME) values (%1, 'ANA')").arg(n));

    TdmVersaoLeilao module;
    QStringList ran;
    module.onVersionRun = [&](const TVersion &v) { ran << v.displayText(); };
    ScriptedDialogs dialogs;
    QVERIFY(UpdateDatabase(module, path, dialogs));
    // Only LEILAO 1.03 is missing, so only it runs.
    QCOMPARE(ran, QStringList{QStringLiteral("LEILAO.SQL - 1.03")});
    QCOMPARE(installed(path).last(), QStringLiteral("LEILAO.SQL-1.03"));
    // Not unique: two notes may share a number (the note rules only warn).
    QCOMPARE(rowsOf(path, indexes), QStringList{QStringLiteral("IXC_CONTROLE_NOTA_NUMERO:NOTA_NUMERO:0")});
    QCOMPARE(rowsOf(path, QStringLiteral("select NOTA_NUMERO, count(*) from CONTROLE group by 1 order by 1")),
             (QStringList{QStringLiteral("7|2"), QStringLiteral("8|1")}));

    // The count the note rules run before each save reads the index, not the whole table.
    db::Database database;
    database.setDatabaseName(path);
    database.open();
    db::Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    db::Statement count(&database, &tr);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM CONTROLE WHERE  ( NOTA_NUMERO = :NOTA_NUMERO ) "));
    // Only the statement's plan is asked for, and it must name the new index; the plan text is
    // printed when the check fails.
    QVERIFY2(count.plan().contains(QStringLiteral("INDEX (IXC_CONTROLE_NOTA_NUMERO)")),
             qPrintable(count.plan()));
}

void TstUpgrade::newerDatabaseIsRefused()
{
    const QString path = copyOf(m_full, QStringLiteral("d.fdb"));
    // Marking COMMON 1.09 in the database puts it ahead of the program's 1.08.
    execOn(path, QStringLiteral("update VERSAO set NUMERO = '1.09' where SCRIPT = 'COMMON.SQL'"));
    TdmVersaoLeilao module;
    ScriptedDialogs dialogs;
    // A database newer than the program is refused before any confirmation, with one message
    // naming both versions.
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    QCOMPARE(dialogs.confirmations, 0);
    QCOMPARE(dialogs.messages, QStringList{kHeader + QStringLiteral("Programa: COMMON.SQL-1.08\r\n"
                                                                    "Banco de Dados: COMMON.SQL-1.09")});
}

void TstUpgrade::missingDatabaseIsRefusedSilently()
{
    TdmVersaoLeilao module;
    ScriptedDialogs dialogs;
    // A file that does not exist is refused with no confirmation and no message.
    QVERIFY(!UpdateDatabase(module, m_dir.filePath(QStringLiteral("nao-existe.fdb")), dialogs));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(dialogs.confirmations, 0);
}

void TstUpgrade::declinedUpgradeIsRefused()
{
    const QString path = copyOf(m_common105, QStringLiteral("e.fdb"));
    TdmVersaoLeilao module;
    QStringList ran;
    module.onVersionRun = [&](const TVersion &v) { ran << v.displayText(); };
    ScriptedDialogs dialogs;
    // The user declines at the confirmation.
    dialogs.proceed = false;
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    QVERIFY(ran.isEmpty());
    QCOMPARE(dialogs.confirmations, 1); // asked once, not again for 1.07 and 1.08
    // One message for each family the database is behind in.
    QCOMPARE(dialogs.messages, (QStringList{kHeader + QStringLiteral("Programa: COMMON.SQL-1.08\r\n"
                                                                     "Banco de Dados: COMMON.SQL-1.05"),
                                            kHeader + QStringLiteral("Programa: LEILAO.SQL-1.03\r\n"
                                                                     "Banco de Dados: LEILAO.SQL-1.01")}));
    // Nothing ran, so COMMON stays at 1.05.
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
}

void TstUpgrade::failingScriptStopsAndRefuses()
{
    const QString path = copyOf(m_common105, QStringLiteral("f.fdb"));
    TdmVersaoLeilao module;
    // Index 6 is COMMON 1.06, the first missing version. Its script switches the terminator to ^,
    // creates a table, then inserts into a table that does not exist, which fails.
    module.ScriptsCommon->Versions[6].Script =
        QStringList{QStringLiteral("set TERM ^ ;"), QStringLiteral("create table XPTO (A integer)^"),
                    QStringLiteral("insert into NAO_EXISTE values (1)^")};
    ScriptedDialogs dialogs;
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    // The user is told which script failed and why; the connection step then asks to try again.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(
        dialogs.messages.first().startsWith(QStringLiteral("Não foi possível atualizar o banco de dados.\r\n"
                                                           "O script COMMON.SQL - 1.06 falhou:\r\n")),
        qPrintable(dialogs.messages.first()));
    QVERIFY2(dialogs.messages.first().contains(QStringLiteral("NAO_EXISTE")),
             qPrintable(dialogs.messages.first()));
    // The failed 1.06 is not recorded, so the next start tries it again.
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
}

/// Before its own confirmation returns, another program upgrades the same database.
class OvertakenDialogs final : public UpgradeDialogs
{
public:
    // Called from confirmUpgrade with no null check, so each test must set it before starting the
    // upgrade.
    std::function<void()> meanwhile;
    QStringList messages;

    bool askMakeBackup() override { return false; }
    // Lets another upgrade finish first, then agrees, so the caller must find the work already
    // done.
    bool confirmUpgrade(db::Database &, const QString &, bool) override
    {
        meanwhile();
        return true;
    }
    void showMessage(const QString &text) override { messages << text; }
};

// Two offices start the new program on one database: the second to confirm finds the versions already run by
// the first and must not run them again (their statements would fail, or redo their data changes).
// A version that fails after its first COMMIT would leave the database half upgraded, and the same version
// could then never run again (its first table already exists): the backup made before the upgrade puts the
// database back as it was, and stays where it is.
void TstUpgrade::failedVersionPutsTheBackupBack()
{
    // Both passes use the same file. The with-backup pass runs first and its restore leaves COMMON
    // 1.05 with neither table, so the pass without a backup starts from the same state.
    const QString path = copyOf(m_common105, QStringLiteral("h.fdb"));
    const QString tables =
        QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('XPTO', 'XPTO2')");
    for (const bool withBackup : {true, false}) {
        TdmVersaoLeilao module;
        // 1.06 runs to its end, 1.07 fails after a COMMIT of its own.
        module.ScriptsCommon->Versions[6].Script.append(QStringLiteral("create table XPTO2 (A integer);"));
        // 1.07 creates XPTO, commits it, then fails on an insert into a table that does not exist.
        module.ScriptsCommon->Versions[7].Script =
            QStringList{QStringLiteral("create table XPTO (A integer);"), QStringLiteral("commit;"),
                        QStringLiteral("insert into NAO_EXISTE values (1);")};
        ScriptedDialogs dialogs;
        dialogs.makeBackup = withBackup;
        // The confirmation makes a real backup, so a restore has a file to work from.
        dialogs.backUpForReal = true;
        QVERIFY(!UpdateDatabase(module, path, dialogs));
        QCOMPARE(dialogs.messages.size(), 1);
        const QString message = dialogs.messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("Não foi possível atualizar o banco de dados.\r\n"
                                                   "O script COMMON.SQL - 1.07 falhou:\r\n")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("NAO_EXISTE")), qPrintable(message));
        // The restore goes through the dialogs, which show its progress.
        QCOMPARE(dialogs.restores, withBackup ? 1 : 0);
        if (withBackup) {
            QVERIFY(!dialogs.backup.isEmpty());
            QVERIFY(QFileInfo::exists(dialogs.backup));
            QVERIFY2(message.contains(QStringLiteral("O banco de dados foi restaurado da cópia de segurança "
                                                     "feita antes da atualização")),
                     qPrintable(message));
            QVERIFY2(message.contains(dialogs.backup), qPrintable(message));
            // What the failed version had committed is gone, so it can run again once mended.
            QCOMPARE(rowsOf(path, tables), QStringList{QStringLiteral("0")});
            QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
        } else {
            // Without a backup nothing can be undone: the user is told what stays.
            QVERIFY(dialogs.backup.isEmpty());
            QVERIFY2(message.contains(QStringLiteral("Ficam gravados")), qPrintable(message));
            // Without the restore, XPTO2 (from 1.06) and XPTO (committed by 1.07) both remain, and
            // VERSAO shows 1.06, the last version that ended.
            QCOMPARE(rowsOf(path, tables), QStringList{QStringLiteral("2")});
            QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.06"));
        }
    }
}

// The version connection closes after every version; a second program that looks for attached users in
// such a gap must still find the first one there, or both would run the same versions at once.
void TstUpgrade::secondProgramIsRefusedBetweenVersions()
{
    const QString path = copyOf(m_common105, QStringLiteral("k.fdb"));
    TdmVersaoLeilao module;
    ScriptedDialogs dialogs;
    int ran = 0;
    module.onVersionRun = [&](const TVersion &) { ++ran; };
    QList<int> othersSeen;
    // Each time the module's version connection disconnects, a separate connection counts the
    // attached users other than itself.
    QObject::connect(module.FDataBase, &db::Database::disconnected, [&] {
        // From the confirmation until the last version (COMMON 1.06 to 1.08, LEILAO 1.02 and 1.03) starts.
        if (dialogs.confirmations == 0 || ran >= 5)
            return;
        db::Database second;
        second.setDatabaseName(path);
        second.open();
        othersSeen << int(second.attachedUsers().size()) - 1;
    });
    QVERIFY(UpdateDatabase(module, path, dialogs));
    QCOMPARE(ran, 5);
    // At least one check per gap before each of the five versions, and each must have found the
    // upgrading program.
    QVERIFY(othersSeen.size() >= 5);
    for (const int others : othersSeen)
        QVERIFY2(others >= 1, "the upgrading program was not attached");
    // Once the upgrade is over nothing of it stays attached.
    db::Database after;
    after.setDatabaseName(path);
    after.open();
    // Only the checking connection itself is left attached.
    QCOMPARE(after.attachedUsers().size(), qsizetype(1));
}

// A second program started while the first runs the versions is told that the database is being upgraded,
// without backup questions and without counting the first program's connections as users at work.
void TstUpgrade::secondProgramIsToldOfTheUpgradeUnderway()
{
    const QString path = copyOf(m_common105, QStringLiteral("u.fdb"));
    TdmVersaoLeilao first;
    ScriptedDialogs firstDialogs;
    QStringList seen;
    int secondResults = 0;
    // The second program starts while the first is inside COMMON 1.07, i.e. in the middle of its
    // run.
    first.onVersionRun = [&](const TVersion &version) {
        if (version.Version != QStringLiteral("1.07"))
            return;
        TdmVersaoLeilao second;
        ScriptedDialogs secondDialogs;
        // The second program must refuse, so secondResults stays 0.
        secondResults += UpdateDatabase(second, path, secondDialogs) ? 1 : 0;
        seen << secondDialogs.messages;
        QCOMPARE(secondDialogs.backupQuestions, 0);
        QCOMPARE(secondDialogs.confirmations, 0);
        // The console's confirmation tells the same, also when it comes to ask after the first began.
        db::Database connection;
        connection.setDatabaseName(path);
        connection.open();
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        ConsoleUpgradeDialogs console(false, out, err);
        // skipBackup is true here, so the refusal cannot come from a backup step.
        QVERIFY(!console.confirmUpgrade(connection, path, true));
        seen << errText.trimmed();
    };
    QVERIFY(UpdateDatabase(first, path, firstDialogs));
    QCOMPARE(secondResults, 0);
    // The first message comes from UpdateDatabase and the second from the console's error stream,
    // in that order.
    QCOMPARE(seen,
             (QStringList{VersionBackup::UpgradeElsewhereMessage(),
                          QStringLiteral("Processo não pode continuar pois o banco de dados está sendo "
                                         "atualizado por outro usuário.\nAguarde o fim da atualização e "
                                         "tente novamente.")}));
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.08"));

    // Once the first is done nothing of the mark stays: the next program upgrades as usual.
    const QString again = copyOf(m_common105, QStringLiteral("u2.fdb"));
    TdmVersaoLeilao next;
    ScriptedDialogs nextDialogs;
    QVERIFY(UpdateDatabase(next, again, nextDialogs));
    QCOMPARE(nextDialogs.confirmations, 1);
}

void TstUpgrade::secondProgramWaitsForANewDatabase_data()
{
    QTest::addColumn<QString>("during");
    // COMMON 1.00 runs before VERSAO exists; at 1.05 some versions are already recorded. Both
    // moments must give the same refusal.
    QTest::newRow("before the version table") << "COMMON.SQL - 1.00";
    QTest::newRow("between versions") << "COMMON.SQL - 1.05";
}

// One office creates a database while another already opens it: the second finds versions missing and is
// told the database is being made, rather than running the same versions at the same time.
void TstUpgrade::secondProgramWaitsForANewDatabase()
{
    QFETCH(QString, during);
    // The data tag in the file name gives each row its own new database.
    const QString path = m_dir.filePath(QStringLiteral("novo-%1.fdb").arg(QTest::currentDataTag()));
    createEmpty(path);
    TdmVersaoLeilao first;
    int seconds = 0;
    first.onVersionRun = [&](const TVersion &version) {
        // The second program runs once, at the chosen version of the first one's create.
        if (version.displayText() != during)
            return;
        ++seconds;
        TdmVersaoLeilao second;
        ScriptedDialogs secondDialogs;
        QVERIFY(!UpdateDatabase(second, path, secondDialogs));
        QCOMPARE(secondDialogs.messages, QStringList{VersionBackup::UpgradeElsewhereMessage()});
        QCOMPARE(secondDialogs.backupQuestions, 0);
    };
    // CreateSchema drives the hook above, so the second program's checks happen inside this call.
    QVERIFY(first.CreateSchema(path));
    // Exactly one nested attempt proves the chosen version was actually reached.
    QCOMPARE(seconds, 1);
    QCOMPARE(installed(path),
             (QStringList{QStringLiteral("COMMON.SQL-1.08"), QStringLiteral("LEILAO.SQL-1.03")}));
    TdmVersaoLeilao after;
    ScriptedDialogs afterDialogs;
    // Once the create is done, a normal start finds nothing to run and shows nothing.
    QVERIFY(UpdateDatabase(after, path, afterDialogs));
    QVERIFY(afterDialogs.messages.isEmpty());
}

void TstUpgrade::versionsAnotherProgramRanMeanwhileRunOnce()
{
    const QString path = copyOf(m_common105, QStringLiteral("j.fdb"));
    TdmVersaoLeilao first;
    QStringList ranByFirst;
    first.onVersionRun = [&](const TVersion &v) { ranByFirst << v.displayText(); };
    OvertakenDialogs dialogs;
    dialogs.meanwhile = [&] {
        TdmVersaoLeilao other;
        ScriptedDialogs otherDialogs;
        // The other program runs every missing version while the first one is still at its
        // confirmation.
        QVERIFY(UpdateDatabase(other, path, otherDialogs));
    };
    // On failure, the first program's messages are printed, joined by '|'.
    QVERIFY2(UpdateDatabase(first, path, dialogs), qPrintable(dialogs.messages.join(u'|')));
    // Everything was done by the other program, so the first runs no version and shows no message.
    QVERIFY(ranByFirst.isEmpty());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(installed(path),
             (QStringList{QStringLiteral("COMMON.SQL-1.08"), QStringLiteral("LEILAO.SQL-1.03")}));
}

void TstUpgrade::scriptThatConnectsKeepsOnlyWhatEnds_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("recorded");
    // Each row gives the VERSAO number expected afterwards: 1.06 if the script ends, 1.05 if it
    // fails.
    QTest::newRow("runs to its end") << false << "COMMON.SQL-1.06";
    QTest::newRow("fails after the update") << true << "COMMON.SQL-1.05";
}

// A version whose script connects again works in the executor's own transactions: the version's end commits
// what it left there, and a failure keeps none of it (the same as without the CONNECT).
void TstUpgrade::scriptThatConnectsKeepsOnlyWhatEnds()
{
    QFETCH(bool, fails);
    QFETCH(QString, recorded);

    const QString path = copyOf(m_common105, QStringLiteral("g.fdb"));
    // Seven COMMON versions make 1.06 the program's last, and LEILAO 1.01 is already installed, so
    // 1.06 is the only version to run.
    std::unique_ptr<TClsCustomVersion> module = partialModule(7, 2);
    // The script reconnects to the same file and records 1.06 itself with its own update.
    QStringList script{
        QStringLiteral("connect '%1' user 'SYSDBA' password 'quillbrex';").arg(path),
        QStringLiteral("update VERSAO set NUMERO = '1.06' where SCRIPT = 'COMMON.SQL';"),
    };
    if (fails)
        script << QStringLiteral("insert into NAO_EXISTE values (1);");
    module->ScriptsCommon->Versions[6].Script = script;
    ScriptedDialogs dialogs;
    // UpdateDatabase must succeed exactly when the script does not fail.
    QCOMPARE(UpdateDatabase(*module, path, dialogs), !fails);
    // After a failure, VERSAO still shows 1.05: the script's own update was not kept.
    QCOMPARE(installed(path).first(), recorded);
}

void TstUpgrade::consoleRefusesWhileOthersAreAttached()
{
    // Reuses the name g.fdb; copyOf removed the earlier copy first.
    const QString path = copyOf(m_common105, QStringLiteral("g.fdb"));
    // Stays open until the end of the test, so it is the one other user the console must report.
    db::Database other;
    other.setDatabaseName(path);
    other.open();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ConsoleUpgradeDialogs dialogs(false, out, err);
    TdmVersaoLeilao module;
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    QVERIFY(errText.contains(QStringLiteral("Existe(m) 1 usuário(s) conectados.")));
    // Refused before any version ran.
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
}

void TstUpgrade::consoleBackupFailureStopsUpgrade()
{
    // The database sits in its own folder, so the directories made below sit next to it.
    const QString folder = m_dir.filePath(QStringLiteral("h"));
    QDir().mkpath(folder);
    const QString path = copyOf(m_common105, QStringLiteral("h/h.fdb"));
    // A folder where the backup file would go makes the service fail to open it (for this minute and the
    // next).
    const QDateTime now = QDateTime::currentDateTime();
    // A directory takes the backup file's name, i.e. the database path plus
    // "-yyyy-MM-dd-HH-mm.gbk". Making one for this minute and the next still blocks the backup if
    // the clock turns over before it runs.
    for (int m = 0; m < 2; ++m)
        QDir().mkpath(path + now.addSecs(60 * m).toString(QStringLiteral("-yyyy-MM-dd-HH-mm")) +
                      QStringLiteral(".gbk"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ConsoleUpgradeDialogs dialogs(true, out, err);
    TdmVersaoLeilao module;
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    QVERIFY(errText.contains(
        QStringLiteral("Backup não efetuado. Não será possível efetuar a atualização do banco de dados.")));
    // A failed backup stops the upgrade before any version runs.
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
}

void TstUpgrade::consoleBacksUpAndUpgrades()
{
    const QString path = copyOf(m_common105, QStringLiteral("i.fdb"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ConsoleUpgradeDialogs dialogs(true, out, err);
    TdmVersaoLeilao module;
    QVERIFY2(UpdateDatabase(module, path, dialogs), qPrintable(errText));
    // The backup is a non-empty file named after the database path followed by '-'.
    QVERIFY(QFileInfo(dialogs.backupFile()).size() > 0);
    QVERIFY(dialogs.backupFile().startsWith(path + QLatin1Char('-')));
    QVERIFY(outText.contains(QStringLiteral("Banco de Dados foi atualizado com sucesso.")));
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.08"));
}

void TstUpgrade::consoleListsTheRestoreOfAFailedVersion()
{
    const QString path = copyOf(m_common105, QStringLiteral("r.fdb"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ConsoleUpgradeDialogs dialogs(true, out, err);
    TdmVersaoLeilao module;
    // COMMON 1.06 commits a table and then fails, so the console must restore from its backup.
    module.ScriptsCommon->Versions[6].Script =
        QStringList{QStringLiteral("create table XPTO (A integer);"), QStringLiteral("commit;"),
                    QStringLiteral("insert into NAO_EXISTE values (1);")};
    QVERIFY(!UpdateDatabase(module, path, dialogs));
    // Must be found past the start of the output, since earlier lines come first.
    const qsizetype wait = outText.indexOf(QStringLiteral("Aguarde enquanto o banco de dados é restaurado"));
    QVERIFY2(wait > 0, qPrintable(outText));
    // The service's own lines follow, then the message that says the database is as it was.
    const QStringList after = outText.mid(wait).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // More than ten non-empty lines after the wait notice stand for the restore's own progress
    // output.
    QVERIFY2(after.size() > 10, qPrintable(outText));
    QVERIFY2(outText.indexOf(QStringLiteral("O banco de dados foi restaurado")) > wait, qPrintable(outText));
    // The restore put COMMON back at 1.05.
    QCOMPARE(installed(path).first(), QStringLiteral("COMMON.SQL-1.05"));
}

void TstUpgrade::adminCommandsThroughServer()
{
    const QString host = testenv::serverHost();
    // Without a configured server host the test is skipped, not failed.
    if (host.isEmpty())
        QSKIP("No Firebird server configured (QUINTARIS_TEST_SERVER)");
    // Admin password passed through the environment for the commands below, and removed at the
    // end.
    qputenv("QUINTARIS_ADMIN_PASSWORD", testenv::serverPassword().toUtf8());
    const QString path =
        testenv::serverDirectory() +
        QStringLiteral("/qx-admin-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString name = host + QLatin1Char(':') + path;
    // The admin commands build their version module through this factory, so they use this
    // program's module.
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    AdminCommands commands;
    RegisterSchemaCommands(commands);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QCOMPARE(commands.run({QStringLiteral("create-database"), name}, out, err), 0);
    // Drops the server database on any exit after it was created, including a failed check.
    auto drop = qScopeGuard([&] {
        db::Database database;
        database.setDatabaseName(name);
        database.setParams(AdminLoginParams());
        database.open();
        database.dropDatabase();
    });
    out.flush();
    QVERIFY2(outText.contains(QStringLiteral("Banco de Dados criado com sucesso.")), qPrintable(errText));
    QVERIFY(outText.contains(QStringLiteral("LEILAO.SQL - 1.03")));
    // The database was just created at the current versions.
    QCOMPARE(commands.run({QStringLiteral("upgrade"), name}, out, err),
             0); // nothing to run: no backup either
    {
        db::Database database;
        database.setDatabaseName(name);
        database.setParams(AdminLoginParams());
        database.open();
        db::Transaction tr;
        tr.setDefaultDatabase(&database);
        tr.start();
        db::Statement st(&database, &tr);
        st.setSql(QStringLiteral("select count(*) from VERSAO"));
        st.execute();
        QVERIFY(st.next());
        // Two rows, one per family (COMMON and LEILAO): the upgrade added none.
        QCOMPARE(st.field(0).asInteger(), 2);
    }
    qunsetenv("QUINTARIS_ADMIN_PASSWORD");
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
