/*
 * Checks TZelIBSQL, which runs a stored procedure by writing an "Execute Procedure" text with each
 * value as a quoted literal and also runs plain SQL text, plus a TZelQuery that reads but refuses
 * edits. initTestCase builds the shared schema once. ECO returns its arguments with R = A, S = B *
 * 2 and D = C + 1, and GUARDA inserts one REGISTRO row with an ID from GEN_REGISTRO_ID. The tests
 * compare the built text to the character and send awkward values through both procedures to see
 * that they arrive unchanged.
 */
#include "testdatabase.h"

#include "framework/data/zelibsql.h"
#include "framework/data/zelquery.h"

#include "platform/db/currency.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <QTest>

#include <limits>
#include <memory>

class TstZelIBSQL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void procedureCall_data();
    void procedureCall();
    void procedureCallNeedsValues();
    void execProcWithHostileValues_data();
    void execProcWithHostileValues();
    void moneyReachesTheProcedureWhole();
    void execSqlTextReplacesTheText();
    void execSqlTextStartsItsTransaction();
    void databaseErrorsPassUnchanged();
    void queryReadsAndRefusesEdits();

private:
    // Created once with no per-test reset, so REGISTRO keeps the rows GUARDA added in earlier
    // tests and data rows.
    std::unique_ptr<TestDatabase> m_db;
};

void TstZelIBSQL::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec({
        QStringLiteral("create table REGISTRO (ID integer not null primary key, TEXTO varchar(100))"),
        QStringLiteral("create generator GEN_REGISTRO_ID"),
        QStringLiteral("create procedure ECO (A varchar(100), B integer, C date) "
                       "returns (R varchar(100), S integer, D date) as "
                       "begin R = A; S = B * 2; D = C + 1; end"),
        QStringLiteral("create procedure GUARDA (V varchar(100)) as "
                       "begin insert into REGISTRO values (gen_id(GEN_REGISTRO_ID, 1), :V); end"),
    });
}

// The expected text is the name, a carriage return, then the values in parentheses, each in single
// quotes and separated by ", ", numbers included.
void TstZelIBSQL::procedureCall_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three texts") << "GETPARAMS" << QVariantList{"a", "b", "c"}
                                 << "Execute Procedure GETPARAMS\r ('a', 'b', 'c')";
    QTest::newRow("text and number") << "NAME" << QVariantList{"x", 5}
                                     << "Execute Procedure NAME\r ('x', '5')";
    QTest::newRow("quote doubled") << "P" << QVariantList{"O'Brien"} << "Execute Procedure P\r ('O''Brien')";
    // A double, an ISO date, true as 'T', and both a null and an empty string as ''.
    QTest::newRow("other kinds") << "P" << QVariantList{3.5, QDate(2008, 2, 29), true, QVariant(), QString()}
                                 << "Execute Procedure P\r ('3.5', '2008-02-29', 'T', '', '')";
    // Money goes as the amount it holds, to the last of its four decimals, also at its largest.
    QTest::newRow("money")
        << "P"
        << QVariantList{QVariant::fromValue(db::Currency::fromTicks(10050000)),
                        QVariant::fromValue(db::Currency::fromTicks(-1)),
                        QVariant::fromValue(db::Currency::fromTicks(9999999999999900)),
                        QVariant::fromValue(db::Currency::fromTicks(std::numeric_limits<qint64>::max())),
                        QVariant::fromValue(db::Currency::fromTicks(std::numeric_limits<qint64>::min()))}
        << "Execute Procedure P\r ('1005.0000', '-0.0001', '999999999999.9900', "
           "'922337203685477.5807', '-922337203685477.5808')";
    // Currency counts ticks of a ten-thousandth: 999999999999999999 ticks gives
    // 99999999999999.9999, and 20 units plus 1000 ticks gives 20.1000.
    QTest::newRow("amounts to the last digit")
        << "P"
        << QVariantList{QVariant::fromValue(db::Currency::fromTicks(999999999999999999)),
                        QVariant::fromValue(db::Currency::fromTicks(-1)),
                        QVariant::fromValue(db::Currency::fromTicks(std::numeric_limits<qint64>::min())),
                        QVariant::fromValue(db::Currency::fromUnits(20) + db::Currency::fromTicks(1000))}
        << "Execute Procedure P\r ('99999999999999.9999', '-0.0001', '-922337203685477.5808', '20.1000')";
    // Milliseconds are written only when present: 5 ms gives 08:30:00.005, while a whole second
    // has no fraction.
    QTest::newRow("moments to the millisecond")
        << "P"
        << QVariantList{QTime(8, 30, 0, 5), QDateTime(QDate(2008, 2, 29), QTime(23, 59, 58, 123)),
                        QDateTime(QDate(2008, 2, 29), QTime(23, 59, 58))}
        << "Execute Procedure P\r ('08:30:00.005', '2008-02-29 23:59:58.123', '2008-02-29 23:59:58')";
}

// procedureCall is static and only builds the text; no database is involved.
void TstZelIBSQL::procedureCall()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QTEST(TZelIBSQL::procedureCall(name, values), "expected");
}

// GUARDA takes one value; an empty list must be refused before anything runs.
void TstZelIBSQL::procedureCallNeedsValues()
{
    TZelIBSQL sql(&m_db->database(), &m_db->transaction());
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError, sql.ExecProc(QStringLiteral("GUARDA"), {}));
}

void TstZelIBSQL::execProcWithHostileValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "abc";
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("statement break") << "x'); delete from REGISTRO; --";
    QTest::newRow("colon name") << "a :B 'c'";
    QTest::newRow("line breaks") << "a\r\nb\nc";
    QTest::newRow("accents") << "Março ção ÉÍ";
    QTest::newRow("comments") << "a -- b /* c */ d";
    QTest::newRow("question") << "a ? b";
    QTest::newRow("100 chars") << QString(100, u'x');
    QTest::newRow("100 quotes") << QString(100, u'\'');
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("backslash") << "a\\'b";
}

// ECO must give the value back unchanged in R, alongside 21 doubled and the date moved on by a
// day. GUARDA must then add exactly one row, which rules out the value splitting the call into
// further statements, and the newest row, which has the highest generator ID, must hold the value.
void TstZelIBSQL::execProcWithHostileValues()
{
    QFETCH(QString, value);
    TZelIBSQL sql(&m_db->database(), &m_db->transaction());
    sql.ExecProc(QStringLiteral("ECO"), {value, 21, QDate(2008, 2, 28)});
    QCOMPARE(sql.field(QStringLiteral("R")).asString(), value);
    QCOMPARE(sql.field(QStringLiteral("S")).asInteger(), 42);
    QCOMPARE(sql.field(QStringLiteral("D")).asDate(), QDate(2008, 2, 29));

    sql.ExecSQLText(QStringLiteral("select count(*) from REGISTRO"));
    QVERIFY(sql.next());
    // Counted first because the table keeps rows from earlier data rows.
    const qint64 before = sql.field(0).asInt64();
    sql.ExecProc(QStringLiteral("GUARDA"), {value});
    sql.ExecSQLText(QStringLiteral("select count(*), max(ID) from REGISTRO"));
    QVERIFY(sql.next());
    QCOMPARE(sql.field(0).asInt64(), before + 1);
    const int id = sql.field(1).asInteger();
    sql.ExecSQLText(QStringLiteral("select TEXTO from REGISTRO where ID = %1").arg(id));
    QVERIFY(sql.next());
    QCOMPARE(sql.field(0).asString(), value);
}

// The largest currency goes into varchar A and must come back as its full text with all four
// decimals.
void TstZelIBSQL::moneyReachesTheProcedureWhole()
{
    TZelIBSQL sql(&m_db->database(), &m_db->transaction());
    const auto largest = QVariant::fromValue(db::Currency::fromTicks(std::numeric_limits<qint64>::max()));
    sql.ExecProc(QStringLiteral("ECO"), {largest, 1, QDate(2008, 2, 28)});
    QCOMPARE(sql.field(QStringLiteral("R")).asString(), QStringLiteral("922337203685477.5807"));
}

void TstZelIBSQL::execSqlTextReplacesTheText()
{
    TZelIBSQL sql(&m_db->database(), &m_db->transaction());
    sql.ExecSQLText(QStringLiteral("select 1 from RDB$DATABASE"));
    QVERIFY(sql.isOpen());
    // The open cursor of the first text is closed before the next one runs.
    sql.ExecSQLText(QStringLiteral("select 2, 3 from RDB$DATABASE"));
    // sql() reports the latest text, not the first.
    QCOMPARE(sql.sql(), QStringLiteral("select 2, 3 from RDB$DATABASE"));
    QVERIFY(sql.next());
    QCOMPARE(sql.columnCount(), 2);
    QCOMPARE(sql.field(1).asInteger(), 3);
}

// tr is never started here; ExecProc must start it. After the rollback undoes GUARDA's insert, the
// select runs on tr again and must count no such row, and tr is committed at the end because
// ExecSQLText starts it once more.
void TstZelIBSQL::execSqlTextStartsItsTransaction()
{
    db::Transaction tr;
    tr.setDefaultDatabase(&m_db->database());
    tr.setParams(TestDatabase::transactionParams());
    TZelIBSQL sql(&m_db->database(), &tr);
    sql.ExecProc(QStringLiteral("GUARDA"), {QStringLiteral("em outra transação")});
    QVERIFY(tr.isActive());
    tr.rollback();
    sql.ExecSQLText(QStringLiteral("select count(*) from REGISTRO where TEXTO = 'em outra transação'"));
    QVERIFY(sql.next());
    QCOMPARE(sql.field(0).asInteger(), 0);
    tr.commit();
}

// The error reaches the caller with its negative SQL code, a message naming the procedure, and the
// statement text exactly as built.
void TstZelIBSQL::databaseErrorsPassUnchanged()
{
    TZelIBSQL sql(&m_db->database(), &m_db->transaction());
    try {
        sql.ExecProc(QStringLiteral("NAO_EXISTE"), {1});
        QFAIL("no exception");
    } catch (const db::DatabaseError &e) {
        QVERIFY(e.sqlCode() < 0);
        QVERIFY2(e.message().contains(QStringLiteral("NAO_EXISTE")), qPrintable(e.message()));
        QCOMPARE(e.statement(), QStringLiteral("Execute Procedure NAO_EXISTE\r ('1')"));
    }
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, sql.ExecSQLText(QStringLiteral("select from")));
}

// Row -1 is the only one with a negative ID, since the generator's IDs start above zero, so the
// parameter LIMITE = 0 picks just that row. The query must report that it cannot be modified and
// refuse edit.
void TstZelIBSQL::queryReadsAndRefusesEdits()
{
    m_db->exec(QStringLiteral("insert into REGISTRO values (-1, 'primeiro')"));
    TZelQuery q;
    q.setDatabase(&m_db->database());
    q.setTransaction(&m_db->transaction());
    q.setSelectSql(QStringLiteral("select ID, TEXTO from REGISTRO where ID < :LIMITE order by ID"));
    q.param(QStringLiteral("LIMITE")).setInteger(0);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("primeiro"));
    QVERIFY(!q.canModify());
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError, q.edit());
    q.close();
}

QTEST_GUILESS_MAIN(TstZelIBSQL)
#include "tst_zelibsql.moc"
