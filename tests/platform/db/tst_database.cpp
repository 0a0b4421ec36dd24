/*
 * Exercises the db layer against a Firebird engine: creating, opening, closing and dropping
 * database files, how option and parameter lines are read, transactions and their end actions,
 * info counters, attached users, backup and restore, and what the trace hook gets to see. Most
 * tests build a TestDatabase fixture for their file, connection and setup statements, and countOf
 * reads one integer through its own transaction. main also serves as the other process of the
 * sharing test: called with --child, a path and an id, it runs runChild instead of the suite. The
 * remote test is skipped unless a server is configured, and the silent-server test listens on a
 * loopback port that never answers.
 */
#include "testdatabase.h"
#include "testenv.h"

#include "platform/db/backupservice.h"
#include "platform/db/dberror.h"
#include "platform/db/engine.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <cstdio>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace db;

namespace {

// Returns the first column of the first row, so callers pass queries that give one row, such as
// count(*) or a single monitoring value.
int countOf(Database &database, const QString &sql)
{
    // A transaction of its own, started with the fixture's parameters. While a query runs, it is
    // one more active transaction on the connection, which the MON$TRANSACTIONS count later
    // includes.
    Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.setParams(TestDatabase::transactionParams());
    tr.start();
    Statement st(&database, &tr);
    st.setSql(sql);
    st.execute();
    st.next();
    return st.field(0).asInteger();
}

// The other process of the sharing test: attaches to the file, writes a row and commits.
int runChild(const QString &path, int id)
{
    // No fixture here: the child attaches by path with its own parameter lines, as a separate
    // program would.
    Database database;
    database.setDatabaseName(path);
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=x")});
    database.open();
    Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    Statement st(&database, &tr);
    st.setSql(QStringLiteral("insert into T (ID, NOME) values (:ID, 'filho')"));
    st.param(QStringLiteral("ID")).setInteger(id);
    st.execute();
    // Committed before the process exits, so the parent can count the row.
    tr.commit();
    // The parent holds the file open: this process must see it attached.
    const int attached = int(database.attachedUsers().size());
    database.close();
    // Exit code 3 and the stderr text reach the parent through exitCode() and the QVERIFY2
    // message.
    if (attached != 2) {
        std::fprintf(stderr, "the child sees %d attachments instead of 2\n", attached);
        return 3;
    }
    return 0;
}

} // namespace

class TstDatabase : public QObject
{
    Q_OBJECT

private slots:
    void engineRootIsPrivate();
    void createOpenCloseDrop();
    void createOptionsOnOneLine();
    void createNeverShowsThePassword_data();
    void createNeverShowsThePassword();
    void noneConnectionWritesWindows1252();
    void parameterLines();
    void noDbTriggersLine();
    void createOnExistingFileFails();
    void transactionsByIndexAndName();
    void transactionParameters();
    void infoCounters();
    void attachedUsersSeeEveryConnection();
    void twoProcessesShareOneFile_data();
    void twoProcessesShareOneFile();
    void closingEndsTransactionsAndDataSets();
    void backupWritesAFileThatRestores();
    void udfsCanBeCalled();
    void serverBackupAndAttachedUsers();
    void silentServerEndsTheAttachment();
};

void TstDatabase::engineRootIsPrivate()
{
    // The fixture is created before the root is read.
    TestDatabase t;
    const QString root = Engine::root();
    QVERIFY(!root.isEmpty());
    // The engine must not use the system-wide configuration folder.
    QVERIFY(!root.startsWith(QStringLiteral("/etc")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/firebird.conf")));
    QVERIFY(QFileInfo(root + QStringLiteral("/intl/libfbintl.so")).isFile());
    // The FIREBIRD variable must point at the same private root.
    QCOMPARE(qEnvironmentVariable("FIREBIRD"), root);
}

void TstDatabase::createOpenCloseDrop()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novo.fdb"));
    Database database;
    database.setDatabaseName(path);
    // The option lines as the database-creation dialog writes them, with double quotes.
    database.setParams({QStringLiteral("USER \"SYSDBA\""), QStringLiteral("PASSWORD \"quillbrex\""),
                        QStringLiteral("PAGE_SIZE 4096")});
    // createDatabase must both connect and emit connected exactly once.
    QSignalSpy connected(&database, &Database::connected);
    database.createDatabase();
    QVERIFY(database.isConnected());
    QCOMPARE(connected.count(), 1);
    QVERIFY(QFileInfo::exists(path));
    // No character set line was given, so WIN1252 is what creation applies by default.
    QCOMPARE(database.charset(), QStringLiteral("WIN1252"));
    QCOMPARE(countOf(database, QStringLiteral("select count(*) from RDB$DATABASE where "
                                              "RDB$CHARACTER_SET_NAME = 'WIN1252'")),
             1);
    // The PAGE_SIZE line reaches the server: the monitoring table reports 4096.
    QCOMPARE(countOf(database, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 4096);
    database.close();
    QVERIFY(!database.isConnected());
    // Reopens with the same double-quoted lines that were used to create the file.
    database.open();
    QVERIFY(database.isConnected());
    // Dropping both disconnects and deletes the file.
    database.dropDatabase();
    QVERIFY(!database.isConnected());
    QVERIFY(!QFileInfo::exists(path));
}

void TstDatabase::createOptionsOnOneLine()
{
    QTemporaryDir dir;
    Database database;
    database.setDatabaseName(dir.filePath(QStringLiteral("umalinha.fdb")));
    // All three options go on one line with single quotes; the page size read back shows it was
    // parsed.
    database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 8192")});
    database.createDatabase();
    QCOMPARE(countOf(database, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 8192);
    // Only this connection is attached, under the user named on the line.
    QCOMPARE(database.attachedUsers(), QStringList{QStringLiteral("SYSDBA")});
}

void TstDatabase::createNeverShowsThePassword_data()
{
    QTest::addColumn<QStringList>("params");
    // True when createDatabase must throw; the error's statement and message are then searched
    // too.
    QTest::addColumn<bool>("fails");
    QTest::newRow("dialog lines") << QStringList{QStringLiteral("USER \"SYSDBA\""),
                                                 QStringLiteral("PASSWORD \"quillbrex\""),
                                                 QStringLiteral("PAGE_SIZE 4096")}
                                  << false;
    QTest::newRow("one line") << QStringList{QStringLiteral(
                                     "USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 8192")}
                              << false;
    QTest::newRow("attachment lines")
        << QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=quillbrex")} << false;
    // Into a folder that does not exist: the server refuses.
    QTest::newRow("refused") << QStringList{QStringLiteral(
                                    "USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096")}
                             << true;
}

// The statement monitor sees every statement, the creation of a database too; the password in it is never
// shown, nor kept in the error of a creation that fails.
void TstDatabase::createNeverShowsThePassword()
{
    QFETCH(QStringList, params);
    QFETCH(bool, fails);
    QTemporaryDir dir;
    // Before the database: its detach at the end of the test is traced too.
    QStringList traced;
    Database database;
    // The failing row points into a folder that does not exist.
    database.setDatabaseName(
        dir.filePath(fails ? QStringLiteral("nao/existe/senha.fdb") : QStringLiteral("senha.fdb")));
    database.setParams(params);
    database.setTraceFlags(AllTraceFlags);
    // Collects the text of every traced event, whatever its flag.
    database.setTraceHook([&](TraceFlag, const QString &text, const QDateTime &) { traced << text; });
    QString statement;
    try {
        database.createDatabase();
    } catch (const DatabaseError &e) {
        // Statement and message are joined so that the search below covers both.
        statement = e.statement() + e.message();
    }
    // Text exists only if the creation threw, and it must have thrown exactly on the failing row.
    QCOMPARE(!statement.isEmpty(), fails);
    const QString all = traced.join(u'\n') + statement;
    // The password must appear in no trace line and in no part of the error.
    QVERIFY2(!all.contains(QLatin1String("quillbrex")), qPrintable(all));
    if (!fails) {
        // The creation statement itself must be traced, which proves the monitor saw it with the
        // password left out.
        QVERIFY2(all.contains(QLatin1String("CREATE DATABASE")), qPrintable(all));
        QVERIFY(database.isConnected());
    }
}

void TstDatabase::noneConnectionWritesWindows1252()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table T (NOME varchar(10))"));
    Database raw;
    raw.setDatabaseName(t.path());
    // lc_ctype=NONE passes strings through with no conversion of character set.
    raw.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=NONE")});
    raw.open();
    Transaction tr;
    tr.setDefaultDatabase(&raw);
    tr.start();
    Statement st(&raw, &tr);
    st.setSql(QStringLiteral("insert into T values (:N)"));
    st.param(QStringLiteral("N")).setString(QStringLiteral("Ação €"));
    st.execute();
    tr.commit();
    // Read back through the fixture's own connection: a count of 1 means the accented letters and
    // the euro sign were stored as that connection expects them.
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from T where NOME = 'Ação €'")), 1);
}

void TstDatabase::parameterLines()
{
    TestDatabase t;
    Database database;
    database.setDatabaseName(t.path());
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=quillbrex"),
                        QStringLiteral("sql_role_name=RDB$ADMIN"), QStringLiteral("num_buffers=300"),
                        QStringLiteral("lc_ctype=WIN1252"), QStringLiteral("isc_dpb_sql_dialect=3")});
    // Names are matched without regard to case and with or without the isc_dpb_ prefix: USER_NAME
    // finds user_name, and isc_dpb_num_buffers finds num_buffers.
    QCOMPARE(database.param(QStringLiteral("USER_NAME")), QStringLiteral("SYSDBA"));
    QCOMPARE(database.param(QStringLiteral("isc_dpb_num_buffers")), QStringLiteral("300"));
    database.open();
    // num_buffers=300 reaches the attachment, and info() reports it back.
    QCOMPARE(database.info().numBuffers, 300);
    database.close();
    // setParams replaces the whole list, so this open carries only these two lines.
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("force_write=0")});
    database.open();
    QCOMPARE(countOf(database, QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")), 0);
    database.close();
    database.setParams({QStringLiteral("no_such_thing=1")});
    // An unknown name is refused at open() as a ProgrammingError, not as a server error.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, database.open());
    Database missing;
    // With no database name at all, open() also throws ProgrammingError.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, missing.open());
    missing.setDatabaseName(t.folder() + QStringLiteral("/nao-existe.fdb"));
    try {
        missing.open();
        QFAIL("attached to a file that does not exist");
    } catch (const DatabaseError &e) {
        // A missing local file fails with isc_io_error and leaves the object disconnected.
        QCOMPARE(e.gdsCode(), long(isc_io_error));
        QVERIFY(!missing.isConnected());
    }
    // A plain local path has no host part.
    QCOMPARE(missing.host(), QString());
    // A name longer than the client's length field holds must not be cut down to another database's name.
    for (const int extra : {32768, 65536}) {
        Database overlong;
        overlong.setDatabaseName(t.path() + QString(extra, QLatin1Char('x')));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, overlong.open());
        QVERIFY(!overlong.isConnected());
    }
    // The name is split at its first colon: "servidor" is the host and the rest is the path.
    missing.setDatabaseName(QStringLiteral("servidor:/dados/banco.fdb"));
    QCOMPARE(missing.host(), QStringLiteral("servidor"));
    QCOMPARE(missing.path(), QStringLiteral("/dados/banco.fdb"));
}

// An administrative connection skips ON CONNECT triggers, even one that would refuse it; an ordinary one runs
// them. The line means nothing to CREATE DATABASE.
void TstDatabase::noDbTriggersLine()
{
    TestDatabase t;
    t.exec({QStringLiteral("create table ENTRADAS (N integer)"),
            QStringLiteral("create table BLOQUEIO (N integer)")});
    t.exec(QStringLiteral("create exception RECUSADO 'entrada recusada'"));
    // The trigger adds one ENTRADAS row on every attachment that runs it, and raises RECUSADO once
    // BLOQUEIO has any row.
    t.exec(QStringLiteral("create trigger TG_ENTRADA on connect as begin "
                          "insert into ENTRADAS values (1); "
                          "if (exists(select * from BLOQUEIO)) then exception RECUSADO; end"));
    // Attaches with the given lines, then returns how many ENTRADAS rows exist afterwards.
    const auto attach = [&t](const QStringList &params) {
        Database database;
        database.setDatabaseName(t.path());
        database.setParams(params);
        database.open();
        const int entries = countOf(database, QStringLiteral("select count(*) from ENTRADAS"));
        database.close();
        return entries;
    };
    // The trigger ran once: 1 row.
    QCOMPARE(attach({QStringLiteral("user_name=SYSDBA")}), 1);
    // A bare no_db_triggers skips the trigger, so the count stays at 1.
    QCOMPARE(attach({QStringLiteral("user_name=SYSDBA"), QStringLiteral("no_db_triggers")}), 1);
    // no_db_triggers=0 turns the option off; the trigger runs and the count becomes 2.
    QCOMPARE(attach({QStringLiteral("user_name=SYSDBA"), QStringLiteral("no_db_triggers=0")}), 2);
    // A local attachment goes through whatever the password says.
    QCOMPARE(attach({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=errada")}), 3);
    t.exec(QStringLiteral("insert into BLOQUEIO values (1)"));
    // With BLOQUEIO filled, the trigger raises and the attachment fails.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, attach({QStringLiteral("user_name=SYSDBA")}));
    // Still 3, so the refused attachment left no ENTRADAS row behind.
    QCOMPARE(attach({QStringLiteral("user_name=SYSDBA"), QStringLiteral("no_db_triggers")}), 3);

    Database fresh;
    fresh.setDatabaseName(t.folder() + QStringLiteral("/novo.fdb"));
    // The no_db_triggers line sits beside a creation line, and the creation still succeeds.
    fresh.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096"),
                     QStringLiteral("no_db_triggers")});
    fresh.createDatabase();
    QVERIFY(fresh.isConnected());
    fresh.close();
}

void TstDatabase::createOnExistingFileFails()
{
    TestDatabase t;
    Database again;
    // The fixture's file already exists.
    again.setDatabaseName(t.path());
    try {
        again.createDatabase();
        QFAIL("created over an existing database");
    } catch (const DatabaseError &e) {
        QVERIFY(e.message().contains(QStringLiteral("exists")));
    }
    QVERIFY(!again.isConnected());
    // The fixture's database is untouched and still answers a query.
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from RDB$DATABASE")), 1);
}

void TstDatabase::transactionsByIndexAndName()
{
    TestDatabase t;
    Database &database = t.database();
    // The fixture already registers transactions of its own, so indexes are counted from here.
    const int before = database.transactionCount();
    auto tr = std::make_unique<Transaction>();
    tr->setObjectName(QStringLiteral("trPARAMETROS"));
    tr->setDefaultDatabase(&database);
    // setDefaultDatabase alone registers the transaction with the database.
    QCOMPARE(database.transactionCount(), before + 1);
    // The new transaction is appended at the end.
    QCOMPARE(database.transaction(before), tr.get());
    // Finding by object name ignores case: "trparametros" finds "trPARAMETROS".
    QCOMPARE(database.findTransaction(QStringLiteral("trparametros")), tr.get());
    QCOMPARE(database.findTransaction(QStringLiteral("nada")), nullptr);
    database.setDefaultTransaction(tr.get());
    QCOMPARE(database.defaultTransaction(), tr.get());
    // Destroying the transaction removes it from the list and clears it as the default.
    tr.reset();
    QCOMPARE(database.transactionCount(), before);
    QCOMPARE(database.defaultTransaction(), nullptr);
}

void TstDatabase::transactionParameters()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table T (ID integer)"));
    Transaction readOnly;
    readOnly.setDefaultDatabase(&t.database());
    // read makes the transaction read-only, so the insert below is refused with
    // isc_read_only_trans.
    readOnly.setParams({QStringLiteral("read"), QStringLiteral("read_committed"),
                        QStringLiteral("rec_version"), QStringLiteral("nowait")});
    readOnly.start();
    Statement st(&t.database(), &readOnly);
    st.setSql(QStringLiteral("insert into T values (1)"));
    try {
        st.execute();
        QFAIL("a read-only transaction wrote");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.gdsCode(), long(isc_read_only_trans));
    }
    readOnly.rollback();

    Transaction snapshot;
    snapshot.setDefaultDatabase(&t.database());
    // concurrency gives a snapshot transaction, which sees only what was committed before it
    // started.
    snapshot.setParams({QStringLiteral("concurrency"), QStringLiteral("nowait")});
    snapshot.start();
    Statement count(&t.database(), &snapshot);
    count.setSql(QStringLiteral("select count(*) from T"));
    count.execute();
    count.next();
    QCOMPARE(count.field(0).asInteger(), 0);
    t.exec(QStringLiteral("insert into T values (2)"));
    count.execute();
    count.next();
    // The insert made through the fixture stays invisible to the snapshot.
    QCOMPARE(count.field(0).asInteger(), 0); // a snapshot does not see later commits
    snapshot.commit();
}

void TstDatabase::infoCounters()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table T (ID integer)"));
    const DatabaseInfo before = t.database().info();
    // Before any inserts, memory use and the buffer count are already positive.
    QVERIFY(before.currentMemory > 0);
    QVERIFY(before.numBuffers > 0);
    QStringList rows;
    // The 200 inserts must raise both the fetch and the mark counters.
    for (int i = 0; i < 200; ++i)
        rows << QStringLiteral("insert into T values (%1)").arg(i);
    t.exec(rows);
    const DatabaseInfo after = t.database().info();
    QVERIFY(after.fetches > before.fetches);
    QVERIFY(after.marks > before.marks);
}

void TstDatabase::attachedUsersSeeEveryConnection()
{
    TestDatabase t;
    QCOMPARE(t.database().attachedUsers(), QStringList{QStringLiteral("SYSDBA")});
    // A second connection to the same file shows up in the first connection's list.
    auto second = t.connectAgain();
    QCOMPARE(t.database().attachedUsers().size(), 2);
    second->close();
    QCOMPARE(t.database().attachedUsers().size(), 1);
}

void TstDatabase::twoProcessesShareOneFile_data()
{
    // When true, the child is given an empty engine folder of its own and none of the parent's
    // Firebird variables.
    QTest::addColumn<bool>("ownEngineFolder");
    QTest::addRow("same engine folder") << false;
    // Another user, or another configuration of the same user: one lock table all the same, or both would
    // write the file unaware of each other.
    QTest::addRow("engine folder of its own") << true;
}

void TstDatabase::twoProcessesShareOneFile()
{
    QFETCH(bool, ownEngineFolder);
    TestDatabase t;
    t.exec(QStringLiteral("create table T (ID integer, NOME varchar(10))"));
    // Commits the table definition, so the other process can insert into T.
    t.transaction().commit();
    // This process stays attached while the other one writes.
    QProcess child;
    QTemporaryDir otherRoot;
    if (ownEngineFolder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child's root points at an empty temporary folder, and FIREBIRD and FIREBIRD_LOCK are
        // removed so it cannot inherit the parent's settings.
        environment.insert(QStringLiteral("QUINTARIS_FIREBIRD_ROOT"), otherRoot.path());
        environment.remove(QStringLiteral("FIREBIRD"));
        environment.remove(QStringLiteral("FIREBIRD_LOCK"));
        child.setProcessEnvironment(environment);
    }
    // Runs this same executable; main() sends --child to runChild.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child"), t.path(), QStringLiteral("7")});
    child.start();
    // Allows up to a minute for the child to attach, write and commit.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // The child's committed row is visible to the parent's connection, which stayed open the whole
    // time.
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from T where ID = 7 and NOME = 'filho'")),
             1);
}

void TstDatabase::closingEndsTransactionsAndDataSets()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table T (ID integer)"));
    Transaction committing;
    committing.setDefaultDatabase(&t.database());
    // CommitRetaining is what must happen to this transaction when the connection closes.
    committing.setDefaultAction(EndAction::CommitRetaining);
    committing.start();
    Statement st(&t.database(), &committing);
    st.setSql(QStringLiteral("insert into T values (1)"));
    st.execute();
    Transaction rolling;
    rolling.setDefaultDatabase(&t.database());
    rolling.setDefaultAction(EndAction::Rollback);
    rolling.start();
    Statement st2(&t.database(), &rolling);
    st2.setSql(QStringLiteral("insert into T values (2)"));
    st2.execute();
    {
        // Destroyed while active with a retaining end: the work must still end for good (here, rolled back).
        Transaction dying;
        dying.setDefaultDatabase(&t.database());
        dying.setDefaultAction(EndAction::RollbackRetaining);
        dying.start();
        Statement st3(&t.database(), &dying);
        st3.setSql(QStringLiteral("insert into T values (3)"));
        st3.execute();
    }
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from MON$TRANSACTIONS where "
                                                  "MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
             4); // the fixture's, the two above and the one counting: none left behind by "dying"
    // Closing the connection ends both transactions with their default actions: row 1 is committed
    // and row 2 is rolled back.
    t.database().close();
    QVERIFY(!committing.isActive());
    QVERIFY(!rolling.isActive());
    // Closing also unprepares the statements tied to the connection.
    QVERIFY(!st.isPrepared());
    // Reopened because close() left the fixture disconnected.
    t.database().open();
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from T where ID = 1")), 1);
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from T where ID = 2")), 0);
    // Row 3, from the transaction destroyed while active, was rolled back as well.
    QCOMPARE(countOf(t.database(), QStringLiteral("select count(*) from T where ID = 3")), 0);
}

void TstDatabase::backupWritesAFileThatRestores()
{
    TestDatabase t;
    t.exec(QStringLiteral("create table T (ID integer, NOME varchar(20))"));
    t.exec(QStringLiteral("insert into T values (1, 'Ação')"));
    int serviceEvents = 0;
    // Only service events are traced, and the hook fails the test on any other flag.
    t.database().setTraceFlags(TraceFlag::Service);
    t.database().setTraceHook([&](TraceFlag f, const QString &, const QDateTime &) {
        QCOMPARE(f, TraceFlag::Service);
        ++serviceEvents;
    });
    BackupService service;
    service.setFromDatabase(t.database());
    const QString backupFile = t.folder() + QStringLiteral("/copia.gbk");
    service.setBackupFile(backupFile);
    QStringList lines;
    // The callback receives each line of the backup output.
    service.backup([&](const QString &line) { lines << line; });
    QVERIFY(QFileInfo(backupFile).size() > 0);
    QVERIFY(lines.size() > 20);
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("T")));
    // The hook fires once for each output line plus one more event.
    QCOMPARE(serviceEvents, lines.size() + 1);
    // The hook is cleared before serviceEvents goes out of scope, so later traffic no longer runs
    // the lambda.
    t.database().setTraceHook({});

    const QString restored = t.folder() + QStringLiteral("/restaurado.fdb");
    BackupService restore;
    // Restores into a new file and opens it with default parameters to check the accented row.
    restore.setDatabasePath(restored);
    restore.setBackupFile(backupFile);
    restore.restore();
    Database copy;
    copy.setDatabaseName(restored);
    copy.open();
    QCOMPARE(countOf(copy, QStringLiteral("select count(*) from T where NOME = 'Ação'")), 1);

    BackupService failing;
    failing.setDatabasePath(t.path());
    failing.setBackupFile(QStringLiteral("/nao/existe/copia.gbk"));
    // A backup into a folder that does not exist must throw; no line callback is needed for that.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, failing.backup());
}

void TstDatabase::udfsCanBeCalled()
{
    TestDatabase t;
    // Declares SUBSTR from the ib_udf module, so the test shows that external functions can be
    // loaded.
    t.exec(QStringLiteral(
        "declare external function SUBSTR cstring(255), smallint, smallint returns cstring(255) "
        "free_it entry_point 'IB_UDF_substr' module_name 'ib_udf'"));
    Statement st(&t.database(), &t.transaction());
    st.setSql(QStringLiteral("select SUBSTR('Março', 1, 4) from RDB$DATABASE"));
    st.execute();
    QVERIFY(st.next());
    // Positions 1 to 4 of 'Março' come back as 'Març', with the ç intact.
    QCOMPARE(st.field(0).asString(), QStringLiteral("Març"));
}

void TstDatabase::serverBackupAndAttachedUsers()
{
    const QString host = testenv::serverHost();
    if (host.isEmpty())
        QSKIP("No Firebird server configured (QUINTARIS_TEST_SERVER)");
    // A random twelve-character name, so separate runs never meet on the server.
    const QString path =
        testenv::serverDirectory() +
        QStringLiteral("/qx-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QStringList login{QStringLiteral("user_name=SYSDBA"),
                            QStringLiteral("password=") + testenv::serverPassword()};
    Database database;
    database.setDatabaseName(host + QLatin1Char(':') + path);
    database.setParams(login);
    database.createDatabase();
    // Drops the remote database however the test ends, reopening it first if it was closed.
    auto dropAtEnd = qScopeGuard([&] {
        if (!database.isConnected())
            database.open();
        database.dropDatabase();
    });
    // The host part is read back from the "host:path" name.
    QCOMPARE(database.host(), host);

    Database second;
    second.setDatabaseName(database.databaseName());
    second.setParams(login);
    second.open();
    // Two attachments while the second connection is open, and one once it has closed.
    QCOMPARE(database.attachedUsers().size(), 2);
    second.close();
    QCOMPARE(database.attachedUsers().size(), 1);

    Transaction tr;
    tr.setDefaultDatabase(&database);
    tr.start();
    Statement st(&database, &tr);
    st.setParamCheck(false);
    st.setSql(QStringLiteral("create table T (ID integer)"));
    st.execute();
    tr.commit();

    BackupService service;
    service.setFromDatabase(database);
    service.setBackupFile(path + QStringLiteral(".gbk"));
    QStringList lines;
    service.backup([&](const QString &line) { lines << line; });
    QVERIFY(lines.size() > 20);
    // The server's backup log must reach the callback, including its closing line.
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("closing file")));
    QFile::remove(path + QStringLiteral(".gbk")); // written by the server's user; only a privileged run can
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly three arguments, with --child first, run the child side of the sharing test; its
    // return value becomes the exit code the parent checks.
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TstDatabase test;
    // Otherwise the normal test suite runs with the given arguments.
    return QTest::qExec(&test, argc, argv);
}

// A host that takes the connection and never answers (a port of some other service, a hung server) must end
// the attachment with an error instead of keeping the program waiting for minutes.
void TstDatabase::silentServerEndsTheAttachment()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    // A zeroed address leaves port 0, so bind() lets the kernel choose a free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0);
    QVERIFY(::listen(listener, 4) == 0); // the kernel accepts; nobody ever answers
    // getsockname reads back the port the kernel chose.
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0);
    // The "host/port:path" form sends the connection to that chosen port.
    const QString name = QStringLiteral("127.0.0.1/%1:/dados/banco.fdb").arg(ntohs(address.sin_port));

    Database database;
    database.setDatabaseName(name);
    database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=quillbrex")});
    // The attachment must fail with an error instead of waiting on the silent port.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.open());
    QVERIFY(!database.isConnected());
    // Creating a database there (the creation dialog) gives up as well.
    database.setParams({QStringLiteral("USER 'SYSDBA' PASSWORD 'quillbrex' PAGE_SIZE 4096")});
    // Creation goes through the same connection step and must give up the same way.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.createDatabase());
    QVERIFY(!database.isConnected());
    ::close(listener);
}

#include "tst_database.moc"
