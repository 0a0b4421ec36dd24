/*
 * Tests the script executor TZelIBSQLObj against real test databases: each test gives it script
 * lines through setQuery, calls ExecuteScript, then checks the progress and event callbacks, the
 * EISQLException it throws, and what a separate connection sees afterwards. A Fixture binds one
 * executor to a TestDatabase, with the test's own default transaction at index 0 and a separate
 * DDL transaction at index 1, and writes progress as "P" and events as "E event/subEvent/data"
 * into one log so their order can be compared whole. The helpers scalar and scalarIn read one
 * value, either in a fresh transaction or inside a transaction that may hold the script's
 * uncommitted rows; that is how a test tells committed work from pending work. Data-driven tests
 * pair a _data slot that adds rows with a slot of the same name that reads them back with QFETCH.
 * Executor settings such as AutoDDL, the transaction indices and the statistics switch stay on the
 * executor between runs.
 */
#include "framework/schema/zelibsqlobj.h"

#include "testdatabase.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/db/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <stdexcept>

// Registers the category enum as a metatype so QTest data columns can carry it inside a QVariant.
Q_DECLARE_METATYPE(EISQLException::Category)

namespace {

// Statements that span lines come back in error data, and literals reach the database, with their
// lines joined by CR LF, so expected values are built with this constant.
const QString CRLF = QStringLiteral("\r\n");

// The first column of the first row, read in a transaction of its own (committed data only).
QVariant scalar(db::Database &database, const QString &sql)
{
    // A transaction of its own, opened and committed inside the call, so the value cannot include
    // rows that the executor left pending in another transaction.
    db::Transaction transaction;
    transaction.setDefaultDatabase(&database);
    // Uses the same parameters as the other test transactions, so this read behaves like the reads
    // of the connection under test.
    transaction.setParams(TestDatabase::transactionParams());
    transaction.start();
    QVariant value;
    {
        // The statement sits in its own block, so it is destroyed before the transaction commits
        // below.
        db::Statement statement(&database, &transaction);
        statement.setSql(sql);
        statement.execute();
        // The first test covers a statement that has a row as soon as it executes, such as the
        // execute procedure query in inputRunsASecondFile; otherwise the open cursor is moved
        // once. With no row the QVariant stays invalid, so toInt gives 0 and toString gives an
        // empty string.
        if (statement.hasRow() || (statement.isOpen() && statement.next()))
            value = statement.field(0).asVariant();
    }
    // Ending the transaction leaves nothing open on the database between calls, so later reads
    // start fresh.
    transaction.commit();
    return value;
}

// The same inside a transaction that may hold uncommitted work.
QVariant scalarIn(db::Database &database, db::Transaction &transaction, const QString &sql)
{
    // The transaction is started only when it is not already running. A running one keeps the rows
    // the executor left uncommitted, and the query below sees them.
    if (!transaction.isActive())
        transaction.start();
    db::Statement statement(&database, &transaction);
    statement.setSql(sql);
    statement.execute();
    // With no row the result is an invalid QVariant, which reads as 0 or an empty string.
    return statement.next() ? statement.field(0).asVariant() : QVariant();
}

// Gives 1 when a table or view of exactly that name exists and 0 otherwise. Unquoted identifiers
// are stored in upper case, so callers pass upper-case names. It reads through scalar, so a
// definition still pending in an uncommitted DDL transaction counts 0.
int relationCount(db::Database &database, const QString &relation)
{
    return scalar(database,
                  QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'")
                      .arg(relation))
        .toInt();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY2 returns from this helper only. The calling test goes on but is already
    // marked failed, and the message names the path.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // The file is flushed and closed when QFile goes out of scope at the end of the helper, before
    // the executor reads it.
    file.write(bytes);
}

QString eventText(TSQLEvent event, TSQLSubEvent subEvent, const QVariant &data)
{
    // The enum values are written as integers and the data through QVariant::toString. An empty or
    // invalid data therefore leaves nothing after the last slash, a bool gives "true" or "false",
    // and a row count gives its digits.
    return QStringLiteral("E %1/%2/%3").arg(int(event)).arg(int(subEvent)).arg(data.toString());
}

// A test database with a separate DDL transaction (index 1) and an executor bound to both, recording
// OnQueryProgress as "P" and OnISQLEvent as "E event/subEvent/data" in one log.
struct Fixture
{
    // Owns the database and the test's default transaction. The executor reaches that transaction
    // through index 0.
    TestDatabase test;
    // Named DDLTrans, which is the name probeTransactionLivesForTheRunOnly expects to see second
    // in the database's transaction list.
    db::Transaction ddl;
    // Declared after the database and the DDL transaction, so it is destroyed before the objects
    // it points at.
    TZelIBSQLObj executor;
    QStringList log;
    // Keeps each event's raw data so tests can check its QVariant type, which the text form in the
    // log loses.
    QList<QVariant> eventData;
    // The database each event named. eventsInOrder checks that every one is the fixture's own.
    QList<db::Database *> eventDatabases;

    // The file name can be changed so that a second TestDatabase in the same test does not collide
    // with this one; those tests use "second.fdb".
    explicit Fixture(const QString &fileName = QStringLiteral("test.fdb")) : test(fileName)
    {
        ddl.setObjectName(QStringLiteral("DDLTrans"));
        ddl.setParams(TestDatabase::transactionParams());
        ddl.setDefaultDatabase(&test.database());
        executor.setDatabase(&test.database());
        // Both values are indices into the database's transaction list.
        // badTransactionIndexFailsThePreparation shows that an index with no transaction behind it
        // stops the run before any statement.
        executor.setDefaultTransIDX(0);
        executor.setDDLTransIDX(1);
        // Progress carries only the sender, so a bare marker is enough. Counting the "P" entries
        // gives the number of statements the run reached.
        executor.setOnQueryProgress([this](TZelIBSQLObj *) { log.append(QStringLiteral("P")); });
        // Appends to the shared log, so each event lands right after the "P" of the statement that
        // raised it.
        executor.setOnISQLEvent(
            [this](TSQLEvent event, TSQLSubEvent subEvent, const QVariant &data, db::Database *database) {
                log.append(eventText(event, subEvent, data));
                eventData.append(data);
                eventDatabases.append(database);
            });
    }

    db::Database &database() { return test.database(); }
    db::Transaction &defaultTransaction() { return test.transaction(); }

    // Any exception from ExecuteScript passes out of the test slot, so a script that should
    // succeed fails the test when it throws.
    void run(const QStringList &lines)
    {
        executor.setQuery(lines);
        executor.ExecuteScript();
    }

    // The script error of a run that must fail.
    std::optional<EISQLException> fail(const QStringList &lines)
    {
        try {
            run(lines);
        } catch (const EISQLException &error) {
            return error;
        }
        return std::nullopt;
    }

    // QStringList::filter keeps entries that contain "E " anywhere, which in this log means the
    // events only, without the "P" markers.
    QStringList events() const { return log.filter(QStringLiteral("E ")); }
};

// Does what Fixture::fail does, for an executor that is not part of a Fixture, such as one bound
// to an unopened database.
std::optional<EISQLException> failRun(TZelIBSQLObj &executor, const QStringList &lines)
{
    executor.setQuery(lines);
    try {
        executor.ExecuteScript();
    } catch (const EISQLException &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

// Each private slot is one test. A slot whose name ends in _data adds the rows that the slot of
// the same name, without the suffix, reads with QFETCH.
class TestZelIBSQLObj : public QObject
{
    Q_OBJECT

private slots:
    void realisticScript();
    void commentedToolCommands();
    void eventsInOrder();
    void failingStatementStopsTheRun_data();
    void failingStatementStopsTheRun();
    void ddlErrorCarriesTheWholeStatement();
    void unparsableScriptRunsNothing();
    void noActiveConnection();
    void autoDdlOnCommitsEachStatement();
    void autoDdlOffLeavesDefinitionsPending();
    void autoDdlOffUntilCommit();
    void setGeneratorRunsOnTheDdlTransaction();
    void failedDdlKeepsRowsOfASharedTransaction();
    void commitAndRollbackEndBothTransactions();
    void createDatabaseThenTables();
    void createDatabaseFailures_data();
    void createDatabaseFailures();
    void connectSwitchesTheConnection_data();
    void connectSwitchesTheConnection();
    void connectFailures_data();
    void connectFailures();
    void inputRunsASecondFile();
    void inputThatConnectsHandsTheConnectionOver_data();
    void inputThatConnectsHandsTheConnectionOver();
    void inputFailures_data();
    void inputFailures();
    void sqlDialect_data();
    void sqlDialect();
    void dropDatabase();
    void probeTransactionLivesForTheRunOnly();
    void badTransactionIndexFailsThePreparation();
    void pendingEventsHookRunsForLinesAndStatements();
    void statisticsLines();
    void datasetReceivesSelects();
    void databaseMustBeAssigned();

    void literalsReachTheDatabaseWhole_data();
    void literalsReachTheDatabaseWhole();
    void savepointsActOnTheScriptTransaction_data();
    void savepointsActOnTheScriptTransaction();
    void savepointFailures_data();
    void savepointFailures();
    void failureAfterConnectCommitsNothing();
    void connectRefusesPendingDefinitions();
    void failureTellsWhatWasKept_data();
    void failureTellsWhatWasKept();
};

void TestZelIBSQLObj::realisticScript()
{
    Fixture f;
    // The fixture's default transaction arrives active, as createDatabaseFailures relies on.
    // Committing it first starts the run with no open work in it.
    f.defaultTransaction().commit();
    const QStringList script = {
        QStringLiteral("/******************************************************************************"),
        QStringLiteral(" * CLIENTE.SQL 1.00"),
        QStringLiteral(" * Clientes e renomeação"),
        QStringLiteral(" ******************************************************************************/"),
        QString(),
        QStringLiteral("set TERM ^ ;"),
        QString(),
        QStringLiteral("create table CLIENTE ("),
        QStringLiteral("    ID integer not null,"),
        QStringLiteral("    NOME varchar(40),"),
        QStringLiteral("    NOME_BUSCA varchar(40), /* preenchido pelo gatilho */"),
        QStringLiteral("    constraint PK_CLIENTE primary key (ID)"),
        QStringLiteral(")^"),
        QString(),
        QStringLiteral("create generator GEN_CLIENTE_ID^"),
        QStringLiteral("set generator GEN_CLIENTE_ID to 10^"),
        QString(),
        QStringLiteral("declare external function STRLEN"),
        QStringLiteral("    cstring(32767)"),
        QStringLiteral("    returns integer by value"),
        QStringLiteral("    entry_point 'IB_UDF_strlen' module_name 'ib_udf'^"),
        QString(),
        QStringLiteral("create trigger TG_CLIENTE for CLIENTE"),
        QStringLiteral("active before insert or update position 0"),
        QStringLiteral("as"),
        QStringLiteral("declare variable NOVO integer;"),
        QStringLiteral("begin"),
        QStringLiteral("  if (new.ID is null) then"),
        QStringLiteral("  begin"),
        QStringLiteral("    select gen_id(GEN_CLIENTE_ID, 1) from rdb$database into :NOVO;"),
        QStringLiteral("    new.ID = :NOVO;"),
        QStringLiteral("  end"),
        QStringLiteral("  new.NOME_BUSCA = upper(new.NOME);"),
        QStringLiteral("end^"),
        QString(),
        QStringLiteral("create procedure RENOMEIA (CODIGO integer, NOVO_NOME varchar(40))"),
        QStringLiteral("returns (TAMANHO integer)"),
        QStringLiteral("as"),
        QStringLiteral("begin"),
        QStringLiteral("  update CLIENTE set NOME = :NOVO_NOME where ID = :CODIGO;"),
        QStringLiteral("  TAMANHO = STRLEN(:NOVO_NOME);"),
        QStringLiteral("end^"),
        QString(),
        QStringLiteral("set TERM ; ^"),
        QString(),
        QStringLiteral("insert into CLIENTE (NOME) values ('Ana');"),
        QStringLiteral("insert into CLIENTE (NOME) values ('Caio');  /* segundo cliente */"),
        QStringLiteral("execute procedure RENOMEIA 11, 'Beatriz';"),
        QStringLiteral("commit work;"),
    };

    // Runs a header block comment, two SET TERM switches, DDL with bodies ended by ^, then data
    // statements and a final COMMIT WORK ended by ;.
    f.run(script);

    // Ten progress events, one for each statement between the header comment and the end. The two
    // SET TERM lines change the terminator without counting as statements: twelve terminated items
    // minus two.
    QCOMPARE(f.log.count(QStringLiteral("P")), 10);
    QVERIFY(!f.defaultTransaction().isActive());
    QVERIFY(!f.ddl.isActive());

    // A second connection sees only committed work, so every check below proves that the final
    // COMMIT WORK reached the server.
    auto other = f.test.connectAgain();
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from CLIENTE")).toInt(), 2);
    // The generator starts at 10 and the trigger takes gen_id(+1) for each insert with no ID, so
    // the first insert gets 11 and the second 12. The procedure then renames row 11, and the
    // trigger fills the search column in upper case on that update as well.
    QCOMPARE(scalar(*other, QStringLiteral("select NOME || '/' || NOME_BUSCA from CLIENTE where ID = 11"))
                 .toString(),
             QStringLiteral("Beatriz/BEATRIZ"));
    QCOMPARE(scalar(*other, QStringLiteral("select NOME || '/' || NOME_BUSCA from CLIENTE where ID = 12"))
                 .toString(),
             QStringLiteral("Caio/CAIO"));
    // Two calls of gen_id(..., 1) after setting it to 10 leave the generator at 12, and reading
    // with an increment of 0 does not move it.
    QCOMPARE(scalar(*other, QStringLiteral("select gen_id(GEN_CLIENTE_ID, 0) from rdb$database")).toInt(),
             12);
    // Calling the declared external function from a new connection shows that the declaration was
    // committed and works.
    QCOMPARE(scalar(*other, QStringLiteral("select STRLEN('Março') from rdb$database")).toInt(), 5);
    // The bodies reached the server with their colon-prefixed variables.
    QVERIFY(scalar(*other, QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                                          "where RDB$TRIGGER_NAME = 'TG_CLIENTE'"))
                .toString()
                .contains(QStringLiteral("new.ID = :NOVO;")));
    // The procedure body also reached the server whole, with its colon-prefixed parameters and the
    // semicolons inside it.
    QVERIFY(scalar(*other, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                          "where RDB$PROCEDURE_NAME = 'RENOMEIA'"))
                .toString()
                .contains(QStringLiteral("where ID = :CODIGO;")));
}

void TestZelIBSQLObj::commentedToolCommands()
{
    // Scripts written by hand explain their commands on the same line.
    Fixture f;
    // Every line ends its statement and then holds a trailing comment. Some comments contain
    // semicolons, and one literal contains comment markers, so only a terminator outside comments
    // and quotes may end a statement.
    f.run({
        QStringLiteral("SET SQL DIALECT 3; -- como sempre"),
        QStringLiteral("SET NAMES WIN1252; /* o da família */"),
        QStringLiteral("SET AUTODDL OFF; -- tudo ou nada"),
        QStringLiteral("create table A (ID integer, NOME varchar(60)); -- a tabela"),
        QStringLiteral("SET TERM ^ ; -- corpo de procedimento a seguir"),
        QStringLiteral("create procedure P returns (N integer) as"),
        QStringLiteral("begin"),
        QStringLiteral("  N = 1; -- um; dois"),
        QStringLiteral("  suspend;"),
        QStringLiteral("end^ /* fim de P; */"),
        QStringLiteral("SET TERM ; ^ -- de volta"),
        QStringLiteral("commit; -- grava"),
        QStringLiteral("insert into A values (1, 'it''s -- not a comment; /* nor this */'); -- 1"),
        QStringLiteral("commit;"),
    });
    // SET AUTODDL OFF from the third line still holds on the executor after the run.
    QVERIFY(!f.executor.AutoDDL());
    // SET SQL DIALECT was applied to the connection itself, not only to the statements of the
    // script.
    QCOMPARE(f.database().sqlDialect(), 3);
    QVERIFY(!f.defaultTransaction().isActive()); // the script's last COMMIT ended it
    // The final COMMIT ended the default transaction, so the test starts it again to read what was
    // committed.
    f.defaultTransaction().start();
    db::Statement st(&f.database(), &f.defaultTransaction());
    st.setSql(QStringLiteral("select NOME from A where ID = 1"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.field(0).asString(), QStringLiteral("it's -- not a comment; /* nor this */"));
    // Closed before the same statement object is given new SQL.
    st.close();
    // P is a selectable procedure: suspend returns one row with N = 1. This shows that the "-- um;
    // dois" comment inside its body did not cut the body at the semicolon.
    st.setSql(QStringLiteral("select N from P"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.field(0).asInteger(), 1);
}

void TestZelIBSQLObj::eventsInOrder()
{
    Fixture f;
    // Starting at dialect 1 gives the first script line a real change to make, and the check below
    // shows that dialect 3 took effect.
    f.database().setSqlDialect(1);
    f.run({
        QStringLiteral("set sql dialect 3;"),
        QStringLiteral("set autoddl off;"),
        QStringLiteral("set autoddl;"),
        QStringLiteral("create table T (ID integer, NOME varchar(10));"),
        QStringLiteral("create view V as select ID from T;"),
        QStringLiteral("create generator G;"),
        QStringLiteral("alter table T add X integer;"),
        QStringLiteral("create domain D as integer;"),
        QStringLiteral("create exception E 'erro';"),
        QStringLiteral("create procedure PR as begin end;"),
        QStringLiteral("create trigger TG for T before insert as begin end;"),
        QStringLiteral("drop view V;"),
        QStringLiteral("declare external function STRLEN cstring(32767) returns integer by value "
                       "entry_point 'IB_UDF_strlen' module_name 'ib_udf';"),
        QStringLiteral("set generator G to 5;"),
        QStringLiteral("insert into T (ID) values (1);"),
        QStringLiteral("insert into T (ID) values (2);"),
        QStringLiteral("update T set NOME = 'x';"),
        QStringLiteral("delete from T where ID = 1;"),
        QStringLiteral("select * from T;"),
        QStringLiteral("commit;"),
        QStringLiteral("delete from T;"),
        QStringLiteral("rollback;"),
        QStringLiteral("show tables;"),
        QStringLiteral("set names WIN1252;"),
    });

    // Each statement gives "P" and then, if it has one, its event. "set autoddl" with no value
    // gives the same event as "off" but with true. Each insert carries a row count of 1 and the
    // update 2, because both rows exist then. The delete of ID 1 counts 1, and the delete after
    // the commit also counts 1, since only row 2 is left. select, show and set names give progress
    // without an event.
    const QStringList expected = {
        "P", "E 6/14/3",     //
        "P", "E 8/15/false", //
        "P", "E 8/15/true",  //
        "P", "E 3/0/",       // create table
        "P", "E 3/9/",       // create view
        "P", "E 3/11/",      // create generator
        "P", "E 1/0/",       // alter table
        "P", "E 3/3/",       // create domain
        "P", "E 3/6/",       // create exception
        "P", "E 3/2/",       // create procedure
        "P", "E 3/1/",       // create trigger
        "P", "E 0/9/",       // drop view
        "P", "E 5/8/",       // declare external function
        "P", "E 5/8/",       // set generator
        "P", "E 7/8/1",      //
        "P", "E 7/8/1",      //
        "P", "E 7/8/2",      // update of both rows
        "P", "E 7/8/1",      //
        "P",                 // select: no event
        "P", "E 4/8/false",  // commit
        "P", "E 7/8/1",      //
        "P", "E 4/8/false",  // rollback
        "P",                 // show: ignored
        "P",                 // set names: no event
    };
    QCOMPARE(f.log, expected);

    QCOMPARE(f.database().sqlDialect(), 3);
    // Indices follow event order, not log order. Index 0 is the dialect event with an int; 1 is
    // autoddl off with a bool; 3 is create table, whose empty data is still a QString; 14 is the
    // first insert, whose count is a qlonglong; 18 is the commit with a bool.
    QCOMPARE(f.eventData.at(0).typeId(), QMetaType::Int);
    QCOMPARE(f.eventData.at(1).typeId(), QMetaType::Bool);
    QCOMPARE(f.eventData.at(3).typeId(), QMetaType::QString);
    QCOMPARE(f.eventData.at(14).typeId(), QMetaType::LongLong);
    QCOMPARE(f.eventData.at(18).typeId(), QMetaType::Bool);
    for (db::Database *database : f.eventDatabases)
        QCOMPARE(database, &f.database());

    // The rollback undid only the delete after the commit.
    auto other = f.test.connectAgain();
    // Trace: rows 1 and 2 are inserted, row 1 is deleted, and the commit keeps row 2. The later
    // "delete from T" removes row 2 and the rollback restores it, so the list is "2".
    QCOMPARE(scalar(*other, QStringLiteral("select list(ID) from T")).toString(), QStringLiteral("2"));
}

void TestZelIBSQLObj::failingStatementStopsTheRun_data()
{
    // Each row gives the failing statement, the category the error must carry, and a piece of the
    // engine's message, matched without regard to case.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<EISQLException::Category>("category");
    QTest::addColumn<QString>("message");

    // Statements the server cannot prepare fail under PrepareStatement, before anything runs.
    QTest::newRow("syntax error") << "selec * from T" << EISQLException::PrepareStatement << "Token unknown";
    QTest::newRow("unknown table") << "insert into NADA values (1)" << EISQLException::PrepareStatement
                                   << "Table unknown";
    // NOVA is created by the line just before the failing one in the script, so creating it again
    // fails as a definition, and the message names the table.
    QTest::newRow("data definition") << "create table NOVA (B integer)" << EISQLException::DataDefinition
                                     << "NOVA";
    // Row 1 is inserted before the run, so inserting it again breaks the primary key.
    QTest::newRow("insert") << "insert into T values (1)" << EISQLException::DataManipulation
                            << "PRIMARY or UNIQUE KEY";
    // The script's first line inserts row 10, so moving it to ID 1 collides with the row added
    // before the run.
    QTest::newRow("update") << "update T set ID = 1 where ID = 10" << EISQLException::DataManipulation
                            << "PRIMARY or UNIQUE KEY";
    // DIVIDE divides by zero when it runs, and executing a procedure reports its failure under the
    // Select category.
    QTest::newRow("execute procedure")
        << "execute procedure DIVIDE" << EISQLException::Select << "divide by zero";
}

void TestZelIBSQLObj::failingStatementStopsTheRun()
{
    QFETCH(QString, failing);
    QFETCH(EISQLException::Category, category);
    QFETCH(QString, message);

    Fixture f;
    // The table and procedure are set up outside the executor, so their creation does not appear
    // in the log.
    f.test.exec({QStringLiteral("create table T (ID integer not null primary key)"),
                 QStringLiteral("create procedure DIVIDE returns (R integer) as begin R = 1 / 0; end")});
    f.test.exec(QStringLiteral("insert into T values (1)"));

    const std::optional<EISQLException> error = f.fail({
        QStringLiteral("insert into T values (10);"),
        QStringLiteral("create table NOVA (A integer);"),
        failing + QStringLiteral(";"),
        QStringLiteral("insert into T values (99);"),
    });

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), category);
    // Every row gives 48 for a statement that fails inside the run; inputFailures shows 61 for
    // problems with an input file.
    QCOMPARE(error->errorNumber(), 48);
    // The error data is the failing statement without its terminator, exactly as the row wrote it.
    QCOMPARE(error->data(), failing);
    QVERIFY2(error->message().contains(message, Qt::CaseInsensitive), qPrintable(error->message()));
    // The user reads the engine's text followed by what the stopped run kept.
    QVERIFY(!error->outcome().isEmpty());
    // what() is the message, a blank line made of two CR LF pairs, then the outcome text, encoded
    // as UTF-8.
    QCOMPARE(QString::fromUtf8(error->what()),
             error->message() + QStringLiteral("\r\n\r\n") + error->outcome());
    // Three progress events: two for the statements before the failure and one for the failing
    // statement. The last insert is never reached.
    QCOMPARE(f.log.count(QStringLiteral("P")), 3);

    // The earlier DDL is committed, the earlier row waits uncommitted in the default transaction, and
    // nothing after the failure ran.
    auto other = f.test.connectAgain();
    // With AutoDDL on, the definition before the failure was committed at once, so another
    // connection sees it.
    QCOMPARE(relationCount(*other, QStringLiteral("NOVA")), 1);
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from T where ID = 10")).toInt(), 0);
    // The failure neither commits nor rolls back the default transaction. It stays active with row
    // 10 in it, and ending it is up to the caller.
    QVERIFY(f.defaultTransaction().isActive());
    QCOMPARE(
        scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select count(*) from T where ID = 10"))
            .toInt(),
        1);
    // Row 99 is absent even inside the open transaction, because its statement came after the
    // failure.
    QCOMPARE(
        scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select count(*) from T where ID = 99"))
            .toInt(),
        0);
}

void TestZelIBSQLObj::ddlErrorCarriesTheWholeStatement()
{
    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));

    // T already exists, so the multi-line definition ended by ^ fails, and the statement after it
    // must not run.
    const std::optional<EISQLException> error = f.fail({
        QStringLiteral("set term ^ ;"),
        QStringLiteral("create table T ("),
        QStringLiteral("    ID integer not null primary key"),
        QString(),
        QStringLiteral(")^"),
        QStringLiteral("create table DEPOIS (A integer)^"),
    });

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::DataDefinition);
    // Also pins the enum's integer value, for callers that compare categories as integers.
    QCOMPARE(int(error->category()), 9);
    // The error data holds the statement's lines joined by CR LF, without the blank line and
    // without the ^ terminator.
    QCOMPARE(error->data(), QStringLiteral("create table T (") + CRLF +
                                QStringLiteral("    ID integer not null primary key") + CRLF +
                                QStringLiteral(")"));
    QVERIFY2(error->message().contains(QStringLiteral("T already exists")), qPrintable(error->message()));
    // With AutoDDL on, the failed definition leaves no DDL transaction open.
    QVERIFY(!f.ddl.isActive());
    // DEPOIS is missing, so the run stopped at the failing statement.
    QCOMPARE(relationCount(f.database(), QStringLiteral("DEPOIS")), 0);
}

void TestZelIBSQLObj::unparsableScriptRunsNothing()
{
    Fixture f;
    // The block comment is never closed, so splitting the script fails, and the create table
    // before it does not run either.
    const std::optional<EISQLException> error =
        f.fail({QStringLiteral("create table A (X integer);"), QStringLiteral("/* nunca fechado"),
                QStringLiteral("create table B (X integer);")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::Parse);
    // The error has no statement to name, so its data is empty.
    QCOMPARE(error->message(), QStringLiteral("Unable to parse script"));
    QVERIFY(error->data().isEmpty());
    // No progress and no events, because splitting comes before any statement.
    QVERIFY(f.log.isEmpty());
    QCOMPARE(relationCount(f.database(), QStringLiteral("A")), 0);
}

void TestZelIBSQLObj::noActiveConnection()
{
    // The database is never opened.
    db::Database database;
    TZelIBSQLObj executor;
    executor.setDatabase(&database);
    int progress = 0;
    executor.setOnQueryProgress([&progress](TZelIBSQLObj *sender) {
        QVERIFY(sender);
        ++progress;
    });

    // "set autoddl off" needs no connection and runs. The insert then fails while it is prepared,
    // and its text becomes the error data.
    const std::optional<EISQLException> error =
        failRun(executor, {QStringLiteral("set autoddl off;"), QStringLiteral("insert into T values (1);")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::PrepareStatement);
    QCOMPARE(error->message(), QStringLiteral("No active connection"));
    QCOMPARE(error->data(), QStringLiteral("insert into T values (1)"));
    // Two progress events: one for the setting and one for the statement that failed.
    QCOMPARE(progress, 2);
    // The AutoDDL change made before the failure stays on the executor.
    QVERIFY(!executor.AutoDDL());
}

void TestZelIBSQLObj::autoDdlOnCommitsEachStatement()
{
    Fixture f;
    f.run({QStringLiteral("create table A (X integer);"), QStringLiteral("create table B (X integer);")});

    // AutoDDL is on unless a script turns it off.
    QVERIFY(f.executor.AutoDDL());
    // Each definition was committed on its own, so the DDL transaction is not left running.
    QVERIFY(!f.ddl.isActive());
    auto other = f.test.connectAgain();
    QCOMPARE(relationCount(*other, QStringLiteral("A")), 1);
    QCOMPARE(relationCount(*other, QStringLiteral("B")), 1);
}

void TestZelIBSQLObj::autoDdlOffLeavesDefinitionsPending()
{
    Fixture f;
    // With AutoDDL off, both definitions stay in the DDL transaction, and the run does not end it.
    f.run({QStringLiteral("set autoddl off;"), QStringLiteral("create table A (X integer);"),
           QStringLiteral("create table B (X integer);")});

    QVERIFY(!f.executor.AutoDDL());
    QVERIFY(f.ddl.isActive());
    auto other = f.test.connectAgain();
    // Another connection cannot see the pending table.
    QCOMPARE(relationCount(*other, QStringLiteral("A")), 0);

    // What the script leaves is the caller's to end.
    f.ddl.rollback();
    // After the rollback neither table exists, so both definitions were in that one pending
    // transaction.
    QCOMPARE(relationCount(f.database(), QStringLiteral("A")), 0);
    QCOMPARE(relationCount(f.database(), QStringLiteral("B")), 0);
}

void TestZelIBSQLObj::autoDdlOffUntilCommit()
{
    Fixture f;
    // COMMIT ends the pending definition of A, and "set auto on", a short form, turns AutoDDL back
    // on, so B is committed as soon as it runs.
    f.run({QStringLiteral("set autoddl off;"), QStringLiteral("create table A (X integer);"),
           QStringLiteral("commit;"), QStringLiteral("set auto on;"),
           QStringLiteral("create table B (X integer);")});

    QVERIFY(f.executor.AutoDDL());
    QVERIFY(!f.ddl.isActive());
    auto other = f.test.connectAgain();
    QCOMPARE(relationCount(*other, QStringLiteral("A")), 1);
    QCOMPARE(relationCount(*other, QStringLiteral("B")), 1);
}

void TestZelIBSQLObj::setGeneratorRunsOnTheDdlTransaction()
{
    Fixture f;
    // The default transaction is ended before the run, so if it is still inactive afterwards, set
    // generator did not use it.
    f.defaultTransaction().commit();
    f.run({QStringLiteral("create generator G;"), QStringLiteral("set generator G to 42;")});

    QVERIFY(!f.defaultTransaction().isActive());
    QVERIFY(!f.ddl.isActive());
    auto other = f.test.connectAgain();
    // The generator value set by the script is committed and visible from another connection.
    QCOMPARE(scalar(*other, QStringLiteral("select gen_id(G, 0) from rdb$database")).toInt(), 42);

    // Without auto-commit the statement stays in the DDL transaction: the default one is never started.
    f.run({QStringLiteral("set autoddl off;"), QStringLiteral("set generator G to 7;")});
    QVERIFY(f.ddl.isActive());
    QVERIFY(!f.defaultTransaction().isActive());
    // The last event is the one set generator gives in eventsInOrder, so the statement ran even
    // though it stayed pending in the DDL transaction.
    QCOMPARE(f.events().last(), QStringLiteral("E 5/8/"));
}

void TestZelIBSQLObj::failedDdlKeepsRowsOfASharedTransaction()
{
    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    // Setting index 0 for DDL as well makes definitions and rows share the test's default
    // transaction.
    f.executor.setDDLTransIDX(0);

    // A successful definition commits the shared transaction with the rows before it.
    f.run({QStringLiteral("insert into T values (1);"), QStringLiteral("create table A (X integer);")});
    auto other = f.test.connectAgain();
    // The create table in the shared transaction committed the insert that came before it.
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from T")).toInt(), 1);

    // The second run inserts row 2 and then fails, because T already exists.
    const std::optional<EISQLException> error =
        f.fail({QStringLiteral("insert into T values (2);"), QStringLiteral("create table T (X integer);")});
    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::DataDefinition);
    // The failed definition did not roll back the shared transaction. Row 2 is still pending in
    // it, and the caller ends it here.
    QVERIFY(f.defaultTransaction().isActive());
    f.defaultTransaction().commit();
    // The same other connection opens a new transaction on each call to scalar, so it now sees
    // both committed rows.
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from T")).toInt(), 2);
}

void TestZelIBSQLObj::commitAndRollbackEndBothTransactions()
{
    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    // With AutoDDL off, A waits in the DDL transaction and the row waits in the default one.
    // ROLLBACK must end both.
    f.run({QStringLiteral("set autoddl off;"), QStringLiteral("create table A (X integer);"),
           QStringLiteral("insert into T values (1);"), QStringLiteral("rollback;")});
    QVERIFY(!f.defaultTransaction().isActive());
    QVERIFY(!f.ddl.isActive());
    // After the rollback neither the table nor the row exists.
    QCOMPARE(relationCount(f.database(), QStringLiteral("A")), 0);
    QCOMPARE(scalar(f.database(), QStringLiteral("select count(*) from T")).toInt(), 0);

    // COMMIT WORK ends both transactions, whichever of them holds the definition, so both the
    // table and the row are kept.
    f.run({QStringLiteral("create table A (X integer);"), QStringLiteral("insert into T values (1);"),
           QStringLiteral("commit work;")});
    QVERIFY(!f.defaultTransaction().isActive());
    QVERIFY(!f.ddl.isActive());
    QCOMPARE(relationCount(f.database(), QStringLiteral("A")), 1);
    QCOMPARE(scalar(f.database(), QStringLiteral("select count(*) from T")).toInt(), 1);
}

void TestZelIBSQLObj::createDatabaseThenTables()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("novo.fdb"));
    // The database starts unconnected. The script's CREATE DATABASE both creates the file and
    // attaches to it.
    db::Database database;
    TZelIBSQLObj executor;
    executor.setDatabase(&database);
    QStringList log;
    // A log of its own, since there is no Fixture here and the database is not yet open when the
    // run starts.
    executor.setOnISQLEvent([&log](TSQLEvent event, TSQLSubEvent subEvent, const QVariant &data,
                                   db::Database *) { log.append(eventText(event, subEvent, data)); });
    // The CREATE DATABASE statement runs over two lines and sets the page size and the default
    // character set.
    executor.setQuery({
        QStringLiteral("CREATE DATABASE \"%1\" USER \"SYSDBA\" PASSWORD \"quillbrex\"").arg(path),
        QStringLiteral("  PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"),
        QStringLiteral("create table T (ID integer not null primary key, NOME varchar(20));"),
        QStringLiteral("insert into T values (1, 'Março');"),
        QStringLiteral("commit;"),
        QStringLiteral("insert into T values (2, 'Abril');"),
    });
    executor.ExecuteScript();

    QVERIFY(database.isConnected());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(database.databaseName(), path);
    // Once the script itself has attached, the create table event carries the database path as its
    // data. In the fixture runs the same event has empty data.
    QCOMPARE(log, (QStringList{QStringLiteral("E 3/7/") + path, QStringLiteral("E 3/0/") + path,
                               QStringLiteral("E 7/8/1"), QStringLiteral("E 4/8/false"),
                               QStringLiteral("E 7/8/1")}));
    QCOMPARE(scalar(database, QStringLiteral("select NOME from T where ID = 1")).toString(),
             QStringLiteral("Março"));
    QCOMPARE(
        scalar(database, QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE")).toString(),
        QStringLiteral("WIN1252"));
    // The page size and character set named in the script were applied to the new database.
    QCOMPARE(scalar(database, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(), 8192);

    // The last row waits in the transaction the script made; the caller ends it through the index.
    db::Transaction *scriptTransaction = database.transaction(executor.DefaultTransIDX());
    QVERIFY(scriptTransaction->isActive());
    QVERIFY(executor.DefaultTransIDX() != executor.DDLTransIDX());
    // The second insert came after the COMMIT, so it is still pending, and a fresh transaction
    // counts only the first row.
    QCOMPARE(scalar(database, QStringLiteral("select count(*) from T")).toInt(), 1);
    scriptTransaction->commit();
    QCOMPARE(scalar(database, QStringLiteral("select count(*) from T")).toInt(), 2);

    // The connection is left with attachment parameters: it opens again as it was.
    database.close();
    database.open();
    QCOMPARE(database.param(QStringLiteral("user_name")), QStringLiteral("SYSDBA"));
    QCOMPARE(scalar(database, QStringLiteral("select NOME from T where ID = 1")).toString(),
             QStringLiteral("Março"));
}

void TestZelIBSQLObj::createDatabaseFailures_data()
{
    // The statement is a template. Its %1 becomes the fixture's own database path, which already
    // exists.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<EISQLException::Category>("category");
    QTest::addColumn<QString>("message");
    // When dataIsName is true, the error data must be the file name between the quotes; otherwise
    // the data must be empty.
    QTest::addColumn<bool>("dataIsName");

    // Creating over an existing file fails under CreateDatabase. CREATE SCHEMA behaves the same
    // way.
    QTest::newRow("existing file") << "create database '%1'" << EISQLException::CreateDatabase << "exists"
                                   << true;
    QTest::newRow("schema, existing file")
        << "create schema '%1' user 'SYSDBA'" << EISQLException::CreateDatabase << "exists" << true;
    // A missing closing quote is a parse error of the CREATE statement itself, with no name to
    // report.
    QTest::newRow("no closing quote") << "create database '%1" << EISQLException::Parse
                                      << "An error occured parsing CREATE statement." << false;
    // A path that does not exist yet, but the default transaction is still active, so the executor
    // refuses before it creates anything.
    QTest::newRow("default transaction active")
        << "create database '%1.novo'" << EISQLException::CreateDatabase << "Commit or Rollback" << true;
}

void TestZelIBSQLObj::createDatabaseFailures()
{
    QFETCH(QString, statement);
    QFETCH(EISQLException::Category, category);
    QFETCH(QString, message);
    QFETCH(bool, dataIsName);

    Fixture f;
    // Only the ".novo" row keeps the fixture's default transaction active. Every other row ends it
    // first, so that only the reason the row tests can make the run fail.
    const bool refuseForActiveTransaction = statement.contains(QLatin1String(".novo"));
    if (!refuseForActiveTransaction)
        f.defaultTransaction().commit();
    const QString text = statement.arg(f.test.path());
    const std::optional<EISQLException> error = f.fail({text + QStringLiteral(";")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), category);
    QVERIFY2(error->message().contains(message), qPrintable(error->message()));
    if (dataIsName)
        QCOMPARE(error->data(), text.section(QLatin1Char('\''), 1, 1));
    else
        QVERIFY(error->data().isEmpty());
    // A refused CREATE raises no event and leaves the connection on the fixture's database.
    QVERIFY(f.events().isEmpty());
    QCOMPARE(f.database().databaseName(), f.test.path());
}

void TestZelIBSQLObj::connectSwitchesTheConnection_data()
{
    // before holds script lines that run ahead of the CONNECT. params is the attachment parameter
    // list the connection must end up with. dialect is the dialect it must end up with.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<int>("dialect");

    // With no SET NAMES, lc_ctype is given as None. The user and password come from the CONNECT
    // statement itself.
    QTest::newRow("plain") << QStringList{}
                           << QStringList{"USER_NAME=SYSDBA", "PASSWORD=quillbrex", "lc_ctype=None",
                                          "isc_dpb_sql_dialect=3"}
                           << 3;
    // SET NAMES before the CONNECT becomes the lc_ctype parameter of the new attachment.
    QTest::newRow("set names") << QStringList{"set names win1252;"}
                               << QStringList{"USER_NAME=SYSDBA", "PASSWORD=quillbrex", "lc_ctype=WIN1252",
                                              "isc_dpb_sql_dialect=3"}
                               << 3;
    // SET SQL DIALECT before the CONNECT is carried into the dialect parameter and the
    // connection's dialect.
    QTest::newRow("dialect 1") << QStringList{"set names WIN1252;", "set sql dialect 1;"}
                               << QStringList{"USER_NAME=SYSDBA", "PASSWORD=quillbrex", "lc_ctype=WIN1252",
                                              "isc_dpb_sql_dialect=1"}
                               << 1;
}

void TestZelIBSQLObj::connectSwitchesTheConnection()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, params);
    QFETCH(int, dialect);

    // A second database is made first, with a table for the script to fill after it connects
    // there.
    TestDatabase second(QStringLiteral("second.fdb"));
    second.exec(QStringLiteral("create table U (ID integer, NOME varchar(10))"));
    Fixture f;
    f.defaultTransaction().commit();
    // Counted after the fixture is set up, so the check below counts only the transactions the
    // executor adds.
    const int transactionsBefore = f.database().transactionCount();

    QStringList script = before;
    script << QStringLiteral("connect '%1' user 'SYSDBA' password \"quillbrex\";").arg(second.path())
           << QStringLiteral("insert into U values (1, 'um');")
           << QStringLiteral("create table V (A integer);");
    f.run(script);

    QCOMPARE(f.database().databaseName(), second.path());
    QCOMPARE(f.database().params(), params);
    QCOMPARE(f.database().sqlDialect(), dialect);
    // The last three events are the connect, with the new path, the insert, and the create table,
    // which carries the path as its data once the script has connected.
    QCOMPARE(f.events().mid(f.events().size() - 3),
             (QStringList{QStringLiteral("E 2/7/") + second.path(), QStringLiteral("E 7/8/1"),
                          QStringLiteral("E 3/0/") + second.path()}));

    // Two transactions of its own were added; the row waits in the new default one.
    QCOMPARE(f.database().transactionCount(), transactionsBefore + 2);
    db::Transaction *scriptDefault = f.database().transaction(f.executor.DefaultTransIDX());
    db::Transaction *scriptDdl = f.database().transaction(f.executor.DDLTransIDX());
    QVERIFY(scriptDefault != &f.defaultTransaction());
    // The new transactions are neither the fixture's default nor its DDL transaction, and they are
    // two distinct objects.
    QVERIFY(scriptDdl != &f.ddl && scriptDdl != scriptDefault);
    QVERIFY(scriptDefault->isActive());
    // The row waits in the new default transaction. V was committed at once through the new DDL
    // transaction, because AutoDDL is on.
    QCOMPARE(scalar(*second.connectAgain(), QStringLiteral("select count(*) from U")).toInt(), 0);
    QCOMPARE(relationCount(*second.connectAgain(), QStringLiteral("V")), 1);
    scriptDefault->commit();
    QCOMPARE(scalar(*second.connectAgain(), QStringLiteral("select count(*) from U")).toInt(), 1);

    // Connecting again reuses them instead of piling up more.
    f.log.clear();
    // The CONNECT back to the fixture's database gives no user or password and still succeeds.
    f.run({QStringLiteral("connect '%1';").arg(f.test.path())});
    QCOMPARE(f.database().databaseName(), f.test.path());
    QCOMPARE(f.database().transactionCount(), transactionsBefore + 2);
    // The same transaction object sits at the default index as after the first connect.
    QCOMPARE(f.database().transaction(f.executor.DefaultTransIDX()), scriptDefault);
}

void TestZelIBSQLObj::connectFailures_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("defaultActive");
    QTest::addColumn<EISQLException::Category>("category");
    QTest::addColumn<QString>("message");
    // data is the target exactly as the statement quoted it; for a parse failure it is empty.
    QTest::addColumn<QString>("data");

    // The only row where the fixture's default transaction stays active. Its message must match
    // exactly, including the CR LF between its two sentences.
    QTest::newRow("default transaction active")
        << "connect 'outro.fdb'" << true << EISQLException::Connect
        << "Cannot close the connection while its default transaction is active\r\n"
           "Commit or Rollback the current transaction"
        << "outro.fdb";
    // A path that does not exist fails under Connect, and the engine's message names the file.
    QTest::newRow("missing database")
        << "connect '/nao/existe/base.fdb' user SYSDBA" << false << EISQLException::Connect << "base.fdb"
        << "/nao/existe/base.fdb";
    // A missing closing quote is a parse error of the CONNECT statement.
    QTest::newRow("no closing quote") << "connect 'base.fdb user SYSDBA" << false << EISQLException::Parse
                                      << "An error occured parsing CONNECT statement." << QString();
}

void TestZelIBSQLObj::connectFailures()
{
    QFETCH(QString, statement);
    QFETCH(bool, defaultActive);
    QFETCH(EISQLException::Category, category);
    QFETCH(QString, message);
    QFETCH(QString, data);

    Fixture f;
    if (!defaultActive)
        f.defaultTransaction().commit();
    const std::optional<EISQLException> error = f.fail({statement + QStringLiteral(";")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), category);
    QVERIFY2(error->message().contains(message), qPrintable(error->message()));
    // Only the refusal for an active transaction has a message the executor writes itself, so only
    // that row is compared whole.
    if (category == EISQLException::Connect && defaultActive)
        QCOMPARE(error->message(), message);
    QCOMPARE(error->data(), data);
    QVERIFY(f.events().isEmpty());
    // A refusal leaves the connection as it was. The other rows do not check the connection.
    if (defaultActive) {
        QVERIFY(f.database().isConnected());
        QCOMPARE(f.database().databaseName(), f.test.path());
    }
}

void TestZelIBSQLObj::inputRunsASecondFile()
{
    Fixture f;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The included file sits in a subfolder. Its own "input terceiro.sql" finds the third file in
    // that subfolder, not in the script directory, so nested paths are taken relative to the
    // including file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The included file is written the way the family's tools write text: Windows-1252, CR LF.
    const QString second = QStringLiteral("set term ^ ;\r\n"
                                          "create procedure DOBRO (A integer) returns (B integer)\r\n"
                                          "as\r\n"
                                          "begin\r\n"
                                          "  B = :A * 2;\r\n"
                                          "end^\r\n"
                                          "set term ; ^\r\n"
                                          "insert into T values (2, 'Março');\r\n"
                                          "input terceiro.sql;\r\n"
                                          "\r\n   \r\n");
    // Encoded as Windows-1252, so the ç must be decoded back correctly for the stored name to
    // match below.
    writeFile(dir.filePath(QStringLiteral("sub/segundo.sql")),
              db::TextCodec(db::TextCodec::Kind::Win1252).encodeOrThrow(second));
    // The third file uses bare LF line endings and has no SET TERM.
    writeFile(dir.filePath(QStringLiteral("sub/terceiro.sql")), "insert into T values (3, 'três');\n");
    f.executor.setScriptDirectory(dir.path());
    // Who raised each progress event: the executor itself ("0"), or an executor owned by the one a level up.
    QStringList senders;
    // The lambda walks up the parent chain from the sender to the outer executor. A nested
    // executor that the outer one owns gives 1, and one owned by that nested executor gives 2.
    f.executor.setOnQueryProgress([&f, &senders](TZelIBSQLObj *sender) {
        int depth = 0;
        for (QObject *object = sender; object && object != &f.executor; object = object->parent())
            ++depth;
        senders.append(QString::number(sender == &f.executor ? 0 : depth));
    });

    f.run({QStringLiteral("create table T (ID integer, NOME varchar(10));"),
           QStringLiteral("input 'sub/segundo.sql';"), QStringLiteral("insert into T values (4, 'quatro');"),
           QStringLiteral("commit;")});

    // Trace: create table (0), the input line itself (0), then in segundo.sql the procedure, the
    // insert and the nested input (1 each), the insert in terceiro.sql (2), and finally the outer
    // insert and the commit (0). The SET TERM lines give no progress.
    QCOMPARE(senders, (QStringList{"0", "0", "1", "1", "1", "2", "0", "0"}));
    // The input statements give progress but no event. The events of the included statements
    // appear in the same list, in script order.
    QCOMPARE(f.events(), (QStringList{"E 3/0/", "E 3/2/", "E 7/8/1", "E 7/8/1", "E 7/8/1", "E 4/8/false"}));

    auto other = f.test.connectAgain();
    QCOMPARE(scalar(*other, QStringLiteral("select list(NOME, '|') from (select NOME from T order by ID)"))
                 .toString(),
             QStringLiteral("Março|três|quatro"));
    // The procedure from the included file doubles its argument, so 21 gives 42.
    QCOMPARE(scalar(*other, QStringLiteral("execute procedure DOBRO 21")).toInt(), 42);
}

void TestZelIBSQLObj::inputThatConnectsHandsTheConnectionOver_data()
{
    QTest::addColumn<QString>("included");
    // existing says whether the target file is already there. The create database row makes a new
    // file and its table U from inside the included file.
    QTest::addColumn<bool>("existing");

    QTest::newRow("connect") << "connect '%1' user 'SYSDBA' password 'quillbrex';" << true;
    QTest::newRow("create database") << "create database '%1' user 'SYSDBA' password 'quillbrex';\n"
                                        "create table U (ID integer, NOME varchar(10));"
                                     << false;
}

void TestZelIBSQLObj::inputThatConnectsHandsTheConnectionOver()
{
    QFETCH(QString, included);
    QFETCH(bool, existing);

    TestDatabase second(QStringLiteral("second.fdb"));
    QString target = second.path();
    if (existing) {
        second.exec(QStringLiteral("create table U (ID integer, NOME varchar(10))"));
    } else {
        // The new file goes in the same folder as the second database, so it is cleaned up with
        // it.
        target = second.folder() + QStringLiteral("/nova.fdb");
    }
    Fixture f;
    f.defaultTransaction().commit();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every included file ends by inserting row 1 into U, on the connection the included file just
    // made.
    writeFile(dir.filePath(QStringLiteral("conecta.sql")),
              (included.arg(target) + QStringLiteral("\ninsert into U values (1, 'um');\n")).toUtf8());
    f.executor.setScriptDirectory(dir.path());

    // The outer run goes on, on the connection the included file made, with its transactions.
    const std::optional<EISQLException> error =
        f.fail({QStringLiteral("input conecta.sql;"), QStringLiteral("insert into U values (2, 'dois');"),
                QStringLiteral("create table V (A integer);")});
    // Shows the message and the data when the run fails unexpectedly.
    QVERIFY2(!error, error ? qPrintable(error->message() + QStringLiteral(" / ") + error->data()) : "");

    QCOMPARE(f.database().databaseName(), target);
    // The executor's indices now point into the new connection's transaction list, so they are
    // checked to be in range before they are used.
    const int defaultIndex = f.executor.DefaultTransIDX();
    const int ddlIndex = f.executor.DDLTransIDX();
    QVERIFY(defaultIndex >= 0 && defaultIndex < f.database().transactionCount());
    QVERIFY(ddlIndex >= 0 && ddlIndex < f.database().transactionCount());
    db::Transaction *scriptDefault = f.database().transaction(defaultIndex);
    // The executor names the transactions it makes, which tells them apart from the fixture's.
    QCOMPARE(scriptDefault->objectName(), QStringLiteral("ISQLDefaultTransaction"));
    QCOMPARE(f.database().transaction(ddlIndex)->objectName(), QStringLiteral("ISQLDDLTransaction"));
    QVERIFY(scriptDefault->isActive());
    // The DDL transaction is inactive because, with AutoDDL on, create table V was committed at
    // once.
    QVERIFY(!f.database().transaction(ddlIndex)->isActive());
    // Rows 1 and 2, from the included file and from the outer script, are both still pending in
    // the one script transaction.
    QCOMPARE(scalar(f.database(), QStringLiteral("select count(*) from U")).toInt(), 0);
    QCOMPARE(relationCount(f.database(), QStringLiteral("V")), 1);
    scriptDefault->commit();
    // After the commit both rows are there, so the nested run and the outer run wrote through the
    // same transaction.
    QCOMPARE(scalar(f.database(), QStringLiteral("select list(ID) from (select ID from U order by ID)"))
                 .toString(),
             QStringLiteral("1,2"));
}

void TestZelIBSQLObj::inputFailures_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<EISQLException::Category>("category");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("data");

    // Empty content means no file is written, so the input names a file that does not exist.
    QTest::newRow("missing file") << "input 'falta.sql'" << QByteArray() << EISQLException::InputFile << 61
                                  << "No such file"
                                  << "falta.sql";
    // A file that includes itself by name is refused under InputFile.
    QTest::newRow("includes itself") << "input laco.sql"
                                     << QByteArray("create table A (X integer);\ninput laco.sql;\n")
                                     << EISQLException::InputFile << 61 << "includes itself"
                                     << "laco.sql";
    // "in" is accepted as a short form of input. The second definition inside the file fails, and
    // the error keeps that statement's own data and number.
    QTest::newRow("failing statement inside")
        << "in laco.sql" << QByteArray("create table A (X integer);\ncreate table A (Y integer);\n")
        << EISQLException::DataDefinition << 48 << "A already exists"
        << "create table A (Y integer)";
    // An unparsable included file gives the same Parse error as an unparsable outer script, with
    // no data.
    QTest::newRow("unparsable file") << "input laco.sql"
                                     << QByteArray("/* sem fim\ncreate table A (X integer);\n")
                                     << EISQLException::Parse << 48 << "Unable to parse script" << QString();
}

void TestZelIBSQLObj::inputFailures()
{
    QFETCH(QString, statement);
    QFETCH(QByteArray, content);
    QFETCH(EISQLException::Category, category);
    QFETCH(int, errorNumber);
    QFETCH(QString, message);
    QFETCH(QString, data);

    Fixture f;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The "missing file" row writes nothing. Every other row writes laco.sql.
    if (!content.isEmpty())
        writeFile(dir.filePath(QStringLiteral("laco.sql")), content);
    f.executor.setScriptDirectory(dir.path());

    const std::optional<EISQLException> error =
        f.fail({statement + QStringLiteral(";"), QStringLiteral("create table DEPOIS (X integer);")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), category);
    QCOMPARE(error->errorNumber(), errorNumber);
    QVERIFY2(error->message().contains(message), qPrintable(error->message()));
    QCOMPARE(error->data(), data);
    // Whatever failed in or about the included file, the outer statement after the input never
    // ran.
    QCOMPARE(relationCount(f.database(), QStringLiteral("DEPOIS")), 0);
}

void TestZelIBSQLObj::sqlDialect_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("category"); // -1: no script error, -2: the integer parser's error

    // Each accepted dialect gives an event whose data is the new dialect.
    QTest::newRow("1") << "set sql dialect 1" << 1 << "E 6/12/1" << -1;
    QTest::newRow("2") << "SET SQL DIALECT 2" << 2 << "E 6/13/2" << -1;
    QTest::newRow("3") << "set sql dialect 3" << 3 << "E 6/14/3" << -1;
    // 4 and 0 are refused with a script error and no event, and the connection keeps the dialect 3
    // that the fixture started with.
    QTest::newRow("4 cannot be applied") << "set sql dialect 4" << 3 << QString() << 1;
    QTest::newRow("0 cannot be applied") << "set sql dialect 0" << 3 << QString() << 1;
    // A word where the number should be makes the integer parser throw before any script error can
    // be raised.
    QTest::newRow("not a number") << "set sql dialect tres" << 3 << QString() << -2;
}

void TestZelIBSQLObj::sqlDialect()
{
    QFETCH(QString, statement);
    QFETCH(int, dialect);
    QFETCH(QString, event);
    QFETCH(int, category);

    Fixture f;
    if (category == -2) {
        // std::invalid_argument is not an EISQLException, so Fixture::fail would let it escape.
        // The test expects it directly instead.
        f.executor.setQuery({statement + QStringLiteral(";")});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.executor.ExecuteScript());
        QCOMPARE(f.database().sqlDialect(), dialect);
        return;
    }
    const std::optional<EISQLException> error = f.fail({statement + QStringLiteral(";")});
    QCOMPARE(f.database().sqlDialect(), dialect);
    // A negative category marks a row with no script error, so the only check left is the single
    // expected event.
    if (category < 0) {
        QVERIFY(!error.has_value());
        QCOMPARE(f.events(), QStringList{event});
        return;
    }
    QVERIFY(error.has_value());
    QCOMPARE(int(error->category()), category);
    // The error data is the last word of the statement. For example, "set sql dialect 4" gives
    // "4".
    QCOMPARE(error->data(), statement.section(QLatin1Char(' '), -1));
    QVERIFY(f.events().isEmpty());
}

void TestZelIBSQLObj::dropDatabase()
{
    Fixture f;
    // Committed first, so no work is pending on the database that is about to be dropped.
    f.defaultTransaction().commit();
    const QString path = f.test.path();

    // Dropping the database leaves no connection, so the create table after it must fail.
    const std::optional<EISQLException> error =
        f.fail({QStringLiteral("drop database;"), QStringLiteral("create table A (X integer);")});

    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!f.database().isConnected());
    // The drop raises one event whose data is the path of the removed file.
    QCOMPARE(f.events(), QStringList{QStringLiteral("E 0/7/") + path});
    QVERIFY(error.has_value());
    // The statement after the drop fails while it is prepared, because nothing is connected.
    QCOMPARE(error->message(), QStringLiteral("No active connection"));
    QCOMPARE(error->data(), QStringLiteral("create table A (X integer)"));

    // Dropping what is not connected is the client's own error.
    f.executor.setQuery({QStringLiteral("drop database;")});
    // A second drop with no connection throws db::ProgrammingError from the client layer rather
    // than a script error.
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError, f.executor.ExecuteScript());
}

void TestZelIBSQLObj::probeTransactionLivesForTheRunOnly()
{
    Fixture f;
    const int before = f.database().transactionCount();
    QStringList seen;
    // At each statement the handler records the names of every transaction the database holds.
    f.executor.setOnQueryProgress([&f, &seen](TZelIBSQLObj *) {
        db::Database &database = f.database();
        QStringList names;
        for (int i = 0; i < database.transactionCount(); ++i)
            names << database.transaction(i)->objectName();
        seen.append(names.join(QLatin1Char(',')));
    });

    f.run({QStringLiteral("create table A (X integer);"), QStringLiteral("insert into A values (1);")});

    // During the run a third transaction named ISQLProbeTransaction comes after the test's own
    // default transaction (trTest) and DDLTrans. Afterwards the count is back to what it was.
    QCOMPARE(seen,
             (QStringList{"trTest,DDLTrans,ISQLProbeTransaction", "trTest,DDLTrans,ISQLProbeTransaction"}));
    QCOMPARE(f.database().transactionCount(), before);

    // Also when the run fails.
    QVERIFY(f.fail({QStringLiteral("create table A (X integer);")}).has_value());
    QCOMPARE(f.database().transactionCount(), before);
}

void TestZelIBSQLObj::badTransactionIndexFailsThePreparation()
{
    Fixture f;
    // 7 is beyond the two transactions the fixture's database holds. The run fails as a whole,
    // with an error naming the index, before any statement.
    f.executor.setDDLTransIDX(7);
    std::optional<EISQLException> error = f.fail({QStringLiteral("create table A (X integer);")});
    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::PrepareRun);
    QVERIFY2(error->message().contains(QStringLiteral("DDLTransIDX 7")), qPrintable(error->message()));
    QVERIFY(f.log.isEmpty());

    f.executor.setDDLTransIDX(1);
    // A negative default index is refused in the same way, and the error has no statement text as
    // data.
    f.executor.setDefaultTransIDX(-1);
    error = f.fail({QStringLiteral("create table A (X integer);")});
    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::PrepareRun);
    QVERIFY(error->data().isEmpty());
    // Neither failed run created the table.
    QCOMPARE(relationCount(f.database(), QStringLiteral("A")), 0);
}

void TestZelIBSQLObj::pendingEventsHookRunsForLinesAndStatements()
{
    Fixture f;
    QStringList order;
    // The hook is called while the lines are split and again before each statement.
    f.executor.setPendingEventsHook([&order] { order.append(QStringLiteral("H")); });
    f.executor.setOnQueryProgress([&order](TZelIBSQLObj *) { order.append(QStringLiteral("P")); });
    const QStringList script = {QStringLiteral("create table A ("), QStringLiteral("  X integer"),
                                QStringLiteral(");"), QString(), QStringLiteral("insert into A values (1);")};

    f.run(script);

    // One call per line split, then one before every statement's progress event.
    QCOMPARE(order, (QStringList{"H", "H", "H", "H", "H", "H", "P", "H", "P"}));
}

void TestZelIBSQLObj::statisticsLines()
{
    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));

    f.run({QStringLiteral("insert into T values (1);")});
    // With statistics off there are ten "label~|value" lines for the one statement. The server
    // figures read 0, the plan is not available, and the rows-affected count is still given.
    QCOMPARE(f.executor.StatisticsList(),
             (QStringList{"Execution Time (hh:mm:ss.ssss)~|00:00:00.0000",
                          "Prepare Time (hh:mm:ss.ssss)~|00:00:00:0000", "Starting Memory~|0",
                          "Current Memory~|0", "Delta Memory~|0", "Number of Buffers~|0", "Reads~|0",
                          "Writes~|0", "Plan~|Not Available", "Records Fetched~|1"}));

    f.executor.setStatistics(true);
    // Row 1 from the first run is still pending in the default transaction, so the update in the
    // same transaction changes rows 1 and 2.
    f.run({QStringLiteral("insert into T values (2);"),
           QStringLiteral("update T set ID = ID + 10 where ID > 0;")});
    const QStringList lines = f.executor.StatisticsList();
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(10).section(QStringLiteral("~|"), 0, 0),
             QStringLiteral("Execution Time (hh:mm:ss.ssss)"));
    // Reads the number after "~|" at a position within the update's block of ten lines.
    const auto value = [&lines](int index) {
        return lines.at(10 + index).section(QStringLiteral("~|"), 1).toLongLong();
    };
    QVERIFY(value(2) > 0);                   // starting memory
    QVERIFY(value(3) > 0);                   // current memory
    // The delta memory figure is current memory minus starting memory.
    QCOMPARE(value(4), value(3) - value(2)); // delta
    QVERIFY(value(5) > 0);                   // buffers
    // The update has no index to use, so its plan scans T in natural order.
    QVERIFY2(lines.at(18).startsWith(QStringLiteral("Plan~|PLAN (T NATURAL)")), qPrintable(lines.at(18)));
    // The update changed two rows, the two pending inserts.
    QCOMPARE(lines.at(19), QStringLiteral("Records Fetched~|2"));

    // Switched off again, the server figures repeat the last measured ones.
    f.executor.setStatistics(false);
    f.run({QStringLiteral("delete from T;")});
    // The list still holds the previous run's twenty lines, so this run's block begins at 20. Its
    // first eight figures equal the update's.
    QCOMPARE(f.executor.StatisticsList().mid(20, 8), lines.mid(10, 8));
    // The delete removes the two rows, which by then hold 11 and 12.
    QCOMPARE(f.executor.StatisticsList().last(), QStringLiteral("Records Fetched~|2"));
}

void TestZelIBSQLObj::datasetReceivesSelects()
{
    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    f.test.exec({QStringLiteral("insert into T values (1)"), QStringLiteral("insert into T values (2)"),
                 QStringLiteral("insert into T values (3)")});
    // A transaction of the test's own, given to the data set, so writes through it can be told
    // apart from the default transaction.
    db::Transaction own;
    own.setDefaultDatabase(&f.database());
    own.setParams(TestDatabase::transactionParams());
    db::DataSet dataSet;
    dataSet.setDatabase(&f.database());
    dataSet.setTransaction(&own);
    // Once a data set is set, a select in the script opens in it instead of running as a plain
    // statement.
    f.executor.setDataset(&dataSet);

    f.run({QStringLiteral("select ID from T where ID > 1 order by ID;"),
           QStringLiteral("insert into T values (4);")});

    QVERIFY(dataSet.isActive());
    // IDs 2 and 3 meet the condition, so the data set holds two records.
    QCOMPARE(dataSet.recordCount(), 2);
    // The data set receives the select without its terminator.
    QCOMPARE(dataSet.selectSql(), QStringLiteral("select ID from T where ID > 1 order by ID"));
    // Ordinary statements go to the data set's transaction.
    QVERIFY(own.isActive());
    QVERIFY(f.defaultTransaction().isActive());
    // The default transaction still counts three rows and the data set's transaction counts four,
    // so the insert went through the data set's transaction.
    QCOMPARE(scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select count(*) from T")).toInt(),
             3);
    QCOMPARE(scalarIn(f.database(), own, QStringLiteral("select count(*) from T")).toInt(), 4);
    // Closed while its transaction still exists.
    dataSet.close();
}

void TestZelIBSQLObj::databaseMustBeAssigned()
{
    TZelIBSQLObj executor;
    executor.setQuery({QStringLiteral("select 1 from rdb$database;")});
    // No database was assigned, so the run throws a client programming error and produces no
    // statistics lines.
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError, executor.ExecuteScript());
    QVERIFY(executor.StatisticsList().isEmpty());
}

void TestZelIBSQLObj::literalsReachTheDatabaseWhole_data()
{
    // Each row inserts ID 1 with text that must be stored exactly as stored says.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stored");

    // A terminator and a comment opener inside quotes must not end or cut the statement.
    QTest::newRow("terminator and comment opening")
        << QStringList{"insert into T values (1, 'a;b /* c');"} << "a;b /* c";
    QTest::newRow("line comment mark and terminator")
        << QStringList{"insert into T values (1, 'x -- y; z');"} << "x -- y; z";
    QTest::newRow("doubled quotes") << QStringList{"insert into T values (1, 'it''s; -- /* ok');"}
                                    << "it's; -- /* ok";
    // In the q'{...}' form the text between the braces is taken as written, single quote included.
    QTest::newRow("q-literal") << QStringList{"insert into T values (1, q'{it's; /* }');"} << "it's; /* ";
    // While the terminator is ^, a ^ inside the literal must not end the insert.
    QTest::newRow("SET TERM terminator inside the literal")
        << QStringList{"set term ^ ;", "insert into T values (1, 'a^b; c')^", "set term ; ^"} << "a^b; c";
    // A literal that spans lines keeps its line breaks as CR LF, including the blank line inside
    // it.
    QTest::newRow("literal over several lines, a blank one among them")
        << QStringList{"insert into T values (1, 'um;", "", "tres /* x */ -- y');"}
        << "um;" + CRLF + CRLF + "tres /* x */ -- y";
    // Apostrophes inside comments do not open literals. The statement is ended by a terminator on
    // a line of its own.
    QTest::newRow("comments holding quotes")
        << QStringList{"-- don't stop here;", "insert into T values (1, /* it's */ 'ok') -- it's", ";"}
        << "ok";
    // Double-quoted identifiers may contain terminators and comment markers. The value inserted
    // last is the one read back.
    QTest::newRow("quoted identifiers") << QStringList{R"(create table "A;B -- c" ("S /* d" varchar(20));)",
                                                       R"(insert into "A;B -- c" values ('ok;');)",
                                                       R"(insert into T select 1, "S /* d" from "A;B -- c";)"}
                                        << "ok;";
    // A literal inside a procedure body holds both terminators and a comment opener, and the body
    // still ends at its own end^.
    QTest::newRow("procedure body")
        << QStringList{"set term ^ ;", "create procedure P returns (R varchar(20)) as",
                       "begin",        "  R = 'end^; /*';",
                       "  suspend;",   "end^",
                       "set term ; ^", "insert into T select 1, R from P;"}
        << "end^; /*";
}

void TestZelIBSQLObj::literalsReachTheDatabaseWhole()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, stored);

    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer, S varchar(200))"));
    // The statement after the literal must still run on its own.
    f.run(lines + QStringList{QStringLiteral("insert into T values (2, 'depois');")});

    // The rows are uncommitted, so they are read inside the default transaction that holds them.
    QCOMPARE(scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select S from T where ID = 1"))
                 .toString(),
             stored);
    // Two rows, so the trailing insert ran on its own and was not swallowed into the literal.
    QCOMPARE(scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select count(*) from T")).toInt(),
             2);
}

void TestZelIBSQLObj::savepointsActOnTheScriptTransaction_data()
{
    // Four spellings of rolling back to a savepoint, with and without WORK and SAVEPOINT. Each
    // must act like the others.
    QTest::addColumn<QString>("rollbackTo");
    QTest::newRow("rollback to savepoint") << "rollback to savepoint S1";
    QTest::newRow("ROLLBACK WORK TO SAVEPOINT") << "ROLLBACK WORK TO SAVEPOINT S1";
    QTest::newRow("rollback to, no keyword") << "rollback to S1";
    QTest::newRow("rollback work to, no keyword") << "Rollback Work To S1";
}

void TestZelIBSQLObj::savepointsActOnTheScriptTransaction()
{
    QFETCH(QString, rollbackTo);

    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    // Trace: the rollback to S1 undoes inserts 2 and 3, and the release of S2 does not keep 3.
    // Inserts 4 and 5 come after it, and releasing S3 alone keeps 5. The commit then writes 1, 4
    // and 5.
    f.run({
        QStringLiteral("insert into T values (1);"),
        QStringLiteral("savepoint S1;"),
        QStringLiteral("insert into T values (2);"),
        // The definition commits the DDL transaction; the savepoint lives on in the rows' transaction.
        QStringLiteral("create table X (A integer);"),
        QStringLiteral("savepoint S2;"),
        QStringLiteral("insert into T values (3);"),
        QStringLiteral("release savepoint S2;"),
        rollbackTo + QStringLiteral(";"),
        QStringLiteral("insert into T values (4);"),
        QStringLiteral("savepoint S3;"),
        QStringLiteral("insert into T values (5);"),
        QStringLiteral("release savepoint S3 only;"),
        QStringLiteral("commit;"),
    });

    // 1, 4 and 5 are kept, each once: 2 + 16 + 32.
    auto other = f.test.connectAgain();
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from T")).toInt(), 3);
    QCOMPARE(scalar(*other, QStringLiteral("select sum(bin_shl(1, ID)) from T")).toInt(), 50);
    // The definition made between the savepoints was committed in its own transaction and is not
    // touched by the rollback.
    QCOMPARE(relationCount(*other, QStringLiteral("X")), 1);
    // The script's final COMMIT ended the default transaction.
    QVERIFY(!f.defaultTransaction().isActive());
}

void TestZelIBSQLObj::savepointFailures_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<EISQLException::Category>("category");

    // Rolling back to a savepoint that never existed fails under Rollback.
    QTest::newRow("unknown savepoint")
        << QStringList{"rollback to savepoint NADA;"} << EISQLException::Rollback;
    // A released savepoint can no longer be rolled back to.
    QTest::newRow("released savepoint")
        << QStringList{"savepoint S;", "release savepoint S;", "rollback work to savepoint S;"}
        << EISQLException::Rollback;
    // Releasing a savepoint that does not exist fails under Commit.
    QTest::newRow("releasing an unknown savepoint")
        << QStringList{"release savepoint NADA;"} << EISQLException::Commit;
}

void TestZelIBSQLObj::savepointFailures()
{
    QFETCH(QStringList, lines);
    QFETCH(EISQLException::Category, category);

    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    const std::optional<EISQLException> error =
        f.fail(QStringList{QStringLiteral("insert into T values (1);")} + lines +
               QStringList{QStringLiteral("insert into T values (2);")});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), category);
    // The data is the last savepoint line with its blanks trimmed by ZelScript::trimBlanks and its
    // final character, the terminator, cut off.
    QCOMPARE(error->data(), ZelScript::trimBlanks(lines.last()).chopped(1));
    QVERIFY2(error->message().contains(QStringLiteral("savepoint"), Qt::CaseInsensitive),
             qPrintable(error->message()));
    // The run stopped there; the row before it waits in the script's transaction, as after any failure.
    QCOMPARE(scalarIn(f.database(), f.defaultTransaction(), QStringLiteral("select count(*) from T")).toInt(),
             1);
}

void TestZelIBSQLObj::failureAfterConnectCommitsNothing()
{
    TestDatabase second(QStringLiteral("second.fdb"));
    second.exec(QStringLiteral("create table U (ID integer)"));
    {
        Fixture f;
        f.defaultTransaction().commit();
        // After the CONNECT, the rows go into the script's own default transaction on the second
        // database. The insert into a missing table then stops the run.
        const std::optional<EISQLException> error = f.fail({
            QStringLiteral("connect '%1' user 'SYSDBA' password 'quillbrex';").arg(second.path()),
            QStringLiteral("insert into U values (1);"),
            QStringLiteral("create table V (A integer);"),
            QStringLiteral("insert into U values (2);"),
            QStringLiteral("insert into NADA values (3);"),
        });
        QVERIFY(error.has_value());
        QCOMPARE(error->category(), EISQLException::PrepareStatement);
        // The failure leaves the connection open on the second database, with the two rows still
        // pending.
        QVERIFY(f.database().isConnected());
        // The caller gives up the connection, as the version module does after a failed version.
        f.database().close();
    }
    auto check = second.connectAgain();
    // No row was committed, because closing ended the connection with its transaction never
    // committed.
    QCOMPARE(scalar(*check, QStringLiteral("select count(*) from U")).toInt(), 0);
    // The definition was committed by its own transaction before the failure and stays.
    QCOMPARE(relationCount(*check, QStringLiteral("V")), 1);
}

void TestZelIBSQLObj::connectRefusesPendingDefinitions()
{
    TestDatabase second(QStringLiteral("second.fdb"));
    Fixture f;
    f.defaultTransaction().commit();
    // With AutoDDL off, PENDENTE waits in the DDL transaction, and the CONNECT would have to close
    // the connection that holds it.
    const std::optional<EISQLException> error =
        f.fail({QStringLiteral("set autoddl off;"), QStringLiteral("create table PENDENTE (A integer);"),
                QStringLiteral("connect '%1' user 'SYSDBA' password 'quillbrex';").arg(second.path())});

    QVERIFY(error.has_value());
    QCOMPARE(error->category(), EISQLException::Connect);
    // The executor's own refusal text, exactly, with CR LF between its two sentences.
    QCOMPARE(error->message(),
             QStringLiteral("Cannot close the connection while its DDL transaction is active\r\n"
                            "Commit or Rollback the current transaction"));
    // The error data is the target the CONNECT named.
    QCOMPARE(error->data(), second.path());
    // Still on the first database, the definition still pending for the caller to end.
    QCOMPARE(f.database().databaseName(), f.test.path());
    QVERIFY(f.ddl.isActive());
    // The caller can still commit the pending definition, and it reaches the database.
    f.ddl.commit();
    QCOMPARE(relationCount(f.database(), QStringLiteral("PENDENTE")), 1);
}

void TestZelIBSQLObj::failureTellsWhatWasKept_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("sharedTransaction");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("notTold");

    // Each phrase is looked for in the outcome text. The first says no statement ran, the second
    // that the run stopped at the failing statement, the third that the data definitions stay, the
    // fourth that data changes since the last COMMIT do not stay, and the last that definitions
    // and data share one transaction.
    const QString nothing = QStringLiteral("Nenhum comando do script foi executado");
    const QString stopped = QStringLiteral("O script parou no comando que falhou");
    const QString kept = QStringLiteral("Ficam gravados no banco de dados: as definições de dados");
    const QString lost =
        QStringLiteral("Não ficam gravadas as alterações de dados feitas depois do último COMMIT");
    const QString shared = QStringLiteral("As definições e os dados usam a mesma transação");

    // When the script cannot be split, nothing ran, so only that phrase appears.
    QTest::newRow("script that cannot be split") << QStringList{"insert into T values (1);", "/* sem fim"}
                                                 << false << QStringList{nothing} << QStringList{stopped};
    // When the first statement fails, no statement succeeded either, so the outcome is the same as
    // for a script that cannot be split.
    QTest::newRow("first statement fails") << QStringList{"insert into NADA values (1);"} << false
                                           << QStringList{nothing} << QStringList{stopped};
    // With statements run before the failure and DDL in its own transaction, the outcome speaks of
    // what was kept and lost, but not of a shared transaction.
    QTest::newRow("after statements, own DDL transaction")
        << QStringList{"insert into T values (1);", "create table A (X integer);",
                       "insert into NADA values (1);"}
        << false << QStringList{stopped, kept, lost} << QStringList{nothing, shared};
    // Same script, but with DDL sharing the default transaction, so the shared-transaction phrase
    // is added.
    QTest::newRow("after statements, one transaction for both")
        << QStringList{"insert into T values (1);", "create table A (X integer);",
                       "insert into NADA values (1);"}
        << true << QStringList{stopped, kept, lost, shared} << QStringList{nothing};
}

void TestZelIBSQLObj::failureTellsWhatWasKept()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, sharedTransaction);
    QFETCH(QStringList, told);
    QFETCH(QStringList, notTold);

    Fixture f;
    f.test.exec(QStringLiteral("create table T (ID integer)"));
    // Index 0 makes DDL use the default transaction, the setup the shared-transaction phrase
    // describes.
    if (sharedTransaction)
        f.executor.setDDLTransIDX(0);
    const std::optional<EISQLException> error = f.fail(lines);

    QVERIFY(error.has_value());
    // The engine's own text stays the message; the user reads it followed by what the run kept.
    const QString shown = QString::fromUtf8(error->what());
    QCOMPARE(shown, error->message() + QStringLiteral("\r\n\r\n") + error->outcome());
    // Every phrase the row expects must appear in the outcome.
    for (const QString &text : told)
        QVERIFY2(error->outcome().contains(text), qPrintable(error->outcome()));
    // No phrase the row excludes may appear.
    for (const QString &text : notTold)
        QVERIFY2(!error->outcome().contains(text), qPrintable(error->outcome()));
}

// Builds a main that runs every test slot without a GUI application object.
QTEST_GUILESS_MAIN(TestZelIBSQLObj)
#include "tst_zelibsqlobj.moc"
