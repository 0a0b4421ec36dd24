/*
 * Paints its own frame and caption and lays out one GroupButton per item, in columns filled from
 * top to bottom. Each button's id in the QButtonGroup is its item index, so checkedId is ItemIndex
 * and idToggled becomes itemIndexChanged. The layout is redone when the items or column count
 * change and on resize, font change and layout-direction change.
 */
#include "zelradiogroup.h"

#include "commonproperties.h"
#include "zelcolors.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>

namespace {

/// A one-pixel frame inside the rectangle (left, top) to (right, bottom), the far edges excluded.
void frameRect(QPainter &p, int left, int top, int right, int bottom, const QColor &c)
{
    // An empty or inverted rectangle draws nothing. For example, (0, 0, 10, 5) draws columns 0 and
    // 9 and rows 0 and 4.
    if (right <= left || bottom <= top)
        return;
    p.fillRect(QRect(left, top, right - left, 1), c);
    p.fillRect(QRect(left, bottom - 1, right - left, 1), c);
    p.fillRect(QRect(left, top, 1, bottom - top), c);
    p.fillRect(QRect(right - 1, top, 1, bottom - top), c);
}

/// An item of the group: the whole width of its column answers a click, not only the circle and the text.
class GroupButton final : public QRadioButton
{
public:
    GroupButton(const QString &text, QWidget *parent) : QRadioButton(text, parent) {}

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

TZelRadioGroup::TZelRadioGroup(QWidget *parent)
    : QWidget(parent), m_commonProperties(new TCommonProperties(this)), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    // Only the button turning on emits, so one change of choice emits once and not again for the
    // button turned off.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
    resize(185, 105);
}

TZelRadioGroup::~TZelRadioGroup() = default;

void TZelRadioGroup::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TZelRadioGroup::setItems(const QStringList &items)
{
    // The chosen index carries over to the new items while it is still in range; otherwise the new
    // buttons start with none chosen.
    const int chosen = ItemIndex();
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new GroupButton(items.at(i), this);
        m_group->addButton(b, i);
        m_buttons.push_back(b);
        b->show();
    }
    if (chosen >= 0 && chosen < int(m_buttons.size()))
        m_buttons[size_t(chosen)]->setChecked(true);
    arrangeButtons();
}

int TZelRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TZelRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < int(m_buttons.size())) {
        m_buttons[size_t(index)]->setChecked(true);
        return;
    }
    // None chosen: an exclusive group refuses to uncheck its last button.
    if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
        emit itemIndexChanged(-1);
    }
}

void TZelRadioGroup::setColumns(int columns)
{
    // The column count is kept between 1 and 16, which also keeps the divisions below from
    // dividing by zero.
    m_columns = qBound(1, columns, 16);
    arrangeButtons();
}

void TZelRadioGroup::setDrawBorder(bool on)
{
    // No repaint happens when the value is unchanged.
    if (on == m_drawBorder)
        return;
    m_drawBorder = on;
    update();
}

void TZelRadioGroup::setCtl3D(bool on)
{
    m_ctl3D = on;
    update();
}

void TZelRadioGroup::arrangeButtons()
{
    if (m_buttons.empty())
        return;
    // Rows share the height below the caption; columns share the width inside the frame.
    const int top = fontMetrics().height() + 2;
    // Rows are rounded up. For example, 5 items in 2 columns make 3 rows, and item 3 lands in
    // column 1, row 0; at a width of 185 each column is (185-10)/2 = 87 pixels.
    const int rows = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    const int columnWidth = (width() - 10) / m_columns;
    // Row height is at least 1, however small the widget.
    const int rowHeight = qMax(1, (height() - top - 5) / rows);
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        QRect cell(8 + column * columnWidth, top + row * rowHeight, columnWidth - 4, rowHeight);
        const int h = qMin(rowHeight, m_buttons[size_t(i)]->sizeHint().height());
        // Each button is vertically centred in its row at no more than its preferred height.
        cell.setTop(cell.top() + (rowHeight - h) / 2);
        cell.setHeight(h);
        // visualRect mirrors the cell when the layout runs right to left.
        m_buttons[size_t(i)]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), cell));
    }
}

void TZelRadioGroup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void TZelRadioGroup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        arrangeButtons();
}

void TZelRadioGroup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor groupColour = palette().color(QPalette::Window);
    p.fillRect(rect(), groupColour);
    p.setFont(font());
    // The height of a line of the caption font: the frame's top runs through the caption's middle.
    const int textLineHeight = fontMetrics().height();
    int left = 0;
    // The frame's top runs half a text line down, so the caption sits across it.
    int top = textLineHeight / 2 - 1;
    int right = width();
    const int bottom = height();
    if (m_drawBorder) {
        if (m_ctl3D) {
            // The light frame offset one pixel down and right, under the dark one, gives an etched
            // line.
            frameRect(p, left + 1, top + 1, right, bottom, ZelColors::clBtnHighlight());
            frameRect(p, left, top, right - 1, bottom - 1, ZelColors::clBtnShadow());
        } else {
            frameRect(p, left, top, right, bottom, ZelColors::clWindowFrame());
        }
    } else {
        // No border colour is chosen: the frame takes the group's own colour and cannot be seen.
        frameRect(p, left, top, right, bottom, groupColour);
    }
    if (!m_caption.isEmpty()) {
        const int textWidth = fontMetrics().horizontalAdvance(m_caption);
        QRect textRect(8, 0, textWidth, textLineHeight);
        if (layoutDirection() == Qt::RightToLeft)
            textRect.moveLeft(width() - textWidth - 8);
        // The caption's background is filled in so the frame line does not show through the text.
        p.fillRect(textRect, groupColour);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, m_caption);
    }
}
