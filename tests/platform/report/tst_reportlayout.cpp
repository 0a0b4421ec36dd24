/*
 * Tests layoutReport on in-memory rows. It covers grouping by key as rows arrive, conditional and
 * exact money sums, page breaks with a repeated page header and footer, placement of bands and
 * items in millimetres, display formatting of values, and how texts too wide for their rectangles
 * are run, clipped, elided, shrunk or wrapped. Most cases build the fixture's client report, fill
 * a MemoryRowSource with addNote and read back the texts of one band kind. checkPageGeometry and
 * reportcheck::textCollisions check whole pages. Expected positions assume a page 297 mm tall with
 * 10 mm margins.
 */
#include "reportcheck.h"
#include "reportfixture.h"

#include "platform/db/dberror.h"
#include "platform/regional/numberformat.h"

#include <QDate>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// The page's 297 mm height less the 10 mm bottom margin; a page footer band must end exactly here.
constexpr double PageBottom = 297 - 10;

// Bands of a page never overlap and stay between the margins; the page footer stands at the bottom.
void checkPageGeometry(const ReportLayout &layout)
{
    // Bands are checked in list order: each must start at or below the previous one's bottom,
    // starting from the 10 mm top margin, with 1e-6 of slack for floating-point sums. A failing
    // QVERIFY2 here returns only from this helper, so callers must check QTest::currentTestFailed
    // themselves.
    for (int p = 0; p < layout.pageCount(); ++p) {
        const auto &bands = layout.pages[size_t(p)].bands;
        double previousBottom = 10;
        for (const PlacedBand &band : bands) {
            const QString where =
                QStringLiteral("page %1, %2 at %3").arg(p + 1).arg(bandKindName(band.kind)).arg(band.top);
            QVERIFY2(band.top >= previousBottom - 1e-6, qPrintable(where));
            QVERIFY2(band.bottom() <= PageBottom + 1e-6, qPrintable(where));
            if (band.kind == BandKind::PageFooter)
                QVERIFY2(qFuzzyCompare(band.bottom(), PageBottom), qPrintable(where));
            previousBottom = band.bottom();
        }
    }
}

} // namespace

class TstReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void groupsFollowTheKeyAsRowsCome();
    void summarySumsByPersonType_data();
    void summarySumsByPersonType();
    void conditionsMatchByValue_data();
    void conditionsMatchByValue();
    void amountsExactToTheCent_data();
    void amountsExactToTheCent();
    void pagesRepeatHeaderAndFooter();
    void groupHeaderNeverOrphaned();
    void spacingIsNotCarriedToTheNextPage();
    void emptyDataPrintsHeadersAndZeroTotals();
    void firstPageHeaderAndLastPageFooter_data();
    void firstPageHeaderAndLastPageFooter();
    void footersShowTheGroupsLastRow();
    void pageHeaderShowsTheRowAboutToPrint();
    void nestedGroupsCloseInnerFirst();
    void pageSumsAndRunningTotals();
    void itemsCarryTextStyleAndPlace();
    void valuesAsDisplayed_data();
    void valuesAsDisplayed();
    void unknownColumnIsReported();
    void overflowKeepsTextsInTheirColumns_data();
    void overflowKeepsTextsInTheirColumns();
    void wrappedRowsGrowAndMoveWhole();
};

// Rows are grouped only where the key differs from the previous row, without sorting, so a
// document that comes back later opens a new group.
void TstReportLayout::groupsFollowTheKeyAsRowsCome()
{
    MemoryRowSource rows(Columns);
    addNote(rows, 1, "11111111111", "Ana", 1, 10, 10000);
    addNote(rows, 1, "11111111111", "Ana Maria", 3, 11, 5025);
    // The header shows "Ana" from the group's first row, even though the group's later rows say
    // "Ana Maria".
    addNote(rows, 1, "11111111111", "Ana Maria", 3, 12, 1);
    addNote(rows, 1, "22222222222", "Bruno", 2, 10, 99);
    // The same document again after another client's rows: a group of its own.
    addNote(rows, 1, "11111111111", "Ana (de novo)", 5, 14, 700);
    addNote(rows, 2, "12345678000199", "Casa Ltda", 5, 14, 123456);

    const ReportLayout layout = layoutReport(clientReport(), rows);
    QCOMPARE(layout.rowCount, 6);
    QCOMPARE(layout.pageCount(), 1);

    const QList<QStringList> headers = textsOfKind(layout, BandKind::GroupHeader);
    const QList<QStringList> expectedHeaders{{" CPF:", "11111111111", "Ana"},
                                             {" CPF:", "22222222222", "Bruno"},
                                             {" CPF:", "11111111111", "Ana (de novo)"},
                                             {"CNPJ:", "12345678000199", "Casa Ltda"}};
    QCOMPARE(headers, expectedHeaders);
    QCOMPARE(layout.bandsOfKind(BandKind::GroupHeaderChild).size(), size_t(4));

    const QList<QStringList> footers = textsOfKind(layout, BandKind::GroupFooter);
    const QList<QStringList> expectedFooters{
        {"Totais:", "150,26"}, {"Totais:", "0,99"}, {"Totais:", "7,00"}, {"Totais:", "1.234,56"}};
    QCOMPARE(footers, expectedFooters);

    // Band order on the page: header, child, the group's details, footer, spacing; then the next group.
    QStringList kinds;
    for (const PlacedBand &band : layout.pages[0].bands)
        kinds << bandKindName(band.kind);
    // The first group prints header, child, its three details, footer and the empty spacing child,
    // in that order.
    QCOMPARE(kinds.mid(0, 8), (QStringList{"PageHeader", "GroupHeader", "GroupHeaderChild", "Detail",
                                           "Detail", "Detail", "GroupFooter", "GroupFooterChild"}));
    QCOMPARE(kinds.last(), QStringLiteral("PageFooter"));
    // The summary comes after the last group and just before the last page's footer.
    QCOMPARE(kinds.at(kinds.size() - 2), QStringLiteral("Summary"));

    const QList<QStringList> details = textsOfKind(layout, BandKind::Detail);
    // The second detail is the row with MES 3, LEILAO 11 and 5025 cents.
    QCOMPARE(details.at(1), (QStringList{"3", "11", "50,25"}));
    // Física adds the type-1 groups, 15026 + 99 + 700 = 15825 cents (158,25); the total adds
    // 123456 more, giving 139281 cents (1.392,81).
    QCOMPARE(
        textsOfKind(layout, BandKind::Summary).at(0),
        (QStringList{"Totais Física:", "158,25", "Totais Jurídica:", "1.234,56", "Totais:", "1.392,81"}));
}

void TstReportLayout::summarySumsByPersonType_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("expected"); // Física, Jurídica, all

    // Amounts are 1,00, 2,00, 4,00... by position, so that every subset has its own sum.
    QTest::newRow("natural persons only") << QList<int>{1, 1, 1} << QStringList{"7,00", "0,00", "7,00"};
    QTest::newRow("companies only") << QList<int>{2, 2} << QStringList{"0,00", "3,00", "3,00"};
    QTest::newRow("mixed") << QList<int>{2, 1, 2, 1} << QStringList{"10,00", "5,00", "15,00"};
    QTest::newRow("unknown type counts in the total only")
        << QList<int>{1, 3, 2} << QStringList{"1,00", "4,00", "7,00"};
}

void TstReportLayout::summarySumsByPersonType()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, expected);
    MemoryRowSource rows(Columns);
    // Each row gets its own DOC and so its own group; its amount is 100 << i cents, i.e. 2 to the
    // power i in whole units.
    for (int i = 0; i < types.size(); ++i)
        addNote(rows, types[i], QString::number(i), QStringLiteral("Cliente %1").arg(i), 1, 1,
                qint64(100) << i);
    const ReportLayout layout = layoutReport(clientReport(), rows);
    const QStringList summary = textsOfKind(layout, BandKind::Summary).value(0);
    QCOMPARE(summary.size(), 6);
    QCOMPARE((QStringList{summary[1], summary[3], summary[5]}), expected);
}

void TstReportLayout::conditionsMatchByValue_data()
{
    QTest::addColumn<QVariantList>("accepted");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("matches");
    // Numbers match by value across integer widths (short, int, qint64); texts must match exactly,
    // including case; a null value never matches, not even 0.
    QTest::newRow("small integer from the database")
        << QVariantList{1, 2} << QVariant::fromValue(short(2)) << true;
    QTest::newRow("64-bit integer") << QVariantList{1} << QVariant(qint64(1)) << true;
    QTest::newRow("other number") << QVariantList{1, 2} << QVariant(3) << false;
    QTest::newRow("null") << QVariantList{0} << QVariant() << false;
    QTest::newRow("text among texts") << QVariantList{"A", "B"} << QVariant(QStringLiteral("B")) << true;
    QTest::newRow("text differing in case") << QVariantList{"A"} << QVariant(QStringLiteral("a")) << false;
    QTest::newRow("number among texts and numbers") << QVariantList{"A", 7} << QVariant(7) << true;
}

void TstReportLayout::conditionsMatchByValue()
{
    QFETCH(QVariantList, accepted);
    QFETCH(QVariant, value);
    QFETCH(bool, matches);
    ReportDefinition def;
    def.summary.add(Element::sum({0, 0, 30, 5}, QStringLiteral("VALOR")))
        .setCondition(columnIn(QStringLiteral("TIPO"), accepted));
    MemoryRowSource rows(Columns);
    // TIPO takes the tested value; the 150 cents print as 1,50 when the condition accepts it and
    // 0,00 otherwise.
    rows.addRow({value, "1", "A", 1, 1, QVariant::fromValue(money(150))});
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(textsOfKind(layout, BandKind::Summary).value(0).value(0),
             matches ? QStringLiteral("1,50") : QStringLiteral("0,00"));
}

void TstReportLayout::amountsExactToTheCent_data()
{
    QTest::addColumn<QVariantList>("amounts");
    QTest::addColumn<QString>("total");

    // A tick is a hundredth of a cent, so 3333333333300 ticks is 333.333.333,33, and three of them
    // make 999.999.999,99 with no cent lost.
    const auto ticks = [](qint64 t) { return QVariant::fromValue(db::Currency::fromTicks(t)); };
    QTest::newRow("three thirds of a billion")
        << QVariantList{ticks(3333333333300), ticks(3333333333300), ticks(3333333333300)} << "999.999.999,99";
    QTest::newRow("one amount just under a billion")
        << QVariantList{ticks(9999999999900)} << "999.999.999,99";
    // 1,005 held as a double is 1,00499999...: summed and rounded in double it would print 1,00.
    QTest::newRow("half cent rounds away from zero") << QVariantList{1.005} << "1,01";
    // 50 ticks is half a cent: three of them make 1,5 cents, which rounds to 0,02.
    QTest::newRow("half cents in four-decimal money")
        << QVariantList{ticks(50), ticks(50), ticks(50)} << "0,02";
    QTest::newRow("a cent and its refund") << QVariantList{ticks(-100), ticks(100)} << "0,00";
    // -123456789 + 100 = -123456689 ticks, i.e. -12345,6689, which rounds to -12.345,67.
    QTest::newRow("negative total") << QVariantList{ticks(-123456789), ticks(100)} << "-12.345,67";
    // A thousand doubles of 0.1 do not add up to exactly 100 in double arithmetic; the expected
    // total is still 100,00.
    QVariantList tenths;
    for (int i = 0; i < 1000; ++i)
        tenths << 0.1;
    QTest::newRow("a thousand tenths given as doubles") << tenths << "100,00";
    // A hundred times 12345678901,23 is exactly 1.234.567.890.123,00.
    QVariantList large;
    for (int i = 0; i < 100; ++i)
        large << 12345678901.23;
    QTest::newRow("a hundred large doubles") << large << "1.234.567.890.123,00";
    // The text "1.234,56" is read in the displayed format and added to the integer 7, giving
    // 1.241,56.
    QTest::newRow("whole numbers and texts") << QVariantList{7, QStringLiteral("1.234,56")} << "1.241,56";
}

void TstReportLayout::amountsExactToTheCent()
{
    QFETCH(QVariantList, amounts);
    QFETCH(QString, total);
    MemoryRowSource rows(Columns);
    // All rows share DOC "1" and type 1, so the one group footer, the Física line and the total
    // must all show the same sum.
    for (const QVariant &amount : amounts)
        rows.addRow({1, "1", "Cliente", 1, 1, amount});
    const ReportLayout layout = layoutReport(clientReport(), rows);
    QCOMPARE(textsOfKind(layout, BandKind::GroupFooter).value(0).value(1), total);
    const QStringList summary = textsOfKind(layout, BandKind::Summary).value(0);
    QCOMPARE(summary.value(1), total);
    QCOMPARE(summary.value(5), total);
}

void TstReportLayout::pagesRepeatHeaderAndFooter()
{
    MemoryRowSource rows(Columns);
    qint64 totalCents = 0;
    for (int client = 0; client < 20; ++client)
        for (int note = 0; note < 10; ++note) {
            // Amounts near 10^9 per note; totalCents keeps the exact total to compare with the
            // summary.
            const qint64 cents = 99999999999 - client * 1000 - note;
            totalCents += cents;
            // Ten consecutive rows per client with an 11-digit zero-padded DOC, so there are 20
            // groups; person types alternate between clients.
            addNote(rows, 1 + client % 2, QStringLiteral("%1").arg(client, 11, 10, QLatin1Char('0')),
                    QStringLiteral("Cliente %1").arg(client), 1 + note % 12, note, cents);
        }
    const ReportLayout layout = layoutReport(clientReport(), rows);
    QVERIFY2(layout.pageCount() >= 4, qPrintable(QString::number(layout.pageCount())));
    checkPageGeometry(layout);
    // Stop here if checkPageGeometry failed, since its QVERIFY2 only returned from the helper.
    if (QTest::currentTestFailed())
        return;

    const QString count = QString::number(layout.pageCount());
    for (int p = 0; p < layout.pageCount(); ++p) {
        const LayoutPage &page = layout.pages[size_t(p)];
        QCOMPARE(page.bands.front().kind, BandKind::PageHeader);
        // Every page, the first included, opens with the page header at the 10 mm top margin.
        QCOMPARE(page.bands.front().top, 10.0);
        QCOMPARE(page.textsOf(page.bands.front()).value(0), QStringLiteral("CONTROLE TESTE"));
        QCOMPARE(page.bands.back().kind, BandKind::PageFooter);
        // "Página N de M" needs the final page count, so every page's footer depends on the whole
        // layout.
        QCOMPARE(page.textsOf(page.bands.back()),
                 (QStringList{"Rua das Flores, 10 - Centro",
                              QStringLiteral("Página %1 de %2").arg(p + 1).arg(count)}));
        // Spacing is not carried over to the top of a page.
        QVERIFY(page.bands.size() > 2);
        // Index 1 is the band right below the page header; the spacing child must never be placed
        // there.
        QVERIFY(page.bands[1].kind != BandKind::GroupFooterChild);
    }
    QCOMPARE(layout.bandsOfKind(BandKind::Detail).size(), size_t(200));
    QCOMPARE(layout.bandsOfKind(BandKind::GroupHeader).size(), size_t(20));
    // The sum of the group sums and the grand total agree with the rows.
    const QString expected = regional::formatCurrency(totalCents * 100, 2);
    QCOMPARE(textsOfKind(layout, BandKind::Summary).value(0).value(5), expected);
    // The exact value is 200 × 99999999999 − 1000 × 10 × 190 − 20 × 45 = 19999998098900 cents.
    QCOMPARE(expected, QStringLiteral("199.999.980.989,00"));
}

void TstReportLayout::groupHeaderNeverOrphaned()
{
    // Groups of 1 to 7 notes: group headers fall at every height of the page.
    MemoryRowSource rows(Columns);
    int client = 0;
    // Group i has 1 + (i*5) mod 7 notes, so group sizes vary from 1 to 7 and headers land at many
    // heights on the page.
    for (int i = 0; i < 60; ++i, ++client)
        for (int note = 0; note < 1 + (i * 5) % 7; ++note)
            addNote(rows, 1, QString::number(client), QStringLiteral("Cliente %1").arg(client), 1, note, 100);
    const ReportDefinition def = clientReport();
    const ReportLayout layout = layoutReport(def, rows);
    checkPageGeometry(layout);
    QVERIFY(layout.pageCount() >= 3);

    // Top of the page footer: 287 − 8 = 279 mm.
    const double footerTop = PageBottom - def.pageFooter.height;
    bool sawMovedHeader = false;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const auto &bands = layout.pages[size_t(p)].bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].kind != BandKind::GroupHeader)
                continue;
            // A group header must be followed, on the same page, by its child and its first
            // detail.
            QVERIFY2(i + 2 < bands.size(), qPrintable(QStringLiteral("page %1").arg(p + 1)));
            QCOMPARE(bands[i + 1].kind, BandKind::GroupHeaderChild);
            QCOMPARE(bands[i + 2].kind, BandKind::Detail);
            // A header that opens a page although the header alone would have fitted on the page before.
            if (i == 1 && p > 0) {
                const auto &before = layout.pages[size_t(p - 1)].bands;
                const double lastBottom = before[before.size() - 2].bottom();
                // The header alone would have fitted on the previous page, so it was moved only to
                // stay with its child and first row.
                if (footerTop - lastBottom >= def.groups[0].header.height)
                    sawMovedHeader = true;
            }
        }
    }
    QVERIFY2(sawMovedHeader, "no group header had to move to the next page; the case is not exercised");
}

void TstReportLayout::spacingIsNotCarriedToTheNextPage()
{
    // 27 rows of 10 mm and a 5 mm footer end 2 mm above the bottom margin: no room for 5 mm of spacing.
    ReportDefinition def;
    def.detail.add(Element::field({0, 0, 20, 10}, QStringLiteral("DOC")));
    Group group;
    group.keyColumn = QStringLiteral("DOC");
    group.footer.add(Element::sum({0, 0, 30, 5}, QStringLiteral("VALOR")));
    group.footerChild.height = 5;
    def.groups.push_back(std::move(group));
    MemoryRowSource rows(Columns);
    // 27 rows of group "A" fill 10 + 27 × 10 = 280 mm; with the 5 mm footer that reaches 285 mm,
    // and only 2 mm are left before 287.
    for (int i = 0; i < 28; ++i)
        addNote(rows, 1, i < 27 ? "A" : "B", "Nome", 1, 1, 100);
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(layout.pageCount(), 2);
    QCOMPARE(layout.pages[0].bands.back().kind, BandKind::GroupFooter);
    QCOMPARE(layout.pages[0].bands.back().bottom(), 285.0);
    // Page 2 starts with group "B"'s row at the top margin, not with group "A"'s spacing.
    QCOMPARE(layout.pages[1].bands.front().kind, BandKind::Detail);
    QCOMPARE(layout.pages[1].bands.front().top, 10.0);
    // At the end of the report the spacing is printed where it fits.
    QCOMPARE(layout.pages[1].bands.back().kind, BandKind::GroupFooterChild);
}

void TstReportLayout::emptyDataPrintsHeadersAndZeroTotals()
{
    ReportDefinition def = clientReport();
    def.title.add(Element::label({0, 0, 190, 8}, QStringLiteral("Relação do mês")));
    MemoryRowSource rows(Columns);
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(layout.pageCount(), 1);
    QCOMPARE(layout.rowCount, 0);
    QStringList kinds;
    for (const PlacedBand &band : layout.pages[0].bands)
        kinds << bandKindName(band.kind);
    // With no rows, neither group nor detail bands are placed; the title comes right after the
    // page header.
    QCOMPARE(kinds, (QStringList{"PageHeader", "Title", "Summary", "PageFooter"}));
    QCOMPARE(textsOfKind(layout, BandKind::Summary).value(0),
             (QStringList{"Totais Física:", "0,00", "Totais Jurídica:", "0,00", "Totais:", "0,00"}));
    QCOMPARE(textsOfKind(layout, BandKind::PageFooter).value(0).value(1), QStringLiteral("Página 1 de 1"));

    // With printIfEmpty off, the same empty data produces no pages at all.
    def.printIfEmpty = false;
    QCOMPARE(layoutReport(def, rows).pageCount(), 0);
}

void TstReportLayout::firstPageHeaderAndLastPageFooter_data()
{
    QTest::addColumn<bool>("firstPageHeader");
    QTest::addColumn<bool>("lastPageFooter");
    QTest::newRow("both") << true << true;
    QTest::newRow("no header on the first page") << false << true;
    QTest::newRow("no footer on the last page") << true << false;
    QTest::newRow("neither") << false << false;
}

void TstReportLayout::firstPageHeaderAndLastPageFooter()
{
    QFETCH(bool, firstPageHeader);
    QFETCH(bool, lastPageFooter);
    ReportDefinition def = clientReport();
    def.firstPageHeader = firstPageHeader;
    def.lastPageFooter = lastPageFooter;
    MemoryRowSource rows(Columns);
    // 150 notes, five per client, giving 30 groups over at least three pages.
    for (int i = 0; i < 150; ++i)
        addNote(rows, 1, QString::number(i / 5), QStringLiteral("Cliente"), 1, i, 100);
    const ReportLayout layout = layoutReport(def, rows);
    QVERIFY(layout.pageCount() >= 3);
    checkPageGeometry(layout);
    const auto hasBand = [&](int page, BandKind kind) {
        const auto &bands = layout.pages[size_t(page)].bands;
        return std::any_of(bands.begin(), bands.end(),
                           [kind](const PlacedBand &b) { return b.kind == kind; });
    };
    const int last = layout.pageCount() - 1;
    QCOMPARE(hasBand(0, BandKind::PageHeader), firstPageHeader);
    QCOMPARE(hasBand(last, BandKind::PageFooter), lastPageFooter);
    // Only the first page's header and the last page's footer are affected: the first page keeps
    // its footer and the last page its header.
    QVERIFY(hasBand(0, BandKind::PageFooter));
    QVERIFY(hasBand(last, BandKind::PageHeader));
    for (int p = 1; p < last; ++p)
        QVERIFY(hasBand(p, BandKind::PageHeader) && hasBand(p, BandKind::PageFooter));
    // Without the header the first page's rows start at the top margin.
    QCOMPARE(layout.pages[0].bands.front().top, 10.0);
}

// A field in a group footer shows the group's last row and a field in the summary shows the
// report's last row, while a group header shows the group's first row.
void TstReportLayout::footersShowTheGroupsLastRow()
{
    ReportDefinition def = clientReport();
    // Added after the label and the sum, so it is the footer's third text.
    def.groups[0].footer.add(Element::field({60, 0, 60, 6}, QStringLiteral("NOME")));
    def.summary.add(Element::field({60, 0, 60, 6}, QStringLiteral("MES")));
    MemoryRowSource rows(Columns);
    addNote(rows, 1, "1", "Primeiro nome", 1, 1, 100);
    addNote(rows, 1, "1", "Último nome", 2, 1, 100);
    addNote(rows, 1, "2", "Outro", 9, 1, 100);
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(textsOfKind(layout, BandKind::GroupHeader).value(0).value(2), QStringLiteral("Primeiro nome"));
    QCOMPARE(textsOfKind(layout, BandKind::GroupFooter).value(0),
             (QStringList{"Totais:", "2,00", QStringLiteral("Último nome")}));
    QCOMPARE(textsOfKind(layout, BandKind::GroupFooter).value(1).value(2), QStringLiteral("Outro"));
    // The summary's MES is that of the last row, 9.
    QCOMPARE(textsOfKind(layout, BandKind::Summary).value(0).last(), QStringLiteral("9"));
}

void TstReportLayout::pageHeaderShowsTheRowAboutToPrint()
{
    ReportDefinition def = clientReport();
    // Added last to the page header, so it is that band's last text.
    def.pageHeader.add(Element::field({150, 6, 40, 5}, QStringLiteral("LEILAO")));
    MemoryRowSource rows(Columns);
    // LEILAO equals the row number, so a row's second detail text tells which row it is.
    for (int i = 0; i < 200; ++i)
        addNote(rows, 1, QString::number(i / 7), QStringLiteral("Cliente"), 1, i, 100);
    const ReportLayout layout = layoutReport(def, rows);
    QVERIFY(layout.pageCount() >= 3);
    for (int p = 0; p < layout.pageCount(); ++p) {
        const LayoutPage &page = layout.pages[size_t(p)];
        const auto detail = std::find_if(page.bands.begin(), page.bands.end(),
                                         [](const PlacedBand &b) { return b.kind == BandKind::Detail; });
        const QString shown = page.textsOf(page.bands.front()).last();
        // The page header must show the LEILAO of the first detail printed on that page.
        if (detail != page.bands.end())
            QCOMPARE(shown, page.textsOf(*detail).value(1));
        else // only the last group's footer and the summary: the last row
            QCOMPARE(shown, QStringLiteral("199"));
    }
}

void TstReportLayout::nestedGroupsCloseInnerFirst()
{
    ReportDefinition def;
    def.detail.add(Element::field({0, 0, 20, 5}, QStringLiteral("LEILAO")));
    // The outer group is MES and the inner one LEILAO; a group's index in groups is its
    // groupLevel.
    for (const char *key : {"MES", "LEILAO"}) {
        Group g;
        g.keyColumn = QLatin1String(key);
        g.header.add(Element::field({0, 0, 20, 5}, QLatin1String(key)));
        g.footer.add(Element::sum({0, 0, 30, 5}, QStringLiteral("VALOR")));
        def.groups.push_back(std::move(g));
    }
    MemoryRowSource rows(Columns);
    addNote(rows, 1, "1", "A", 1, 10, 100);
    addNote(rows, 1, "1", "A", 1, 10, 200);
    addNote(rows, 1, "1", "A", 1, 11, 400);
    addNote(rows, 1, "1", "A", 2, 11, 800); // same auction, new month: both groups restart
    const ReportLayout layout = layoutReport(def, rows);
    QStringList sequence;
    for (const PlacedBand &band : layout.pages[0].bands)
        sequence << QStringLiteral("%1%2:%3").arg(
            bandKindName(band.kind), band.groupLevel >= 0 ? QString::number(band.groupLevel) : QString(),
            layout.pages[0].textsOf(band).join(QLatin1Char('|')));
    // Inner sums are 100 + 200 = 3,00, then 4,00 and 8,00. Month 1 totals 7,00, and closing month
    // 1 also closes auction 11 first, so month 2 opens auction 11 again.
    QCOMPARE(sequence, (QStringList{"GroupHeader0:1", "GroupHeader1:10", "Detail:10", "Detail:10",
                                    "GroupFooter1:3,00", "GroupHeader1:11", "Detail:11", "GroupFooter1:4,00",
                                    "GroupFooter0:7,00", "GroupHeader0:2", "GroupHeader1:11", "Detail:11",
                                    "GroupFooter1:8,00", "GroupFooter0:8,00"}));
}

void TstReportLayout::pageSumsAndRunningTotals()
{
    ReportDefinition def = clientReport();
    // This sum is reset on each page; the next one, with Reset::Never, keeps a running total
    // across pages. They become the footer's texts 2 and 3, after the address and the page number.
    def.pageFooter.add(Element::sum({100, 0, 40, 5}, QStringLiteral("VALOR")));
    def.pageFooter.add(Element::sum({60, 0, 40, 5}, QStringLiteral("VALOR"))).setReset(Element::Reset::Never);
    MemoryRowSource rows(Columns);
    // Amount 100 + i cents and LEILAO i, so each detail's second text gives back its amount.
    for (int i = 0; i < 130; ++i)
        addNote(rows, 1, QString::number(i / 40), QStringLiteral("Cliente"), 1, i, 100 + i);
    const ReportLayout layout = layoutReport(def, rows);
    QVERIFY(layout.pageCount() >= 3);
    qint64 running = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const LayoutPage &page = layout.pages[size_t(p)];
        qint64 pageCents = 0;
        for (const PlacedBand &band : page.bands)
            if (band.kind == BandKind::Detail)
                pageCents += 100 + page.textsOf(band).value(1).toInt();
        running += pageCents;
        const QStringList footer = page.textsOf(page.bands.back());
        QCOMPARE(footer.value(2), regional::formatCurrency(pageCents * 100, 2));
        QCOMPARE(footer.value(3), regional::formatCurrency(running * 100, 2));
    }
}

void TstReportLayout::itemsCarryTextStyleAndPlace()
{
    MemoryRowSource rows(Columns);
    addNote(rows, 2, "12345678000199", "Casa", 1, 1, 100);
    const ReportDefinition def = clientReport();
    const ReportLayout layout = layoutReport(def, rows);
    const LayoutPage &page = layout.pages[0];

    const PlacedBand &header = page.bands[0];
    const PlacedItem &title = page.itemsOf(header)[0];
    QCOMPARE(title.text, QStringLiteral("CONTROLE TESTE"));
    QVERIFY(title.bold);
    QCOMPARE(title.color, colors::Navy);
    // Band positions are offset by the margins: an element at (0, 0) in a band at the top margin
    // lands at (10, 10).
    QCOMPARE(title.rect, QRectF(10, 10, 190, 6));
    QCOMPARE(layout.fonts.at(title.font).pointSizeF(), 12.0);
    QCOMPARE(page.itemsOf(header)[2].kind, PlacedItem::Kind::Line);

    const PlacedBand &group = page.bands[1];
    QCOMPARE(group.kind, BandKind::GroupHeader);
    QCOMPARE(group.groupLevel, 0);
    QCOMPARE(group.background, colors::Gray);
    // 10 mm margin plus the 14 mm page header.
    QCOMPARE(group.top, 24.0);
    QVERIFY(page.itemsOf(group)[1].bold);
    // The DOC field's x of 12 mm plus the 10 mm margin.
    QCOMPARE(page.itemsOf(group)[1].rect, QRectF(22, 24, 40, 6));

    const PlacedBand &detail = page.bands[3];
    QCOMPARE(detail.kind, BandKind::Detail);
    // 24 mm plus the 6 mm group header and the 5 mm column-title child.
    QCOMPARE(detail.top, 35.0);
    const PlacedItem &amount = page.itemsOf(detail)[2];
    QCOMPARE(amount.text, QStringLiteral("1,00"));
    QCOMPARE(amount.alignment, Qt::AlignRight);
    QVERIFY(!amount.bold);
    // The amount's x of 140 mm plus the 10 mm margin.
    QCOMPARE(amount.rect, QRectF(150, 35, 50, 5));
    QVERIFY(!layout.fonts.at(amount.font).bold());
    QCOMPARE(layout.fonts.at(amount.font).pointSizeF(), def.pointSize);
    // Fonts are shared by style, not made per item.
    QCOMPARE(layout.fonts.size(), size_t(3));

    // A label without width or height takes its text's size.
    ReportDefinition sized;
    // Zero width and height: the label takes its text's measured size instead.
    sized.detail.add(Element::label({5, 1, 0, 0}, QStringLiteral("Leilão Número:")));
    MemoryRowSource one(Columns);
    addNote(one, 1, "1", "A", 1, 1, 1);
    const ReportLayout small = layoutReport(sized, one);
    const PlacedItem &label = small.pages[0].items[0];
    QVERIFY2(label.rect.width() > 10 && label.rect.width() < 40,
             qPrintable(QString::number(label.rect.width())));
    QVERIFY2(label.rect.height() > 2 && label.rect.height() < 6,
             qPrintable(QString::number(label.rect.height())));
    // The detail band starts at the 10 mm margin and grows to hold the label, whose top is 1 mm
    // down inside the band.
    QCOMPARE(small.pages[0].bands[0].height, label.rect.bottom() - 10);
}

void TstReportLayout::valuesAsDisplayed_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    const auto money = [](qint64 ticks) { return QVariant::fromValue(db::Currency::fromTicks(ticks)); };
    // 12345678 ticks is 1234,5678, which rounds to 1.234,57 with no mask given.
    QTest::newRow("money") << money(12345678) << QString() << "1.234,57";
    QTest::newRow("money with a mask") << money(9999999999900) << "#,##0.00"
                                       << "999.999.999,99";
    // With a symbol in the mask, the minus sign goes before the symbol.
    QTest::newRow("money with a symbol") << money(-50000) << "R$ #,##0.00"
                                         << "-R$ 5,00";
    QTest::newRow("double with a mask") << QVariant(1234.5) << "#,##0.00"
                                        << "1.234,50";
    QTest::newRow("integer") << QVariant(42) << QString() << "42";
    QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << QString() << "05/03/2026";
    QTest::newRow("date with a mask") << QVariant(QDate(2026, 3, 5)) << "mm/yyyy"
                                      << "03/2026";
    QTest::newRow("text") << QVariant(QStringLiteral("Ação & <b>")) << QString() << "Ação & <b>";
    // A null value prints as an empty text, even with a numeric mask.
    QTest::newRow("null") << QVariant() << "#,##0.00"
                          << "";
}

void TstReportLayout::valuesAsDisplayed()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, text);
    ReportDefinition def;
    // A one-column source whose single value is shown through the mask under test.
    def.detail.add(Element::field({0, 0, 40, 5}, QStringLiteral("V"))).setMask(mask);
    MemoryRowSource rows({QStringLiteral("V")});
    rows.addRow({value});
    const ReportLayout layout = layoutReport(def, rows);
    QCOMPARE(layout.pages[0].items[0].text, text);
}

void TstReportLayout::unknownColumnIsReported()
{
    ReportDefinition def;
    // The error is raised during layout even though there are no rows, and its message names the
    // missing column.
    def.detail.add(Element::field({0, 0, 40, 5}, QStringLiteral("NAO_EXISTE")));
    MemoryRowSource rows(Columns);
    try {
        layoutReport(def, rows);
        QFAIL("no error for an unknown column");
    } catch (const db::ProgrammingError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("NAO_EXISTE")), qPrintable(e.message()));
    }
}

void TstReportLayout::overflowKeepsTextsInTheirColumns_data()
{
    QTest::addColumn<int>("overflow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("collides");

    // The long name has quotes and an ampersand; unbroken is one 50-letter word with nowhere to
    // break; foreign mixes Cyrillic, CJK and Greek.
    const QString longName = QStringLiteral("COMÉRCIO DE MÁQUINAS \"O'BRIEN\" & FILHOS WWWWWWWW LTDA");
    const QString unbroken = QString(50, QLatin1Char('W'));
    const QString foreign = QStringLiteral("ЖЕЛЕЗНОДОРОЖНАЯ КОМПАНИЯ 東京海上日動火災保険株式会社 Ωμέγα");
    using O = Element::Overflow;
    // Only Run may draw a long text past its rectangle, into the amount; a short text fits either
    // way.
    QTest::newRow("runs into the amount") << int(O::Run) << longName << true;
    QTest::newRow("short text runs nowhere") << int(O::Run) << QStringLiteral("ANA") << false;
    for (const auto &[name, text] : {std::pair{"long name", longName}, std::pair{"one long word", unbroken},
                                     std::pair{"non-Latin letters", foreign}}) {
        QTest::addRow("clipped, %s", name) << int(O::Clip) << text << false;
        QTest::addRow("elided, %s", name) << int(O::Elide) << text << false;
        QTest::addRow("shrunk, %s", name) << int(O::Shrink) << text << false;
        QTest::addRow("wrapped, %s", name) << int(O::Wrap) << text << false;
    }
}

void TstReportLayout::overflowKeepsTextsInTheirColumns()
{
    QFETCH(int, overflow);
    QFETCH(QString, text);
    QFETCH(bool, collides);
    // The mode travels through the test data as an int and is cast back here.
    const auto mode = Element::Overflow(overflow);
    ReportDefinition def;
    // NOME is 40 mm wide and VALOR starts at 41 mm, so any name wider than 40 mm reaches the
    // amount.
    def.detail.add(Element::field({0, 0, 40, 4.5}, QStringLiteral("NOME"))).setOverflow(mode);
    def.detail.add(Element::field({41, 0, 20, 4.5}, QStringLiteral("VALOR"))).setAlignment(Qt::AlignRight);
    def.summary.add(Element::label({0, 0, 40, 4.5}, QStringLiteral("Fim")));
    MemoryRowSource rows(Columns);
    // 99999999999 cents prints as 999.999.999,99, filling most of the 20 mm amount column.
    addNote(rows, 1, "1", text, 1, 1, 99999999999);
    const ReportLayout layout = layoutReport(def, rows);
    const QStringList problems = reportcheck::textCollisions(layout);
    QVERIFY2(problems.isEmpty() != collides, qPrintable(problems.join(QLatin1Char('\n'))));

    const LayoutPage &page = layout.pages[0];
    const PlacedBand &detail = page.bands[0];
    const PlacedItem &name = page.itemsOf(detail)[0];
    QCOMPARE(page.itemsOf(detail)[1].text, QStringLiteral("999.999.999,99"));
    // The whole text's unclipped width in the same font, used to tell whether it needed any
    // overflow handling.
    const double fullWidth =
        reportcheck::textExtent(layout, PlacedItem{text, {}, {}, Qt::AlignLeft, name.font}).width();
    const bool fits = fullWidth <= 40;
    switch (mode) {
    case Element::Overflow::Run:
    case Element::Overflow::Clip:
        QCOMPARE(name.text, text);
        break;
    case Element::Overflow::Elide:
        // An ellipsis (U+2026) is added only when the text did not fit, and what is left is a
        // prefix of the original.
        QCOMPARE(name.text.endsWith(QChar(0x2026)), !fits);
        QVERIFY(text.startsWith(name.text.chopped(fits ? 0 : 1)));
        break;
    case Element::Overflow::Shrink:
        // Smaller, never below the smallest size; only what even that cannot hold is cut.
        QCOMPARE(layout.fonts.at(name.font).pointSizeF() < def.pointSize, !fits);
        QVERIFY(layout.fonts.at(name.font).pointSizeF() >= Element::MinShrinkPointSize);
        QVERIFY(name.text == text || name.text.endsWith(QChar(0x2026)));
        break;
    case Element::Overflow::Wrap: {
        // Every letter is kept, on as many lines as it takes; the band grows with them and the summary
        // follows below.
        QString joined = name.text;
        QCOMPARE(joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1Char(' ')));
        // Each line break in the placed text adds one line.
        const int lines = int(name.text.count(QLatin1Char('\n'))) + 1;
        QCOMPARE(lines > 1, !fits);
        // The band must grow by at least 3 mm for each line beyond the first.
        QVERIFY(detail.height >= 4.5 + (lines - 1) * 3);
        // The wrapped name's rectangle is stretched to end at the band's new bottom.
        QCOMPARE(name.rect.bottom(), detail.bottom());
        // The summary moves down below the grown detail band.
        QVERIFY(page.bands[1].top >= detail.bottom());
        break;
    }
    }
}

void TstReportLayout::wrappedRowsGrowAndMoveWhole()
{
    // Names of two and three lines fill the pages; no row is split by a page end, no band runs into the
    // next one or the page footer, and every group header stays with its first row.
    ReportDefinition def = clientReport();
    // Element 2 of the group header is the NOME field (0 is the type label, 1 the DOC).
    def.groups[0].header.elements[2].setOverflow(Element::Overflow::Wrap);
    def.detail.add(Element::field({60, 0, 30, 5}, QStringLiteral("NOME")))
        .setOverflow(Element::Overflow::Wrap);
    MemoryRowSource rows(Columns);
    // Every fifth name is too long for one line; DOC i/3 gives three rows per group, so headers
    // and grown rows fall at every height of the page.
    for (int i = 0; i < 400; ++i)
        addNote(rows, 1 + i % 2, QString::number(i / 3),
                i % 5 == 0 ? QStringLiteral("CLIENTE %1 COM UM NOME COMPRIDO DEMAIS PARA UMA LINHA SÓ").arg(i)
                           : QStringLiteral("CLIENTE %1").arg(i),
                1 + i % 12, i, 100 + i);
    const ReportLayout layout = layoutReport(def, rows);
    QVERIFY(layout.pageCount() > 3);
    checkPageGeometry(layout);
    const QStringList problems = reportcheck::textCollisions(layout);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
    int grown = 0;
    for (const LayoutPage &page : layout.pages) {
        for (size_t b = 0; b < page.bands.size(); ++b) {
            const PlacedBand &band = page.bands[b];
            if (band.kind == BandKind::Detail && band.height > 5)
                ++grown;
            if (band.kind == BandKind::GroupHeader) {
                QVERIFY(b + 2 < page.bands.size());
                QCOMPARE(page.bands[b + 1].kind, BandKind::GroupHeaderChild);
                QCOMPARE(page.bands[b + 2].kind, BandKind::Detail);
            }
        }
    }
    // Exactly the 400 / 5 = 80 long names make their detail band taller than 5 mm.
    QCOMPARE(grown, 80);
}

QTEST_MAIN(TstReportLayout)
#include "tst_reportlayout.moc"
