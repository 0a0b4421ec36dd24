/*
 * Tests TZelMemoryData, a data set that keeps its rows in memory: defining fields, appending and
 * editing rows, navigation and locate, copying rows from a database-backed DataSet, and above all
 * sorting on one field. Sorting is checked per field type and for stability. It is also checked
 * for where it leaves the cursor, what it tells controls, and whether bookmarks keep pointing at
 * the same rows. RecordingLink, attached through a DataSource, logs the notifications controls
 * receive. clientes builds the common four-field set, and origOrder reads the ORIG column of every
 * row to show the current order.
 */
#include "testdatabase.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/zelmemorydata.h"

#include <QtTest>

using namespace db;

namespace {

/// Records what a data source tells its controls.
class RecordingLink : public DataLink
{
public:
    // One entry per notification, in the order received; tests clear it just before the step they
    // check.
    QStringList events;

protected:
    void activeChanged() override
    {
        events << (isActive() ? QStringLiteral("active") : QStringLiteral("inactive"));
    }
    void dataSetChanged() override { events << QStringLiteral("dataset"); }
    void recordChanged(Field *f) override
    {
        // A change to one field is logged with that field's name; a change to the whole record is
        // logged as record.
        events << (f ? QStringLiteral("field:") + f->fieldName() : QStringLiteral("record"));
    }
    void editingChanged() override
    {
        events << (isEditing() ? QStringLiteral("editing") : QStringLiteral("browsing"));
    }
    void dataSetScrolled(int distance) override { events << QStringLiteral("scroll:%1").arg(distance); }
};

/// ORIG numbers the rows in the order they were appended, so that an order can be read back.
std::unique_ptr<TZelMemoryData> clientes()
{
    // Fields are defined before open(); VALOR is a Float flagged as money.
    auto ds = std::make_unique<TZelMemoryData>();
    ds->setObjectName(QStringLiteral("mdClientes"));
    ds->addField(QStringLiteral("ORIG"), FieldType::Integer);
    ds->addField(QStringLiteral("NOME"), FieldType::String, 30);
    ds->addField(QStringLiteral("DATA"), FieldType::Date);
    ds->addField(QStringLiteral("VALOR"), FieldType::Float).setCurrency(true);
    return ds;
}

QList<int> origOrder(DataSet &ds)
{
    QList<int> seen;
    // Walks from the first row to eof, then returns to the row that was current, if there was one,
    // so the caller keeps its position.
    const Bookmark here = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName(QStringLiteral("ORIG")).asInteger();
    if (here)
        ds.gotoBookmark(here);
    return seen;
}

// Shared by both tests that build a database-backed set; OBS is a text blob.
const char *const kNotas = "create table NOTA (ID integer not null primary key, DATA date, "
                           "NOME varchar(50), VALOR double precision, OBS blob sub_type 1)";

} // namespace

class TstZelMemoryData : public QObject
{
    Q_OBJECT

private slots:
    void sortsEachTypeByItsValue_data();
    void sortsEachTypeByItsValue();
    void sortIsStableOnManyRows_data();
    void sortIsStableOnManyRows();
    void sortMakesFirstRowCurrentAndTellsControls();
    void sortPostsPendingEditFirst();
    void bookmarksSurviveSort();
    void sortOnCalculatedField();
    void editingInMemory();
    void navigationAndLocate();
    void badValueLeavesNoRow();
    void closingDropsRows();
    void copiesRowsOfFirebirdDataSet();
    void dataSetWithSelectDoesNotSortItself();
};

void TstZelMemoryData::sortsEachTypeByItsValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("ascending");  // indices into values
    QTest::addColumn<QList<int>>("descending"); // equal values keep their order in both directions

    const QVariant null;
    // Null sorts first ascending and last descending. The two 9s (indices 3 and 5) keep 3 before 5
    // both ways, and 9 before 10 shows the comparison is numeric, not textual.
    QTest::newRow("integer, not as text")
        << int(FieldType::Integer) << false << QVariantList{100, -3, null, 9, 10, 9}
        << QList<int>{2, 1, 3, 5, 4, 0} << QList<int>{0, 4, 3, 5, 1, 2};
    QTest::newRow("bigint") << int(FieldType::BigInt) << false
                            << QVariantList{qint64(5000000000), qint64(-1), qint64(3)} << QList<int>{1, 2, 0}
                            << QList<int>{0, 2, 1};
    // Compared as plain doubles, 0.3 sorts before 0.30000000000000004.
    QTest::newRow("float by value") << int(FieldType::Float) << false
                                    << QVariantList{2.5, 10.25, -0.5, 0.30000000000000004, 0.3}
                                    << QList<int>{2, 4, 3, 0, 1} << QList<int>{1, 0, 3, 4, 2};
    // As money 0,1 + 0,2 and 0,3 are the same amount: they keep their order.
    QTest::newRow("money as currency")
        << int(FieldType::Float) << true << QVariantList{1234.5, 0.30000000000000004, 99.99, 0.3, null}
        << QList<int>{4, 1, 3, 2, 0} << QList<int>{0, 2, 1, 3, 4};
    QTest::newRow("date chronologically")
        << int(FieldType::Date) << false
        << QVariantList{QDate(2005, 3, 15), QDate(2004, 12, 31), QDate(2005, 1, 2), null, QDate(2005, 3, 15)}
        << QList<int>{3, 1, 2, 0, 4} << QList<int>{0, 4, 2, 1, 3};
    QTest::newRow("timestamp") << int(FieldType::Timestamp) << false
                               << QVariantList{QDateTime(QDate(2005, 3, 15), QTime(10, 0)),
                                               QDateTime(QDate(2005, 3, 15), QTime(9, 30)),
                                               QDateTime(QDate(2005, 3, 14), QTime(23, 59))}
                               << QList<int>{2, 1, 0} << QList<int>{0, 1, 2};
    QTest::newRow("time") << int(FieldType::Time) << false
                          << QVariantList{QTime(9, 5), QTime(10, 0), QTime(8, 59, 59)} << QList<int>{2, 0, 1}
                          << QList<int>{1, 0, 2};
    // Case and accents do not separate names; an accent only orders otherwise equal names (cafe, café).
    QTest::newRow("text in Portuguese") << int(FieldType::String) << false
                                        << QVariantList{QStringLiteral("Zé"),
                                                        QStringLiteral("abel"),
                                                        QStringLiteral("Ágata"),
                                                        QStringLiteral("ana"),
                                                        QStringLiteral("Ana"),
                                                        QStringLiteral("Álvaro"),
                                                        QStringLiteral("Célia"),
                                                        QStringLiteral("café"),
                                                        QStringLiteral("cafe"),
                                                        QStringLiteral("Carla"),
                                                        null,
                                                        QStringLiteral("Çiro"),
                                                        QStringLiteral("ÉRICO"),
                                                        QStringLiteral("eva")}
                                        << QList<int>{10, 1, 2, 5, 3, 4, 8, 7, 9, 6, 11, 12, 13, 0}
                                        << QList<int>{0, 13, 12, 11, 6, 9, 7, 8, 3, 4, 5, 2, 1, 10};
    // Fixed char compares like text: A and a count as equal and keep their order both ways, and b
    // goes last ascending.
    QTest::newRow("fixed char") << int(FieldType::FixedChar) << false
                                << QVariantList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")}
                                << QList<int>{1, 2, 0} << QList<int>{0, 1, 2};
    // false comes before true, and the two trues keep their order.
    QTest::newRow("boolean") << int(FieldType::Boolean) << false << QVariantList{true, false, null, true}
                             << QList<int>{2, 1, 0, 3} << QList<int>{0, 3, 1, 2};
}

void TstZelMemoryData::sortsEachTypeByItsValue()
{
    QFETCH(int, type);
    QFETCH(bool, currency);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, ascending);
    QFETCH(QList<int>, descending);

    TZelMemoryData ds;
    ds.addField(QStringLiteral("ORIG"), FieldType::Integer);
    ds.addField(QStringLiteral("V"), FieldType(type), 20).setCurrency(currency);
    ds.open();
    // appendRecord takes one value per field, in declaration order.
    for (int i = 0; i < values.size(); ++i)
        ds.appendRecord({i, values.at(i)});

    // The field is found by its lower-case name, but sortFieldName reports the declared name.
    ds.sortOnField(QStringLiteral("v"), true);
    QCOMPARE(origOrder(ds), ascending);
    QCOMPARE(ds.sortFieldName(), QStringLiteral("V"));
    QVERIFY(ds.sortAscending());
    ds.sortOnField(QStringLiteral("V"), false);
    QCOMPARE(origOrder(ds), descending);
    QVERIFY(!ds.sortAscending());
    // Sorting again on the same field changes nothing: the order is stable.
    ds.sortOnField(QStringLiteral("V"), false);
    QCOMPARE(origOrder(ds), descending);
}

void TstZelMemoryData::sortIsStableOnManyRows_data()
{
    QTest::addColumn<bool>("ascending");
    QTest::newRow("ascending") << true;
    QTest::newRow("descending") << false;
}

void TstZelMemoryData::sortIsStableOnManyRows()
{
    QFETCH(bool, ascending);
    // Enough rows with few distinct names (differing in case and accents only) for an unstable sort to
    // shuffle equal ones.
    const QStringList spellings{QStringLiteral("José"),  QStringLiteral("jose"), QStringLiteral("JOSE"),
                                QStringLiteral("Ana"),   QStringLiteral("ana"),  QStringLiteral("Ângela"),
                                QStringLiteral("angela")};
    auto ds = clientes();
    ds->open();
    const int rows = 600;
    // i * 7 is a multiple of 7, so the index is (i / 5) % 7. Each spelling fills five consecutive
    // rows before the next: rows 0 to 4 José, 5 to 9 jose, and so on.
    for (int i = 0; i < rows; ++i)
        ds->appendRecord({i, spellings.at((i * 7 + i / 5) % spellings.size())});
    ds->sortOnField(QStringLiteral("NOME"), ascending);
    QCOMPARE(ds->recordCount(), rows);
    // Ranks a name's run in ascending order: names starting with an get 0, jos gets 2, others 1.
    // Lower-casing keeps the Â, so Ângela falls in rank 1, between the two.
    auto group = [](const QString &name) {
        const QString n = name.toLower();
        return n.startsWith(QLatin1String("an")) ? 0 : (n.startsWith(QLatin1String("jos")) ? 2 : 1);
    };
    int lastGroup = -1;
    QString lastName;
    int lastOrig = -1;
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString name = ds->fieldByName(QStringLiteral("NOME")).asString();
        const int orig = ds->fieldByName(QStringLiteral("ORIG")).asInteger();
        // Descending reverses the ranks, so the check is always that the rank never goes down.
        const int g = ascending ? group(name) : 2 - group(name);
        QVERIFY2(g >= lastGroup, qPrintable(name));
        // Names equal but for case keep the order in which they were appended.
        if (g == lastGroup && name.toCaseFolded() == lastName.toCaseFolded())
            QVERIFY2(orig > lastOrig,
                     qPrintable(QStringLiteral("%1 %2 after %3").arg(name).arg(orig).arg(lastOrig)));
        lastGroup = g;
        lastName = name;
        lastOrig = orig;
    }
}

void TstZelMemoryData::sortMakesFirstRowCurrentAndTellsControls()
{
    auto ds = clientes();
    int scrolls = 0;
    ds->afterScroll = [&](DataSet &) { ++scrolls; };
    DataSource source;
    source.setDataSet(ds.get());
    RecordingLink link;
    link.setDataSource(&source);
    ds->open();
    ds->appendRecord({0, QStringLiteral("Bruno")});
    ds->appendRecord({1, QStringLiteral("Ana")});
    ds->appendRecord({2, QStringLiteral("Carlos")});
    // The row appended last is current.
    QCOMPARE(ds->recNo(), 2);
    link.events.clear();
    scrolls = 0;

    // Sorting sends one dataset notification and one afterScroll, and makes the first row current.
    ds->sortOnField(QStringLiteral("NOME"), true);
    QCOMPARE(ds->recNo(), 0);
    QVERIFY(ds->bof());
    QVERIFY(!ds->eof());
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Ana"));
    QCOMPARE(link.events, QStringList{QStringLiteral("dataset")});
    QCOMPARE(scrolls, 1);

    // An unknown field name and a closed set are both refused with ProgrammingError.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds->sortOnField(QStringLiteral("NADA"), true));
    ds->close();
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds->sortOnField(QStringLiteral("NOME"), true));
}

void TstZelMemoryData::sortPostsPendingEditFirst()
{
    auto ds = clientes();
    ds->open();
    ds->appendRecord({0, QStringLiteral("Bruno")});
    ds->appendRecord({1, QStringLiteral("Carlos")});
    // edit() works on the current row, Carlos, the last one appended. sortOnField posts the change
    // first, so Abel sorts ahead of Bruno and stays current.
    ds->edit();
    ds->fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Abel"));
    ds->sortOnField(QStringLiteral("NOME"), true);
    QCOMPARE(ds->state(), DataSetState::Browse);
    QCOMPARE(origOrder(*ds), (QList<int>{1, 0}));
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Abel"));
}

void TstZelMemoryData::bookmarksSurviveSort()
{
    auto ds = clientes();
    ds->open();
    const QStringList names{QStringLiteral("Dora"), QStringLiteral("Bia"), QStringLiteral("Caio"),
                            QStringLiteral("Ana")};
    QList<Bookmark> marks;
    for (int i = 0; i < names.size(); ++i) {
        ds->appendRecord({i, names.at(i)});
        marks << ds->bookmark();
    }
    ds->sortOnField(QStringLiteral("NOME"), true);
    // Ana (3), Bia (1), Caio (2), Dora (0).
    QCOMPARE(origOrder(*ds), (QList<int>{3, 1, 2, 0}));
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(ds->bookmarkValid(marks.at(i)));
        ds->gotoBookmark(marks.at(i));
        QCOMPARE(ds->fieldByName(QStringLiteral("ORIG")).asInteger(), i);
        QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), names.at(i));
    }
    // Ana's bookmark now points at the first row.
    ds->gotoBookmark(marks.at(3));
    QCOMPARE(ds->recNo(), 0);
}

void TstZelMemoryData::sortOnCalculatedField()
{
    auto ds = clientes();
    ds->addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float).setCurrency(true);
    // DOBRO is VALOR added to itself, computed for each row; for example, 30 gives 60.
    ds->onCalcFields = [](DataSet &d) {
        d.fieldByName(QStringLiteral("DOBRO"))
            .setAsCurrency(d.fieldByName(QStringLiteral("VALOR")).asCurrency() +
                           d.fieldByName(QStringLiteral("VALOR")).asCurrency());
    };
    ds->open();
    ds->appendRecord({0, QStringLiteral("a"), QVariant(), 30.0});
    ds->appendRecord({1, QStringLiteral("b"), QVariant(), 10.0});
    ds->appendRecord({2, QStringLiteral("c"), QVariant(), 20.0});
    // The current row is the last one appended, with VALOR 20, so DOBRO shows 40,00.
    QCOMPARE(ds->fieldByName(QStringLiteral("DOBRO")).displayText(), QStringLiteral("40,00"));
    ds->sortOnField(QStringLiteral("DOBRO"), false);
    // The doubled values 60, 20 and 40 sorted descending give ORIG 0, 2, 1, with 60 current.
    QCOMPARE(origOrder(*ds), (QList<int>{0, 2, 1}));
    QCOMPARE(ds->fieldByName(QStringLiteral("DOBRO")).asCurrency(), Currency::fromUnits(60));
}

void TstZelMemoryData::editingInMemory()
{
    auto ds = clientes();
    DataSource source;
    source.setDataSet(ds.get());
    RecordingLink link;
    link.setDataSource(&source);
    // canModify already holds before open.
    QVERIFY(ds->canModify());
    ds->open();
    QVERIFY(link.isActive());
    QVERIFY(ds->isEmpty());
    QVERIFY(ds->bof() && ds->eof());

    ds->append();
    QCOMPARE(ds->state(), DataSetState::Insert);
    QVERIFY(link.isEditing());
    QVERIFY(ds->fieldByName(QStringLiteral("NOME")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("VALOR")).isNull());
    ds->fieldByName(QStringLiteral("ORIG")).setAsInteger(1);
    ds->fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("João D'Ávila"));
    // Text goes in through the regional formats: day/month/year dates and 1.234,56.
    ds->fieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("15/02/2008"));
    ds->fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("1.234,56"));
    QVERIFY(link.events.contains(QStringLiteral("field:NOME")));
    ds->post();
    QCOMPARE(ds->state(), DataSetState::Browse);
    QVERIFY(!link.isEditing());
    QCOMPARE(ds->recordCount(), 1);
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("João D'Ávila"));
    QCOMPARE(ds->fieldByName(QStringLiteral("DATA")).asDate(), QDate(2008, 2, 15));
    QCOMPARE(ds->fieldByName(QStringLiteral("VALOR")).asCurrency(), Currency::fromDouble(1234.56));
    QCOMPARE(ds->fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("1.234,56"));

    ds->appendRecord({2, QStringLiteral("Bia")});
    ds->first();
    // first() followed by insert() places ORIG 0 ahead of ORIG 1.
    ds->insert(); // before the current row
    ds->fieldByName(QStringLiteral("ORIG")).setAsInteger(0);
    ds->post();
    QCOMPARE(origOrder(*ds), (QList<int>{0, 1, 2}));

    // Cancelling an edit restores the row; cancelling an insert leaves no row.
    ds->setRecNo(1);
    ds->edit();
    QCOMPARE(ds->state(), DataSetState::Edit);
    ds->fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("mudado"));
    // oldValue keeps the posted value while the edit is pending.
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).oldValue(), QVariant(QStringLiteral("João D'Ávila")));
    ds->cancel();
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("João D'Ávila"));
    ds->append();
    ds->fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x"));
    ds->cancel();
    QCOMPARE(ds->recordCount(), 3);

    ds->setRecNo(1);
    ds->edit();
    ds->fieldByName(QStringLiteral("NOME")).clear();
    ds->post();
    QVERIFY(ds->fieldByName(QStringLiteral("NOME")).isNull());

    // Deleting the middle row moves to the next; deleting the last one to the new last.
    link.events.clear();
    // Row 1 (ORIG 1) goes and ORIG 2 moves into its place. Removing ORIG 2, now the last row,
    // leaves ORIG 0, and the third remove empties the set.
    ds->remove();
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("ORIG")).asInteger(), 2);
    QVERIFY(link.events.contains(QStringLiteral("dataset")));
    ds->remove();
    QCOMPARE(ds->fieldByName(QStringLiteral("ORIG")).asInteger(), 0);
    ds->remove();
    QVERIFY(ds->isEmpty());
    QVERIFY(ds->eof());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds->remove());

    // A required field is asked for; a read-only memory set refuses the user but not the code filling it.
    ds->fieldByName(QStringLiteral("NOME")).setRequired(true);
    ds->append();
    // The appended row leaves NOME null, so post fails; cancel then drops the row.
    QVERIFY_THROWS_EXCEPTION(ValueError, ds->post());
    ds->cancel();
    ds->setReadOnly(true);
    QVERIFY(!ds->fieldByName(QStringLiteral("NOME")).canModify());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds->append());
    // Read-only does not stop appendRecord, so the set goes from empty to one row.
    ds->appendRecord({5, QStringLiteral("Lia")});
    QCOMPARE(ds->recordCount(), 1);
    QVERIFY(ds->isReadOnly());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds->edit());
}

void TstZelMemoryData::navigationAndLocate()
{
    auto ds = clientes();
    ds->open();
    const QStringList names{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Çécilia")};
    for (int i = 0; i < names.size(); ++i)
        ds->appendRecord({i, names.at(i), QDate(2008, 2, i + 1), 10.5 * (i + 1)});
    ds->first();
    QVERIFY(ds->bof());
    QList<int> seen;
    while (!ds->eof()) {
        seen << ds->fieldByName(QStringLiteral("ORIG")).asInteger();
        ds->next();
    }
    QCOMPARE(seen, (QList<int>{0, 1, 2}));
    // After the loop the cursor is on the last row with eof set, so prior lands on row 1.
    ds->prior();
    QCOMPARE(ds->recNo(), 1);
    // From row 1 only one step back is possible, so moveBy(-5) returns -1 and sets bof.
    QCOMPARE(ds->moveBy(-5), -1);
    QVERIFY(ds->bof());
    ds->last();
    QVERIFY(ds->eof());

    QVERIFY(ds->locate(QStringLiteral("NOME"), QStringLiteral("bru"),
                       LocateOption::CaseInsensitive | LocateOption::PartialKey));
    QCOMPARE(ds->recNo(), 1);
    // Several fields are named with ';' and matched against a list of values: 2008-02-03 and 10.5
    // * 3 = 31.5 pick out the third row.
    QVERIFY(ds->locate(QStringLiteral("DATA;VALOR"), QVariantList{QDate(2008, 2, 3), 31.5}));
    QCOMPARE(ds->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Çécilia"));
    // A failed locate leaves the current row where it was.
    QVERIFY(!ds->locate(QStringLiteral("NOME"), QStringLiteral("Zé")));
    QCOMPARE(ds->recNo(), 2);

    // emptyTable drops the rows but keeps the set open.
    ds->emptyTable();
    QVERIFY(ds->isEmpty());
    QVERIFY(ds->isActive());
}

void TstZelMemoryData::badValueLeavesNoRow()
{
    TZelMemoryData ds;
    ds.addField(QStringLiteral("NOME"), FieldType::String, 5);
    ds.addField(QStringLiteral("N"), FieldType::Integer);
    ds.open();
    ds.appendRecord({QStringLiteral("Açaís"), 1}); // seven bytes in UTF-8, five letters: it fits
    // Nine letters are refused, although they would fit the bytes reserved for five of the widest.
    QVERIFY_THROWS_EXCEPTION(ValueError, ds.appendRecord({QStringLiteral("Joãozinho"), 2}));
    // An integer field refuses the text dez.
    QVERIFY_THROWS_EXCEPTION(ValueError, ds.appendRecord({QStringLiteral("Ana"), QStringLiteral("dez")}));
    // A refused appendRecord leaves the set browsing its one row, with that row current.
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Açaís"));
}

void TstZelMemoryData::closingDropsRows()
{
    TZelMemoryData bare;
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, bare.open()); // no fields, nothing to hold
    bare.addField(QStringLiteral("X"));
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, bare.open()); // a field without a type

    auto ds = clientes();
    ds->open();
    ds->appendRecord({1, QStringLiteral("Ana")});
    // Closing drops the rows but keeps the four field definitions.
    ds->close();
    QCOMPARE(ds->state(), DataSetState::Inactive);
    ds->open();
    QVERIFY(ds->isEmpty());
    QCOMPARE(ds->fieldCount(), 4);
}

void TstZelMemoryData::copiesRowsOfFirebirdDataSet()
{
    TestDatabase fdb;
    fdb.exec(QString::fromLatin1(kNotas));
    fdb.exec({QStringLiteral("insert into NOTA values (1, '2008-02-10', 'Zélia', 10.1, 'obs um')"),
              QStringLiteral("insert into NOTA values (2, '2008-01-05', 'André', 2000, null)"),
              QStringLiteral("insert into NOTA values (3, null, 'abel', 0.25, 'três')")});
    DataSet notas;
    notas.setDatabase(&fdb.database());
    notas.setTransaction(&fdb.transaction());
    notas.setSelectSql(QStringLiteral("select * from NOTA order by ID"));
    DataSource notasSource;
    notasSource.setDataSet(&notas);
    RecordingLink notasLink;
    notasLink.setDataSource(&notasSource);
    notas.open();
    notas.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    notas.fieldByName(QStringLiteral("VALOR")).setCurrency(true);
    // The source is moved to ID 2 and its log is cleared, so anything copyRows did to it would
    // show.
    notas.next();
    notasLink.events.clear();

    TZelMemoryData copy;
    // copyStructure carries over the display label, the table.column origin and the currency flag
    // from the source fields.
    copy.copyStructure(notas);
    QCOMPARE(copy.fieldCount(), 5);
    QCOMPARE(copy.fieldByName(QStringLiteral("NOME")).displayLabel(), QStringLiteral("Nome"));
    QCOMPARE(copy.fieldByName(QStringLiteral("NOME")).origin(), QStringLiteral("NOTA.NOME"));
    QVERIFY(copy.fieldByName(QStringLiteral("VALOR")).isCurrency());
    DataSource copySource;
    copySource.setDataSet(&copy);
    RecordingLink copyLink;
    copyLink.setDataSource(&copySource);
    // copyRows returns the number of rows copied.
    QCOMPARE(copy.copyRows(notas), 3);

    // The source stays where it was and its controls heard nothing.
    QCOMPARE(notas.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    QVERIFY(notasLink.events.isEmpty());
    // The copy starts on its first row, with its link active.
    QCOMPARE(copy.recNo(), 0);
    QVERIFY(copyLink.isActive());
    QCOMPARE(copy.recordCount(), 3);
    QCOMPARE(copy.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Zélia"));
    QCOMPARE(copy.fieldByName(QStringLiteral("OBS")).asString(), QStringLiteral("obs um"));
    // 10.1 shows as money with two decimals: 10,10.
    QCOMPARE(copy.fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("10,10"));

    copy.sortOnField(QStringLiteral("NOME"), true);
    QList<int> ids;
    for (copy.first(); !copy.eof(); copy.next())
        ids << copy.fieldByName(QStringLiteral("ID")).asInteger();
    // abel, André, Zélia: neither case nor accent pushes the lower-case abel after the capitalised
    // names.
    QCOMPARE(ids, (QList<int>{3, 2, 1}));
    copy.sortOnField(QStringLiteral("DATA"), true);
    // Dates ascending: null (ID 3), then 2008-01-05 (ID 2), then 2008-02-10 (ID 1).
    QCOMPARE(copy.fieldByName(QStringLiteral("ID")).asInteger(), 3); // the null date first
    QCOMPARE(copy.fieldByName(QStringLiteral("OBS")).asString(), QStringLiteral("três"));
    copy.last();
    QCOMPARE(copy.fieldByName(QStringLiteral("ID")).asInteger(), 1);

    // Editing the copy touches nothing in the database.
    copy.edit();
    copy.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Outra"));
    copy.post();
    // The current row, ID 1, is renamed and then removed in the copy; the query below must still
    // find it unchanged in NOTA.
    copy.remove();
    Statement st(&fdb.database(), &fdb.transaction());
    st.setSql(QStringLiteral("select count(*) from NOTA where ID = 1 and NOME = 'Zélia'"));
    st.execute();
    QVERIFY(st.next());
    QCOMPARE(st.field(0).asInteger(), 1);
    st.close();
}

void TstZelMemoryData::dataSetWithSelectDoesNotSortItself()
{
    TestDatabase fdb;
    fdb.exec(QString::fromLatin1(kNotas));
    DataSet notas;
    notas.setDatabase(&fdb.database());
    notas.setTransaction(&fdb.transaction());
    notas.setSelectSql(QStringLiteral("select * from NOTA"));
    notas.open();
    // A set reading from a select does not sort itself and refuses sortOnField.
    QVERIFY(!notas.sortsItself());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, notas.sortOnField(QStringLiteral("NOME"), true));
    TZelMemoryData memory;
    QVERIFY(memory.sortsItself());
    // The answer is the same when asked through a DataSet reference.
    DataSet &asBase = memory;
    QVERIFY(asBase.sortsItself());
}

QTEST_GUILESS_MAIN(TstZelMemoryData)
#include "tst_zelmemorydata.moc"
