/*
 * Draws a caption, and optionally a picture with a frame, inside a QFrame bevel. Bound to a data
 * source, the panel's caption is the field's display text, refreshed by the data link. As the
 * companion of an edit it follows the edit's moves and enabled state, and takes its focus colours
 * while the edit has focus. Mouse enter and leave go to optional callbacks.
 */
#include "zelpanel.h"

#include "commonproperties.h"
#include "zelcolors.h"
#include "zelspockcustom.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>

TZelPanel::TZelPanel(QWidget *parent)
    : QFrame(parent), m_commonProperties(new TCommonProperties(this)),
      m_companion([this](QEvent *e) { react(e); }), m_focusColor(ZelColors::cl3DLight()),
      m_focusFontColor(ZelColors::clWindowText())
{
    setAutoFillBackground(true);
    applyBevel();
    m_link.setControl(this);
    m_link.OnDataChange = [this](TZelFieldDataLink *) { showField(); };
    m_link.OnActiveChange = [this](TZelFieldDataLink *) { update(); };
}

TZelPanel::~TZelPanel()
{
    // The callbacks are cleared first, so a change during destruction no longer repaints the panel
    // or reads its field.
    m_link.OnDataChange = nullptr;
    m_link.OnActiveChange = nullptr;
    setFocusControl(nullptr);
}

void TZelPanel::setDataField(const QString &name)
{
    m_link.setFieldName(name.toUpper());
}

void TZelPanel::setDataSource(db::DataSource *source)
{
    m_link.setDataSource(source);
    showField();
}

void TZelPanel::showField()
{
    if (!DataSource())
        return;
    const db::Field *f = m_link.Field();
    setCaption(f ? f->displayText() : QString());
}

void TZelPanel::Loaded()
{
    if (DataSource())
        setCaption(QString());
    showField();
}

void TZelPanel::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void TZelPanel::setBorderWidth(int width)
{
    // A negative border width is taken as 0.
    m_borderWidth = qMax(0, width);
    update();
}

void TZelPanel::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TZelPanel::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TZelPanel::setFocusControl(QWidget *control)
{
    if (control == FocusControl()) {
        m_companion.resync();
        return;
    }
    if (auto *edit = qobject_cast<TZelSpockCustom *>(FocusControl()); edit && edit->ZelPanel() == this)
        edit->setZelPanel(nullptr);
    m_companion.setControl(control);
}

void TZelPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TZelPanel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TZelPanel::setBevelInner(TBevelCut cut)
{
    m_bevelInner = cut;
    applyBevel();
}

void TZelPanel::setBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    applyBevel();
}

void TZelPanel::applyBevel()
{
    // The outer cut wins unless it is bvNone. For example, outer bvNone with inner bvLowered gives
    // a sunken panel, and only when both are bvNone is there no frame.
    const TBevelCut cut = m_bevelOuter != bvNone ? m_bevelOuter : m_bevelInner;
    setFrameShape(cut == bvNone ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
}

void TZelPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!m_caption.isEmpty()) {
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // The caption keeps 2 pixels plus the border width clear on each side; a border of 2
        // leaves 4.
        const int inset = 2 + m_borderWidth;
        painter.drawText(contentsRect().adjusted(inset, 0, -inset, 0), int(m_alignment | Qt::AlignVCenter),
                         m_caption);
    }
    if (m_picture.isNull())
        return;
    // The picture is drawn unscaled at the top-left over the caption, then framed by a 3-pixel
    // line just inside the edge.
    painter.drawPixmap(0, 0, m_picture);
    QPen pen(QColor(199, 207, 220));
    pen.setWidth(3);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TZelPanel::react(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // The panel is enabled or disabled along with its focus control.
        if (FocusControl())
            setEnabled(zelOwnEnabled(FocusControl()));
        break;
    case QEvent::FocusIn:
        m_savedColor = ZelColors::color(this, ZelColors::Look::Enabled);
        m_savedFontColor = ZelColors::fontColor(this, ZelColors::Look::Enabled);
        ZelColors::setColor(this, m_focusColor);
        ZelColors::setFontColor(this, m_focusFontColor);
        break;
    case QEvent::FocusOut:
        // Colours are restored only when a FocusIn saved them.
        if (m_savedColor.isValid()) {
            ZelColors::setColor(this, m_savedColor);
            ZelColors::setFontColor(this, m_savedFontColor);
        }
        break;
    case QEvent::Move:
        zelFollowMove(this, m_companion.takeDisplacement());
        break;
    default:
        break;
    }
}
