/*
 * Checks IsDuplicate, ExistsInTable and the insert path of TZelDataSet against TIPOS, a table with
 * one column for each SQL type. initTestCase creates the table once and installs an error hook
 * that collects messages into m_messages. init then rolls back any open transaction, empties the
 * table and starts a fresh one, so every test and data row begins with an empty TIPOS and no
 * messages. Most tests post one stored record through a data set from tipos(), append a second and
 * ask the check about it. A test passes only when the answer is right and no error message was
 * raised.
 */
#include "testdatabase.h"

#include "framework/data/zeldataset.h"
#include "framework/data/zelmessage.h"

#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QTest>

#include <limits>
#include <memory>

using namespace ZelDataSet;

// The duplicate and existence checks with the values users store: extremes of every type, nulls, accents and
// quotes. A check that misses a stored value lets a duplicate in; one that fails to build its statement stops
// the save.
class TstZelDataSetUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void isDuplicateFindsTheStoredValue_data();
    void isDuplicateFindsTheStoredValue();
    void isDuplicateMatchesExactly_data();
    void isDuplicateMatchesExactly();
    void existsInTableFindsTheStoredValue_data();
    void existsInTableFindsTheStoredValue();
    void refusedPostOfTheFirstInsertThenCancel();

private:
    std::unique_ptr<TZelDataSet> tipos();

    std::unique_ptr<TestDatabase> m_db;
    // Messages passed to the error hook since the last init; a check that refuses shows them in
    // its failure, and a passing check must leave the list empty.
    QStringList m_messages;
    // Held for the whole run, so the hook that fills m_messages stays in place from initTestCase
    // on.
    std::unique_ptr<ZelMessage::ErrorHookScope> m_hook;
};

void TstZelDataSetUse::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->database().setDefaultTransaction(&m_db->transaction());
    m_db->exec(QStringLiteral(
        "create table TIPOS (ID INTEGER not null primary key, S SMALLINT, I INTEGER, B BIGINT, "
        "F DOUBLE PRECISION, R FLOAT, N NUMERIC(18,4), V VARCHAR(300), C CHAR(5), D DATE, T TIME, TS "
        "TIMESTAMP)"));
    m_hook = std::make_unique<ZelMessage::ErrorHookScope>([this](const QString &m) { m_messages << m; });
}

void TstZelDataSetUse::init()
{
    m_messages.clear();
    // A test that stopped halfway can leave the transaction open; rolling it back first keeps its
    // rows out of the next test before the table is emptied.
    if (m_db->transaction().isActive())
        m_db->transaction().rollback();
    m_db->exec(QStringLiteral("delete from TIPOS"));
    m_db->transaction().start();
}

// Every test builds its data set here: a select ordered by ID and an insert naming all twelve
// columns. Unique keys and the table name are left for each test to set.
std::unique_ptr<TZelDataSet> TstZelDataSetUse::tipos()
{
    auto ds = std::make_unique<TZelDataSet>();
    ds->setObjectName(QStringLiteral("TIPOS"));
    ds->setDatabase(&m_db->database());
    ds->setTransaction(&m_db->transaction());
    ds->setSelectSql(QStringLiteral("select * from TIPOS order by ID"));
    ds->setInsertSql(
        QStringLiteral("insert into TIPOS (ID, S, I, B, F, R, N, V, C, D, T, TS) values (:ID, :S, "
                       ":I, :B, :F, :R, :N, :V, :C, :D, :T, :TS)"));
    return ds;
}

// Each row names a column and a value at the edge of that column's range or hard to write as a
// literal; integers all come as qint64.
void TstZelDataSetUse::isDuplicateFindsTheStoredValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("smallint min") << "S" << QVariant(qint64(-32768));
    QTest::newRow("integer max") << "I" << QVariant(qint64(2147483647));
    QTest::newRow("integer min") << "I" << QVariant(qint64(-2147483647 - 1));
    QTest::newRow("bigint max") << "B" << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("bigint min") << "B" << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("double max") << "F" << QVariant(std::numeric_limits<double>::max());
    QTest::newRow("double lowest") << "F" << QVariant(std::numeric_limits<double>::lowest());
    QTest::newRow("double tiny") << "F" << QVariant(1e-300);
    QTest::newRow("double sum") << "F" << QVariant(0.1 + 0.2);
    QTest::newRow("double third") << "F" << QVariant(1.0 / 3.0);
    QTest::newRow("double million") << "F" << QVariant(1234567.891);
    QTest::newRow("float") << "R" << QVariant(double(0.1f));
    // NUMERIC values are given as text with a comma for the decimal mark, so the tests hand them
    // to setAsString instead of setValue.
    QTest::newRow("numeric max") << "N" << QVariant(QStringLiteral("99999999999999,9999"));
    QTest::newRow("numeric min") << "N" << QVariant(QStringLiteral("-99999999999999,9999"));
    QTest::newRow("numeric cents") << "N" << QVariant(QStringLiteral("0,0001"));
    QTest::newRow("text with quotes") << "V" << QVariant(QStringLiteral("D'Ávila \"x\" ; -- /* ç"));
    // Three hundred accented characters fill VARCHAR(300) to its last place.
    QTest::newRow("long text") << "V" << QVariant(QString(300, QChar(u'é')));
    // Two characters in a CHAR(5) column, shorter than its width.
    QTest::newRow("char") << "C" << QVariant(QStringLiteral("ab"));
    QTest::newRow("earliest date") << "D" << QVariant(QDate(1, 1, 1));
    QTest::newRow("latest date") << "D" << QVariant(QDate(9999, 12, 31));
    QTest::newRow("time") << "T" << QVariant(QTime(23, 59, 59));
    QTest::newRow("timestamp") << "TS" << QVariant(QDateTime(QDate(2008, 2, 29), QTime(23, 59, 58)));
}

// The check must find nothing on the empty table, and after the post it must find record 1 when
// record 2 gets the stored value typed back as text, the way a user enters it. A SilentAbort means
// the check refused to run; the test then fails with the collected messages.
void TstZelDataSetUse::isDuplicateFindsTheStoredValue()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    auto ds = tipos();
    ds->setUniqueKeys({field});
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(1);
    if (value.typeId() == QMetaType::QString && field == QLatin1String("N"))
        ds->fieldByName(field).setAsString(value.toString());
    else
        ds->fieldByName(field).setValue(value);
    // On failure the message shows the SQL the check built.
    QVERIFY2(!IsDuplicate(*ds), qPrintable(DuplicateSql(*ds)));
    ds->post();
    // The same value typed again for a new record.
    const QString typed = ds->fieldByName(field).asString();
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(2);
    ds->fieldByName(field).setAsString(typed);
    bool duplicate = false;
    try {
        duplicate = IsDuplicate(*ds);
    } catch (const db::SilentAbort &) {
        QFAIL(qPrintable(QStringLiteral("refused: ") + m_messages.join(QLatin1Char('/'))));
    }
    QVERIFY2(duplicate, qPrintable(DuplicateSql(*ds)));
    QVERIFY(m_messages.isEmpty());
    // Record 2 is never posted; cancel drops it before the data set closes.
    ds->cancel();
    ds->close();
}

// A key is one string, and "S;V" joins two fields into one key. The last row shows that a record
// is a duplicate when any one key matches: with keys S and TS;V, stored (S 1, moment, X) and
// record (S 2, moment, X), S differs but TS and V agree, so the answer is true.
void TstZelDataSetUse::isDuplicateMatchesExactly_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<bool>("duplicate");

    const QDateTime moment(QDate(2008, 2, 29), QTime(23, 59, 58, 123));
    const auto one = [](const QString &field, const QVariant &value) { return QVariantMap{{field, value}}; };
    QTest::newRow("timestamp, same millisecond")
        << QStringList{"TS"} << one("TS", moment) << one("TS", moment) << true;
    QTest::newRow("timestamp, a millisecond later")
        << QStringList{"TS"} << one("TS", moment) << one("TS", moment.addMSecs(1)) << false;
    // moment minus its 123 milliseconds is 23:59:58.000; a match cut to the whole second would
    // wrongly find it.
    QTest::newRow("timestamp, the whole second")
        << QStringList{"TS"} << one("TS", moment) << one("TS", moment.addMSecs(-123)) << false;
    QTest::newRow("time, same millisecond")
        << QStringList{"T"} << one("T", QTime(8, 30, 0, 500)) << one("T", QTime(8, 30, 0, 500)) << true;
    QTest::newRow("time, the whole second")
        << QStringList{"T"} << one("T", QTime(8, 30, 0, 500)) << one("T", QTime(8, 30)) << false;
    QTest::newRow("double, every digit")
        << QStringList{"F"} << one("F", 0.1 + 0.2) << one("F", 0.1 + 0.2) << true;
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so it must not match 0.3.
    QTest::newRow("double, the rounded text")
        << QStringList{"F"} << one("F", 0.1 + 0.2) << one("F", 0.3) << false;
    QTest::newRow("quotes in the text") << QStringList{"V"} << one("V", QStringLiteral("D'Ávila \"x\" ''"))
                                        << one("V", "D'Ávila \"x\" ''") << true;
    // The record's doubled quote is different text from the stored single quote, so the two must
    // not match.
    QTest::newRow("quote doubled is another text")
        << QStringList{"V"} << one("V", QStringLiteral("D'Ávila")) << one("V", "D''Ávila") << false;
    // Spaces around the typed text are dropped before the lookup, so "  ANA  " finds the stored
    // "ANA".
    QTest::newRow("text trimmed") << QStringList{"V"} << one("V", QStringLiteral("ANA"))
                                  << one("V", "  ANA  ") << true;
    QTest::newRow("null part matches null")
        << QStringList{"S;V"} << QVariantMap{{"S", QVariant()}, {"V", "X"}}
        << QVariantMap{{"S", QVariant()}, {"V", "X"}} << true;
    QTest::newRow("null part against a value")
        << QStringList{"S;V"} << QVariantMap{{"S", QVariant()}, {"V", "X"}}
        << QVariantMap{{"S", 0}, {"V", "X"}} << false;
    QTest::newRow("blank text is looked for as null")
        << QStringList{"S;V"} << QVariantMap{{"S", 7}, {"V", QVariant()}}
        << QVariantMap{{"S", 7}, {"V", "  "}} << true;
    QTest::newRow("null against a stored text") << QStringList{"S;V"} << QVariantMap{{"S", 7}, {"V", "X"}}
                                                << QVariantMap{{"S", 7}, {"V", QVariant()}} << false;
    QTest::newRow("second key with a timestamp")
        << QStringList{"S", "TS;V"} << QVariantMap{{"S", 1}, {"TS", moment}, {"V", "X"}}
        << QVariantMap{{"S", 2}, {"TS", moment}, {"V", "X"}} << true;
}

// The record's own values are looked for, to the millisecond and to the last digit, and no text can end a
// literal early.
void TstZelDataSetUse::isDuplicateMatchesExactly()
{
    // The loop fills stored as ID 1 and record as ID 2. It posts only before the second append, so
    // the record is still unposted when the check runs. Null values clear the field instead of
    // being set.
    QFETCH(QStringList, keys);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, record);
    auto ds = tipos();
    ds->setTableName(QStringLiteral("TIPOS"));
    ds->setUniqueKeys(keys);
    ds->open();
    int id = 0;
    for (const QVariantMap &values : {stored, record}) {
        if (id > 0)
            ds->post();
        ds->append();
        ds->fieldByName(QStringLiteral("ID")).setAsInteger(++id);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().isNull())
                ds->fieldByName(it.key()).clear();
            else
                ds->fieldByName(it.key()).setValue(it.value());
        }
    }
    // Confirms the checked record is the unposted second one.
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 2);
    QTEST(IsDuplicate(*ds), "duplicate");
    QVERIFY(m_messages.isEmpty());
    ds->cancel();
    ds->close();
}

void TstZelDataSetUse::existsInTableFindsTheStoredValue_data()
{
    // Reuses the same rows, so both checks face the same stored values.
    isDuplicateFindsTheStoredValue_data();
}

// With the row posted as ID 1, ExistsInTable must find the value under the column alone and joined
// with ID as "ID;field".
void TstZelDataSetUse::existsInTableFindsTheStoredValue()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    auto ds = tipos();
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(1);
    if (value.typeId() == QMetaType::QString && field == QLatin1String("N"))
        ds->fieldByName(field).setAsString(value.toString());
    else
        ds->fieldByName(field).setValue(value);
    ds->post();
    QVERIFY(ExistsInTable(*ds, field, QStringLiteral("TIPOS"), field));
    QVERIFY(ExistsInTable(*ds, QStringLiteral("ID;") + field, QStringLiteral("TIPOS"),
                          QStringLiteral("ID;") + field));
    ds->close();
}

// Row 7 goes in directly while the data set selects only IDs above 100, so it opens empty and
// knows nothing of row 7. Posting ID 7 breaks the primary key and throws; the record must stay in
// Insert with the typed V kept. After the key becomes 107 the post succeeds, and the failed
// attempt leaves no extra row: the count is 1, and an append then cancel keeps it at 1 with 107
// current.
void TstZelDataSetUse::refusedPostOfTheFirstInsertThenCancel()
{
    m_db->exec(QStringLiteral("insert into TIPOS (ID) values (7)"));
    auto ds = tipos();
    ds->setSelectSql(QStringLiteral("select * from TIPOS where ID > 100"));
    ds->open();
    QVERIFY(ds->isEmpty());
    ds->append();
    QVERIFY(ds->InsertingIntoEmpty());
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(7);
    ds->fieldByName(QStringLiteral("V")).setAsString(QStringLiteral("digitado"));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, ds->post());
    QCOMPARE(ds->state(), db::DataSetState::Insert);
    QCOMPARE(ds->fieldByName(QStringLiteral("V")).asString(), QStringLiteral("digitado"));
    // The user mends the key: the same insert goes in and the data set holds just that row.
    ds->fieldByName(QStringLiteral("ID")).setAsInteger(107);
    ds->post();
    QVERIFY(!ds->InsertingIntoEmpty());
    QCOMPARE(ds->recordCount(), 1);
    ds->append();
    ds->cancel();
    QCOMPARE(ds->recordCount(), 1);
    QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 107);
    ds->close();
}

QTEST_GUILESS_MAIN(TstZelDataSetUse)
#include "tst_zeldatasetuse.moc"
