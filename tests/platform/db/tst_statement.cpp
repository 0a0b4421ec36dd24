/*
 * Exercises db::Statement against a live test database: parsing of named parameters, conversion of
 * values in both directions, errors, retaining and hard transaction ends, and tracing.
 * initTestCase creates the shared table T and the procedure SOMA once. Every later test writes to
 * T under its own ID range through the one shared transaction, so rows from earlier tests stay
 * visible to later ones. QtTest runs the slots in declaration order, and the cursor test needs at
 * least two rows already in T. Most tests get their statement from fresh(), which keeps only one
 * Statement alive at a time.
 */
#include "testdatabase.h"
#include "timezoneguard.h"

#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "platform/db/statement.h"

#include <QtTest>

#include <cmath>

using namespace db;

class TstStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseParams_data();
    void parseParams();
    void repeatedNamedParameter();
    void paramCheckOffPassesBodyUnchanged();
    void nullsRoundTrip();
    void valueKinds_data();
    void valueKinds();
    void textParamsFollowRegionalFormats();
    void refusedTextsSayWhy_data();
    void refusedTextsSayWhy();
    void momentsOfTheHourSummerTimeSkipped_data();
    void momentsOfTheHourSummerTimeSkipped();
    void currencyIsExact();
    void accentedTextFillsVarchar();
    void textTheCharsetCannotHoldIsRefused();
    void tooLongTextIsRefusedByEngine();
    void blobs();
    void statementTypes_data();
    void statementTypes();
    void rowsAffectedAndPlan();
    void executeProcedureReturnsValues();
    void commitRetainingKeepsTransaction();
    void rollbackRetainingUndoesWork();
    void hardCommitClosesCursor();
    void databaseErrorCarriesCodes();
    void engineTextsInTheConnectionsCharacterSet();
    void programmingErrors();
    void traceReportsEvents();

private:
    // Opened once in initTestCase and kept for every test, so table T and the procedures created
    // in it persist from test to test.
    std::unique_ptr<TestDatabase> m_db;
    Statement &fresh(const QString &sql);
    // Owned by fresh(); declared after m_db so it is destroyed first, while the database and
    // transaction it points at still exist.
    std::unique_ptr<Statement> m_st;
};

void TstStatement::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // T has one column per value kind the tests convert: text, double, numeric, date, time,
    // timestamp, bigint, text and binary blob, and boolean. SOMA returns the sum and the product
    // of its inputs, so 6 and 7 give S = 13 and P = 42.
    m_db->exec(
        {QStringLiteral("create table T (ID integer not null primary key, NOME varchar(10), "
                        "VALOR double precision, PRECO numeric(15,2), DATA date, HORA time, "
                        "MOMENTO timestamp, GRANDE bigint, MEMO blob sub_type 1, BIN blob sub_type 0, "
                        "FLAG boolean)"),
         QStringLiteral("create procedure SOMA (A integer, B integer) returns (S integer, P integer) as "
                        "begin S = A + B; P = A * B; end")});
}

// Replaces the single cached statement with a new one on the shared database and transaction.
// Resetting m_st destroys the previous Statement, so a reference returned by an earlier call must
// not be used after the next call.
Statement &TstStatement::fresh(const QString &sql)
{
    m_st = std::make_unique<Statement>(&m_db->database(), &m_db->transaction());
    m_st->setSql(sql);
    return *m_st;
}

void TstStatement::parseParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Each named parameter becomes a ? in the text sent to the engine, and its name is listed in
    // the same position.
    QTest::newRow("plain") << "select * from T where ID = :ID"
                           << "select * from T where ID = ?" << QStringList{"ID"};
    // Names come back upper-cased, and each occurrence keeps its own slot, so :x and :X fill two
    // positions with the same name.
    QTest::newRow("repeated") << "where A = :x or B = :X and C = :y"
                              << "where A = ? or B = ? and C = ?" << QStringList{"X", "X", "Y"};
    // Colons inside string literals, doubled quotes, quoted identifiers and both comment styles
    // are copied unchanged and yield no name.
    QTest::newRow("colon in literal") << "select 'a:b', :P from T"
                                      << "select 'a:b', ? from T" << QStringList{"P"};
    QTest::newRow("doubled quote") << "select 'it''s :no', :yes"
                                   << "select 'it''s :no', ?" << QStringList{"YES"};
    QTest::newRow("quoted identifier") << "select \"A:B\" from T where X=:OLD_ID"
                                       << "select \"A:B\" from T where X=?" << QStringList{"OLD_ID"};
    QTest::newRow("comments") << "select 1 -- :a\nfrom T /* :b */ where X = :c"
                              << "select 1 -- :a\nfrom T /* :b */ where X = ?" << QStringList{"C"};
    // A colon with no name after it stays in the text and adds no parameter.
    QTest::newRow("lone colon") << "select : from T"
                                << "select : from T" << QStringList{};
}

void TstStatement::parseParams()
{
    QFETCH(QString, sql);
    const ParsedSql parsed = db::parseParams(sql);
    QTEST(parsed.text, "text");
    // positions holds one name per ?, in order of appearance, with repeats included.
    QTEST(parsed.positions, "names");
}

void TstStatement::repeatedNamedParameter()
{
    Statement &ins = fresh(QStringLiteral("insert into T (ID, GRANDE) values (:ID, :ID * 10)"));
    // Both :ID occurrences map to one parameter, so a single setInteger fills them; the lookup on
    // the next line uses lower case and still finds it.
    QCOMPARE(ins.paramCount(), 1);
    ins.param(QStringLiteral("id")).setInteger(7);
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select GRANDE from T where ID = :ID and GRANDE = :ID * 10"));
    sel.param(QStringLiteral("ID")).setInteger(7);
    sel.execute();
    QVERIFY(sel.next());
    // 7 * 10 = 70 shows the second occurrence received the same value as the first.
    QCOMPARE(sel.field(QStringLiteral("GRANDE")).asInt64(), 70);
    // next() past the only row returns false and leaves eof() true.
    QVERIFY(!sel.next());
    QVERIFY(sel.eof());
}

void TstStatement::paramCheckOffPassesBodyUnchanged()
{
    Statement st(&m_db->database(), &m_db->transaction());
    // With checking off, the text is sent as written. :A and :X inside the procedure body are its
    // own variables, not client parameters, so paramCount stays 0.
    st.setParamCheck(false);
    st.setSql(QStringLiteral("create or alter procedure DOBRO (A integer) returns (R integer) as "
                             "declare variable X integer; begin X = :A; R = :X * 2; end"));
    QCOMPARE(st.paramCount(), 0);
    st.execute();
    // Commits the procedure's creation, keeping the transaction open, before another statement
    // calls the procedure.
    m_db->transaction().commitRetaining();
    Statement &call = fresh(QStringLiteral("execute procedure DOBRO :A"));
    call.param(QStringLiteral("A")).setInteger(21);
    call.execute();
    // The procedure's output is read straight after execute: 21 * 2 = 42.
    QCOMPARE(call.field(QStringLiteral("R")).asInteger(), 42);
}

void TstStatement::nullsRoundTrip()
{
    Statement &ins =
        fresh(QStringLiteral("insert into T (ID, NOME, VALOR, DATA, MEMO) values (:ID, :N, :V, :D, :M)"));
    ins.param(QStringLiteral("ID")).setInteger(100);
    ins.param(QStringLiteral("N")).setString(QStringLiteral("x"));
    // Four ways of leaving a value null: clearing after a set, an invalid QVariant, an invalid
    // QDate, and clearing a blob parameter. Each must arrive as SQL null.
    ins.param(QStringLiteral("N")).clear();
    ins.param(QStringLiteral("V")).setValue(QVariant());
    ins.param(QStringLiteral("D")).setDate(QDate());
    ins.param(QStringLiteral("M")).clear();
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select NOME, VALOR, DATA, MEMO from T where ID = 100"));
    sel.execute();
    QVERIFY(sel.next());
    // All four selected columns must read back as null and as an invalid QVariant.
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(sel.field(i).isNull(), qPrintable(sel.field(i).name()));
        QVERIFY(!sel.field(i).asVariant().isValid());
    }
    // A null still converts: as text it gives an empty string, as a double it gives zero.
    QCOMPARE(sel.field(0).asString(), QString());
    QCOMPARE(sel.field(1).asDouble(), 0.0);
}

void TstStatement::valueKinds_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The text column is how asString renders the stored value: comma decimals, day/month/year
    // dates, and a timestamp at midnight shown as the date alone.
    QTest::newRow("double") << "VALOR" << QVariant(1234.5) << "1234,5";
    QTest::newRow("negative double") << "VALOR" << QVariant(-0.25) << "-0,25";
    QTest::newRow("date") << "DATA" << QVariant(QDate(2008, 2, 29)) << "29/02/2008";
    QTest::newRow("old date") << "DATA" << QVariant(QDate(1858, 11, 16)) << "16/11/1858";
    QTest::newRow("time") << "HORA" << QVariant(QTime(23, 59, 58)) << "23:59:58";
    QTest::newRow("timestamp") << "MOMENTO" << QVariant(QDateTime(QDate(2005, 12, 31), QTime(8, 5, 3)))
                               << "31/12/2005 08:05:03";
    QTest::newRow("midnight") << "MOMENTO" << QVariant(QDateTime(QDate(2005, 12, 31), QTime(0, 0)))
                              << "31/12/2005";
    // 2^53 + 1 cannot be held exactly by a double, so a trip through double would come back one
    // lower.
    QTest::newRow("bigint") << "GRANDE" << QVariant(qint64(9007199254740993)) << "9007199254740993";
    QTest::newRow("bool") << "FLAG" << QVariant(true) << "True";
    QTest::newRow("accented") << "NOME" << QVariant(QStringLiteral("Março")) << "Março";
}

void TstStatement::valueKinds()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    // Each data row inserts under its own ID, 201 upward, because the static counter outlives the
    // row and T keeps every insert.
    static int id = 200;
    ++id;
    Statement &ins = fresh(QStringLiteral("insert into T (ID, %1) values (:ID, :V)").arg(column));
    ins.param(QStringLiteral("ID")).setInteger(id);
    ins.param(QStringLiteral("V")).setValue(value);
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select %1 from T where ID = :ID").arg(column));
    sel.param(QStringLiteral("ID")).setInteger(id);
    sel.execute();
    QVERIFY(sel.next());
    const Column c = sel.field(column);
    // The value must come back with the same type and value it was set with, and must then render
    // as the expected text.
    QCOMPARE(c.asVariant(), value);
    QTEST(c.asString(), "text");
}

void TstStatement::momentsOfTheHourSummerTimeSkipped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    // In Brazil summer time began at midnight, so the first hour of those days never showed on local clocks;
    // the database keeps such moments all the same, and none may turn into an empty text or a null.
    for (const char *how : {"moment", "text"}) {
        QTest::addRow("%s at midnight", how) << how << "04/11/2018";
        QTest::addRow("%s inside the hour", how) << how << "04/11/2018 00:30:00";
        QTest::addRow("%s last second", how) << how << "15/10/2017 00:59:59";
    }
}

void TstStatement::momentsOfTheHourSummerTimeSkipped()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    const TimeZoneGuard zone("America/Sao_Paulo");
    QVERIFY2(TimeZoneGuard::brazilSkipsSummerTimeHour(), "time zone America/Sao_Paulo is missing");

    // The text is split at fixed places: the first 10 characters are dd/MM/yyyy, and the time,
    // when present, starts at index 11. For example, 04/11/2018 00:30:00 gives 4 November 2018 at
    // 00:30, and 04/11/2018 alone gives midnight.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    const QTime time =
        text.size() > 10 ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    const QDateTime moment(date, time);
    // IDs 401 to 406, one per data row.
    static int id = 400;
    ++id;
    Statement &ins = fresh(QStringLiteral("insert into T (ID, MOMENTO, DATA) values (:ID, :M, :D)"));
    ins.param(QStringLiteral("ID")).setInteger(id);
    // The moment goes in either as a QDateTime or as the regional text itself, and both paths must
    // store the same value.
    if (how == QLatin1String("moment"))
        ins.param(QStringLiteral("M")).setDateTime(moment);
    else
        ins.param(QStringLiteral("M")).setString(text);
    ins.param(QStringLiteral("D")).setDate(date);
    ins.execute();

    Statement &sel =
        fresh(QStringLiteral("select MOMENTO, DATA, cast(MOMENTO as varchar(30)) from T where ID = :ID"));
    sel.param(QStringLiteral("ID")).setInteger(id);
    sel.execute();
    QVERIFY(sel.next());
    QVERIFY(!sel.field(0).isNull());
    // The engine's own cast shows what was stored, in yyyy-MM-dd HH:mm:ss form; only its first 19
    // characters are compared, which means to the second.
    QCOMPARE(sel.field(2).asString().left(19), date.toString(QStringLiteral("yyyy-MM-dd")) +
                                                   QLatin1Char(' ') +
                                                   time.toString(QStringLiteral("HH:mm:ss")));
    // Reading back must reproduce the input text exactly, with the date alone at midnight, and
    // must give the same date and time through asDateTime.
    QCOMPARE(sel.field(0).asString(), text);
    QCOMPARE(sel.field(0).asDateTime().date(), date);
    QCOMPARE(sel.field(0).asDateTime().time(), time);
    // The DATE column, read as a date-time, keeps the same day.
    QCOMPARE(sel.field(1).asDateTime().date(), date);
    sel.close();
}

void TstStatement::textParamsFollowRegionalFormats()
{
    // "01/02/2008" is the first of February here, never the second of January.
    Statement &ins = fresh(QStringLiteral("insert into T (ID, DATA, VALOR, PRECO) values (:ID, :D, :V, :P)"));
    // Every parameter here is given as text, even the integer ID, and is converted according to
    // the column's type.
    ins.param(QStringLiteral("ID")).setString(QStringLiteral("300"));
    ins.param(QStringLiteral("D")).setString(QStringLiteral("01/02/2008"));
    // A dot groups thousands and a comma marks decimals, so 1.234,56 is 1234.56.
    ins.param(QStringLiteral("V")).setString(QStringLiteral("1.234,56"));
    ins.param(QStringLiteral("P")).setString(QStringLiteral("10,05"));
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select DATA, VALOR, PRECO from T where ID = 300"));
    sel.execute();
    QVERIFY(sel.next());
    QCOMPARE(sel.field(0).asDate(), QDate(2008, 2, 1));
    QCOMPARE(sel.field(1).asDouble(), 1234.56);
    // Currency counts ten-thousandths, so 10,05 is 100500 ticks.
    QCOMPARE(sel.field(2).asCurrency(), Currency::fromTicks(100500));
}

// The user reads these: the adjective agrees with what was expected.
void TstStatement::refusedTextsSayWhy_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("date") << "DATA"
                          << "31/02/2008"
                          << "\"31/02/2008\" não é uma data válida.";
    QTest::newRow("time") << "HORA"
                          << "25:00"
                          << "\"25:00\" não é uma hora válida.";
    QTest::newRow("moment") << "MOMENTO"
                            << "ontem"
                            << "\"ontem\" não é uma data válida.";
    QTest::newRow("integer") << "GRANDE"
                             << "12a"
                             << "\"12a\" não é um valor inteiro válido.";
    QTest::newRow("number") << "VALOR"
                            << "R$ 1"
                            << "\"R$ 1\" não é um valor numérico válido.";
    QTest::newRow("logical") << "FLAG"
                             << "talvez"
                             << "\"talvez\" não é um valor lógico válido.";
}

void TstStatement::refusedTextsSayWhy()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    // Every data row uses ID 301. Each conversion fails inside execute with a ValueError, so the
    // row is never stored and the same ID can serve again.
    Statement &bad = fresh(QStringLiteral("insert into T (ID, %1) values (301, :V)").arg(column));
    bad.param(QStringLiteral("V")).setString(text);
    try {
        bad.execute();
        QFAIL("the text was taken");
    } catch (const ValueError &e) {
        // The message quotes the refused text and names the kind expected; date and moment share
        // one wording.
        QTEST(e.message(), "message");
    }
}

void TstStatement::currencyIsExact()
{
    // 0.1 + 0.2 as doubles is not 0.3; as currency it must be.
    Statement &ins = fresh(QStringLiteral("insert into T (ID, VALOR, PRECO) values (:ID, :V, :P)"));
    ins.param(QStringLiteral("ID")).setInteger(400);
    // 0.1 + 0.2 as a double is 0.30000000000000004, and that is what goes into the double column.
    ins.param(QStringLiteral("V")).setDouble(0.1 + 0.2);
    ins.param(QStringLiteral("P")).setCurrency(Currency::fromTicks(123456789)); // 12345,6789 -> 12345,68
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select VALOR, PRECO from T where ID = 400"));
    sel.execute();
    QVERIFY(sel.next());
    // Read as currency, the stored double comes to 3000 ticks, that is 0,3, while asDouble still
    // shows the error.
    QCOMPARE(sel.field(0).asCurrency(), Currency::fromTicks(3000));
    QVERIFY(sel.field(0).asDouble() != 0.3);
    // PRECO is numeric(15,2), so 12345,6789 is stored as 12345,68, which is 123456800 ticks.
    QCOMPARE(sel.field(1).asCurrency(), Currency::fromTicks(123456800));
    QCOMPARE(sel.field(1).asString(), QStringLiteral("12345,68"));
    // -2.00005 times 10000 is -20000.5, which is taken here to -20001, away from zero. 2.00004
    // gives 20000.4 and so 20000.
    QCOMPARE(Currency::fromDouble(-2.00005).ticks(), -20001);
    QCOMPARE(Currency::fromDouble(2.00004).ticks(), 20000);
    // Beyond 2^53 ticks a double holds no four decimals: it reads as the amount written, not as the digits
    // its product with 10000 would make up (2999999999999.97 read as ...99.9696).
    QCOMPARE(Currency::fromDouble(2999999999999.97).ticks(), Q_INT64_C(29999999999999700));
    QCOMPARE(Currency::fromDouble(-1234567890123.45).ticks(), -Q_INT64_C(12345678901234500));
    QCOMPARE(Currency::fromDouble(999999999999.99).ticks(), Q_INT64_C(9999999999999900));
    // At the edge of what a money value holds, and beyond it (where the plain conversion wrapped around to a
    // large negative amount).
    QCOMPARE(Currency::fromDouble(9.0e14).ticks(), Q_INT64_C(9000000000000000000));
    QCOMPARE(Currency::fromDouble(-9.0e14).ticks(), -Q_INT64_C(9000000000000000000));
    // 1.0e15 would need 1.0e19 ticks, beyond qint64, and NaN has no amount; both signs and NaN
    // raise ValueError.
    for (const double beyond : {1.0e15, -1.0e15, std::nan("")})
        QVERIFY_THROWS_EXCEPTION(ValueError, Currency::fromDouble(beyond));
}

void TstStatement::accentedTextFillsVarchar()
{
    // Ten accented characters must fill VARCHAR(10) exactly. The insert must succeed, and
    // char_length must report 10.
    const QString ten = QStringLiteral("ÇÃÉÕÜàçãé€");
    QCOMPARE(ten.size(), 10);
    Statement &ins = fresh(QStringLiteral("insert into T (ID, NOME) values (500, :N)"));
    ins.param(QStringLiteral("N")).setString(ten);
    ins.execute();
    // upper() is applied by the engine to an accented literal, and the Ç must come back
    // upper-cased and intact.
    Statement &sel = fresh(
        QStringLiteral("select NOME, upper('março') as U, char_length(NOME) as L from T where ID = 500"));
    sel.execute();
    QVERIFY(sel.next());
    QCOMPARE(sel.field(QStringLiteral("NOME")).asString(), ten);
    QCOMPARE(sel.field(QStringLiteral("U")).asString(), QStringLiteral("MARÇO"));
    QCOMPARE(sel.field(QStringLiteral("L")).asInteger(), 10);
}

void TstStatement::textTheCharsetCannotHoldIsRefused()
{
    Statement &ins = fresh(QStringLiteral("insert into T (ID, NOME) values (600, :N)"));
    // Characters outside the connection's character set are refused in the client with a
    // ValueError. The count afterwards shows no row 600 was written.
    ins.param(QStringLiteral("N")).setString(QStringLiteral("日本"));
    try {
        ins.execute();
        QFAIL("text outside Windows-1252 was accepted");
    } catch (const ValueError &e) {
        QVERIFY(e.message().contains(QStringLiteral("não pode gravar")));
    }
    Statement &count = fresh(QStringLiteral("select count(*) from T where ID = 600"));
    count.execute();
    QVERIFY(count.next());
    QCOMPARE(count.field(0).asInteger(), 0);
}

void TstStatement::tooLongTextIsRefusedByEngine()
{
    Statement &ins = fresh(QStringLiteral("insert into T (ID, NOME) values (601, :N)"));
    // Eleven characters pass the client, and the rejection comes from the engine as a
    // DatabaseError, with SQL code -303 and a message mentioning truncation.
    ins.param(QStringLiteral("N")).setString(QStringLiteral("12345678901"));
    try {
        ins.execute();
        QFAIL("eleven characters went into a VARCHAR(10)");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.sqlCode(), -303);
        QVERIFY(e.message().contains(QStringLiteral("truncation")));
    }
}

void TstStatement::blobs()
{
    // 100000 bytes of i*7 mod 256. Since 7 and 256 share no factor, every byte value from 0 to 255
    // occurs.
    QByteArray binary(100000, Qt::Uninitialized);
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7 % 256);
    // Each repeat is 20 characters, with a newline and accented letters, which makes 60000
    // characters in all.
    const QString memo = QStringLiteral("Linha 1 çã\nLinha 2 €").repeated(3000);
    Statement &ins = fresh(QStringLiteral("insert into T (ID, MEMO, BIN) values (700, :M, :B)"));
    ins.param(QStringLiteral("M")).setString(memo);
    ins.param(QStringLiteral("B")).setBlob(binary);
    ins.execute();
    Statement &sel = fresh(QStringLiteral("select MEMO, BIN from T where ID = 700"));
    sel.execute();
    QVERIFY(sel.next());
    // Sub_type 1 reads back as a text blob and sub_type 0 as a binary blob; the text blob's
    // variant holds the QString.
    QCOMPARE(sel.field(0).type(), FieldType::TextBlob);
    QCOMPARE(sel.field(1).type(), FieldType::BinaryBlob);
    QCOMPARE(sel.field(0).asString(), memo);
    QCOMPARE(sel.field(1).asBytes(), binary);
    QCOMPARE(sel.field(0).asVariant(), QVariant(memo));
}

void TstStatement::statementTypes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("type");
    QTest::newRow("select") << "select * from T" << int(StatementType::Select);
    QTest::newRow("insert") << "insert into T (ID) values (-1)" << int(StatementType::Insert);
    QTest::newRow("update") << "update T set NOME = 'a'" << int(StatementType::Update);
    QTest::newRow("delete") << "delete from T where ID = -1" << int(StatementType::Delete);
    QTest::newRow("ddl") << "create table X (A integer)" << int(StatementType::DDL);
    QTest::newRow("procedure") << "execute procedure SOMA 1, 2" << int(StatementType::ExecProcedure);
    QTest::newRow("commit") << "commit" << int(StatementType::Commit);
    QTest::newRow("rollback") << "rollback" << int(StatementType::Rollback);
    QTest::newRow("set generator") << "set generator G to 1" << int(StatementType::SetGenerator);
}

void TstStatement::statementTypes()
{
    QFETCH(QString, sql);
    Statement &st = fresh(sql);
    // The statement is only prepared, never executed, so the DDL, commit, rollback and set
    // generator rows change nothing; the type is already known after prepare.
    st.prepare();
    QTEST(int(st.type()), "type");
}

void TstStatement::rowsAffectedAndPlan()
{
    // Relation ids below 5 give IDs 800 to 804, the five rows the update counts; the delete then
    // removes 800 to 802.
    m_db->exec(QStringLiteral("insert into T (ID, NOME) select 800 + RDB$RELATION_ID, 'r' from RDB$RELATIONS "
                              "where RDB$RELATION_ID < 5"));
    Statement &up = fresh(QStringLiteral("update T set NOME = 'q' where ID between 800 and 804"));
    up.execute();
    QCOMPARE(up.rowsAffected(), 5);
    Statement &del = fresh(QStringLiteral("delete from T where ID between 800 and 802"));
    del.execute();
    QCOMPARE(del.rowsAffected(), 3);
    Statement &sel = fresh(QStringLiteral("select * from T where ID = 1"));
    // plan() is read after setSql alone; a lookup on the primary key ID must go through an index.
    QVERIFY(sel.plan().contains(QStringLiteral("INDEX")));
}

void TstStatement::executeProcedureReturnsValues()
{
    Statement &st = fresh(QStringLiteral("execute procedure SOMA :A, :B"));
    st.param(QStringLiteral("A")).setInteger(6);
    st.param(QStringLiteral("B")).setInteger(7);
    st.execute();
    // An executed procedure holds its output row at once: hasRow is true without next().
    QVERIFY(st.hasRow());
    QCOMPARE(st.field(QStringLiteral("S")).asInteger(), 13);
    QCOMPARE(st.field(QStringLiteral("P")).asInteger(), 42);
}

void TstStatement::commitRetainingKeepsTransaction()
{
    Transaction &tr = m_db->transaction();
    Statement &ins = fresh(QStringLiteral("insert into T (ID) values (900)"));
    ins.execute();
    // A local Statement keeps its cursor apart from fresh(), whose statement still holds the
    // insert.
    Statement sel(&m_db->database(), &tr);
    // Needs at least two rows: 900 plus rows left in T by earlier tests.
    sel.setSql(QStringLiteral("select ID from T where ID >= 0 order by ID"));
    sel.execute();
    QVERIFY(sel.next());
    tr.commitRetaining();
    QVERIFY(tr.isActive());
    QVERIFY(sel.isOpen());
    QVERIFY(sel.next()); // the cursor survives a retaining commit

    // A second connection with its own transaction can see row 900 only if the retaining commit
    // really committed.
    auto other = m_db->connectAgain();
    Transaction otherTr;
    otherTr.setDefaultDatabase(other.get());
    otherTr.start();
    Statement check(other.get(), &otherTr);
    check.setSql(QStringLiteral("select count(*) from T where ID = 900"));
    check.execute();
    QVERIFY(check.next());
    QCOMPARE(check.field(0).asInteger(), 1);
}

void TstStatement::rollbackRetainingUndoesWork()
{
    Transaction &tr = m_db->transaction();
    fresh(QStringLiteral("insert into T (ID) values (901)")).execute();
    // Undoes the insert of 901 but leaves the transaction active, so the count below runs on the
    // same transaction.
    tr.rollbackRetaining();
    QVERIFY(tr.isActive());
    Statement &sel = fresh(QStringLiteral("select count(*) from T where ID = 901"));
    sel.execute();
    QVERIFY(sel.next());
    QCOMPARE(sel.field(0).asInteger(), 0);
}

void TstStatement::hardCommitClosesCursor()
{
    // A transaction of its own, so that the hard commit does not end the shared one the other
    // tests use.
    Transaction tr;
    tr.setDefaultDatabase(&m_db->database());
    tr.start();
    Statement sel(&m_db->database(), &tr);
    sel.setSql(QStringLiteral("select ID from T"));
    sel.execute();
    QVERIFY(sel.isOpen());
    tr.commit();
    QVERIFY(!tr.isActive());
    QVERIFY(!sel.isOpen());
    // With the transaction ended, executing again raises ProgrammingError.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, sel.execute());
}

void TstStatement::databaseErrorCarriesCodes()
{
    // Prepare alone is enough to hit the unknown column. The error keeps the SQL code, the status
    // code, a message naming the column, and the statement text.
    Statement &st = fresh(QStringLiteral("select NO_SUCH_COLUMN from T"));
    try {
        st.prepare();
        QFAIL("prepare of a bad column succeeded");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.sqlCode(), -206);
        QCOMPARE(e.gdsCode(), long(isc_dsql_error));
        QVERIFY(e.message().contains(QStringLiteral("NO_SUCH_COLUMN")));
        QCOMPARE(e.statement(), QStringLiteral("select NO_SUCH_COLUMN from T"));
    }
    // ID 950 is inserted twice, so the second insert breaks the primary key; the first row stays
    // in T.
    fresh(QStringLiteral("insert into T (ID) values (950)")).execute();
    try {
        fresh(QStringLiteral("insert into T (ID) values (950)")).execute();
        QFAIL("duplicate key accepted");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.sqlCode(), -803);
        QCOMPARE(e.gdsCode(), long(isc_unique_key_violation));
    }
}

// What a trigger's exception says comes in the connection's character set: accents arrive whole, in the
// message and in the arguments of each code, and a text given for the user keeps the engine's beside it.
void TstStatement::engineTextsInTheConnectionsCharacterSet()
{
    // The exception's text carries accents, so any loss in conversion would show in the checks
    // below.
    m_db->exec({QStringLiteral("create exception E_ACENTOS 'Ação não permitida: já conferida'"),
                QStringLiteral("create procedure P_ACENTOS as begin exception E_ACENTOS; end")});
    try {
        fresh(QStringLiteral("execute procedure P_ACENTOS")).execute();
        QFAIL("the exception was not raised");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Ação não permitida: já conferida")),
                 qPrintable(e.message()));
        // codes() and arguments() are parallel lists, one argument list per status code. The
        // exception's own text sits in the third list, and the exception name under isc_random.
        QCOMPARE(e.codes().size(), e.arguments().size());
        QCOMPARE(e.codes().value(0), long(isc_except));
        QCOMPARE(e.argumentsOf(isc_random), QStringList{QStringLiteral("E_ACENTOS")});
        QCOMPARE(e.arguments().value(2), QStringList{QStringLiteral("Ação não permitida: já conferida")});
        QCOMPARE(e.engineMessage(), e.message());
        // withMessage replaces what the user sees, including what() as UTF-8, but keeps the engine
        // text, the arguments and the statement.
        const DatabaseError told = e.withMessage(QStringLiteral("outro texto"));
        QCOMPARE(told.message(), QStringLiteral("outro texto"));
        QCOMPARE(QString::fromUtf8(told.what()), QStringLiteral("outro texto"));
        QCOMPARE(told.engineMessage(), e.message());
        QCOMPARE(told.arguments(), e.arguments());
        QCOMPARE(told.statement(), QStringLiteral("execute procedure P_ACENTOS"));
    }
}

void TstStatement::programmingErrors()
{
    Statement &st = fresh(QStringLiteral("select * from T where ID = :ID"));
    // Each misuse below is reported as ProgrammingError: an unknown parameter name, a field read
    // before next(), executing without a transaction, and committing or configuring a transaction
    // that was never started.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, st.param(QStringLiteral("NOPE")));
    st.execute();
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, st.field(QStringLiteral("ID")).asInteger()); // no row yet
    Statement noTransaction(&m_db->database(), nullptr);
    noTransaction.setSql(QStringLiteral("select 1 from rdb$database"));
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, noTransaction.execute());
    Transaction idle;
    idle.setDefaultDatabase(&m_db->database());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, idle.commit());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, idle.setParams({QStringLiteral("read_comitted")}));
}

void TstStatement::traceReportsEvents()
{
    QList<TraceFlag> kinds;
    QStringList texts;
    // Every trace kind is switched on, and each event is recorded with its kind and text.
    m_db->database().setTraceFlags(AllTraceFlags);
    m_db->database().setTraceHook([&](TraceFlag f, const QString &text, const QDateTime &when) {
        QVERIFY(when.isValid());
        kinds << f;
        texts << text;
    });
    Statement &st = fresh(QStringLiteral("select ID from T where ID = :ID"));
    st.param(QStringLiteral("ID")).setInteger(950);
    st.execute();
    st.next();
    // The retaining commit produces the Transaction event.
    m_db->transaction().commitRetaining();
    try {
        // Preparing against a table that does not exist produces the Error event; the exception is
        // swallowed so the checks still run.
        fresh(QStringLiteral("select X from NOWHERE")).prepare();
    } catch (const DatabaseError &) {
    }
    // The hook captures the local lists by reference, so it is removed before they go out of
    // scope.
    m_db->database().setTraceHook({});
    QVERIFY(kinds.contains(TraceFlag::Statement));
    QVERIFY(kinds.contains(TraceFlag::Prepare));
    QVERIFY(kinds.contains(TraceFlag::Execute));
    QVERIFY(kinds.contains(TraceFlag::Fetch));
    QVERIFY(kinds.contains(TraceFlag::Transaction));
    QVERIFY(kinds.contains(TraceFlag::Error));
    // The SQL text holds only :ID, so ID = 950 can only come from the bound value written into the
    // execute trace.
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("ID = 950")));
}

QTEST_GUILESS_MAIN(TstStatement)
#include "tst_statement.moc"
