#include "zelbevel.h"

#include "commonproperties.h"
#include "zelcolors.h"

#include <QPainter>

namespace {

/// A horizontal or vertical line from `from` up to, not including, `to`: the pixels a pen moved from one
/// point to the next covers.
void lineTo(QPainter &p, QPoint from, QPoint to, const QColor &c)
{
    if (from == to)
        return;
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    p.setPen(c);
    p.drawLine(from, to - step);
}

/// Top and left edges in c1, right and bottom edges in c2, for the rectangle whose far corner is r's
/// (right + 1, bottom + 1) as the toolkit counts it.
void bevelRect(QPainter &p, int left, int top, int right, int bottom, const QColor &c1, const QColor &c2)
{
    p.setPen(c1);
    p.drawPolyline(QPolygon{QPoint(left, bottom), QPoint(left, top), QPoint(right, top)});
    p.setPen(c2);
    p.drawPolyline(QPolygon{QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)});
}

} // namespace

TZelBevel::TZelBevel(QWidget *parent) : QWidget(parent), m_commonProperties(new TCommonProperties(this))
{
    resize(50, 50);
}

TZelBevel::~TZelBevel() = default;

void TZelBevel::setShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TZelBevel::setStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TZelBevel::setCtl3DStyle(TCtl3DStyle style)
{
    if (style == m_ctl3DStyle)
        return;
    m_ctl3DStyle = style;
    update();
}

void TZelBevel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    QColor c1 = m_style == bsLowered ? ZelColors::clBtnShadow() : ZelColors::clBtnHighlight();
    QColor c2 = m_style == bsLowered ? ZelColors::clBtnHighlight() : ZelColors::clBtnShadow();
    switch (m_shape) {
    case bsBox:
        bevelRect(p, 0, 0, w - 1, h - 1, c1, c2);
        break;
    case bsFrame:
        bevelRect(p, 1, 1, w - 1, h - 1, c2, c2);
        bevelRect(p, 0, 0, w - 2, h - 2, c1, c1);
        break;
    case bsTopLine:
        lineTo(p, QPoint(0, 0), QPoint(w, 0), c1);
        lineTo(p, QPoint(0, 1), QPoint(w, 1), c2);
        break;
    case bsBottomLine:
        lineTo(p, QPoint(0, h - 2), QPoint(w, h - 2), c1);
        lineTo(p, QPoint(0, h - 1), QPoint(w, h - 1), c2);
        break;
    case bsLeftLine:
        lineTo(p, QPoint(0, 0), QPoint(0, h), c1);
        lineTo(p, QPoint(1, 0), QPoint(1, h), c2);
        break;
    case bsRightLine:
        lineTo(p, QPoint(w - 2, 0), QPoint(w - 2, h), c1);
        lineTo(p, QPoint(w - 1, 0), QPoint(w - 1, h), c2);
        break;
    case bsSpacer:
        break;
    }
    if (m_ctl3DStyle == csDoubleBorder) {
        // The inner border that makes the box look like a sunken window edge.
        lineTo(p, QPoint(1, h - 3), QPoint(1, 1), ZelColors::cl3DDkShadow());
        lineTo(p, QPoint(1, 1), QPoint(w - 2, 1), ZelColors::cl3DDkShadow());
        lineTo(p, QPoint(1, h - 2), QPoint(w - 2, h - 2), ZelColors::cl3DLight());
        lineTo(p, QPoint(w - 2, h - 2), QPoint(w - 2, 0), ZelColors::cl3DLight());
        p.setPen(ZelColors::clBtnHighlight());
        p.drawPoint(0, h - 1);
    }
    if (OnPaint)
        OnPaint(this, p);
}
