#pragma once

#include "rowsource.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// What a banded report prints, band by band. Every length is in millimetres; an element's rectangle is
// relative to the top-left corner of its band, whose left edge is the page's left margin.

namespace report {

/// The colours the office's reports use.
namespace colors {
inline const QColor Black{0, 0, 0};
inline const QColor Navy{0, 0, 128};
inline const QColor Silver{192, 192, 192};
inline const QColor Gray{128, 128, 128};
inline const QColor White{255, 255, 255};
} // namespace colors

/// The text computed from the current row (a data field shown otherwise than by its value).
using TextFunction = std::function<QString(const RowSource &row)>;
/// A value computed from the current row (a group key).
using ValueFunction = std::function<QVariant(const RowSource &row)>;
/// An amount computed from the current row (a sum's expression).
using AmountFunction = std::function<db::Currency(const RowSource &row)>;
/// Whether the current row counts (a conditional sum).
using RowPredicate = std::function<bool(const RowSource &row)>;

/// Rows whose column equals one of the values (QVariant equality: numbers of different types compare as
/// numbers). A null value matches nothing.
RowPredicate columnIn(const QString &column, const QVariantList &values);

/// The font and colour of a text.
struct TextStyle
{
    /// Empty: the report's font family.
    QString family;
    /// Zero: the report's font size.
    double pointSize = 0;
    bool bold = false;
    QColor color = colors::Black;
};

/// One thing printed in a band.
class Element
{
public:
    enum class Kind {
        Label,      ///< fixed text
        Field,      ///< a column's value, or a text computed from the row
        Sum,        ///< the sum of an amount over rows, optionally only those a predicate accepts
        Line,       ///< a horizontal line across the rectangle's width, at its vertical centre
        PageNumber, ///< text in which %1 becomes the page number and %2 the number of pages
    };
    /// What happens to a text wider than its rectangle.
    enum class Overflow {
        Run,    ///< it runs past the edges (the default; labels of zero width are as wide as their text)
        Clip,   ///< cut at the rectangle's edges
        Elide,  ///< cut short with "…" at its end
        Shrink, ///< written smaller until it fits, down to MinShrinkPointSize; beyond that cut with "…"
        Wrap,   ///< broken into lines (at blanks, inside a word only when the word alone is too wide); the
                ///< band grows by the lines added, unless it is the page footer
    };
    static constexpr double MinShrinkPointSize = 4;
    /// When a sum starts again from zero.
    enum class Reset {
        AfterPrint, ///< after each printing of its band: a group footer's sum covers its group
        Never,      ///< a running total over every row so far
    };

    static Element label(const QRectF &rect, const QString &text);
    static Element field(const QRectF &rect, const QString &column);
    static Element computed(const QRectF &rect, TextFunction text);
    /// Sums are written with the picture "#,##0.00" unless setMask() gives another. They count the rows
    /// read since the sum was last reset; a row counts once its detail's place is known, so a page footer's
    /// sum covers the rows of its page.
    static Element sum(const QRectF &rect, const QString &column);
    static Element sum(const QRectF &rect, AmountFunction amount);
    static Element line(const QRectF &rect);
    static Element pageNumber(const QRectF &rect, const QString &pattern = QStringLiteral("Página %1 de %2"));

    // Settings; each returns the element so that they can be chained.
    /// A name to find the element by (ReportDefinition::findElement()), as a form names its components.
    Element &setName(const QString &name);
    Element &setText(const QString &text);
    Element &setBold(bool on = true);
    Element &setColor(const QColor &color);
    Element &setPointSize(double size);
    Element &setFamily(const QString &family);
    Element &setStyle(const TextStyle &style);
    /// Horizontal placement in the rectangle (Qt::AlignLeft, AlignRight, AlignHCenter); text is always
    /// centred vertically.
    Element &setAlignment(Qt::Alignment alignment);
    /// A picture for numbers and amounts ("#,##0.00" writes 1.234,56); dates take date letters
    /// ("dd/mm/yyyy"). Without a mask: money with thousands grouping and two decimals, dates as dd/mm/yyyy.
    Element &setMask(const QString &mask);
    /// Sums only: the rows that count.
    Element &setCondition(RowPredicate condition);
    Element &setReset(Reset reset);
    /// Lines only: thickness in millimetres.
    Element &setLineWidth(double width);
    /// Cut the text at the rectangle's edges instead of letting it run past them (Overflow::Clip).
    Element &setClip(bool on = true);
    Element &setOverflow(Overflow overflow);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QRectF &rect() const { return m_rect; }
    const QString &text() const { return m_text; }
    const QString &column() const { return m_column; }
    const TextFunction &textFunction() const { return m_textFunction; }
    const AmountFunction &amountFunction() const { return m_amountFunction; }
    const RowPredicate &condition() const { return m_condition; }
    Reset reset() const { return m_reset; }
    const QString &mask() const { return m_mask; }
    const TextStyle &style() const { return m_style; }
    Qt::Alignment alignment() const { return m_alignment; }
    double lineWidth() const { return m_lineWidth; }
    bool clip() const { return m_overflow == Overflow::Clip; }
    Overflow overflow() const { return m_overflow; }

private:
    Element(Kind kind, const QRectF &rect) : m_kind(kind), m_rect(rect) {}

    Kind m_kind;
    QRectF m_rect;
    QString m_name;
    QString m_text;
    QString m_column;
    TextFunction m_textFunction;
    AmountFunction m_amountFunction;
    RowPredicate m_condition;
    Reset m_reset = Reset::AfterPrint;
    QString m_mask;
    TextStyle m_style;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    double m_lineWidth = 0.3;
    Overflow m_overflow = Overflow::Run;
};

/// A horizontal strip of the page. A band is printed when it has a height or elements; its height, when
/// left at zero, is the lowest bottom of its elements (a text element of zero height is one line high, a
/// label of zero width as wide as its text). A band without elements is spacing: where it does not fit at
/// the end of a page it is left out rather than carried to the top of the next.
struct Band
{
    double height = 0;
    /// Filled behind the whole band (page-wide between the margins) when valid.
    QColor background;
    std::vector<Element> elements;

    Element &add(Element element)
    {
        elements.push_back(std::move(element));
        return elements.back();
    }
    bool isPresent() const { return height > 0 || !elements.empty(); }
    /// The element with this name, null when there is none.
    Element *find(const QString &name);
};

/// Rows that share a key form a group: a new group starts whenever the key's value changes from one row to
/// the next (rows are grouped as they come; order them by the key).
struct Group
{
    /// The key: a column...
    QString keyColumn;
    /// ...or, when set, a value computed from the row.
    ValueFunction key;
    /// Printed before the group's first row (its fields show the first row), followed by its child.
    Band header;
    Band headerChild;
    /// Printed after the group's last row (its fields show the last row), followed by its child.
    Band footer;
    Band footerChild;
};

/// The whole report: page, bands and groups (outermost group first).
struct ReportDefinition
{
    /// The document's name: the PDF title and the print job's name.
    QString name;
    QSizeF pageSize{210, 297}; // A4 portrait
    QMarginsF margins{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("Arial");
    double pointSize = 8;

    /// Whether the page header is printed on the first page too, and the page footer on the last page.
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    /// Whether a report without rows is printed (page header, title, summary with zero sums, page footer).
    bool printIfEmpty = true;

    Band title; ///< once, on the first page below the page header
    Band pageHeader;
    Band detail;
    std::vector<Group> groups;
    Band summary; ///< once, after the last row
    Band pageFooter;

    /// The width between the margins.
    double bodyWidth() const { return pageSize.width() - margins.left() - margins.right(); }
    /// The element with this name in any band, null when there is none.
    Element *findElement(const QString &name);
};

} // namespace report
