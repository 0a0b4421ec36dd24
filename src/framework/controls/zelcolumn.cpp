/*
 * A grid column keeps its own settings and, until one is given, falls back to the field it
 * resolves to or to the grid for title, alignment and font. Each setter that changes what is shown
 * ends in changed(), which hands the column to the grid's columnChanged while the column has a
 * grid. Setting a field name or a second-line name first makes the grid resolve fields again, so
 * the repaint that follows already sees the new field.
 */
#include "zelcolumn.h"

#include "zeldbgrid.h"

#include "platform/db/field.h"

#include <QPalette>

// Without a grid the title is black and the second line a mid grey. The initial title colour is
// the one the grid restores when the title focus leaves the column.
TZelColumn::TZelColumn(TZelDBGrid *grid) : m_grid(grid)
{
    m_titleFontColor = grid ? grid->palette().color(QPalette::ButtonText) : QColor(Qt::black);
    m_initialTitleFontColor = m_titleFontColor;
    m_secondLineColor = grid ? grid->palette().color(QPalette::Dark) : QColor(128, 128, 128);
}

void TZelColumn::changed()
{
    if (m_grid)
        m_grid->columnChanged(this);
}

void TZelColumn::setFieldName(const QString &name)
{
    // An unchanged name returns early, so the grid neither resolves fields nor repaints.
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    // Fields are resolved before changed(), so the grid redraws with m_field already pointing at
    // the new field, or null when nothing matches.
    if (m_grid)
        m_grid->resolveFields();
    changed();
}

QString TZelColumn::Title() const
{
    // Once setTitle has run, its text is used even when empty; otherwise the field's display
    // label, or the bare field name while no field is resolved.
    if (m_titleSet)
        return m_title;
    return m_field ? m_field->displayLabel() : m_fieldName;
}

void TZelColumn::setTitle(const QString &title)
{
    m_title = title;
    m_titleSet = true;
    changed();
}

void TZelColumn::setTitleFontColor(const QColor &c)
{
    m_titleFontColor = c;
    changed();
}

Qt::Alignment TZelColumn::Alignment() const
{
    if (m_alignmentSet)
        return m_alignment;
    // Only the horizontal part of the field's alignment is kept; painting and the editor add the
    // vertical centring.
    if (m_field)
        return Qt::Alignment(m_field->alignment()) & Qt::AlignHorizontal_Mask;
    return Qt::AlignLeft;
}

void TZelColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    m_alignmentSet = true;
    changed();
}

void TZelColumn::setWidth(int width)
{
    if (width == m_width)
        return;
    // The early return compares the raw value, so a negative width asked of a column already at 0
    // still clamps to 0 and calls changed().
    m_width = qMax(0, width);
    changed();
}

void TZelColumn::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    changed();
}

QFont TZelColumn::Font() const
{
    if (m_fontSet)
        return m_font;
    return m_grid ? m_grid->font() : QFont();
}

void TZelColumn::setFont(const QFont &font)
{
    m_font = font;
    m_fontSet = true;
    changed();
}

void TZelColumn::setColor(const QColor &c)
{
    m_color = c;
    changed();
}

void TZelColumn::setSecondLine(const QString &fieldName)
{
    m_secondLine = fieldName;
    // A non-empty name switches the grid to read-only and two-line; an empty one does not switch
    // either back.
    if (m_grid && !fieldName.isEmpty()) {
        m_grid->setReadOnly(true);
        m_grid->setMultiLine(true);
    }
    if (m_grid)
        m_grid->resolveFields();
    changed();
}

void TZelColumn::setSecondLineColor(const QColor &c)
{
    m_secondLineColor = c;
    changed();
}

// Neither m_grid nor the resolved m_field and m_secondField are copied, and changed() is not
// called: the grid must resolve fields and reapply its columns itself.
void TZelColumn::assign(const TZelColumn &other)
{
    m_fieldName = other.m_fieldName;
    m_title = other.m_title;
    m_titleSet = other.m_titleSet;
    m_titleFontColor = other.m_titleFontColor;
    m_initialTitleFontColor = other.m_initialTitleFontColor;
    m_alignment = other.m_alignment;
    m_alignmentSet = other.m_alignmentSet;
    m_width = other.m_width;
    m_visible = other.m_visible;
    m_readOnly = other.m_readOnly;
    m_font = other.m_font;
    m_fontSet = other.m_fontSet;
    m_color = other.m_color;
    m_buttonStyle = other.m_buttonStyle;
    m_pickList = other.m_pickList;
    m_canSelectTitle = other.m_canSelectTitle;
    m_hasEditButton = other.m_hasEditButton;
    m_secondLine = other.m_secondLine;
    m_secondLineColor = other.m_secondLineColor;
}
