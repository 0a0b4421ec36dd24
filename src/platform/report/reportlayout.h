#pragma once

#include "reportdefinition.h"
#include "rowsource.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// A report laid out on its pages, before anything is painted: what each page holds, where, and as which text.
// Positions are in millimetres from the page's top-left corner.

namespace report {

enum class BandKind {
    Title,
    PageHeader,
    GroupHeader,
    GroupHeaderChild,
    Detail,
    GroupFooter,
    GroupFooterChild,
    Summary,
    PageFooter,
};

/// A readable name of a band kind ("GroupHeader"), for test messages.
QString bandKindName(BandKind kind);

/// A text or a line where it stands on the page.
struct PlacedItem
{
    enum class Kind : quint8 { Text, Line };

    QString text; ///< as printed (a wrapped text with its line breaks); empty for lines
    QRectF rect;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    quint16 font = 0; ///< index into ReportLayout::fonts()
    Kind kind = Kind::Text;
    bool bold = false;
    bool clip = false;
    double lineWidth = 0; ///< lines only
};

/// A band where it stands on the page; its items are a range of the page's items.
struct PlacedBand
{
    BandKind kind = BandKind::Detail;
    /// The group of a group band (0 the outermost), -1 for the others.
    int groupLevel = -1;
    double top = 0;
    double height = 0;
    QColor background;
    int firstItem = 0;
    int itemCount = 0;

    double bottom() const { return top + height; }
};

/// One page: its bands from top to bottom (the page footer last) and their items.
struct LayoutPage
{
    std::vector<PlacedBand> bands;
    std::vector<PlacedItem> items;

    std::span<const PlacedItem> itemsOf(const PlacedBand &band) const
    {
        return std::span<const PlacedItem>(items).subspan(size_t(band.firstItem), size_t(band.itemCount));
    }
    /// The texts of a band's items, left to right as placed.
    QStringList textsOf(const PlacedBand &band) const;
    /// Every text of the page, band by band.
    QStringList texts() const;
};

/// The laid-out report: pages, the fonts its items use, and the page geometry.
class ReportLayout
{
public:
    QString name;
    QSizeF pageSize;
    QMarginsF margins;
    std::vector<LayoutPage> pages;
    std::vector<QFont> fonts;
    /// The rows read from the source.
    qint64 rowCount = 0;

    int pageCount() const { return int(pages.size()); }

    /// Where a band stands: its page and its index among the page's bands.
    struct BandRef
    {
        int page = -1;
        int index = -1;
    };
    /// Every band of a kind, in printing order.
    std::vector<BandRef> bandsOfKind(BandKind kind) const;
    const PlacedBand &band(BandRef ref) const
    {
        return pages.at(size_t(ref.page)).bands.at(size_t(ref.index));
    }
    QStringList textsOf(BandRef ref) const { return pages.at(size_t(ref.page)).textsOf(band(ref)); }
};

/// Lays the rows out on pages by the definition. Reads the source from its start to its end (restarting it
/// first). Fonts are measured once per style; nothing is painted. Throws db::ProgrammingError without a
/// QGuiApplication (fonts need one) and for a column the source does not have; errors of the source pass.
///
/// Texts wider than their rectangle run past it, or are clipped, elided, shrunk or wrapped as their element
/// asks (Element::Overflow); a band with wrapped texts is as tall as its row's texts need.
///
/// A band that does not fit above the page footer starts a new page (a band taller than a whole page is
/// placed anyway). A group header starts a new page unless its child, the headers of the groups inside it
/// and the first detail fit with it. The page footer stands at the bottom of every page and its room is
/// kept free on every page.
ReportLayout layoutReport(const ReportDefinition &definition, RowSource &rows);

} // namespace report
