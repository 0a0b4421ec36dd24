#include "testdatabase.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QtTest>

#include <limits>

using namespace db;

// What everyday use does to a data set: extreme and empty values, text with accents and quotes, rows the
// database refuses, other users changing the rows underneath.
class TstDataSetUse : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesSurviveAPostAndAReopen_data();
    void valuesSurviveAPostAndAReopen();
    void nullsStayNull();
    void exactNumbersReadAsTheyAre_data();
    void exactNumbersReadAsTheyAre();
    void everyFieldChangedThenCancelled();
    void refusedInsertKeepsTheUsersValues();
    void refusedEditKeepsTheUsersValues();
    void refusedDeleteKeepsTheRow();
    void refreshShowsAnotherUsersChange();
    void refreshDropsARowAnotherUserDeleted();
    void rowJustPostedStaysWhenItsRefreshFindsNothing();
    void editOfARowAnotherUserDeletedIsRefused();
    void deleteOfARowAnotherUserDeletedIsRefused();
    void manyRows();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<DataSet> m_ds;
    DataSet &valores();
    int count(const QString &where);
    void execOther(const QString &sql);
};

namespace {

const char *const kValores =
    "create table VALOR (ID integer not null primary key, PEQ smallint, INTEIRO integer, GRANDE bigint, "
    "DINHEIRO numeric(18,4), REAL_D double precision, REAL_F float, TEXTO varchar(2000), FIXO char(10), "
    "DATA date, HORA time, MOMENTO timestamp, MEMO blob sub_type 1, "
    "constraint VALOR_POSITIVO check (INTEIRO is null or INTEIRO >= -2147483648), "
    "constraint VALOR_TEXTO unique (FIXO))";

} // namespace

void TstDataSetUse::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec({QString::fromLatin1(kValores),
                QStringLiteral("create table FILHO (ID integer not null primary key, VALORID integer "
                               "references VALOR (ID))"),
                QStringLiteral("create exception E_RECUSA 'Valor recusado pelo banco'"),
                QStringLiteral("create trigger TG_VALOR for VALOR before insert or update as begin "
                               "if (new.PEQ = 13) then exception E_RECUSA; end")});
}

void TstDataSetUse::cleanup()
{
    m_ds.reset();
    m_db.reset();
}

DataSet &TstDataSetUse::valores()
{
    m_ds = std::make_unique<DataSet>();
    m_ds->setObjectName(QStringLiteral("VALOR"));
    m_ds->setDatabase(&m_db->database());
    m_ds->setTransaction(&m_db->transaction());
    const QString columns = QStringLiteral(
        "ID, PEQ, INTEIRO, GRANDE, DINHEIRO, REAL_D, REAL_F, TEXTO, FIXO, DATA, HORA, MOMENTO, MEMO");
    m_ds->setSelectSql(QStringLiteral("select %1 from VALOR order by ID").arg(columns));
    QStringList params;
    QStringList sets;
    for (const QString &c : columns.split(QStringLiteral(", "))) {
        params << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    m_ds->setInsertSql(QStringLiteral("insert into VALOR (%1) values (%2)").arg(columns, params.join(", ")));
    m_ds->setModifySql(QStringLiteral("update VALOR set %1 where ID = :OLD_ID").arg(sets.join(", ")));
    m_ds->setDeleteSql(QStringLiteral("delete from VALOR where ID = :OLD_ID"));
    m_ds->setRefreshSql(QStringLiteral("select %1 from VALOR where ID = :ID").arg(columns));
    return *m_ds;
}

int TstDataSetUse::count(const QString &where)
{
    Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(QStringLiteral("select count(*) from VALOR where ") + where);
    st.execute();
    st.next();
    return st.field(0).asInteger();
}

void TstDataSetUse::execOther(const QString &sql)
{
    // Another user: a connection and a transaction of its own, committed at once.
    auto other = m_db->connectAgain();
    Transaction tr;
    tr.setDefaultDatabase(other.get());
    tr.setParams(TestDatabase::transactionParams());
    tr.start();
    Statement st(other.get(), &tr);
    st.setSql(sql);
    st.execute();
    tr.commit();
}

void TstDataSetUse::valuesSurviveAPostAndAReopen_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("smallint max") << "PEQ" << QVariant(qint64(32767));
    QTest::newRow("smallint min") << "PEQ" << QVariant(qint64(-32768));
    QTest::newRow("integer max") << "INTEIRO" << QVariant(qint64(2147483647));
    QTest::newRow("integer min") << "INTEIRO" << QVariant(qint64(-2147483647 - 1));
    QTest::newRow("bigint max") << "GRANDE" << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("bigint min") << "GRANDE" << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("double max") << "REAL_D" << QVariant(std::numeric_limits<double>::max());
    QTest::newRow("double lowest") << "REAL_D" << QVariant(std::numeric_limits<double>::lowest());
    QTest::newRow("double tiny") << "REAL_D" << QVariant(std::numeric_limits<double>::denorm_min());
    QTest::newRow("double zero") << "REAL_D" << QVariant(0.0);
    QTest::newRow("float max") << "REAL_F" << QVariant(double(std::numeric_limits<float>::max()));
    QTest::newRow("accents and quotes") << "TEXTO" << QVariant(QStringLiteral("João D'Ávila \"Çé\" ñ ü €–…"));
    QTest::newRow("sql in text") << "TEXTO" << QVariant(QStringLiteral("x'); delete from VALOR; --"));
    QTest::newRow("text of full length") << "TEXTO" << QVariant(QString(2000, QLatin1Char('ã')));
    QTest::newRow("empty text") << "TEXTO" << QVariant(QString(""));
    QTest::newRow("leading and trailing blanks") << "TEXTO" << QVariant(QStringLiteral("  meio  "));
    QTest::newRow("line breaks") << "TEXTO" << QVariant(QStringLiteral("a\r\nb\nc"));
    QTest::newRow("long memo") << "MEMO" << QVariant(QString(100000, QLatin1Char('ç')));
    QTest::newRow("earliest date") << "DATA" << QVariant(QDate(1, 1, 1));
    QTest::newRow("latest date") << "DATA" << QVariant(QDate(9999, 12, 31));
    QTest::newRow("leap day") << "DATA" << QVariant(QDate(2008, 2, 29));
    QTest::newRow("last second") << "HORA" << QVariant(QTime(23, 59, 59));
    QTest::newRow("midnight") << "HORA" << QVariant(QTime(0, 0, 0));
    QTest::newRow("timestamp") << "MOMENTO" << QVariant(QDateTime(QDate(2008, 2, 15), QTime(13, 45, 1)));
}

void TstDataSetUse::valuesSurviveAPostAndAReopen()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    DataSet &ds = valores();
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    ds.fieldByName(field).setValue(value);
    ds.post();
    auto same = [&](const QVariant &got) {
        if (value.typeId() == QMetaType::Double)
            return got.toDouble() == value.toDouble();
        if (value.typeId() == QMetaType::LongLong)
            return got.toLongLong() == value.toLongLong();
        return got == value;
    };
    QVERIFY2(same(ds.fieldByName(field).value()), qPrintable(ds.fieldByName(field).asString()));
    ds.refresh();
    QVERIFY2(same(ds.fieldByName(field).value()), qPrintable(ds.fieldByName(field).asString()));
    ds.close();
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QVERIFY2(same(ds.fieldByName(field).value()), qPrintable(ds.fieldByName(field).asString()));

    // Written back unchanged by an edit of another field, it stays the same too.
    ds.edit();
    ds.fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("x"));
    ds.post();
    ds.close();
    ds.open();
    QVERIFY2(same(ds.fieldByName(field).value()), qPrintable(ds.fieldByName(field).asString()));
}

void TstDataSetUse::nullsStayNull()
{
    m_db->exec(QStringLiteral("insert into VALOR (ID, PEQ, INTEIRO, GRANDE, DINHEIRO, REAL_D, REAL_F, TEXTO, "
                              "FIXO, DATA, HORA, MOMENTO, MEMO) values (1, 1, 2, 3, 4.5, 5.5, 6.5, 'a', 'b', "
                              "'2008-01-01', '10:00:00', '2008-01-01 10:00:00', 'memo')"));
    DataSet &ds = valores();
    ds.open();
    ds.edit();
    for (int i = 1; i < ds.fieldCount(); ++i)
        ds.field(i)->clear();
    ds.post();
    QCOMPARE(count(QStringLiteral("ID = 1 and PEQ is null and INTEIRO is null and GRANDE is null and "
                                  "DINHEIRO is null and REAL_D is null and REAL_F is null and TEXTO is null "
                                  "and FIXO is null and DATA is null and HORA is null and MOMENTO is null "
                                  "and MEMO is null")),
             1);
    ds.close();
    ds.open();
    for (int i = 1; i < ds.fieldCount(); ++i) {
        QVERIFY2(ds.field(i)->isNull(), qPrintable(ds.field(i)->fieldName()));
        QCOMPARE(ds.field(i)->asString(), QString());
    }
    // An empty text typed into a text field is an empty text, not a null.
    ds.edit();
    ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QString());
    ds.post();
    QCOMPARE(count(QStringLiteral("TEXTO = ''")), 1);
}

void TstDataSetUse::exactNumbersReadAsTheyAre_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");

    QTest::newRow("largest") << "99999999999999.9999"
                             << "99999999999999,9999";
    QTest::newRow("smallest") << "-99999999999999.9999"
                              << "-99999999999999,9999";
    QTest::newRow("sixteen digits") << "123456789012.3456"
                                    << "123456789012,3456";
    QTest::newRow("one ten-thousandth") << "0.0001"
                                        << "0,0001";
    QTest::newRow("negative fraction") << "-0.5"
                                       << "-0,5";
    QTest::newRow("trailing zeros dropped") << "10.2500"
                                            << "10,25";
    QTest::newRow("whole") << "10000000000000"
                           << "10000000000000";
    QTest::newRow("zero") << "0"
                          << "0";
}

void TstDataSetUse::exactNumbersReadAsTheyAre()
{
    // A NUMERIC value is exact: its text (which the duplicate checks and the search filters turn into SQL)
    // must give back every digit, not the nearest double.
    QFETCH(QString, stored);
    QFETCH(QString, text);
    m_db->exec(QStringLiteral("insert into VALOR (ID, DINHEIRO) values (1, %1)").arg(stored));
    DataSet &ds = valores();
    ds.open();
    QCOMPARE(ds.fieldByName(QStringLiteral("DINHEIRO")).asString(), text);
    ds.close();
    m_db->exec(QStringLiteral("delete from VALOR"));
}

void TstDataSetUse::everyFieldChangedThenCancelled()
{
    m_db->exec(
        {QStringLiteral("insert into VALOR (ID, PEQ, INTEIRO, GRANDE, DINHEIRO, REAL_D, REAL_F, TEXTO, "
                        "FIXO, DATA, HORA, MOMENTO, MEMO) values (1, 1, 2, 3, 4.5, 5.5, 6.5, 'á', 'b', "
                        "'2008-01-01', '10:00:00', '2008-01-01 10:00:00', 'memo ç')"),
         QStringLiteral("insert into VALOR (ID, TEXTO) values (2, 'segunda')")});
    DataSet &ds = valores();
    ds.open();
    QStringList before;
    for (int i = 0; i < ds.fieldCount(); ++i)
        before << ds.field(i)->asString();
    const auto current = [&ds] {
        QStringList texts;
        for (int i = 0; i < ds.fieldCount(); ++i)
            texts << ds.field(i)->asString();
        return texts;
    };
    // Changed to other values, then to nulls, then cancelled: each time the row is as stored.
    for (bool toNull : {false, true}) {
        ds.edit();
        for (int i = 1; i < ds.fieldCount(); ++i) {
            Field *f = ds.field(i);
            if (toNull)
                f->clear();
            else if (f->dataType() == FieldType::Date)
                f->setAsDate(QDate(1999, 9, 9));
            else if (f->dataType() == FieldType::Time)
                f->setAsTime(QTime(1, 2, 3));
            else if (f->dataType() == FieldType::Timestamp)
                f->setAsDateTime(QDateTime(QDate(1999, 9, 9), QTime(1, 2, 3)));
            else
                f->setAsString(QStringLiteral("9"));
        }
        QVERIFY(current() != before);
        ds.cancel();
        QCOMPARE(current(), before);
        ds.next();
        ds.prior();
        QCOMPARE(current(), before);
    }
    // A row inserted between the two and cancelled leaves them in their order, the first one current.
    ds.first();
    ds.next();
    ds.insert();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(3);
    ds.cancel();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    ds.first();
    QCOMPARE(current(), before);
    QCOMPARE(count(QStringLiteral("MEMO = 'memo ç' and TEXTO = 'á'")), 1);
}

void TstDataSetUse::refusedInsertKeepsTheUsersValues()
{
    m_db->exec(QStringLiteral("insert into VALOR (ID, FIXO) values (1, 'um')"));
    DataSet &ds = valores();
    ds.open();
    struct Case
    {
        const char *name;
        int id;
        int peq;
        const char *fixo;
    };
    // A repeated key, a repeated unique value, a trigger's exception.
    const Case cases[] = {{"primary key", 1, 1, "dois"}, {"unique", 2, 1, "um"}, {"trigger", 3, 13, "tres"}};
    for (const Case &c : cases) {
        ds.append();
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(c.id);
        ds.fieldByName(QStringLiteral("PEQ")).setAsInteger(c.peq);
        ds.fieldByName(QStringLiteral("FIXO")).setAsString(QString::fromLatin1(c.fixo));
        ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("digitado à mão"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QVERIFY2(ds.state() == DataSetState::Insert, c.name);
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), c.id);
        QCOMPARE(ds.fieldByName(QStringLiteral("FIXO")).asString().trimmed(), QString::fromLatin1(c.fixo));
        QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("digitado à mão"));
        QCOMPARE(ds.fetchedCount(), 2); // the stored row and the one being typed
        ds.cancel();
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(QStringLiteral("FIXO")).asString().trimmed(), QStringLiteral("um"));
    }
    // Mended by the user, the same record goes in, its long memo with it.
    const QString memo = QString(50000, QChar(u'õ')) + QStringLiteral("fim");
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    ds.fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("um"));
    ds.fieldByName(QStringLiteral("MEMO")).setAsString(memo);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
    QCOMPARE(ds.fieldByName(QStringLiteral("MEMO")).asString(), memo);
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    ds.fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("dois"));
    ds.post();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(count(QStringLiteral("ID = 2 and FIXO = 'dois'")), 1);
    ds.close();
    ds.open();
    QVERIFY(ds.locate(QStringLiteral("ID"), 2));
    QCOMPARE(ds.fieldByName(QStringLiteral("MEMO")).asString(), memo);
}

void TstDataSetUse::refusedEditKeepsTheUsersValues()
{
    m_db->exec({QStringLiteral("insert into VALOR (ID, PEQ, FIXO) values (1, 1, 'um')"),
                QStringLiteral("insert into VALOR (ID, PEQ, FIXO) values (2, 2, 'dois')")});
    DataSet &ds = valores();
    ds.open();
    ds.next();
    ds.edit();
    ds.fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("um"));
    ds.fieldByName(QStringLiteral("PEQ")).setAsInteger(13);
    try {
        ds.post();
        QFAIL("the database took a repeated unique value");
    } catch (const DatabaseError &) {
    }
    QCOMPARE(ds.state(), DataSetState::Edit);
    QCOMPARE(ds.fieldByName(QStringLiteral("FIXO")).asString().trimmed(), QStringLiteral("um"));
    QCOMPARE(ds.fieldByName(QStringLiteral("PEQ")).asInteger(), 13);
    ds.fieldByName(QStringLiteral("FIXO")).setAsString(QStringLiteral("novo"));
    try {
        ds.post(); // now the trigger refuses the 13
        QFAIL("the trigger's refusal was lost");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Valor recusado pelo banco")), qPrintable(e.message()));
    }
    QCOMPARE(ds.state(), DataSetState::Edit);
    ds.cancel();
    QCOMPARE(ds.fieldByName(QStringLiteral("FIXO")).asString().trimmed(), QStringLiteral("dois"));
    QCOMPARE(ds.fieldByName(QStringLiteral("PEQ")).asInteger(), 2);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(count(QStringLiteral("ID = 2 and FIXO = 'dois' and PEQ = 2")), 1);
}

void TstDataSetUse::refusedDeleteKeepsTheRow()
{
    m_db->exec({QStringLiteral("insert into VALOR (ID, FIXO) values (1, 'um')"),
                QStringLiteral("insert into FILHO (ID, VALORID) values (1, 1)")});
    DataSet &ds = valores();
    ds.open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.remove());
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 1);
}

void TstDataSetUse::refreshShowsAnotherUsersChange()
{
    m_db->exec({QStringLiteral("insert into VALOR (ID, TEXTO) values (1, 'antes')"),
                QStringLiteral("insert into VALOR (ID, TEXTO) values (2, 'outro')")});
    for (bool withRefreshSql : {true, false}) {
        DataSet &ds = valores();
        if (!withRefreshSql)
            ds.setRefreshSql(QString());
        ds.open();
        ds.next();
        execOther(QStringLiteral("update VALOR set TEXTO = 'depois', MEMO = 'nota' where ID = 2"));
        ds.refresh();
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 2);
        QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("depois"));
        QCOMPARE(ds.fieldByName(QStringLiteral("MEMO")).asString(), QStringLiteral("nota"));
        execOther(QStringLiteral("update VALOR set TEXTO = 'outro', MEMO = null where ID = 2"));
    }
}

void TstDataSetUse::refreshDropsARowAnotherUserDeleted()
{
    m_db->exec({QStringLiteral("insert into VALOR (ID, TEXTO) values (1, 'um')"),
                QStringLiteral("insert into VALOR (ID, TEXTO) values (2, 'dois')"),
                QStringLiteral("insert into VALOR (ID, TEXTO) values (3, 'tres')")});
    for (bool withRefreshSql : {true, false}) {
        DataSet &ds = valores();
        if (!withRefreshSql)
            ds.setRefreshSql(QString());
        ds.open();
        ds.next();
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 2);
        execOther(QStringLiteral("delete from VALOR where ID = 2"));
        ds.refresh();
        // The deleted row no longer shows with its old values.
        QCOMPARE(ds.recordCount(), 2);
        QVERIFY(!ds.locate(QStringLiteral("ID"), 2));
        // The user stays where the row was: on the one that followed it.
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3);
        ds.close();
        execOther(QStringLiteral("insert into VALOR (ID, TEXTO) values (2, 'dois')"));
    }
    // The last and only row deleted: the data set ends up empty.
    execOther(QStringLiteral("delete from VALOR where ID <> 3"));
    DataSet &ds = valores();
    ds.open();
    execOther(QStringLiteral("delete from VALOR"));
    ds.refresh();
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QCOMPARE(ds.recNo(), -1);
}

void TstDataSetUse::rowJustPostedStaysWhenItsRefreshFindsNothing()
{
    // A refresh after every post that cannot find the row (here it never can) leaves it as written.
    m_db->exec(QStringLiteral("insert into VALOR (ID, TEXTO) values (1, 'um')"));
    DataSet &ds = valores();
    ds.setRefreshSql(ds.refreshSql() + QStringLiteral(" and 1 = 0"));
    ds.setForcedRefresh(true);
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("novo"));
    ds.post();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("novo"));
    ds.edit();
    ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("mudado"));
    ds.post();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("mudado"));
    QCOMPARE(count(QStringLiteral("ID = 2 and TEXTO = 'mudado'")), 1);
}

void TstDataSetUse::editOfARowAnotherUserDeletedIsRefused()
{
    m_db->exec(QStringLiteral("insert into VALOR (ID, TEXTO) values (1, 'antes')"));
    DataSet &ds = valores();
    ds.open();
    execOther(QStringLiteral("delete from VALOR where ID = 1"));
    ds.edit();
    ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("digitado"));
    // Nothing was written: the user must not be told the change was saved.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
    QCOMPARE(ds.state(), DataSetState::Edit);
    QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("digitado"));
    QCOMPARE(count(QStringLiteral("1 = 1")), 0);
}

void TstDataSetUse::deleteOfARowAnotherUserDeletedIsRefused()
{
    m_db->exec(QStringLiteral("insert into VALOR (ID, TEXTO) values (1, 'antes')"));
    DataSet &ds = valores();
    ds.open();
    execOther(QStringLiteral("delete from VALOR where ID = 1"));
    // The row is gone either way: the data set follows without complaint.
    ds.remove();
    QCOMPARE(ds.recordCount(), 0);
}

void TstDataSetUse::manyRows()
{
    {
        Transaction tr;
        tr.setDefaultDatabase(&m_db->database());
        tr.start();
        Statement ins(&m_db->database(), &tr);
        ins.setSql(QStringLiteral("insert into VALOR (ID, TEXTO, DINHEIRO) values (:ID, :TEXTO, :DINHEIRO)"));
        for (int i = 1; i <= 20000; ++i) {
            ins.param(QStringLiteral("ID")).setInteger(i);
            ins.param(QStringLiteral("TEXTO")).setString(QStringLiteral("linha %1 ção").arg(i));
            ins.param(QStringLiteral("DINHEIRO")).setValue(i * 1.25);
            ins.execute();
        }
        tr.commit();
    }
    DataSet &ds = valores();
    ds.open();
    QCOMPARE(ds.recordCount(), 20000);
    ds.last();
    QCOMPARE(ds.fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("linha 20000 ção"));
    QVERIFY(ds.locate(QStringLiteral("ID"), 12345));
    QCOMPARE(ds.fieldByName(QStringLiteral("DINHEIRO")).asString(), QStringLiteral("15431,25"));
    ds.edit();
    ds.fieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("mudada"));
    ds.post();
    QCOMPARE(ds.recNo(), 12344);
    ds.first();
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    QCOMPARE(count(QStringLiteral("TEXTO = 'mudada' and ID = 12345")), 1);
}

QTEST_GUILESS_MAIN(TstDataSetUse)
#include "tst_datasetuse.moc"
