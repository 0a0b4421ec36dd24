/*
 * Tests DataSetRowSource, which lets layoutReport read rows from a db::DataSet, against a test
 * database filled with 3000 generated notes. init creates a fresh database for every test. cleanup
 * drops the data set before the database, because the data set holds pointers to that database's
 * connection and transaction. One test compares the report's printed sums with whole-cent sums
 * computed by the database itself, another checks field, calculated-field and money reading row by
 * row, and the last checks that the data set's position and control state are restored once the
 * row source is gone.
 */
#include "reportfixture.h"
#include "testdatabase.h"

#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/regional/formatsettings.h"
#include "platform/regional/numberformat.h"
#include "platform/report/datasetrowsource.h"

#include <QtTest>

#include <map>

using namespace report;

namespace {

// A few thousand notes: amounts with cents, some just under a billion, person types 1, 2 and 3, documents
// spread so that one document's notes are not all adjacent by ID.
const char *const kCreate =
    "create table NOTA (ID integer not null primary key, TIPO smallint, DOC varchar(14), NOME varchar(60), "
    "MES smallint, LEILAO integer, VALOR double precision)";
// For each ID i: TIPO is 1 + i mod 3, so 1, 2 or 3; DOC is 'D' plus the zero-padded i*31 mod 400,
// giving at most 400 documents; MES is 1 to 12; LEILAO is 100 to 106. Cents are mod(i*7919,
// 10000000), plus 99999999900 on every 97th ID, stored in VALOR as cents / 100 in double
// precision.
const char *const kFill =
    "execute block as declare i integer = 1; declare cents bigint; begin "
    "while (i <= 3000) do begin "
    "cents = mod(i * 7919, 10000000) + case when mod(i, 97) = 0 then 99999999900 else 0 end; "
    "insert into NOTA values (:i, 1 + mod(:i, 3), 'D' || lpad(mod(:i * 31, 400), 4, '0'), "
    "'Cliente ' || mod(:i * 31, 400), 1 + mod(:i, 12), 100 + mod(:i, 7), "
    "cast(:cents as double precision) / 100); "
    "i = i + 1; end end";

} // namespace

// QtTest calls init before and cleanup after each private slot, so every test starts from the same
// 3000 rows.
class TstDataSetRowSource : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sumsAgreeWithTheDatabaseToTheCent();
    void readsFieldsCalculatedFieldsAndMoney();
    void leavesTheDataSetWhereItWas();

private:
    // Each call replaces the previous data set. It is not opened here, so a caller can add fields
    // and calculated fields before calling open.
    db::DataSet &open(const QString &sql);
    // Runs the query and maps the first column's text to the second column as a 64-bit integer. If
    // the same key appears twice, the later row's value wins.
    std::map<QString, qint64> centsBy(const QString &sql);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::DataSet> m_ds;
};

void TstDataSetRowSource::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QString::fromLatin1(kCreate));
    m_db->exec(QString::fromLatin1(kFill));
}

void TstDataSetRowSource::cleanup()
{
    m_ds.reset();
    m_db.reset();
}

db::DataSet &TstDataSetRowSource::open(const QString &sql)
{
    m_ds = std::make_unique<db::DataSet>();
    m_ds->setDatabase(&m_db->database());
    m_ds->setTransaction(&m_db->transaction());
    m_ds->setSelectSql(sql);
    return *m_ds;
}

// Sums in cents that the database computes itself, by the first column.
std::map<QString, qint64> TstDataSetRowSource::centsBy(const QString &sql)
{
    std::map<QString, qint64> out;
    db::Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(sql);
    st.execute();
    while (st.next())
        out[st.field(0).asString()] = st.field(1).asInt64();
    st.close();
    return out;
}

void TstDataSetRowSource::sumsAgreeWithTheDatabaseToTheCent()
{
    // Ordering by DOC puts each document's notes next to each other, so the group key changes only
    // at document boundaries and there is exactly one group per distinct DOC.
    db::DataSet &ds = open(QStringLiteral("select * from NOTA order by DOC, ID"));
    ds.open();
    DataSetRowSource rows(ds);
    const ReportLayout layout = layoutReport(reporttest::clientReport(), rows);
    QCOMPARE(layout.rowCount, 3000);
    QVERIFY(layout.pageCount() > 50);

    // Each VALOR is rounded to whole cents before the bigint sum, so the database's total is exact
    // and does not depend on double addition.
    const auto perDocument = centsBy(QStringLiteral(
        "select DOC, sum(cast(round(VALOR * 100, 0) as bigint)) from NOTA group by DOC order by DOC"));
    const auto headers = reporttest::textsOfKind(layout, BandKind::GroupHeader);
    const auto footers = reporttest::textsOfKind(layout, BandKind::GroupFooter);
    // One group header per document holds only because of the ORDER BY in the query above.
    QCOMPARE(size_t(headers.size()), perDocument.size());
    QCOMPARE(footers.size(), headers.size());
    for (int g = 0; g < headers.size(); ++g) {
        // Index 1 of a group header is the DOC field and index 1 of a group footer is its sum, as
        // the fixture adds them.
        const QString doc = headers[g].value(1);
        // Cents times 100 gives the Currency ticks that formatCurrency expects, printed with 2
        // decimals.
        QCOMPARE(footers[g].value(1), regional::formatCurrency(perDocument.at(doc) * 100, 2));
    }

    // The keys are the type numbers as text ("1", "2", "3"); type 3 appears only in the grand
    // total.
    const auto perType = centsBy(
        QStringLiteral("select TIPO, sum(cast(round(VALOR * 100, 0) as bigint)) from NOTA group by TIPO"));
    const auto all =
        centsBy(QStringLiteral("select 'T', sum(cast(round(VALOR * 100, 0) as bigint)) from NOTA"));
    // The summary's texts alternate label and sum, so 1, 3 and 5 are the Física, Jurídica and
    // overall sums.
    const QStringList summary = reporttest::textsOfKind(layout, BandKind::Summary).value(0);
    QCOMPARE(summary.value(1), regional::formatCurrency(perType.at(QStringLiteral("1")) * 100, 2));
    QCOMPARE(summary.value(3), regional::formatCurrency(perType.at(QStringLiteral("2")) * 100, 2));
    QCOMPARE(summary.value(5), regional::formatCurrency(all.at(QStringLiteral("T")) * 100, 2));
    // Large enough that a double would no longer hold every cent of the grand total's digits.
    QVERIFY2(all.at(QStringLiteral("T")) > 3000000000000, qPrintable(summary.value(5)));
}

void TstDataSetRowSource::readsFieldsCalculatedFieldsAndMoney()
{
    // The five fields are added by name before open, and the calculated one after them, so the row
    // source sees six columns with MES_EXTENSO at index 5.
    db::DataSet &ds =
        open(QStringLiteral("select ID, TIPO, DOC, MES, VALOR from NOTA where ID in (97, 98) order by ID"));
    for (const char *name : {"ID", "TIPO", "DOC", "MES", "VALOR"})
        ds.addField(QString::fromLatin1(name));
    ds.addCalculatedField(QStringLiteral("MES_EXTENSO"), db::FieldType::String, 20);
    // Runs for each row to fill MES_EXTENSO from MES; for ID 97, MES is 1 + 97 mod 12 = 2.
    ds.onCalcFields = [](db::DataSet &d) {
        d.fieldByName(QStringLiteral("MES_EXTENSO"))
            .setAsString(regional::longMonthName(d.fieldByName(QStringLiteral("MES")).asInteger()));
    };
    ds.open();

    DataSetRowSource rows(ds);
    QCOMPARE(rows.columnCount(), 6);
    // Column lookup ignores case, and an unknown name gives -1 rather than an error.
    QCOMPARE(rows.columnIndex(QStringLiteral("mes_extenso")), 5);
    QCOMPARE(rows.columnIndex(QStringLiteral("NADA")), -1);
    QVERIFY(rows.next());
    QCOMPARE(rows.value(QStringLiteral("ID")).toInt(), 97);
    QCOMPARE(rows.value(QStringLiteral("MES_EXTENSO")).toString(), regional::longMonthName(2));
    // Not marked as money: the plain value, still summed exactly.
    QCOMPARE(rows.value(QStringLiteral("VALOR")).typeId(), int(QMetaType::Double));
    // kFill's formula for i = 97, a multiple of 97 and so one of the rows with the large addition:
    // 768143 + 99999999900 = 100000768043 cents.
    const qint64 cents97 = (97LL * 7919 % 10000000) + 99999999900;
    QCOMPARE(rows.currency(QStringLiteral("VALOR")), db::Currency::fromTicks(cents97 * 100));

    // Naming VALOR here, in lower case, makes value() return a Currency instead of the plain
    // double.
    rows.setCurrencyFields({QStringLiteral("valor")});
    QCOMPARE(rows.value(QStringLiteral("VALOR")).value<db::Currency>(),
             db::Currency::fromTicks(cents97 * 100));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(QStringLiteral("ID")).toInt(), 98);
    QVERIFY(!rows.next());
    // Once the rows are exhausted, further calls to next keep returning false.
    QVERIFY(!rows.next());

    // Read again from the start, with the detail showing the money as the office reads it.
    ReportDefinition def;
    def.detail.add(Element::field({0, 0, 30, 5}, QStringLiteral("MES_EXTENSO")));
    def.detail.add(Element::field({30, 0, 40, 5}, QStringLiteral("VALOR"))).setAlignment(Qt::AlignRight);
    // The same row source, already at its end, is laid out again, and still gives both rows:
    // layoutReport reads from the first row.
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(layout.rowCount, 2);
    // With no page header or groups defined, the first band on the page is the first detail band.
    QCOMPARE(layout.pages[0].textsOf(layout.pages[0].bands[0]),
             (QStringList{regional::longMonthName(2), regional::formatCurrency(cents97 * 100, 2)}));
}

void TstDataSetRowSource::leavesTheDataSetWhereItWas()
{
    db::DataSet &ds = open(QStringLiteral("select * from NOTA where ID <= 50 order by ID"));
    ds.open();
    // Moving 9 rows from the first row of an ID-ordered set puts the cursor on ID 10.
    ds.moveBy(9);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 10);
    {
        DataSetRowSource rows(ds);
        layoutReport(reporttest::clientReport(), rows);
        // While the row source exists, the data set stays with controls disabled and is left at
        // its end by the layout.
        QVERIFY(ds.controlsDisabled());
        QVERIFY(ds.eof());
    }
    // Destroying the row source re-enables controls and returns the cursor to ID 10, where the
    // caller left it.
    QVERIFY(!ds.controlsDisabled());
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 10);
}

QTEST_MAIN(TstDataSetRowSource)
#include "tst_datasetrowsource.moc"
