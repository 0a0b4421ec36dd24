/*
 * Turns a ReportDefinition and a row source into a ReportLayout: pages of placed bands, each band
 * pointing at a run of placed text and line items. layoutReport() hands the work to a Layouter,
 * which compiles every band once (fonts, default sizes, sums, column indices) and then reads the
 * rows in order. For each row it compares the group keys, prints the footers of the groups that
 * closed and the headers of the groups that open, adds the row to the sums, prints the detail and
 * copies the row into a snapshot that later footers read. Page breaks all go through ensure(),
 * which places the page footer and starts a page with its header. Page-number texts are completed
 * only at the end, once the page count is known.
 */
#include "reportlayout.h"

#include "platform/db/dberror.h"
#include "platform/regional/datetimeformat.h"
#include "platform/regional/numberformat.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <QTime>

#include <algorithm>
#include <map>
#include <tuple>

namespace report {

// An enumerator not listed below yields an empty string.
QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("Title");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::GroupHeader:
        return QStringLiteral("GroupHeader");
    case BandKind::GroupHeaderChild:
        return QStringLiteral("GroupHeaderChild");
    case BandKind::Detail:
        return QStringLiteral("Detail");
    case BandKind::GroupFooter:
        return QStringLiteral("GroupFooter");
    case BandKind::GroupFooterChild:
        return QStringLiteral("GroupFooterChild");
    case BandKind::Summary:
        return QStringLiteral("Summary");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return {};
}

// Keeps the band's text items in item order; line items are left out.
QStringList LayoutPage::textsOf(const PlacedBand &band) const
{
    QStringList out;
    for (const PlacedItem &item : itemsOf(band))
        if (item.kind == PlacedItem::Kind::Text)
            out.append(item.text);
    return out;
}

QStringList LayoutPage::texts() const
{
    QStringList out;
    for (const PlacedBand &band : bands)
        out.append(textsOf(band));
    return out;
}

// Pairs of page index and band index within that page, in page order and then band order.
std::vector<ReportLayout::BandRef> ReportLayout::bandsOfKind(BandKind kind) const
{
    std::vector<BandRef> out;
    for (int p = 0; p < pageCount(); ++p) {
        const auto &bands = pages[size_t(p)].bands;
        for (int b = 0; b < int(bands.size()); ++b)
            if (bands[size_t(b)].kind == kind)
                out.push_back({p, b});
    }
    return out;
}

namespace {

// Millimetre tolerance on width and height comparisons, so that rounding in added-up lengths does
// not force a page break or an ellipsis onto something that fits exactly.
constexpr double Epsilon = 1e-6;

// An amount with a picture. The office's own picture is written without reading the picture every time.
QString formatAmount(__int128 ticks, const QString &mask)
{
    // Ticks are in 1/10000 units; both an empty mask and the default picture take the fixed
    // two-decimal path.
    if (mask.isEmpty() || mask == QLatin1String("#,##0.00"))
        return regional::formatWideCurrency(ticks, 2);
    return regional::formatWideCurrency(ticks, mask);
}

// A value as a data field shows it.
QString displayText(const QVariant &value, const QString &mask)
{
    // A null value shows as an empty string, whatever the mask.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        // With a mask an integer is scaled by CurrencyScale into ticks, so the picture writes it
        // as a whole amount rather than as 1/10000 of one.
        if (!mask.isEmpty())
            return formatAmount(value.toLongLong() * regional::CurrencyScale, mask);
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        if (!mask.isEmpty())
            return regional::formatFloat(mask, value.toDouble());
        return regional::floatToText(value.toDouble());
    case QMetaType::QDate:
        return mask.isEmpty() ? regional::dateToText(value.toDate())
                              : regional::formatDateTime(mask, value.toDate());
    case QMetaType::QTime:
        return mask.isEmpty() ? regional::timeToText(value.toTime())
                              : regional::formatDateTime(mask, value.toTime());
    case QMetaType::QDateTime:
        return mask.isEmpty() ? regional::dateTimeToText(value.toDateTime())
                              : regional::formatDateTime(mask, value.toDateTime());
    default:
        // db::Currency has no fixed type id usable as a case label, so it is recognised here; any
        // other type falls back to QVariant's own text.
        if (value.typeId() == qMetaTypeId<db::Currency>())
            return formatAmount(value.value<db::Currency>().ticks(), mask);
        return value.toString();
    }
}

// The last row read, kept so that footers can show it after the source has moved on.
class RowSnapshot final : public RowSource
{
public:
    // The value vector is sized from the source's column count at construction, so the source must
    // already be open; the snapshot only holds a reference to it.
    explicit RowSnapshot(const RowSource &rows) : m_rows(rows), m_values(size_t(rows.columnCount())) {}

    // Copies every column of the source's current row.
    void take()
    {
        for (size_t i = 0; i < m_values.size(); ++i)
            m_values[i] = m_rows.value(int(i));
    }
    // A snapshot is one row, never a sequence: it cannot be advanced or restarted.
    bool next() override { return false; }
    void restart() override {}
    int columnCount() const override { return int(m_values.size()); }
    // Names and indices come from the live source, so column indices resolved against it also
    // address the snapshot.
    QString columnName(int column) const override { return m_rows.columnName(column); }
    int columnIndex(const QString &name) const override { return m_rows.columnIndex(name); }
    QVariant value(int column) const override { return m_values.at(size_t(column)); }

private:
    const RowSource &m_rows;
    std::vector<QVariant> m_values;
};

// element points into the definition, which must outlive the run; rect has its zero height or zero
// label width already replaced; font indexes m_out.fonts; column is -1 unless a field reads a
// column; sum indexes m_sums.
struct CompiledElement
{
    const Element *element = nullptr;
    QRectF rect;
    int font = 0;
    int column = -1;
    int sum = -1;
    // A wrapped text is measured before its band is placed (the band's height depends on it) and kept
    // for the placing of the same row.
    QString wrapped;
    double wrappedExtra = 0;
    // Stamp of the row whose text 'wrapped' holds; zero never matches because m_rowStamp starts at
    // 1.
    quint64 wrappedRow = 0;
};

struct CompiledBand
{
    BandKind kind = BandKind::Detail;
    // The group index for group bands, -1 for the others.
    int level = -1;
    bool present = false;
    // Without elements a band is only spacing, which a page end makes unnecessary.
    bool spacingOnly = false;
    // Whether its fields read the last row rather than the current one.
    bool usesSnapshot = false;
    bool hasFields = false;
    bool hasWrap = false;
    double height = 0;
    QColor background;
    std::vector<CompiledElement> elements;
    // Indices into m_sums zeroed each time this band is placed.
    std::vector<int> sumsToReset;
};

struct SumState
{
    const Element *element = nullptr;
    // Stays -1 for a sum computed by a function, which then never reads a column.
    int column = -1;
    // In 1/10000 units like db::Currency, but wide: thousands of the largest amounts pass a qint64.
    __int128 total = 0;
};

// Used once per report: run() compiles the bands and consumes the row source.
class Layouter
{
public:
    Layouter(const ReportDefinition &definition, RowSource &rows) : m_def(definition), m_rows(rows)
    {
        // QImage derives its logical DPI from dots per metre; 47244 gives 1200 dpi, so 25.4 /
        // logicalDpi is millimetres per device pixel throughout.
        m_metricsDevice = QImage(1, 1, QImage::Format_RGB32);
        // The resolution of the PDF writer, so that lengths measured here are those printed.
        m_metricsDevice.setDotsPerMeterX(47244);
        m_metricsDevice.setDotsPerMeterY(47244);
    }

    ReportLayout run();

private:
    int fontFor(const TextStyle &style);
    int fontFor(const QString &family, double size, bool bold);
    double textWidth(int font, const QString &text);
    QString textOf(const CompiledElement &c, const RowSource &row) const;
    const RowSource &rowFor(const CompiledBand &band) const;
    void fit(PlacedItem &item, const CompiledElement &c);
    QString wrap(int font, const QString &text, double width, int *lines);
    double measure(CompiledBand &band);
    CompiledBand compile(const Band &band, BandKind kind, int level, bool snapshot);
    void resolveColumns(CompiledBand &band);

    void startPage();
    void finishPage(bool last);
    bool pageIsFresh() const { return m_y <= m_pageContentTop + Epsilon; }
    bool fits(double height) const { return m_y + height <= m_limit + Epsilon; }
    void ensure(double height);
    void place(CompiledBand &band, double top, double height);
    void printBand(CompiledBand &band);
    void emitSpacingOrBand(CompiledBand &band);
    void emitHeaders(int fromLevel);
    void emitFooters(int downToLevel);
    void accumulate();

    const ReportDefinition &m_def;
    RowSource &m_rows;
    std::unique_ptr<RowSnapshot> m_snapshot;
    ReportLayout m_out;
    QImage m_metricsDevice;
    // Family, size and bold lead to one index in m_out.fonts, so elements styled alike share a
    // font.
    std::map<std::tuple<QString, double, bool>, int> m_fontIndex;
    std::vector<double> m_lineHeights;  // per font, millimetres
    std::vector<double> m_lineSpacings; // per font, millimetres
    // Per font, the advance of each Latin-1 character (millimetres), made when first needed: most texts
    // are measured by adding these up instead of asking the font engine.
    std::vector<std::vector<double>> m_latin1Advances;
    // Moves on with every row read, so that a wrapped text measured for a row is known as that row's.
    quint64 m_rowStamp = 1;

    CompiledBand m_title, m_pageHeader, m_detail, m_summary, m_pageFooter;
    std::vector<CompiledBand> m_groupHeaders, m_groupHeaderChildren, m_groupFooters, m_groupFooterChildren;
    std::vector<int> m_keyColumns;
    std::vector<SumState> m_sums;
    // Page index and item index of each page-number item, whose text is completed at the end of
    // run().
    std::vector<std::pair<int, int>> m_pageNumberItems; // page, item

    // Re-pointed at the newest page by each startPage().
    LayoutPage *m_page = nullptr;
    // m_y is where the next band's top goes; m_limit is the lowest bottom a body band may reach,
    // above the page footer; m_pageContentTop is m_y just below the page header, to tell an empty
    // page.
    double m_y = 0;
    double m_pageContentTop = 0;
    double m_limit = 0;
    bool m_afterLastRow = false;
};

// An empty family or a zero size falls back to the report's own.
int Layouter::fontFor(const TextStyle &style)
{
    return fontFor(style.family.isEmpty() ? m_def.fontFamily : style.family,
                   style.pointSize > 0 ? style.pointSize : m_def.pointSize, style.bold);
}

// A new font records its line height and line spacing in millimetres at once; its Latin-1 advance
// table stays empty until textWidth() first needs it.
int Layouter::fontFor(const QString &family, double size, bool bold)
{
    const auto key = std::make_tuple(family, size, bold);
    const auto it = m_fontIndex.find(key);
    if (it != m_fontIndex.end())
        return it->second;
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    const int index = int(m_out.fonts.size());
    m_out.fonts.push_back(font);
    const QFontMetricsF metrics(font, &m_metricsDevice);
    const double mm = 25.4 / double(m_metricsDevice.logicalDpiY());
    m_lineHeights.push_back(metrics.height() * mm);
    m_lineSpacings.push_back(metrics.lineSpacing() * mm);
    m_latin1Advances.emplace_back();
    m_fontIndex.emplace(key, index);
    return index;
}

// Adds up per-character advances from the font's table; one character above U+00FF makes it
// measure the whole string through the font engine instead. Empty text has width 0.
double Layouter::textWidth(int font, const QString &text)
{
    std::vector<double> &advances = m_latin1Advances[size_t(font)];
    const double mm = 25.4 / double(m_metricsDevice.logicalDpiX());
    double width = 0;
    for (const QChar ch : text) {
        if (ch.unicode() > 0xff) {
            const QFontMetricsF metrics(m_out.fonts[size_t(font)], &m_metricsDevice);
            return metrics.horizontalAdvance(text) * mm;
        }
        // The table is filled for all 256 Latin-1 characters the first time this font measures
        // such a character.
        if (advances.empty()) {
            const QFontMetricsF metrics(m_out.fonts[size_t(font)], &m_metricsDevice);
            advances.resize(256);
            for (int c = 0; c < 256; ++c)
                advances[size_t(c)] = metrics.horizontalAdvance(QChar(c)) * mm;
        }
        width += advances[ch.unicode()];
    }
    return width;
}

// Lines are broken paragraph by paragraph at the text's own newlines; a paragraph that fits stays
// whole, a wider one is laid out by QTextLayout and each line trimmed. *lines counts every output
// line: "ab\nlong text" whose second paragraph breaks in two gives 3.
QString Layouter::wrap(int font, const QString &text, double width, int *lines)
{
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // The width in millimetres converted to device pixels for QTextLayout.
    const double px = width * double(m_metricsDevice.logicalDpiX()) / 25.4;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList out;
    for (const QString &paragraph : paragraphs) {
        if (textWidth(font, paragraph) <= width + Epsilon) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, m_out.fonts[size_t(font)], &m_metricsDevice);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(px);
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    *lines = int(out.size());
    return out.join(QLatin1Char('\n'));
}

// Sums are registered in m_sums in compile order; a band of height zero takes the lowest element
// bottom, so elements ending at 5 and 8.2 mm make it 8.2 mm high.
CompiledBand Layouter::compile(const Band &band, BandKind kind, int level, bool snapshot)
{
    CompiledBand out;
    out.kind = kind;
    out.level = level;
    out.present = band.isPresent();
    out.spacingOnly = band.elements.empty();
    out.background = band.background;
    double bottom = 0;
    for (const Element &e : band.elements) {
        CompiledElement c;
        c.element = &e;
        c.rect = e.rect();
        // Lines have no font (index 0) and keep their rectangle as given.
        if (e.kind() != Element::Kind::Line) {
            c.font = fontFor(e.style());
            if (c.rect.height() <= 0)
                c.rect.setHeight(m_lineHeights[size_t(c.font)]);
            if (c.rect.width() <= 0 && e.kind() == Element::Kind::Label) {
                const QFontMetricsF metrics(m_out.fonts[size_t(c.font)], &m_metricsDevice);
                c.rect.setWidth(metrics.horizontalAdvance(e.text()) * 25.4 /
                                double(m_metricsDevice.logicalDpiX()));
            }
        }
        if (e.kind() == Element::Kind::Field)
            out.hasFields = true;
        // Only wrapping fields and labels make the band be measured per row.
        if (e.overflow() == Element::Overflow::Wrap &&
            (e.kind() == Element::Kind::Field || e.kind() == Element::Kind::Label))
            out.hasWrap = true;
        if (e.kind() == Element::Kind::Sum) {
            c.sum = int(m_sums.size());
            // The column is resolved later, once the row source is open.
            m_sums.push_back({&e, -1, {}});
            if (e.reset() == Element::Reset::AfterPrint)
                out.sumsToReset.push_back(c.sum);
        }
        bottom = std::max(bottom, c.rect.bottom());
        out.elements.push_back(c);
    }
    // Only bands compiled as footers, summary or page footer, and only when they contain fields,
    // read the snapshot.
    out.usesSnapshot = snapshot && out.hasFields;
    out.height = band.height > 0 ? band.height : bottom;
    return out;
}

// Column names become indices through the source's requireColumn(); elements computed by a
// function, or without a column, are skipped.
void Layouter::resolveColumns(CompiledBand &band)
{
    for (CompiledElement &c : band.elements) {
        const Element &e = *c.element;
        if (e.column().isEmpty() || e.textFunction() || e.amountFunction())
            continue;
        if (e.kind() == Element::Kind::Field)
            c.column = m_rows.requireColumn(e.column());
        else if (e.kind() == Element::Kind::Sum)
            m_sums[size_t(c.sum)].column = m_rows.requireColumn(e.column());
    }
}

// The page header is printed on every page but the first when firstPageHeader is off; the limit
// keeps the page footer's compiled height free above the bottom margin.
void Layouter::startPage()
{
    // Pages hold about as much as the one before: room for that many at once instead of growing step by step.
    const size_t items = m_page ? m_page->items.size() : 0;
    const size_t bands = m_page ? m_page->bands.size() : 0;
    m_out.pages.emplace_back();
    m_page = &m_out.pages.back();
    m_page->items.reserve(items);
    m_page->bands.reserve(bands);
    m_y = m_def.margins.top();
    m_limit =
        m_def.pageSize.height() - m_def.margins.bottom() - (m_pageFooter.present ? m_pageFooter.height : 0);
    if (m_pageHeader.present && (m_out.pages.size() > 1 || m_def.firstPageHeader))
        printBand(m_pageHeader);
    m_pageContentTop = m_y;
}

// The page footer is placed at a fixed position ending at the bottom margin, never through
// ensure(); it is left off the last page when lastPageFooter is off.
void Layouter::finishPage(bool last)
{
    if (m_pageFooter.present && (!last || m_def.lastPageFooter))
        place(m_pageFooter, m_def.pageSize.height() - m_def.margins.bottom() - m_pageFooter.height,
              m_pageFooter.height);
}

// A page that holds nothing below its header is never left: a band taller than the whole body is
// placed anyway and runs past the limit.
void Layouter::ensure(double height)
{
    if (!fits(height) && !pageIsFresh()) {
        finishPage(false);
        startPage();
    }
}

// Bands that read the snapshot, and every band once the rows are exhausted, get the snapshot; the
// others read the live row.
const RowSource &Layouter::rowFor(const CompiledBand &band) const
{
    // Past the last row the source may have nothing current any more: the last row read stands for it.
    return band.usesSnapshot || m_afterLastRow ? static_cast<const RowSource &>(*m_snapshot) : m_rows;
}

// Labels give their fixed text; otherwise the element's function decides, or else the column's
// value formatted with the mask.
QString Layouter::textOf(const CompiledElement &c, const RowSource &row) const
{
    const Element &e = *c.element;
    if (e.kind() == Element::Kind::Label)
        return e.text();
    return e.textFunction() ? e.textFunction()(row) : displayText(row.value(c.column), e.mask());
}

// Called several times for the same row (emitHeaders, ensure and printBand); the stamp makes each
// wrapped text computed once per row. With a rectangle ending at 6 mm, 3 lines and 3.5 mm spacing
// the extra is 7 mm, so the band needs at least 13 mm.
double Layouter::measure(CompiledBand &band)
{
    if (!band.hasWrap)
        return band.height;
    const RowSource &row = rowFor(band);
    double height = band.height;
    for (CompiledElement &c : band.elements) {
        if (c.element->overflow() != Element::Overflow::Wrap)
            continue;
        if (c.wrappedRow != m_rowStamp) {
            int lines = 1;
            const QString text = textOf(c, row);
            // A zero-width element is not wrapped and counts as one line.
            c.wrapped = c.rect.width() > 0 ? wrap(c.font, text, c.rect.width(), &lines) : text;
            c.wrappedExtra = (lines - 1) * m_lineSpacings[size_t(c.font)];
            c.wrappedRow = m_rowStamp;
        }
        height = std::max(height, c.rect.bottom() + c.wrappedExtra);
    }
    return height;
}

// Wrapped texts take the text measured for this row; other texts are untouched when empty, of zero
// width or already fitting.
void Layouter::fit(PlacedItem &item, const CompiledElement &c)
{
    const Element::Overflow overflow = c.element->overflow();
    if (overflow == Element::Overflow::Wrap) {
        // measure() ran for this row when the band was placed.
        item.text = c.wrapped;
        item.rect.setHeight(c.rect.height() + c.wrappedExtra);
        return;
    }
    const double width = c.rect.width();
    if (item.text.isEmpty() || width <= 0 || textWidth(item.font, item.text) <= width + Epsilon)
        return;
    if (overflow == Element::Overflow::Shrink) {
        const QString family = m_out.fonts[item.font].family();
        const bool bold = m_out.fonts[item.font].bold();
        const double size = m_out.fonts[item.font].pointSizeF();
        // From the size the widths suggest, in quarter points, down until the text fits.
        double smaller = std::floor(size * width / textWidth(item.font, item.text) * 4) / 4;
        for (; smaller >= Element::MinShrinkPointSize; smaller -= 0.25) {
            const int font = fontFor(family, smaller, bold);
            if (textWidth(font, item.text) <= width + Epsilon) {
                item.font = quint16(font);
                return;
            }
        }
        // Still too wide at the smallest size: the text is elided below at MinShrinkPointSize.
        item.font = quint16(fontFor(family, Element::MinShrinkPointSize, bold));
    }
    const QFontMetricsF metrics(m_out.fonts[item.font], &m_metricsDevice);
    item.text =
        metrics.elidedText(item.text, Qt::ElideRight, width * double(m_metricsDevice.logicalDpiX()) / 25.4);
}

// The band's items are appended to the page in one run (firstItem, itemCount); sums show their
// total so far and AfterPrint sums are zeroed once placed, so the next group's footer starts from
// zero.
void Layouter::place(CompiledBand &band, double top, double height)
{
    PlacedBand placed;
    placed.kind = band.kind;
    placed.groupLevel = band.level;
    placed.top = top;
    placed.height = height;
    placed.background = band.background;
    placed.firstItem = int(m_page->items.size());
    placed.itemCount = int(band.elements.size());
    const double left = m_def.margins.left();
    const RowSource &row = rowFor(band);
    // The page footer is placed without printBand(), so its wrapped texts must be measured here.
    if (band.hasWrap && band.kind == BandKind::PageFooter)
        measure(band);
    for (const CompiledElement &c : band.elements) {
        const Element &e = *c.element;
        PlacedItem &item = m_page->items.emplace_back();
        item.rect = c.rect.translated(left, top);
        item.alignment = e.alignment();
        item.font = quint16(c.font);
        item.bold = e.style().bold;
        item.color = e.style().color;
        item.clip = e.clip();
        switch (e.kind()) {
        case Element::Kind::Label:
            item.text = e.text();
            break;
        case Element::Kind::Field:
            if (e.overflow() != Element::Overflow::Wrap)
                item.text = textOf(c, row);
            break;
        case Element::Kind::Sum: {
            item.text = formatAmount(m_sums[size_t(c.sum)].total, e.mask());
            break;
        }
        case Element::Kind::Line:
            item.kind = PlacedItem::Kind::Line;
            item.lineWidth = e.lineWidth();
            break;
        case Element::Kind::PageNumber:
            item.text = e.text();
            // The pattern is kept as is; %1 and %2 are replaced once the page count is known.
            m_pageNumberItems.emplace_back(int(m_out.pages.size()) - 1, int(m_page->items.size()) - 1);
            break;
        }
        // Only Elide, Shrink and Wrap texts reach fit(); page numbers are skipped because their
        // final text is not written yet.
        if (item.kind == PlacedItem::Kind::Text && e.overflow() > Element::Overflow::Clip &&
            e.kind() != Element::Kind::PageNumber)
            fit(item, c);
    }
    m_page->bands.push_back(placed);
    for (int s : band.sumsToReset)
        m_sums[size_t(s)].total = 0;
}

// Measures for the current row, breaks the page if the band does not fit, places it at m_y and
// moves m_y below it.
void Layouter::printBand(CompiledBand &band)
{
    if (!band.present)
        return;
    const double height = measure(band);
    ensure(height);
    place(band, m_y, height);
    m_y += height;
}

void Layouter::emitSpacingOrBand(CompiledBand &band)
{
    if (!band.present)
        return;
    // Spacing that does not fit at the end of a page is dropped, not carried to the next page.
    if (band.spacingOnly && !fits(band.height))
        return;
    printBand(band);
}

// A single ensure() for everything lets a page break move the headers and the first row together:
// a 6 mm header without a child plus a 5 mm detail needs 11 mm.
void Layouter::emitHeaders(int fromLevel)
{
    // A group header never stands alone at the bottom of a page: it goes with its child, the headers of
    // the groups inside it and the first row.
    double together = m_detail.present ? measure(m_detail) : 0;
    for (size_t level = size_t(fromLevel); level < m_groupHeaders.size(); ++level) {
        if (m_groupHeaders[level].present)
            together += measure(m_groupHeaders[level]);
        if (m_groupHeaderChildren[level].present)
            together += measure(m_groupHeaderChildren[level]);
    }
    ensure(together);
    for (size_t level = size_t(fromLevel); level < m_groupHeaders.size(); ++level) {
        printBand(m_groupHeaders[level]);
        printBand(m_groupHeaderChildren[level]);
    }
}

// Innermost group first, ending at downToLevel; footer children count as spacing.
void Layouter::emitFooters(int downToLevel)
{
    for (int level = int(m_groupFooters.size()) - 1; level >= downToLevel; --level) {
        printBand(m_groupFooters[size_t(level)]);
        emitSpacingOrBand(m_groupFooterChildren[size_t(level)]);
    }
}

// Conditions and amounts are evaluated on the live row; a sum with neither a function nor a column
// adds nothing.
void Layouter::accumulate()
{
    for (SumState &s : m_sums) {
        const Element &e = *s.element;
        if (e.condition() && !e.condition()(m_rows))
            continue;
        if (e.amountFunction())
            s.total += e.amountFunction()(m_rows).ticks();
        else if (s.column >= 0)
            s.total += m_rows.currency(s.column).ticks();
    }
}

ReportLayout Layouter::run()
{
    m_out.name = m_def.name;
    m_out.pageSize = m_def.pageSize;
    m_out.margins = m_def.margins;

    const size_t groupCount = m_def.groups.size();
    // Title, page header, detail and group headers read the live row; footers, summary and page
    // footer read the snapshot.
    m_title = compile(m_def.title, BandKind::Title, -1, false);
    // A page header shows the row about to be printed: the first of the page, or the one whose group
    // header moved to the new page.
    m_pageHeader = compile(m_def.pageHeader, BandKind::PageHeader, -1, false);
    m_detail = compile(m_def.detail, BandKind::Detail, -1, false);
    for (size_t g = 0; g < groupCount; ++g) {
        const Group &group = m_def.groups[g];
        m_groupHeaders.push_back(compile(group.header, BandKind::GroupHeader, int(g), false));
        m_groupHeaderChildren.push_back(
            compile(group.headerChild, BandKind::GroupHeaderChild, int(g), false));
        m_groupFooters.push_back(compile(group.footer, BandKind::GroupFooter, int(g), true));
        m_groupFooterChildren.push_back(compile(group.footerChild, BandKind::GroupFooterChild, int(g), true));
    }
    m_summary = compile(m_def.summary, BandKind::Summary, -1, true);
    m_pageFooter = compile(m_def.pageFooter, BandKind::PageFooter, -1, true);

    // The source is restarted before the snapshot is sized from it and before columns are
    // resolved.
    m_rows.restart();
    m_snapshot = std::make_unique<RowSnapshot>(m_rows);
    for (CompiledBand *band : {&m_title, &m_pageHeader, &m_detail, &m_summary, &m_pageFooter})
        resolveColumns(*band);
    for (auto *bands : {&m_groupHeaders, &m_groupHeaderChildren, &m_groupFooters, &m_groupFooterChildren})
        for (CompiledBand &band : *bands)
            resolveColumns(band);
    // A page header with fields reads the snapshot when footers or the summary move it to a page
    // after the last row.
    bool snapshotNeeded = m_pageHeader.hasFields;
    for (const CompiledBand *band : {&m_pageHeader, &m_summary, &m_pageFooter})
        snapshotNeeded = snapshotNeeded || band->usesSnapshot;
    for (auto *bands : {&m_groupFooters, &m_groupFooterChildren})
        for (const CompiledBand &band : *bands)
            snapshotNeeded = snapshotNeeded || band.usesSnapshot;
    for (const Group &group : m_def.groups)
        m_keyColumns.push_back(group.key ? -1 : m_rows.requireColumn(group.keyColumn));

    // The first row is read before any page: an empty source with printIfEmpty off yields a layout
    // without pages.
    bool more = m_rows.next();
    if (!more && !m_def.printIfEmpty)
        return std::move(m_out);

    startPage();
    printBand(m_title);

    // keys and previous are swapped after each row, so previous holds the last row's keys.
    std::vector<QVariant> keys(groupCount), previous(groupCount);
    bool first = true;
    while (more) {
        ++m_out.rowCount;
        // The outermost group whose key changed; groupCount means none. Every level changes on the
        // first row; with keys (1, x) then (1, y), changed is 1 and only the inner group closes
        // and reopens.
        int changed = int(groupCount);
        for (size_t g = 0; g < groupCount; ++g) {
            const Group &group = m_def.groups[g];
            keys[g] = group.key ? group.key(m_rows) : m_rows.value(m_keyColumns[g]);
            if (changed == int(groupCount) && (first || keys[g] != previous[g]))
                changed = int(g);
        }
        // Footers come before the new row's headers and read the previous row from the snapshot.
        if (!first && changed < int(groupCount))
            emitFooters(changed);
        if (changed < int(groupCount))
            emitHeaders(changed);
        // A row counts on the page where its detail stands (a page footer's sums cover their page).
        if (m_detail.present)
            ensure(measure(m_detail));
        accumulate();
        printBand(m_detail);
        // Taken after the detail, so footers printed when the next row arrives see this row.
        if (snapshotNeeded)
            m_snapshot->take();
        keys.swap(previous);
        first = false;
        more = m_rows.next();
        ++m_rowStamp;
    }
    // From here rowFor() returns the snapshot; the stamp moves on so wrapped texts are measured
    // again against it.
    m_afterLastRow = true;
    ++m_rowStamp;
    // Closes every group, but only when a row was read.
    if (!first)
        emitFooters(0);
    printBand(m_summary);
    finishPage(true);

    // Page index 1 of 3 turns "Página %1 de %2" into "Página 2 de 3".
    const QString count = QString::number(m_out.pageCount());
    for (const auto &[page, item] : m_pageNumberItems) {
        QString &text = m_out.pages[size_t(page)].items[size_t(item)].text;
        text.replace(QLatin1String("%1"), QString::number(page + 1)).replace(QLatin1String("%2"), count);
    }
    return std::move(m_out);
}

} // namespace

// Throws db::ProgrammingError when the application object is not a QGuiApplication.
ReportLayout layoutReport(const ReportDefinition &definition, RowSource &rows)
{
    // Fonts are measured through the font database, which only a GUI application has (a command-line
    // program may run one on the offscreen platform).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw db::ProgrammingError(QStringLiteral("Report layout needs a QGuiApplication"));
    return Layouter(definition, rows).run();
}

} // namespace report
