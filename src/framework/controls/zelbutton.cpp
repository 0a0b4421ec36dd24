/*
 * Draws the button in one of three looks (flat with the XP effect, flat, or the style's raised
 * panel), then places glyph and caption with layoutGlyph. It also applies its own key rules. Enter
 * on the focused button clicks it, and the arrows move the focus among the controls of its parent.
 * An event filter on its top-level window lets a Default or Cancel button take the Enter or Escape
 * that the focused control left unhandled. watchWindow has to run again whenever the top-level
 * window can change, so it is called from the constructor, setDefault, setCancel, and on
 * ParentChange and Show. m_hot is the hover state used only by the flat looks.
 */
#include "zelbutton.h"

#include "commonproperties.h"
#include "zelcolors.h"

#include <QDialog>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Fill and outline of the XP look's rounded inner rectangle; the highlight is used only while lit
// or pressed.
const QColor kXPHighlight(199, 207, 220);
const QColor kXPOutline(128, 128, 128);

/// A one-pixel frame on the edges of r (r's right and bottom pixels included).
void frameRect(QPainter &p, const QRect &r, const QColor &c)
{
    // Strips one pixel thick: for r of 10x5 at (0,0) the bottom strip lies on y 4 and the right
    // strip on x 9, since bottom() and right() are the last pixels.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

/// Outline in `edge`, then the top and left edges in `topLeft`: raised or sunken after the colours.
void frame3D(QPainter &p, const QRect &r, const QColor &edge, const QColor &topLeft)
{
    frameRect(p, r, edge);
    // These strips stop one pixel short, so the top-right and bottom-left corner pixels keep the
    // edge colour.
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
}

/// A rectangle with rounded corners of 7 pixels, filled, covering r.
void roundRect(QPainter &p, const QRect &r, const QColor &outline, const QColor &fill)
{
    // save/restore keeps the antialiasing, pen and brush changes from reaching the rest of
    // paintEvent.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(outline);
    p.setBrush(fill);
    // Shrinking by one puts the outline's right and bottom on r's last pixels; radius 3.5 is half
    // of the 7-pixel corner.
    p.drawRoundedRect(QRectF(r).adjusted(0, 0, -1, -1), 3.5, 3.5);
    p.restore();
}

bool isEnter(const QKeyEvent *e)
{
    // Key_Return comes from the main keyboard, Key_Enter from the keypad.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

TZelButton::TZelButton(QWidget *parent) : QPushButton(parent), m_commonProperties(new TCommonProperties(this))
{
    // Enter is decided here, never by a dialog's own default-button handling.
    setAutoDefault(false);
    // The same 100x25 that sizeHint never goes below.
    resize(100, 25);
    // Covers a parent that is already inside a window; later changes are caught in event().
    watchWindow();
}

TZelButton::~TZelButton()
{
    // m_window is a QPointer, so it is null here if the window has already been destroyed.
    if (m_window)
        m_window->removeEventFilter(this);
}

void TZelButton::setFlat(bool on)
{
    m_flat = on;
    QPushButton::setFlat(on);
    // Hot tracking belongs only to the flat looks, so a stale hover state must not survive into
    // the raised look.
    if (!on)
        m_hot = false;
    update();
}

void TZelButton::setXPEffect(bool on)
{
    m_xpEffect = on;
    update();
}

void TZelButton::setDefault(bool on)
{
    m_default = on;
    QPushButton::setDefault(on);
    // A button becoming default needs the filter on its window to see Enter.
    watchWindow();
    update();
}

void TZelButton::setCancel(bool on)
{
    m_cancel = on;
    watchWindow();
}

void TZelButton::setLayout(TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TZelButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void TZelButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

// Example, glyph left, room 100, glyph 16, text 40, margin and spacing -1: margin = spacing =
// (100-56)/3 = 14, the glyph at x 14 and the caption at 14+16+14 = 44.
TZelButton::GlyphLayout TZelButton::layoutGlyph(const QRect &client, const QSize &glyph, const QSize &text,
                                                TButtonLayout layout, int margin, int spacing)
{
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const QSize clientSize = client.size();
    QPoint glyphPos;
    QPoint textPos;
    // Across the layout direction both are centred.
    if (horizontal) {
        // The +1 rounds the centring up: height 25 and glyph 16 give (25-16+1)/2 = 5.
        glyphPos.setY((clientSize.height() - glyph.height() + 1) / 2);
        textPos.setY((clientSize.height() - text.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyph.width() + 1) / 2);
        textPos.setX((clientSize.width() - text.width() + 1) / 2);
    }
    // With only a glyph or only a caption there is no gap; with margin -1 a lone 16-pixel glyph in
    // 100 lands at (100-16+1)/2 = 42, centred.
    if (text.width() == 0 || glyph.width() == 0)
        spacing = 0;
    const int room = horizontal ? clientSize.width() : clientSize.height();
    const int glyphLength = horizontal ? glyph.width() : glyph.height();
    const int textLength = horizontal ? text.width() : text.height();
    if (margin == -1) {
        if (spacing == -1) {
            margin = (room - (glyphLength + textLength)) / 3;
            spacing = margin;
        } else {
            margin = (room - (glyphLength + spacing + textLength) + 1) / 2;
        }
    } else if (spacing == -1) {
        // Margin fixed: the caption is centred in the room left after the margin and the glyph.
        spacing = (room - (margin + glyphLength) - textLength) / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyph.width() + spacing);
        break;
    case blGlyphRight:
        // The mirror of blGlyphLeft: margin counted from the right edge, and the caption placed
        // left of the glyph.
        glyphPos.setX(clientSize.width() - margin - glyph.width());
        textPos.setX(glyphPos.x() - spacing - text.width());
        break;
    case blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyph.height() + spacing);
        break;
    case blGlyphBottom:
        glyphPos.setY(clientSize.height() - margin - glyph.height());
        textPos.setY(glyphPos.y() - spacing - text.height());
        break;
    }
    // Positions were worked out relative to the client rectangle; this moves them into widget
    // coordinates.
    return {glyphPos + client.topLeft(), QRect(textPos + client.topLeft(), text)};
}

QSize TZelButton::sizeHint() const
{
    return QPushButton::sizeHint().expandedTo(QSize(100, 25));
}

void TZelButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A checked checkable button is drawn as held down.
    const bool pressed = isDown() || (isCheckable() && isChecked());
    const bool focused = hasFocus();
    const bool lit = focused || m_hot;
    QRect r = rect();

    if (m_flat && m_xpEffect) {
        p.fillRect(r, ZelColors::cl3DLight());
        const QRect inner = r.adjusted(2, 2, -2, -2);
        roundRect(p, inner, kXPOutline, ZelColors::cl3DLight());
        if (lit || pressed)
            roundRect(p, inner, ZelColors::clNavy(), kXPHighlight);
        r.adjust(1, 1, -1, -1);
    } else if (m_flat) {
        p.fillRect(r, ZelColors::clBtnFace());
        if (lit)
            frame3D(p, r, ZelColors::clBtnShadow(), ZelColors::clBtnHighlight());
        // Drawn after the raised frame, so a pressed button looks sunken even when lit.
        if (pressed)
            frame3D(p, r, ZelColors::clBtnHighlight(), ZelColors::clBtnShadow());
        r.adjust(1, 1, -1, -1);
    } else {
        if (focused) {
            // The focused button gets a dark outer ring, with the panel drawn one pixel inside it.
            frameRect(p, r, ZelColors::clWindowFrame());
            r.adjust(1, 1, -1, -1);
        }
        if (!pressed) {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = r;
            option.state |= QStyle::State_Raised;
            // Focus and hover states are removed so the style draws a plain panel; the focus is
            // shown by the dotted rectangle at the end.
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, this);
        } else {
            p.fillRect(r, ZelColors::clBtnFace());
            frameRect(p, r, ZelColors::clBtnShadow());
            r.adjust(1, 1, -1, -1);
        }
    }

    QColor textColour = palette().color(QPalette::Active, QPalette::ButtonText);
    if (m_xpEffect && lit)
        textColour = ZelColors::clNavy();
    // Pressed content moves one pixel down and right.
    if (pressed)
        r.translate(1, 1);

    const QIcon glyph = icon();
    QPixmap glyphPixmap;
    if (!glyph.isNull()) {
        const QSize size = glyph.actualSize(iconSize());
        glyphPixmap = glyph.pixmap(size, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    // Device-independent size keeps the layout in logical pixels when the pixmap was made at a
    // higher device pixel ratio.
    const QSize glyphSize = glyphPixmap.isNull() ? QSize(0, 0) : glyphPixmap.deviceIndependentSize().toSize();
    const QString caption = text();
    const QSize textSize = caption.isEmpty()
                               ? QSize(0, 0)
                               : fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption);
    const GlyphLayout placed = layoutGlyph(r, glyphSize, textSize, m_layout, m_margin, m_spacing);
    if (!glyphPixmap.isNull())
        p.drawPixmap(placed.glyphPos, glyphPixmap);
    if (!caption.isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        if (isEnabled()) {
            p.setPen(textColour);
            p.drawText(placed.textRect, flags, caption);
        } else {
            // The engraved look of disabled text: a light copy one pixel down and right under a grey one.
            p.setPen(ZelColors::clBtnHighlight());
            p.drawText(placed.textRect.translated(1, 1), flags, caption);
            p.setPen(ZelColors::clBtnShadow());
            p.drawText(placed.textRect, flags, caption);
        }
    }

    if (focused && !m_flat) {
        p.setPen(QPen(textColour, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Taken from the whole rect, not r: for 100x25 this is QRect(4,4,91,16), and a one-pixel
        // pen reaches x 95 and y 20, four pixels in from every side.
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

bool TZelButton::enterClicks(const QKeyEvent *event) const
{
    // The keypad's Enter carries the keypad flag: it is the same key to a user.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Enter always clicks; plain Enter clicks only without CtrlEnterToClick; Shift or Alt
    // never clicks.
    return mods == Qt::ControlModifier || (mods == Qt::NoModifier && !m_ctrlEnterToClick);
}

bool TZelButton::canClick() const
{
    return isVisible() && isEnabled();
}

void TZelButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        if (enterClicks(event) && canClick()) {
            click();
            event->accept();
        } else {
            // Left to the window: its default button may still want it.
            event->ignore();
        }
        return;
    }
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Arrows with Shift, Ctrl or Alt go to the base class.
    if (arrow && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        selectNextInParent(key == Qt::Key_Right || key == Qt::Key_Down);
        event->accept();
        return;
    }
    // Other keys, such as Space, keep the toolkit's handling.
    QPushButton::keyPressEvent(event);
}

void TZelButton::selectNextInParent(bool forward)
{
    // As in a dialog: the arrows go round the controls of the button's own container (a tool bar, a button
    // panel), passing over those that cannot take the focus, instead of leaving it for the window's next
    // field.
    QWidget *container = parentWidget();
    if (!container)
        return;
    QWidget *w = this;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // The chain came back round without a candidate, so the focus stays here.
        if (!w || w == this)
            return;
        // isAncestorOf also accepts controls nested deeper inside the container.
        if (container->isAncestorOf(w) && w->isEnabled() && w->isVisible() &&
            w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
            break;
    }
    // Tab reasons make the new control act as if it had been tabbed to.
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TZelButton::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the window only when the focused control and its parents left them unhandled.
    if (watched == m_window && event->type() == QEvent::KeyPress && canClick()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool clicks =
            (m_default && isEnter(key) && enterClicks(key)) ||
            (m_cancel && key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == 0);
        if (clicks) {
            click();
            key->accept();
            // Consumed, so the window does not also act on the key.
            return true;
        }
        // A dialog would click its default button on any plain Enter, CtrlEnterToClick or not.
        if (m_default && isEnter(key) && qobject_cast<QDialog *>(m_window))
            return true;
    }
    return QPushButton::eventFilter(watched, event);
}

void TZelButton::watchWindow()
{
    QWidget *w = window();
    // window() is the button itself when it has no parent; then there is nothing to watch.
    if (w == this)
        w = nullptr;
    // The same window: the filter is already installed, and installing it twice is avoided.
    if (w == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TZelButton::event(QEvent *event)
{
    // Reparenting can change window(), and Show catches a parent chain finished after
    // construction.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchWindow();
    return QPushButton::event(event);
}

void TZelButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // Already hot: the focus was taken on the first entry and is not taken again.
    if (!isEnabled() || m_hot)
        return;
    if (m_mouseEnterFocus && isVisible() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (m_flat) {
        m_hot = true;
        update();
    }
}

void TZelButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    // A disabled button keeps its hot state untouched, in line with enterEvent ignoring it.
    if (m_flat && m_hot && isEnabled()) {
        m_hot = false;
        update();
    }
}

void TZelButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    // lit also depends on the focus, so the button loses its lit look here even with the mouse
    // still over it.
    m_hot = false;
    update();
}
