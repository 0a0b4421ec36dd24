/*
 * Builds report definitions: a row filter that matches one column against a list of values,
 * element factories with chainable setters, and lookup of elements by name. Each factory sets the
 * element kind and one source, which is fixed text, a column or a function. Each setter returns
 * the element so calls can chain. Lookup walks the report's own bands first, then each group's
 * bands, and returns the first element with that name.
 */
#include "reportdefinition.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace report {

namespace {

// Only these integer types count. ULongLong, floating-point and text values do not, so they take
// the QVariant comparison path.
bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

RowPredicate columnIn(const QString &column, const QVariantList &values)
{
    // The column's index is looked up once per source, not once per row.
    struct Cache
    {
        quint64 source = 0;
        int column = -1;
    };
    // The cache is held by a shared pointer, so every copy of the returned predicate shares one
    // cache.
    auto cache = std::make_shared<Cache>();
    // Whole numbers (person types, codes) are compared as numbers without going through QVariant.
    std::vector<qint64> numbers;
    for (const QVariant &w : values)
        if (isWholeNumber(w))
            numbers.push_back(w.toLongLong());
    // The fast path is used only when every listed value is a whole number. For example, {1, 2, 3}
    // keeps [1, 2, 3], while {1, "A"} clears the list.
    if (numbers.size() != size_t(values.size()))
        numbers.clear();
    return [column, values, numbers, cache](const RowSource &row) {
        // The column is looked up again whenever the row's serial differs from the cached one.
        if (cache->source != row.serial()) {
            cache->column = row.requireColumn(column);
            cache->source = row.serial();
        }
        const QVariant v = row.value(cache->column);
        // A null value matches nothing, even a null in the list.
        if (v.isNull())
            return false;
        // An Int 2 against the list 1, 2, 3 matches here. A Double 2.0 falls through to the
        // QVariant loop below.
        if (!numbers.empty() && isWholeNumber(v)) {
            const qint64 n = v.toLongLong();
            return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        }
        for (const QVariant &w : values)
            if (v == w)
                return true;
        return false;
    };
}

Element Element::label(const QRectF &rect, const QString &text)
{
    Element e(Kind::Label, rect);
    e.m_text = text;
    return e;
}

Element Element::field(const QRectF &rect, const QString &column)
{
    Element e(Kind::Field, rect);
    e.m_column = column;
    return e;
}

Element Element::computed(const QRectF &rect, TextFunction text)
{
    // A computed element is a Field with a text function and no column.
    Element e(Kind::Field, rect);
    e.m_textFunction = std::move(text);
    return e;
}

Element Element::sum(const QRectF &rect, const QString &column)
{
    Element e(Kind::Sum, rect);
    e.m_column = column;
    // Sums start with this grouped two-decimal mask, and setMask replaces it.
    e.m_mask = QStringLiteral("#,##0.00");
    return e;
}

Element Element::sum(const QRectF &rect, AmountFunction amount)
{
    Element e(Kind::Sum, rect);
    e.m_amountFunction = std::move(amount);
    e.m_mask = QStringLiteral("#,##0.00");
    return e;
}

Element Element::line(const QRectF &rect)
{
    return Element(Kind::Line, rect);
}

Element Element::pageNumber(const QRectF &rect, const QString &pattern)
{
    Element e(Kind::PageNumber, rect);
    e.m_text = pattern;
    return e;
}

Element &Element::setName(const QString &name)
{
    m_name = name;
    return *this;
}

Element &Element::setText(const QString &text)
{
    m_text = text;
    return *this;
}

Element &Element::setBold(bool on)
{
    m_style.bold = on;
    return *this;
}

Element &Element::setColor(const QColor &color)
{
    m_style.color = color;
    return *this;
}

Element &Element::setPointSize(double size)
{
    m_style.pointSize = size;
    return *this;
}

Element &Element::setFamily(const QString &family)
{
    m_style.family = family;
    return *this;
}

Element &Element::setStyle(const TextStyle &style)
{
    m_style = style;
    return *this;
}

Element &Element::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, so only horizontal alignment is kept.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    return *this;
}

Element &Element::setMask(const QString &mask)
{
    m_mask = mask;
    return *this;
}

Element &Element::setCondition(RowPredicate condition)
{
    m_condition = std::move(condition);
    return *this;
}

Element &Element::setReset(Reset reset)
{
    m_reset = reset;
    return *this;
}

Element &Element::setLineWidth(double width)
{
    m_lineWidth = width;
    return *this;
}

Element &Element::setClip(bool on)
{
    // false means Run, not the previous overflow mode. Use setOverflow for any other mode.
    m_overflow = on ? Overflow::Clip : Overflow::Run;
    return *this;
}

Element &Element::setOverflow(Overflow overflow)
{
    m_overflow = overflow;
    return *this;
}

Element *Band::find(const QString &name)
{
    for (Element &e : elements)
        if (!name.isEmpty() && e.name() == name)
            return &e;
    return nullptr;
}

Element *ReportDefinition::findElement(const QString &name)
{
    // Report bands are searched before group bands, and groups in their order. Among duplicate
    // names, the first one found wins.
    for (Band *band : {&title, &pageHeader, &detail, &summary, &pageFooter})
        if (Element *e = band->find(name))
            return e;
    for (Group &group : groups)
        for (Band *band : {&group.header, &group.headerChild, &group.footer, &group.footerChild})
            if (Element *e = band->find(name))
                return e;
    return nullptr;
}

} // namespace report
