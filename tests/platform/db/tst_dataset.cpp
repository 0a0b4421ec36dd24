/*
 * A Qt Test suite that drives a DataSet against a fresh test database and checks both what the
 * data set reports and what the database ends up holding. Qt calls init before each test, and it
 * builds the NOTA table and the GEN_NOTA_ID generator. notas() builds a data set with select,
 * insert, modify, delete and refresh SQL, bound to that database's shared transaction. countRows
 * then checks the stored rows through a separate Statement on the same transaction. RecordingLink
 * attaches through a DataSource and logs each notification the data set sends, so tests can assert
 * on their order.
 */
#include "testdatabase.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QtTest>

using namespace db;

namespace {

/// Records what a data source tells its controls.
class RecordingLink : public DataLink
{
public:
    // One short string per notification, in arrival order; tests clear it before the steps they
    // check and then compare or search it.
    QStringList events;
    // Counts the calls to updateData, which post makes before writing the row.
    int updates = 0;
    // Runs inside updateData, so a test can write a field at the last moment before post stores
    // the row.
    std::function<void()> onUpdate;

protected:
    // Reads isActive at notification time, so opening logs "active" and closing logs "inactive".
    void activeChanged() override
    {
        events << (isActive() ? QStringLiteral("active") : QStringLiteral("inactive"));
    }
    void dataSetChanged() override { events << QStringLiteral("dataset"); }
    // A null field means the whole record changed and is logged as "record"; otherwise the changed
    // field's name is logged.
    void recordChanged(Field *f) override
    {
        events << (f ? QStringLiteral("field:") + f->fieldName() : QStringLiteral("record"));
    }
    // Logs the editing state as it stands after the change, "editing" or "browsing".
    void editingChanged() override
    {
        events << (isEditing() ? QStringLiteral("editing") : QStringLiteral("browsing"));
    }
    void updateData() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    // The distance passed in is logged, so a single next() shows up as "scroll:1".
    void dataSetScrolled(int distance) override { events << QStringLiteral("scroll:%1").arg(distance); }
    // requiredFieldIsRefused looks for "focus:ID" here when post refuses an empty required field.
    void focusControl(Field *f) override { events << QStringLiteral("focus:") + f->fieldName(); }
};

// The NOTA table that init creates; its columns are the ones named in notas()'s insert, modify and
// refresh SQL. OBS is a text blob and USUARIOID is only filled in by the beforePost test.
const char *const kNotas =
    "create table NOTA (ID integer not null primary key, DATA date, NUMERO varchar(8), "
    "NOME varchar(50), VALOR double precision, OBS blob sub_type 1, USUARIOID integer)";

} // namespace

// Each private slot is one test. Qt runs init before each one and cleanup after it, so every test
// starts from an empty NOTA table.
class TstDataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statesThroughInsertEditDelete();
    void oldValuesReachTheWhereClause();
    void cancelInsertIntoEmptyLeavesNoRow();
    void cancelEditRestoresValues();
    void navigationFlags();
    void lazyFetchAndRecordCount();
    void appendBeforeAllRowsAreRead();
    void appendedRowsStayLastThroughDeleteCancelAndLocate();
    void bookmarks();
    void locate_data();
    void locate();
    void generatorOnNewRecordAndOnPost();
    void beforePostCanRefuse();
    void requiredFieldIsRefused();
    void refreshRereadsTheRow();
    void refreshWithoutStatementReopens();
    void calculatedFields();
    void textHooksAndFormats();
    void blobFieldRoundTrip();
    void persistentFieldsAndMissingColumn();
    void disabledControlsHearOnceAtTheEnd();
    void linkSeesStateAndFieldChanges();
    void autoEditThroughDataSource();
    void masterDetail();
    void hardCommitClosesDataSet();
    void nowaitCollisionLosesNothing();
    void readOnlyDataSetRefusesEdits();
    void rowsSpanningManyBlocksSurviveReopen();

private:
    // Owns the test database for one test; cleanup releases it after m_ds.
    std::unique_ptr<TestDatabase> m_db;
    // Holds the data set last built by notas(); replacing it destroys the previous one.
    std::unique_ptr<DataSet> m_ds;
    void makeNotas(int rows);
    DataSet &notas();
    int countRows(const QString &where);
};

// Creates a new database for each test, with the NOTA table and the GEN_NOTA_ID generator the
// generator test sets and reads.
void TstDataSet::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec({QString::fromLatin1(kNotas), QStringLiteral("create generator GEN_NOTA_ID")});
}

void TstDataSet::cleanup()
{
    // The data set goes first because it holds pointers to the database and transaction owned by
    // m_db.
    m_ds.reset();
    m_db.reset();
}

// Inserts rows with IDs 1..rows whose other columns follow from the ID. For i = 7: DATA 7 % 28 + 1
// = 8 gives '2008-02-08', NUMERO '1007', NOME 'Cliente G', VALOR 73.5. Names repeat every 26 rows,
// so with 30 rows 'Cliente C' belongs to IDs 3 and 29. OBS and USUARIOID stay null.
void TstDataSet::makeNotas(int rows)
{
    QStringList sql;
    for (int i = 1; i <= rows; ++i)
        sql << QStringLiteral(
                   "insert into NOTA (ID, DATA, NUMERO, NOME, VALOR) values (%1, '2008-02-%2', '%3', "
                   "'Cliente %4', %5)")
                   .arg(i)
                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(1000 + i)
                   .arg(QChar(u'A' + (i - 1) % 26))
                   .arg(i * 10.5);
    // Calling with zero rows executes nothing.
    if (!sql.isEmpty())
        m_db->exec(sql);
}

// Builds a new data set each call, and the old one is destroyed, so a reference from an earlier
// call must not be used afterwards.
DataSet &TstDataSet::notas()
{
    m_ds = std::make_unique<DataSet>();
    m_ds->setObjectName(QStringLiteral("NOTA"));
    m_ds->setDatabase(&m_db->database());
    m_ds->setTransaction(&m_db->transaction());
    // Ordering by ID gives the row order that the navigation and recNo checks depend on.
    m_ds->setSelectSql(QStringLiteral("select * from NOTA order by ID"));
    m_ds->setInsertSql(
        QStringLiteral("insert into NOTA (ID, DATA, NUMERO, NOME, VALOR, OBS, USUARIOID) values "
                       "(:ID, :DATA, :NUMERO, :NOME, :VALOR, :OBS, :USUARIOID)"));
    // The where clause uses :OLD_ID, the key as it was read, so an edit that changes ID itself
    // still updates the row it came from.
    m_ds->setModifySql(
        QStringLiteral("update NOTA set ID = :ID, DATA = :DATA, NUMERO = :NUMERO, NOME = :NOME, "
                       "VALOR = :VALOR, OBS = :OBS, USUARIOID = :USUARIOID where ID = :OLD_ID"));
    m_ds->setDeleteSql(QStringLiteral("delete from NOTA where ID = :OLD_ID"));
    // Re-reads one row by the current :ID; refreshWithoutStatementReopens clears this to take the
    // other path.
    m_ds->setRefreshSql(
        QStringLiteral("select ID, DATA, NUMERO, NOME, VALOR, OBS, USUARIOID from NOTA where ID = :ID"));
    return *m_ds;
}

// Counts the matching NOTA rows on the same transaction the data sets use, so it sees their posted
// but uncommitted writes. The where text is pasted into the SQL as it is.
int TstDataSet::countRows(const QString &where)
{
    Statement st(&m_db->database(), &m_db->transaction());
    st.setSql(QStringLiteral("select count(*) from NOTA where ") + where);
    st.execute();
    // count(*) returns a single row; next() moves onto it before field 0 is read.
    st.next();
    return st.field(0).asInteger();
}

void TstDataSet::statesThroughInsertEditDelete()
{
    makeNotas(3);
    DataSet &ds = notas();
    QCOMPARE(ds.state(), DataSetState::Inactive);
    ds.open();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 3);

    ds.append();
    QCOMPARE(ds.state(), DataSetState::Insert);
    // The text setters take day/month/year dates and a decimal comma with dot grouping; the
    // countRows check below shows they are stored as 2008-02-15 and 1234.56.
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(10);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("João D'Ávila"));
    ds.fieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("15/02/2008"));
    ds.fieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("1.234,56"));
    ds.post();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 4);
    // recNo is zero-based: the appended row is the fourth of 4, so 3.
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(countRows(QStringLiteral(
                 "ID = 10 and NOME = 'João D''Ávila' and DATA = '2008-02-15' and VALOR = 1234.56")),
             1);

    ds.edit();
    QCOMPARE(ds.state(), DataSetState::Edit);
    ds.fieldByName(QStringLiteral("NUMERO")).setAsString(QStringLiteral("77"));
    ds.post();
    QCOMPARE(countRows(QStringLiteral("ID = 10 and NUMERO = '77'")), 1);

    // Removes the current row (ID 10, the last one), so the cursor falls back to the new last row,
    // ID 3.
    ds.remove();
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(countRows(QStringLiteral("ID = 10")), 0);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3); // moved to the last remaining row

    ds.close();
    QCOMPARE(ds.state(), DataSetState::Inactive);
    // A closed data set refuses to start an insert.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds.append());
}

void TstDataSet::oldValuesReachTheWhereClause()
{
    makeNotas(2);
    DataSet &ds = notas();
    ds.open();
    ds.edit();
    // The key changes while the old value stays available. Post binds 1 to :OLD_ID and 20 to :ID,
    // so row 1 becomes row 20 and row 2 is left alone.
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(20); // the key itself changes
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).oldValue(), QVariant(1));
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).newValue(), QVariant(20));
    ds.post();
    QCOMPARE(countRows(QStringLiteral("ID = 1")), 0);
    QCOMPARE(countRows(QStringLiteral("ID = 20")), 1);
    QCOMPARE(countRows(QStringLiteral("ID = 2")), 1);
}

void TstDataSet::cancelInsertIntoEmptyLeavesNoRow()
{
    DataSet &ds = notas();
    ds.open();
    QVERIFY(ds.isEmpty());
    // Cancelling the only row on an empty set returns it to no current row: recNo -1, eof, and
    // null fields.
    ds.append();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x"));
    ds.cancel();
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QVERIFY(ds.fieldByName(QStringLiteral("NOME")).isNull());
    QCOMPARE(ds.recNo(), -1);

    // Rows written after open are not seen until the data set is reopened.
    makeNotas(2);
    ds.close();
    ds.open();
    ds.next();
    // insert() adds the row at the cursor (ID 2), so the count goes to 3. Cancelling takes it away
    // and leaves ID 2 current.
    ds.insert();
    QCOMPARE(ds.recordCount(), 3);
    ds.cancel();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 2);
}

void TstDataSet::cancelEditRestoresValues()
{
    makeNotas(1);
    DataSet &ds = notas();
    ds.open();
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("mudado"));
    // The held row goes back to its read value, and nothing reaches the database.
    ds.cancel();
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente A"));
    QCOMPARE(countRows(QStringLiteral("NOME = 'mudado'")), 0);
}

void TstDataSet::navigationFlags()
{
    makeNotas(3);
    DataSet &ds = notas();
    ds.open();
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QList<int> seen;
    // eof becomes true only after next() fails on the last row, so the loop still reads ID 3.
    while (!ds.eof()) {
        seen << ds.fieldByName(QStringLiteral("ID")).asInteger();
        ds.next();
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3}));
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3); // stays on the last row
    ds.prior();
    QVERIFY(!ds.eof());
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    ds.first();
    QVERIFY(ds.bof());
    // prior() on the first row leaves bof set and stays on ID 1.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    ds.last();
    QVERIFY(ds.eof());
    // From index 2, only two rows lie behind, so moveBy returns the distance it actually moved,
    // -2, and stops at bof.
    QCOMPARE(ds.moveBy(-5), -2);
    QVERIFY(ds.bof());

    // Given the test object as its parent, so it is not held in m_ds.
    DataSet &empty = *new DataSet(this);
    empty.setDatabase(&m_db->database());
    empty.setTransaction(&m_db->transaction());
    empty.setSelectSql(QStringLiteral("select * from NOTA where ID < 0"));
    empty.open();
    // An empty result is bof and eof at once. Its fields read as null, and as an empty string for
    // text.
    QVERIFY(empty.bof() && empty.eof());
    QVERIFY(empty.fieldByName(QStringLiteral("ID")).isNull());
    QCOMPARE(empty.fieldByName(QStringLiteral("NOME")).asString(), QString());
}

void TstDataSet::lazyFetchAndRecordCount()
{
    makeNotas(120);
    DataSet &ds = notas();
    ds.open();
    // Opening reads only the first row; later rows are read as the cursor reaches them.
    QCOMPARE(ds.fetchedCount(), 1);
    ds.moveBy(9);
    // Moving 9 forward from row 0 reaches index 9, so 10 rows are held.
    QCOMPARE(ds.fetchedCount(), 10);
    // recordCount gives all 120 while the cursor stays at index 9.
    QCOMPARE(ds.recordCount(), 120);
    QCOMPARE(ds.recNo(), 9);
    // Index 119 is the 120th row, ID 120.
    ds.setRecNo(119);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 120);
}

namespace {

/// The IDs of the rows held, in their order.
QList<int> heldIds(DataSet &ds)
{
    // Visits only rows already held, because fetchedCount is the bound, so calling this reads
    // nothing more from the select.
    QList<int> ids;
    for (int row = 0; row < ds.fetchedCount(); ++row) {
        // Makes row current just for this iteration. calculatedFields relies on the previous
        // current row being back once the scope ends.
        DataSet::RowScope scope(ds, row);
        ids << ds.fieldByName(QStringLiteral("ID")).asInteger();
    }
    return ids;
}

// Both ends are included, e.g. idRange(1, 3) is {1, 2, 3}; from > to gives an empty list.
QList<int> idRange(int from, int to)
{
    QList<int> ids;
    for (int id = from; id <= to; ++id)
        ids << id;
    return ids;
}

} // namespace

void TstDataSet::appendBeforeAllRowsAreRead()
{
    makeNotas(50);
    DataSet &ds = notas();
    ds.open();
    ds.moveBy(4);
    // moveBy(4) from row 0 reaches index 4, so 5 rows are held.
    QCOMPARE(ds.fetchedCount(), 5);

    // An append reads nothing more: the new row comes after the rows read so far and is current.
    ds.append();
    // The new row becomes the sixth held row, at index 5, and the select is still not finished.
    QCOMPARE(ds.fetchedCount(), 6);
    QVERIFY(!ds.allFetched());
    QCOMPARE(ds.appendedCount(), 1);
    QCOMPARE(ds.recNo(), 5);
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(900);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Novo"));
    ds.post();
    QCOMPARE(countRows(QStringLiteral("ID = 900")), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 900);

    // Going on from the new row: it is the last row, nothing is read.
    ds.next();
    QVERIFY(ds.eof());
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 900);
    QCOMPARE(ds.fetchedCount(), 6);

    // Going on from a row read: the next rows read come in before the new one, which stays current by name.
    ds.setRecNo(4);
    // Index 4 is a row read from the select, ID 5.
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 5);
    ds.moveBy(3);
    // Moving 3 on reads IDs 6..8, which are held before the appended row 900.
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 8);
    QCOMPARE(heldIds(ds), idRange(1, 8) << 900);

    // A second append goes after the first; the select, read through, leaves them both last, in their order.
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(901);
    ds.post();
    QCOMPARE(ds.appendedCount(), 2);
    const Bookmark second = ds.bookmark();
    // 50 selected rows plus the two appended ones. Reading the rest puts IDs 9..50 before 900 and
    // 901.
    QCOMPARE(ds.recordCount(), 52);
    // The select may hand the rows written meanwhile over again (read in key order): they are not held twice.
    QCOMPARE(heldIds(ds), idRange(1, 50) << 900 << 901);
    ds.gotoBookmark(second);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 901);
    ds.last();
    // Of 52 rows the last has index 51, and it is the second appended row.
    QCOMPARE(ds.recNo(), 51);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 901);
}

void TstDataSet::appendedRowsStayLastThroughDeleteCancelAndLocate()
{
    makeNotas(40);
    DataSet &ds = notas();
    ds.open();
    ds.moveBy(2);
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(700);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Anexada"));
    ds.post();
    // Three rows were held when 700 was appended after them.
    QCOMPARE(heldIds(ds), QList<int>({1, 2, 3, 700}));

    // A cancelled append leaves the rows as they were, the current row in range.
    ds.append();
    // The pending append counts as appended until cancel takes it away.
    QCOMPARE(ds.appendedCount(), 2);
    ds.cancel();
    QCOMPARE(ds.appendedCount(), 1);
    QCOMPARE(heldIds(ds), QList<int>({1, 2, 3, 700}));
    QVERIFY(ds.recNo() >= 0 && ds.recNo() < ds.fetchedCount());

    // Deleting the last row read puts the next row read in its place, not the appended row.
    ds.setRecNo(2);
    ds.remove();
    // The select's next row, ID 4, is read to take the deleted row's place.
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 4);
    QCOMPARE(heldIds(ds), QList<int>({1, 2, 4, 700}));
    QCOMPARE(countRows(QStringLiteral("ID = 3")), 0);

    // A locate past the rows read reads on, in order, and still finds the appended row afterwards.
    QVERIFY(ds.locate(QStringLiteral("ID"), 20));
    // IDs 5..20 are read in order and held before 700; ID 3 is gone.
    QCOMPARE(heldIds(ds), (QList<int>{1, 2} << idRange(4, 20) << 700));
    QVERIFY(ds.locate(QStringLiteral("NOME"), QStringLiteral("Anexada")));
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 700);

    // Deleting the appended row leaves no appended row; the last row read is current.
    ds.remove();
    QCOMPARE(ds.appendedCount(), 0);
    QCOMPARE(countRows(QStringLiteral("ID = 700")), 0);
    // The 40 rows made, minus the deleted ID 3; 700 no longer counts.
    QCOMPARE(ds.recordCount(), 39);
    QCOMPARE(heldIds(ds), (QList<int>{1, 2} << idRange(4, 40)));
}

void TstDataSet::bookmarks()
{
    makeNotas(5);
    DataSet &ds = notas();
    ds.open();
    ds.moveBy(2);
    // Taken on the third row, ID 3.
    const Bookmark third = ds.bookmark();
    ds.last();
    ds.gotoBookmark(third);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    ds.first();
    ds.remove();
    // Removing a different row (ID 1) leaves this bookmark usable.
    QVERIFY(ds.bookmarkValid(third)); // other rows keep their bookmarks
    ds.gotoBookmark(third);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    ds.remove();
    // Once its own row is deleted, the bookmark is invalid, and going to it throws.
    QVERIFY(!ds.bookmarkValid(third));
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds.gotoBookmark(third));
}

void TstDataSet::locate_data()
{
    // Several fields are joined with ';' and their values given as a QVariantList.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    // Held as an int so the column can carry a LocateOptions value.
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expectedId"); // 0: not found
    QTest::newRow("integer") << "ID" << QVariant(7) << 0 << 7;
    QTest::newRow("text exact") << "NOME" << QVariant("Cliente C") << 0 << 3;
    QTest::newRow("case differs") << "NOME" << QVariant("cliente c") << 0 << 0;
    QTest::newRow("case-insensitive")
        << "NOME" << QVariant("cliente c") << int(LocateOption::CaseInsensitive) << 3;
    // The first row starting with "Clien" is ID 1, since every NOME begins "Cliente".
    QTest::newRow("partial") << "NOME" << QVariant("Clien") << int(LocateOption::PartialKey) << 1;
    // NUMERO is 1000 + ID, so the first one starting with "101" is '1010', ID 10.
    QTest::newRow("partial number") << "NUMERO" << QVariant("101") << int(LocateOption::PartialKey) << 10;
    QTest::newRow("two fields") << "NOME;NUMERO" << QVariant(QVariantList{"Cliente B", "1002"}) << 0 << 2;
    QTest::newRow("two fields mismatch")
        << "NOME;NUMERO" << QVariant(QVariantList{"Cliente B", "1003"}) << 0 << 0;
    // VALOR is ID * 10.5, so 73.5 is ID 7.
    QTest::newRow("double") << "VALOR" << QVariant(73.5) << 0 << 7;
    // DATA's day is ID % 28 + 1, so day 6 is ID 5.
    QTest::newRow("date") << "DATA" << QVariant(QDate(2008, 2, 6)) << 0 << 5;
    // makeNotas never sets OBS, so the first row, ID 1, already matches a null value.
    QTest::newRow("null") << "OBS" << QVariant() << 0 << 1;
}

void TstDataSet::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(int, options);
    QFETCH(int, expectedId);
    makeNotas(30);
    DataSet &ds = notas();
    ds.open();
    // The search starts with the cursor on ID 13, which is where a failed locate must leave it.
    ds.moveBy(12);
    int scrolls = 0;
    ds.afterScroll = [&](DataSet &) { ++scrolls; };
    const bool found = ds.locate(fields, values, LocateOptions(options));
    QCOMPARE(found, expectedId != 0);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), expectedId ? expectedId : 13);
    // afterScroll runs once when locate moves the cursor, and not when the cursor stays put.
    QCOMPARE(scrolls, expectedId && expectedId != 13 ? 1 : 0);
}

void TstDataSet::generatorOnNewRecordAndOnPost()
{
    // The next value drawn from the generator is 42.
    m_db->exec(QStringLiteral("set generator GEN_NOTA_ID to 41"));
    DataSet &ds = notas();
    ds.setGeneratorField(
        {QStringLiteral("ID"), QStringLiteral("GEN_NOTA_ID"), 1, GeneratorField::ApplyOn::NewRecord});
    ds.open();
    ds.append();
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 42);
    ds.post();
    ds.setGeneratorField(
        {QStringLiteral("ID"), QStringLiteral("GEN_NOTA_ID"), 1, GeneratorField::ApplyOn::Post});
    ds.append();
    // With Post, ID stays null while the row is edited and is drawn only when it is posted.
    QVERIFY(ds.fieldByName(QStringLiteral("ID")).isNull());
    ds.post();
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 43);
    QCOMPARE(countRows(QStringLiteral("ID in (42, 43)")), 2);
}

void TstDataSet::beforePostCanRefuse()
{
    makeNotas(1);
    DataSet &ds = notas();
    bool refuse = true;
    int afterPosts = 0;
    // Writes USUARIOID first, then may throw SilentAbort to refuse the post; the second post shows
    // that value reaches the row.
    ds.beforePost = [&](DataSet &d) {
        d.fieldByName(QStringLiteral("USUARIOID")).setAsInteger(5); // stamped by the module before the check
        if (refuse)
            throw SilentAbort();
    };
    ds.afterPost = [&](DataSet &) { ++afterPosts; };
    ds.open();
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("novo"));
    // The refusal passes out of post; the row stays in Edit with its typed value, afterPost is not
    // called, and nothing is written.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ds.post());
    QCOMPARE(ds.state(), DataSetState::Edit); // the edit survives the refusal
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("novo"));
    QCOMPARE(afterPosts, 0);
    QCOMPARE(countRows(QStringLiteral("NOME = 'novo'")), 0);
    refuse = false;
    ds.post();
    QCOMPARE(afterPosts, 1);
    QCOMPARE(countRows(QStringLiteral("NOME = 'novo' and USUARIOID = 5")), 1);
}

void TstDataSet::requiredFieldIsRefused()
{
    DataSet &ds = notas();
    // Declaring fields makes only ID and NOME exist. ID is required, and its display label is what
    // the refusal message names.
    ds.addField(QStringLiteral("ID")).setRequired(true);
    ds.fieldByName(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("Código"));
    ds.addField(QStringLiteral("NOME"));
    RecordingLink link;
    DataSource src;
    src.setDataSet(&ds);
    link.setDataSource(&src);
    ds.open();
    ds.append();
    try {
        // The appended row leaves ID empty, so post must throw ValueError before writing.
        ds.post();
        QFAIL("post without the required field");
    } catch (const ValueError &e) {
        QCOMPARE(e.message(), QStringLiteral("O campo \"Código\" deve ser preenchido."));
    }
    // Besides throwing, post asks the controls to focus the field that is missing.
    QVERIFY(link.events.contains(QStringLiteral("focus:ID")));
    QCOMPARE(ds.state(), DataSetState::Insert);
}

void TstDataSet::refreshRereadsTheRow()
{
    makeNotas(2);
    DataSet &ds = notas();
    ds.open();
    ds.next();
    // Written behind the data set's back, so the held row still shows the old name until refresh.
    m_db->exec(QStringLiteral("update NOTA set NOME = 'Por fora' where ID = 2"));
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente B"));
    // Re-reads the current row through the refresh SQL and keeps the cursor on index 1.
    ds.refresh();
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Por fora"));
    QCOMPARE(ds.recNo(), 1);
    ds.first();
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente A"));
}

void TstDataSet::refreshWithoutStatementReopens()
{
    makeNotas(3);
    DataSet &ds = notas();
    // With no refresh SQL, refresh reopens the select and returns to the row with the same key.
    ds.setRefreshSql(QString());
    ds.open();
    ds.moveBy(2);
    // ID 0 sorts before every other row, so after the reopen ID 3 is no longer at the same index;
    // the cursor follows the key, not the position.
    m_db->exec({QStringLiteral("insert into NOTA (ID, NOME) values (0, 'Primeiro')"),
                QStringLiteral("update NOTA set NOME = 'Outro' where ID = 3")});
    ds.refresh();
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), 3); // back on the same key
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Outro"));
}

void TstDataSet::calculatedFields()
{
    makeNotas(3);
    DataSet &ds = notas();
    for (const char *name : {"ID", "NOME", "VALOR", "NUMERO", "DATA", "OBS", "USUARIOID"})
        ds.addField(QString::fromLatin1(name));
    // Calculated fields are not columns: they are filled by onCalcFields, and the database never
    // sees them.
    ds.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Float).setCurrency(true);
    ds.addCalculatedField(QStringLiteral("ROTULO"), FieldType::String, 20);
    int calls = 0;
    // Runs once for each row read, so fetchAll over 3 rows makes 3 calls.
    ds.onCalcFields = [&](DataSet &d) {
        ++calls;
        d.fieldByName(QStringLiteral("DOBRO"))
            .setAsDouble(d.fieldByName(QStringLiteral("VALOR")).asDouble() * 2);
        d.fieldByName(QStringLiteral("ROTULO"))
            .setAsString(QStringLiteral("Nº ") + d.fieldByName(QStringLiteral("ID")).asString());
    };
    ds.open();
    ds.fetchAll();
    QCOMPARE(calls, 3);
    ds.last();
    // The last row is ID 3 with VALOR 31.5, doubled to 63; as currency it displays with a decimal
    // comma and two places.
    QCOMPARE(ds.fieldByName(QStringLiteral("DOBRO")).asDouble(), 63.0);
    QCOMPARE(ds.fieldByName(QStringLiteral("DOBRO")).displayText(), QStringLiteral("63,00"));
    {
        // Reads row 0's label without moving the cursor; the edit below then changes the last row,
        // ID 3.
        DataSet::RowScope row(ds, 0);
        QCOMPARE(ds.fieldByName(QStringLiteral("ROTULO")).asString(), QStringLiteral("Nº 1"));
    }
    ds.edit();
    ds.fieldByName(QStringLiteral("VALOR")).setAsDouble(100);
    // Changing VALOR while editing runs onCalcFields again: 100 * 2.
    QCOMPARE(ds.fieldByName(QStringLiteral("DOBRO")).asDouble(), 200.0); // recalculated while editing
    // Outside onCalcFields, a calculated field refuses writes.
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds.fieldByName(QStringLiteral("DOBRO")).setAsDouble(1));
    ds.post();
    QCOMPARE(countRows(QStringLiteral("ID = 3 and VALOR = 100")), 1);
}

void TstDataSet::textHooksAndFormats()
{
    makeNotas(1);
    DataSet &ds = notas();
    ds.open();
    Field &valor = ds.fieldByName(QStringLiteral("VALOR"));
    Field &data = ds.fieldByName(QStringLiteral("DATA"));
    Field &numero = ds.fieldByName(QStringLiteral("NUMERO"));
    // Row 1's VALOR is 10.5; without a display format it shows with a decimal comma.
    QCOMPARE(valor.asString(), QStringLiteral("10,5"));
    valor.setDisplayFormat(QStringLiteral("#,##0.00"));
    ds.edit();
    valor.setAsDouble(1234567.891);
    // "#,##0.00" groups thousands with dots and rounds to two places: 1234567.891 becomes
    // 1.234.567,89.
    QCOMPARE(valor.displayText(), QStringLiteral("1.234.567,89"));
    valor.setDisplayFormat(QString());
    valor.setCurrency(true);
    QCOMPARE(valor.displayText(), QStringLiteral("1.234.567,89"));
    // The edit text keeps the two places but drops the grouping, so it can be typed back in.
    QCOMPARE(valor.editText(), QStringLiteral("1234567,89"));
    data.setDisplayFormat(QStringLiteral("dd 'de' mmmm 'de' yyyy"));
    // Row 1's DATA is 2008-02-02; the format spells out the month name.
    QCOMPARE(data.displayText(), QStringLiteral("02 de Fevereiro de 2008"));
    QCOMPARE(data.editText(), QStringLiteral("02/02/2008"));

    // display tells the hook whether the display text or the edit text is wanted.
    numero.onGetText = [](Field &f, QString &text, bool display) {
        text = display ? QStringLiteral("<%1>").arg(f.asString()) : f.asString();
    };
    // setEditText goes through this hook: " 7 " is trimmed to "7" and padded to "0007".
    numero.onSetText = [](Field &f, const QString &text) {
        f.setAsString(text.trimmed().rightJustified(4, u'0'));
    };
    QCOMPARE(numero.displayText(), QStringLiteral("<1001>"));
    numero.setEditText(QStringLiteral(" 7 "));
    QCOMPARE(numero.asString(), QStringLiteral("0007"));

    // Which characters are accepted depends on the type: the float takes a comma, the integer only
    // digits, the string anything until setValidChars limits it.
    QVERIFY(valor.isValidChar(QLatin1Char(',')));
    QVERIFY(!valor.isValidChar(QLatin1Char('a')));
    QVERIFY(ds.fieldByName(QStringLiteral("ID")).isValidChar(QLatin1Char('7')));
    QVERIFY(!ds.fieldByName(QStringLiteral("ID")).isValidChar(QLatin1Char(',')));
    QVERIFY(numero.isValidChar(QLatin1Char('x')));
    numero.setValidChars(QStringLiteral("0123456789"));
    QVERIFY(!numero.isValidChar(QLatin1Char('x')));

    QVERIFY_THROWS_EXCEPTION(ValueError,
                             ds.fieldByName(QStringLiteral("ID")).setAsString(QStringLiteral("12a")));
    // There is no 31 February, so this date is refused.
    QVERIFY_THROWS_EXCEPTION(ValueError, data.setAsString(QStringLiteral("31/02/2008")));
    // Nine characters do not fit NUMERO's varchar(8).
    QVERIFY_THROWS_EXCEPTION(ValueError, numero.setAsString(QStringLiteral("123456789")));
    QVERIFY_THROWS_EXCEPTION(
        ValueError, ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("€ ok, ☃ não")));
    // The refused write leaves the held value as it was. The next string, also with non-ASCII
    // characters, is accepted and stored.
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente A")); // unchanged
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("€ ação"));
    ds.post();
    QCOMPARE(countRows(QStringLiteral("NOME = '€ ação'")), 1);
}

void TstDataSet::blobFieldRoundTrip()
{
    makeNotas(2);
    // 18 characters repeated 5000 times, 90000 in all.
    const QString memo = QStringLiteral("Observação longa\r\n").repeated(5000);
    DataSet &ds = notas();
    ds.open();
    ds.edit();
    ds.fieldByName(QStringLiteral("OBS")).setAsString(memo);
    ds.post();
    // Row 2 is edited without touching OBS; after the reopen its OBS must still be null.
    ds.next();
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("sem memo"));
    ds.post();
    ds.close();
    ds.open();
    QCOMPARE(ds.fieldByName(QStringLiteral("OBS")).asString(), memo);
    // A text blob shows "(Memo)" instead of its content.
    QCOMPARE(ds.fieldByName(QStringLiteral("OBS")).displayText(), QStringLiteral("(Memo)"));
    // An untouched blob passes through a modify by its id and survives.
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("outro"));
    // The modify SQL writes OBS back even though it did not change, so the memo must survive being
    // passed through by its id.
    ds.post();
    ds.close();
    ds.open();
    QCOMPARE(ds.fieldByName(QStringLiteral("OBS")).asString(), memo);
    ds.next();
    QVERIFY(ds.fieldByName(QStringLiteral("OBS")).isNull());
}

void TstDataSet::persistentFieldsAndMissingColumn()
{
    makeNotas(1);
    DataSet &ds = notas();
    // Once a field is declared, open creates no default fields, so fieldCount is 1.
    Field &nome = ds.addField(QStringLiteral("NOME"));
    nome.setDisplayLabel(QStringLiteral("Nome"));
    ds.open();
    QCOMPARE(ds.fieldCount(), 1);
    // The lookup ignores case and returns the declared Field object itself.
    QCOMPARE(&ds.fieldByName(QStringLiteral("nome")), &nome);
    // Open fills in where the field comes from and its size from the column, varchar(50).
    QCOMPARE(nome.origin(), QStringLiteral("NOTA.NOME"));
    QCOMPARE(nome.size(), 50);
    ds.close();
    QCOMPARE(&ds.fieldByName(QStringLiteral("NOME")), &nome); // kept across close
    // The select gives no column of this name, so open throws a ProgrammingError that names it and
    // leaves the data set closed.
    ds.addField(QStringLiteral("INEXISTENTE"));
    try {
        ds.open();
        QFAIL("opened with a field the select does not give");
    } catch (const ProgrammingError &e) {
        QVERIFY(e.message().contains(QStringLiteral("INEXISTENTE")));
    }
    QVERIFY(!ds.isActive());

    // This replaces m_ds, so ds and nome must not be used from here on.
    DataSet &defaults = notas();
    defaults.open();
    // With nothing declared, one field per column in select order; index 3 is NOME.
    QCOMPARE(defaults.fieldCount(), 7);
    QCOMPARE(defaults.field(3)->fieldName(), QStringLiteral("NOME"));
    defaults.close();
    // Default fields are dropped on close, unlike declared ones.
    QCOMPARE(defaults.fieldCount(), 0);
}

void TstDataSet::disabledControlsHearOnceAtTheEnd()
{
    makeNotas(10);
    DataSet &ds = notas();
    DataSource src;
    src.setDataSet(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    ds.open();
    // Drops what open logged, so only what happens while controls are disabled is checked.
    link.events.clear();
    ds.disableControls();
    // Disabling is counted, so the same number of enableControls calls is needed.
    ds.disableControls();
    for (int i = 0; i < 5; ++i)
        ds.next();
    ds.enableControls();
    // One enable for two disables keeps the controls quiet.
    QVERIFY(link.events.isEmpty());
    ds.enableControls();
    // The five moves are reported once, as a single dataset change, at the last enable.
    QCOMPARE(link.events, QStringList{QStringLiteral("dataset")});
    link.events.clear();
    ds.disableControls();
    ds.enableControls();
    QVERIFY(link.events.isEmpty()); // nothing happened: nothing to say
}

void TstDataSet::linkSeesStateAndFieldChanges()
{
    makeNotas(2);
    DataSet &ds = notas();
    DataSource src;
    src.setDataSet(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    QVERIFY(!link.isActive());
    ds.open();
    QVERIFY(link.isActive());
    ds.next();
    // One next() is reported as a scroll of distance 1.
    QVERIFY(link.events.contains(QStringLiteral("scroll:1")));
    link.events.clear();
    ds.edit();
    QVERIFY(link.isEditing());
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("z"));
    // Set after NOME changes, so "field:NOME" comes before any NUMERO event, and NUMERO is written
    // during post's updateData call.
    link.onUpdate = [&] { ds.fieldByName(QStringLiteral("NUMERO")).setAsString(QStringLiteral("9")); };
    ds.post();
    // post asks each link for its pending data once, and a write made then is stored with the row.
    QCOMPARE(link.updates, 1);
    QVERIFY(!link.isEditing());
    QCOMPARE(countRows(QStringLiteral("ID = 2 and NOME = 'z' and NUMERO = '9'")), 1);
    // Start of the expected order: edit begins, the record is announced, then the field change.
    QCOMPARE(link.events.mid(0, 3), (QStringList{QStringLiteral("editing"), QStringLiteral("record"),
                                                 QStringLiteral("field:NOME")}));
    ds.close();
    QVERIFY(!link.isActive());
    QCOMPARE(link.events.last(), QStringLiteral("inactive"));
}

void TstDataSet::autoEditThroughDataSource()
{
    makeNotas(1);
    DataSet &ds = notas();
    DataSource src;
    src.setDataSet(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    ds.open();
    // With autoEdit off, a link cannot put the data set into Edit.
    src.setAutoEdit(false);
    QVERIFY(!link.edit());
    QCOMPARE(ds.state(), DataSetState::Browse);
    // A read-only link cannot either, even with autoEdit on.
    link.setReadOnly(true);
    src.setAutoEdit(true);
    QVERIFY(!link.edit());
    link.setReadOnly(false);
    QVERIFY(link.edit());
    QCOMPARE(ds.state(), DataSetState::Edit);
}

void TstDataSet::masterDetail()
{
    m_db->exec(QStringLiteral(
        "create table ITEM (ID integer not null primary key, NOTAID integer, DESCR varchar(20))"));
    m_db->exec({QStringLiteral("insert into NOTA (ID, NOME) values (1, 'um')"),
                QStringLiteral("insert into NOTA (ID, NOME) values (2, 'dois')"),
                QStringLiteral("insert into ITEM values (1, 1, 'a')"),
                QStringLiteral("insert into ITEM values (2, 1, 'b')"),
                QStringLiteral("insert into ITEM values (3, 2, 'c')")});
    DataSet &master = notas();
    DataSource masterSource;
    masterSource.setDataSet(&master);
    DataSet detail;
    detail.setDatabase(&m_db->database());
    detail.setTransaction(&m_db->transaction());
    // :ID is taken from the master's current row, so the detail holds only that note's items.
    detail.setSelectSql(QStringLiteral("select * from ITEM where NOTAID = :ID order by ID"));
    detail.setInsertSql(QStringLiteral("insert into ITEM (ID, NOTAID, DESCR) values (:ID, :NOTAID, :DESCR)"));
    detail.setMasterSource(&masterSource);
    master.open();
    detail.open();
    QCOMPARE(detail.recordCount(), 2);
    // Scrolling the master re-runs the detail's select: note 2 has one item, 'c'.
    master.next();
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.fieldByName(QStringLiteral("DESCR")).asString(), QStringLiteral("c"));
    master.first();
    QCOMPARE(detail.recordCount(), 2);
}

void TstDataSet::hardCommitClosesDataSet()
{
    makeNotas(3);
    Transaction tr;
    tr.setDefaultDatabase(&m_db->database());
    tr.setParams(TestDatabase::transactionParams());
    DataSet &ds = notas();
    // Detaches from the test transaction before attaching this one.
    ds.setTransaction(nullptr);
    ds.setTransaction(&tr);
    // Opening starts the data set's own transaction when it is not active.
    ds.open(); // starts its transaction
    QVERIFY(tr.isActive());
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("retido"));
    ds.post();
    // A commit that retains the context keeps the data set open, with the posted value still held.
    tr.commitRetaining();
    QVERIFY(ds.isActive());
    QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("retido"));
    // A full commit closes the data set. countRows, on the test transaction, then sees the
    // committed row.
    tr.commit();
    QVERIFY(!ds.isActive());
    QCOMPARE(countRows(QStringLiteral("NOME = 'retido'")), 1);
}

void TstDataSet::nowaitCollisionLosesNothing()
{
    makeNotas(1);
    DataSet &first = notas();
    first.open();
    first.edit();
    first.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("primeiro"));
    // Posted on the shared test transaction, which stays open here.
    first.post(); // holds the row's lock until its transaction ends

    // A second connection with its own transaction, so its write competes for the locked row.
    auto otherDb = m_db->connectAgain();
    Transaction otherTr;
    otherTr.setDefaultDatabase(otherDb.get());
    otherTr.setParams(TestDatabase::transactionParams());
    DataSet second;
    second.setDatabase(otherDb.get());
    second.setTransaction(&otherTr);
    second.setSelectSql(QStringLiteral("select * from NOTA"));
    second.setModifySql(QStringLiteral("update NOTA set NOME = :NOME where ID = :OLD_ID"));
    second.open();
    second.edit();
    second.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("segundo"));
    try {
        // The row is locked by the first transaction, so this update fails with a DatabaseError
        // whose codes are checked below.
        second.post();
        QFAIL("the second writer was not stopped");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.sqlCode(), -913);
        QCOMPARE(e.gdsCode(), long(isc_deadlock));
    }
    // A failed post keeps the row in Edit with the typed value, so it can be posted again.
    QCOMPARE(second.state(), DataSetState::Edit); // the typed value is still there to retry
    QCOMPARE(second.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("segundo"));
    // Ends the first writer and frees the row. The transaction is started again because countRows
    // and cleanup use it.
    m_db->transaction().commit();
    m_db->transaction().start();
    QCOMPARE(countRows(QStringLiteral("NOME = 'primeiro'")), 1);
    second.post(); // the retry goes through once the first writer is done
    // The second writer commits, so the shared transaction can see 'segundo'.
    otherTr.commit();
    QCOMPARE(countRows(QStringLiteral("NOME = 'segundo'")), 1);
}

void TstDataSet::readOnlyDataSetRefusesEdits()
{
    makeNotas(1);
    DataSet &ds = notas();
    // Set before open; the data set then refuses edit, append and field writes.
    ds.setReadOnly(true);
    ds.open();
    QVERIFY(!ds.canModify());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds.edit());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError, ds.append());
    QVERIFY(!ds.fieldByName(QStringLiteral("NOME")).canModify());
    QVERIFY_THROWS_EXCEPTION(ProgrammingError,
                             ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x")));
}

void TstDataSet::rowsSpanningManyBlocksSurviveReopen()
{
    // Wide rows fill the data set's storage blocks quickly; every row must keep its own bytes.
    m_db->exec(QStringLiteral("create table LARGO (ID integer, TEXTO varchar(8000))"));
    {
        // Scoped so the statement is gone before the data set reads the table.
        Statement ins(&m_db->database(), &m_db->transaction());
        ins.setSql(QStringLiteral("insert into LARGO values (:ID, :TEXTO)"));
        for (int i = 0; i < 700; ++i) {
            ins.param(QStringLiteral("ID")).setInteger(i);
            // 7990 copies of one letter followed by the row number, so the first and last
            // characters identify the row.
            ins.param(QStringLiteral("TEXTO"))
                .setString(QString(7990, QChar(u'a' + i % 26)) + QString::number(i));
            ins.execute();
        }
    }
    DataSet ds;
    ds.setDatabase(&m_db->database());
    ds.setTransaction(&m_db->transaction());
    ds.setSelectSql(QStringLiteral("select * from LARGO order by ID"));
    // Two rounds: reopening after close must give the same 700 rows, byte for byte.
    for (int round = 0; round < 2; ++round) {
        ds.open();
        QCOMPARE(ds.recordCount(), 700);
        ds.first();
        int i = 0;
        while (!ds.eof()) {
            const QString text = ds.fieldByName(QStringLiteral("TEXTO")).asString();
            QCOMPARE(ds.fieldByName(QStringLiteral("ID")).asInteger(), i);
            // The length is 7990 plus the digits of i, e.g. 7993 for row 123.
            QCOMPARE(text.size(), 7990 + QString::number(i).size());
            QCOMPARE(text.front(), QChar(u'a' + i % 26));
            QVERIFY(text.endsWith(QString::number(i)));
            ds.next();
            ++i;
        }
        QCOMPARE(i, 700);
        ds.close();
    }
}

// Runs the suite without a GUI application; the moc include is needed because TstDataSet is a
// Q_OBJECT declared in this file.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
