// The record search over display texts, on CONTROLE of a real database: forwards, backwards, wrapping once,
// the current record as the only match, numbers and dates as the grid shows them, several columns at once,
// and texts a hostile user might type.

#include "notesession.h"
#include "sessiontestsupport.h"

#include "app/data/dmleilao.h"
#include "framework/data/zeldataset.h"
#include "framework/forms/locate.h"
#include "framework/session/clsdbdatamodule.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QtTest>

#include <memory>

namespace {

// Most cases search case-insensitively and accept a match anywhere inside the shown text; "whole
// text only" drops PartialKey to require the entire text.
const db::LocateOptions CaseInsensitivePartial =
    db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey;

/// A note of February 2008 with its own value of the merchandise.
QString valuedNote(int id, const QString &date, const QString &nome, const QString &mercadoria)
{
    // Swaps the fixed fragment ", 1000, 5," in the statement from noteInsert for the given value:
    // "1234.5" gives ", 1234.5, 5,". If the fragment is absent, QString::replace leaves the
    // statement unchanged.
    return noteInsert(id, date, nome)
        .replace(QStringLiteral(", 1000, 5,"), QStringLiteral(", %1, 5,").arg(mercadoria));
}

/// Counts the changes the controls of a data set are told about.
class CountingLink : public db::DataLink
{
public:
    // Reset by the test after positioning, so it counts only what the search itself sends to the
    // controls.
    int changes = 0;

protected:
    // Changes and scrolls both count, so any move or redisplay the controls see raises the number.
    void dataSetChanged() override { ++changes; }
    void dataSetScrolled(int) override { ++changes; }
};

} // namespace

class TstLocate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void locateText_data();
    void locateText();
    void emptyDataSet();
    void locateNextKeepsPositionWhenNotFound();
    void failureRestoresPositionAndControls();
    void hostileTexts_data();
    void hostileTexts();

private:
    // Reads the ID field of the record the data set is on; the cases compare positions by this
    // value.
    int currentId() const { return m_ds->fieldByName(QStringLiteral("ID")).asInteger(); }
    // A failed move is recorded as a test failure. Because QVERIFY only returns from this helper,
    // the calling test still runs on.
    void moveToId(int id) { QVERIFY(m_ds->LocateID(id)); }

    std::unique_ptr<SchemaTemplate> m_template;
    // Raised by each init, so every test gets its own database file (locate1.fdb, locate2.fdb,
    // ...) and nothing one test changes reaches the next.
    int m_copies = 0;
    std::unique_ptr<NoteSession> m_s;
    TZelDataSet *m_ds = nullptr;
};

void TstLocate::initTestCase()
{
    // Built once for the whole run and shared by every session that init creates.
    m_template = std::make_unique<SchemaTemplate>();
}

void TstLocate::init()
{
    // In date order: 101 ANA, 102 BRUNO, 103 CARLA, 104 MARIANA (1.234,50), 105 ana paula,
    // 106 the hostile name.
    m_s = std::make_unique<NoteSession>(
        *m_template, QStringLiteral("locate%1.fdb").arg(++m_copies),
        QStringList{
            valuedNote(104, QStringLiteral("2008-02-12"), QStringLiteral("MARIANA"),
                       QStringLiteral("1234.5")),
            valuedNote(105, QStringLiteral("2008-02-14"), QStringLiteral("ana paula"), QStringLiteral("77")),
            valuedNote(106, QStringLiteral("2008-02-16"), QStringLiteral("O''BRIEN; 50% -- X"),
                       QStringLiteral("5"))});
    m_ds = m_s->dm->CONTROLE;
    // The transaction must be set before open; the cases then search the rows this open fetched.
    m_ds->setTransaction(m_s->tr.get());
    m_ds->open();
    // The three notes added here plus the three already in the session make six; every expected id
    // below relies on this order.
    QCOMPARE(m_ds->recordCount(), 6);
}

void TstLocate::cleanup()
{
    // init may fail before open, so close is only called on an active set.
    if (m_ds && m_ds->isActive())
        m_ds->close();
    m_ds = nullptr;
    // The session owns the data module that holds CONTROLE, so the pointer is cleared before the
    // session is destroyed.
    m_s.reset();
}

void TstLocate::locateText_data()
{
    QTest::addColumn<int>("startId");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("foundId"); // 0: nothing found
    QTest::addColumn<bool>("wrapped");

    const QString nome = QStringLiteral("CLI_NOME");
    // From 101 forward, BRUNO and CARLA lack "ana" and MARIANA contains it, so 104 is found
    // without wrapping.
    QTest::newRow("next match, any case")
        << 101 << nome << QVariant(QStringLiteral("ana")) << false << true << 104 << false;
    QTest::newRow("lower-case name") << 104 << nome << QVariant(QStringLiteral("ANA")) << false << true << 105
                                     << false;
    // From 105, 106 fails, the end is passed and 101 ANA matches, so the wrapped flag must be set.
    QTest::newRow("past the end to the first")
        << 105 << nome << QVariant(QStringLiteral("ana")) << false << true << 101 << true;
    QTest::newRow("backwards") << 104 << nome << QVariant(QStringLiteral("ana")) << true << true << 101
                               << false;
    // Backwards from 101 wraps to 106, which fails, then reaches 105 "ana paula".
    QTest::newRow("backwards past the beginning")
        << 101 << nome << QVariant(QStringLiteral("ana")) << true << true << 105 << true;
    // Only the start record matches. The search comes round to it again and reports no wrap.
    QTest::newRow("only the current record")
        << 102 << nome << QVariant(QStringLiteral("brun")) << false << true << 102 << false;
    QTest::newRow("only the current record, backwards")
        << 102 << nome << QVariant(QStringLiteral("runo")) << true << true << 102 << false;
    QTest::newRow("not found") << 103 << nome << QVariant(QStringLiteral("zzz")) << false << true << 0
                               << false;
    // Without PartialKey, MARIANA and "ana paula" no longer match, so the search wraps from 103 to
    // 101.
    QTest::newRow("whole text only") << 103 << nome << QVariant(QStringLiteral("ana")) << false << false
                                     << 101 << true;
    // The value is matched as the grid shows it (1.234,50 per init), so "234,5" is found, while
    // "1234" without the thousands separator is not.
    QTest::newRow("number as shown") << 101 << QStringLiteral("NOTA_MERCADORIA")
                                     << QVariant(QStringLiteral("234,5")) << false << true << 104 << false;
    QTest::newRow("number without its separator")
        << 101 << QStringLiteral("NOTA_MERCADORIA") << QVariant(QStringLiteral("1234")) << false << true << 0
        << false;
    // 2008-02-14 is shown day first, so "14/02" finds 105.
    QTest::newRow("date as shown") << 101 << QStringLiteral("LEILAO_DATA")
                                   << QVariant(QStringLiteral("14/02")) << false << true << 105 << false;
    // With several columns, one record must match every value; the values pair with the fields in
    // order.
    QTest::newRow("two columns") << 101 << QStringLiteral("CLI_NOME;LEILAO_NUMERO")
                                 << QVariant(QVariantList{QStringLiteral("ana"), QStringLiteral("l105")})
                                 << false << true << 105 << false;
    QTest::newRow("two columns, one never matches")
        << 101 << QStringLiteral("CLI_NOME;LEILAO_NUMERO")
        << QVariant(QVariantList{QStringLiteral("ana"), QStringLiteral("L102")}) << false << true << 0
        << false;
    // Backwards from 105, only CARLA (103) contains "rl", and its number must also contain "L10".
    QTest::newRow("two columns, backwards")
        << 105 << QStringLiteral("LEILAO_NUMERO;CLI_NOME")
        << QVariant(QVariantList{QStringLiteral("L10"), QStringLiteral("rl")}) << true << true << 103
        << false;
    QTest::newRow("a null value matches nothing") << 101 << nome << QVariant() << false << true << 0 << false;
}

void TstLocate::locateText()
{
    QFETCH(int, startId);
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(bool, backwards);
    QFETCH(bool, partial);
    QFETCH(int, foundId);
    QFETCH(bool, wrapped);

    const db::LocateOptions options =
        partial ? CaseInsensitivePartial : db::LocateOptions(db::LocateOption::CaseInsensitive);
    moveToId(startId);
    // Preset to the opposite of the expected answer, so the comparison proves the call wrote the
    // flag.
    bool didWrap = !wrapped;
    const bool found = LocateText(*m_ds, fields, values, options, backwards, didWrap);
    QCOMPARE(found, foundId != 0);
    if (found) {
        QCOMPARE(currentId(), foundId);
        QCOMPARE(didWrap, wrapped);
    }

    // The entry points: the same answer, and the start record kept when nothing matched.
    moveToId(startId);
    didWrap = !wrapped;
    // The direction picks the entry point; it must give the same result as LocateText.
    const bool again = backwards ? LocatePrior(*m_ds, fields, values, options, didWrap)
                                 : LocateNext(*m_ds, fields, values, options, didWrap);
    QCOMPARE(again, found);
    // When nothing matches, the entry points must leave the data set on the start record.
    QCOMPARE(currentId(), found ? foundId : startId);
    if (found)
        QCOMPARE(didWrap, wrapped);
    // A search disables the controls while it scans; they must be enabled again afterwards
    // whatever the result.
    QVERIFY(!m_ds->controlsDisabled());
}

void TstLocate::emptyDataSet()
{
    TZelDataSet empty;
    empty.setDatabase(m_s->module->dbMain);
    empty.setTransaction(m_s->tr.get());
    // Uses the same database and transaction as CONTROLE, but the condition returns no rows.
    empty.setSelectSql(QStringLiteral("select * from CONTROLE where ID < 0"));
    empty.open();
    QVERIFY(empty.isEmpty());
    for (const bool backwards : {false, true}) {
        // Preset to true to prove an empty set clears the flag in both directions.
        bool wrapped = true;
        QVERIFY(!LocateText(empty, QStringLiteral("CLI_NOME"), QStringLiteral("a"), CaseInsensitivePartial,
                            backwards, wrapped));
        QVERIFY(!wrapped);
        wrapped = true;
        QVERIFY(!(backwards ? LocatePrior : LocateNext)(
            empty, QStringLiteral("CLI_NOME"), QStringLiteral("a"), CaseInsensitivePartial, wrapped));
        QVERIFY(!wrapped);
        QVERIFY(!empty.controlsDisabled());
    }
}

void TstLocate::locateNextKeepsPositionWhenNotFound()
{
    db::DataSource source;
    // A link attached through a data source receives the notifications that the grid's controls
    // would get.
    source.setDataSet(m_ds);
    CountingLink link;
    link.setDataSource(&source);
    moveToId(103);
    // Zeroed after moveToId so the move itself is not counted.
    link.changes = 0;
    bool wrapped = false;
    QVERIFY(!LocateNext(*m_ds, QStringLiteral("CLI_NOME"), QStringLiteral("xyz"), CaseInsensitivePartial,
                        wrapped));
    QCOMPARE(currentId(), 103);
    // The controls were quiet while the search ran through every record: one redisplay at the end at most.
    QVERIFY2(link.changes <= 2, qPrintable(QString::number(link.changes)));
    QVERIFY(!m_ds->controlsDisabled());

    // From 103, "paula" is first found at 105 going forward, before the end, so no wrap is
    // reported.
    QVERIFY(LocateNext(*m_ds, QStringLiteral("CLI_NOME"), QStringLiteral("paula"), CaseInsensitivePartial,
                       wrapped));
    QCOMPARE(currentId(), 105);
    QVERIFY(!wrapped);
    // Detached before the source and link go out of scope.
    link.setDataSource(nullptr);
}

void TstLocate::failureRestoresPositionAndControls()
{
    moveToId(102);
    bool wrapped = false;
    // NAO_EXISTE is not a column, so the search throws. It must still restore record 102 and
    // re-enable the controls.
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError,
                             LocateNext(*m_ds, QStringLiteral("CLI_NOME;NAO_EXISTE"),
                                        QVariantList{QStringLiteral("a"), QStringLiteral("b")},
                                        CaseInsensitivePartial, wrapped));
    QCOMPARE(currentId(), 102);
    QVERIFY(!m_ds->controlsDisabled());
    // One value per field, or one for all of them: a list of another length is a mistake of the caller.
    QVERIFY_THROWS_EXCEPTION(db::ProgrammingError,
                             LocatePrior(*m_ds, QStringLiteral("CLI_NOME;LEILAO_NUMERO"),
                                         QVariantList{QStringLiteral("a")}, CaseInsensitivePartial, wrapped));
    QCOMPARE(currentId(), 102);
    QVERIFY(!m_ds->controlsDisabled());
}

void TstLocate::hostileTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("foundId");
    // The doubled quote in init stores the name as O'BRIEN; 50% -- X, so each text here is looked
    // for literally within it.
    QTest::newRow("quote") << QStringLiteral("o'b") << 106;
    QTest::newRow("lone quote") << QStringLiteral("'") << 106;
    QTest::newRow("percent") << QStringLiteral("50%") << 106;
    QTest::newRow("percent alone") << QStringLiteral("%") << 106;
    QTest::newRow("semicolon") << QStringLiteral("en; 5") << 106;
    QTest::newRow("comment") << QStringLiteral("-- x") << 106;
    QTest::newRow("statement") << QStringLiteral("'; delete from CONTROLE; --") << 0;
    // Taken literally, "_" matches nothing, because no name contains an underscore.
    QTest::newRow("wildcard underscore") << QStringLiteral("_") << 0;
}

void TstLocate::hostileTexts()
{
    QFETCH(QString, text);
    QFETCH(int, foundId);
    // Starting at 101, the hostile name at 106 is reached going forward without wrapping.
    moveToId(101);
    bool wrapped = false;
    const bool found = LocateNext(*m_ds, QStringLiteral("CLI_NOME"), text, CaseInsensitivePartial, wrapped);
    QCOMPARE(found, foundId != 0);
    QCOMPARE(currentId(), found ? foundId : 101);
    // The texts are compared, never run: the table is as it was.
    QCOMPARE(scalarOn(m_s->path, QStringLiteral("select count(*) from CONTROLE")), QStringLiteral("6"));
}

QTEST_MAIN(TstLocate)
#include "tst_locate.moc"
