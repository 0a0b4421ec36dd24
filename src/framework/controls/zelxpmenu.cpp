/*
 * Gives the menus of one window a flat look by setting a proxy style on each menu bar and pop-up
 * menu whose parent chain reaches that window. While active, an application-wide event filter
 * styles such menus the first time they are shown, and applyAll covers those that already exist.
 * Each menu styled is recorded in m_styled so that switching off, or destruction, can hand it back
 * to the application's style. The style reads its colours from the TZelXPMenu while painting, so a
 * colour setter only has to repaint the recorded menus.
 */
#include "zelxpmenu.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// Width in pixels of the column at an item's leading edge that holds its icon and check mark.
constexpr int IconStripWidth = 20;

/// Draws the menus of one TZelXPMenu; everything else (sizes included) is the application's style.
class XPMenuStyle final : public QProxyStyle
{
public:
    explicit XPMenuStyle(const TZelXPMenu &menu) : m_menu(menu) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *p,
                     const QWidget *widget) const override
    {
        // Null when the option is not a menu item option; such a case falls through to the base
        // style below.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        switch (element) {
        case CE_MenuItem:
            if (item) {
                drawItem(*item, p, widget, false);
                return;
            }
            break;
        case CE_MenuBarItem:
            if (item) {
                drawItem(*item, p, widget, true);
                return;
            }
            break;
        case CE_MenuEmptyArea:
            p->fillRect(option->rect, m_menu.BackColor());
            return;
        default:
            break;
        }
        QProxyStyle::drawControl(element, option, p, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *p,
                       const QWidget *widget) const override
    {
        // The pop-up panel gets the back colour and a one-pixel frame in the checked colour; the
        // rect shrinks by one so its right and bottom edges are drawn inside the panel.
        if (element == PE_PanelMenu) {
            p->fillRect(option->rect, m_menu.BackColor());
            p->save();
            p->setPen(m_menu.CheckedColor());
            p->setBrush(Qt::NoBrush);
            p->drawRect(option->rect.adjusted(0, 0, -1, -1));
            p->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }

private:
    void roundRect(QPainter *p, const QRect &r, qreal corner, const QColor &outline, const QBrush &fill) const
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(outline);
        p->setBrush(fill);
        // The radius is half the corner passed in, and the rect shrinks by one so the outline
        // stays within r.
        p->drawRoundedRect(QRectF(r).adjusted(0, 0, -1, -1), corner / 2, corner / 2);
        p->restore();
    }

    void drawItem(const QStyleOptionMenuItem &item, QPainter *p, const QWidget *widget, bool topLevel) const
    {
        const QRect whole = item.rect;
        const bool rtl = item.direction == Qt::RightToLeft;
        // In right-to-left layout the strip sits at the right edge: for an item 200 wide at x 0,
        // right() is 199, so the strip spans 180 to 199 and the text area 0 to 179.
        const QRect strip =
            rtl ? QRect(whole.right() - IconStripWidth + 1, whole.top(), IconStripWidth, whole.height())
                : QRect(whole.left(), whole.top(), IconStripWidth, whole.height());
        QRect textArea =
            rtl ? QRect(whole.left(), whole.top(), whole.width() - IconStripWidth, whole.height())
                : QRect(whole.left() + IconStripWidth, whole.top(), whole.width() - IconStripWidth,
                        whole.height());
        const bool hasImage = !item.icon.isNull();
        const bool enabled = item.state & State_Enabled;

        p->save();
        p->fillRect(textArea, m_menu.BackColor());
        // A menu bar item is filled whole with the icon colour; without an icon, its text area
        // becomes the whole item, so the caption centres across it and the highlight covers it.
        if (topLevel) {
            p->fillRect(whole, m_menu.IconBackColor());
            if (!hasImage)
                textArea = whole;
        }
        if (!topLevel || hasImage)
            p->fillRect(strip, m_menu.IconBackColor());
        QColor fontColour = enabled ? m_menu.FontColor() : m_menu.DisabledFontColor();
        // A menu bar item also counts as selected while it is pressed.
        const bool selected = (item.state & State_Selected) || (topLevel && (item.state & State_Sunken));
        if (selected && item.menuItemType != QStyleOptionMenuItem::Separator) {
            roundRect(p, textArea, 6, m_menu.SelectedFontColor(), m_menu.SelectedBackColor());
            if (enabled)
                fontColour = m_menu.SelectedFontColor();
        }

        // With an icon, the whole strip is filled in the sign colour behind it; without one, a box
        // inset 5 pixels holds a square inset 7, e.g. a 20 by 22 strip gives a 10 by 12 box and a
        // 6 by 8 sign.
        const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
        if (checked) {
            if (hasImage) {
                roundRect(p, strip, 3, m_menu.CheckedColor(), m_menu.CheckedSignColor());
            } else {
                roundRect(p, strip.adjusted(5, 5, -5, -5), 3, m_menu.CheckedColor(), m_menu.IconBackColor());
                p->fillRect(strip.adjusted(7, 7, -7, -7), m_menu.CheckedSignColor());
            }
        }
        if (hasImage) {
            // The icon is at most 16 pixels, and one less than the strip's height on a shorter
            // row.
            const int size = qMin(16, strip.height() - 1);
            const QPixmap pixmap = item.icon.pixmap(QSize(size, size), p->device()->devicePixelRatio(),
                                                    enabled ? QIcon::Normal : QIcon::Disabled);
            p->drawPixmap(strip.left() + 2, strip.top() + 1, pixmap);
        }

        // A separator is a line across the item's middle from 10 pixels in to 2 before its right
        // edge, with no text; the painter is restored before returning to balance the save above.
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            p->setPen(m_menu.SeparatorColor());
            const int y = whole.top() + whole.height() / 2;
            p->drawLine(whole.left() + 10, y, whole.right() - 2, y);
            p->restore();
            return;
        }

        QFont font(QStringLiteral("Tahoma"));
        // The item font's point size is kept; a font with no point size (sized in pixels) gives 8.
        font.setPointSizeF(item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 8);
        font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
        p->setFont(font);
        p->setPen(fontColour);
        QString caption = item.text;
        QString shortcut;
        // Text after the first tab is the shortcut, drawn at the far edge on its own.
        if (const qsizetype tab = caption.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = caption.mid(tab + 1);
            caption.truncate(tab);
        }
        const int mnemonic =
            styleHint(SH_UnderlineShortcut, &item, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
        // A menu bar item shows only its centred caption: no shortcut and no arrow.
        if (topLevel) {
            p->drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine | mnemonic, caption);
            p->restore();
            return;
        }
        const QRect textRect = textArea.adjusted(2, 2, -2, 0);
        const int near = rtl ? Qt::AlignRight : Qt::AlignLeft;
        const int far = rtl ? Qt::AlignLeft : Qt::AlignRight;
        p->drawText(textRect, near | Qt::AlignVCenter | Qt::TextSingleLine | mnemonic,
                    QLatin1Char(' ') + caption);
        // A sub-menu item keeps 16 pixels at the far edge for its arrow, so the shortcut ends
        // before it; the arrow goes in a 12-pixel rect with its palette set to the text colour.
        const int arrowRoom = item.menuItemType == QStyleOptionMenuItem::SubMenu ? 16 : 0;
        if (!shortcut.isEmpty())
            p->drawText(rtl ? textRect.adjusted(arrowRoom, 0, 0, 0) : textRect.adjusted(0, 0, -arrowRoom, 0),
                        far | Qt::AlignVCenter | Qt::TextSingleLine, shortcut + QLatin1Char(' '));
        if (arrowRoom) {
            QStyleOption arrow = item;
            arrow.rect =
                rtl ? QRect(whole.left() + 2, whole.top(), arrowRoom - 4, whole.height())
                    : QRect(whole.right() - arrowRoom + 2, whole.top(), arrowRoom - 4, whole.height());
            arrow.palette.setColor(QPalette::ButtonText, fontColour);
            arrow.palette.setColor(QPalette::WindowText, fontColour);
            arrow.palette.setColor(QPalette::Text, fontColour);
            QProxyStyle::drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &arrow, p,
                                       widget);
        }
        p->restore();
    }

    const TZelXPMenu &m_menu;
};

// Only menus and menu bars are styled; any other widget shown passes through the filter untouched.
bool isMenu(const QObject *o)
{
    return qobject_cast<const QMenu *>(o) || qobject_cast<const QMenuBar *>(o);
}

} // namespace

// The style keeps a reference to this object, and starting active styles the form's existing menus
// at once.
TZelXPMenu::TZelXPMenu(QWidget *form)
    : QObject(form), m_form(form), m_style(std::make_unique<XPMenuStyle>(*this))
{
    setActive(true);
}

TZelXPMenu::~TZelXPMenu()
{
    // Hands the menus back to the application's style before m_style is destroyed with the
    // members.
    setActive(false);
}

QStyle *TZelXPMenu::menuStyle() const
{
    return m_style.get();
}

// Only a repaint is needed, as the style reads the colour when drawing; menus destroyed since are
// null here and skipped.
void TZelXPMenu::setColour(QColor &member, const QColor &c)
{
    member = c;
    for (const QPointer<QWidget> &menu : m_styled)
        if (menu)
            menu->update();
}

// Walks the parent chain up from the menu; once the form is gone, it owns nothing.
bool TZelXPMenu::owns(const QWidget *menu) const
{
    if (!m_form || !menu)
        return false;
    for (const QObject *o = menu; o; o = o->parent())
        if (o == m_form)
            return true;
    return false;
}

void TZelXPMenu::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (on) {
        // Menus made later (a grid's pop-up, a sub-menu built on demand) take the look when first shown.
        qApp->installEventFilter(this);
        applyAll();
    } else {
        qApp->removeEventFilter(this);
        restoreAll();
    }
}

void TZelXPMenu::applyAll()
{
    if (!m_form)
        return;
    for (QMenuBar *bar : m_form->findChildren<QMenuBar *>())
        apply(bar);
    for (QMenu *menu : m_form->findChildren<QMenu *>())
        apply(menu);
}

void TZelXPMenu::apply(QWidget *menu)
{
    // A menu already drawn by this style is neither set again nor recorded twice, so repeated
    // shows add nothing to m_styled.
    if (menu->style() == m_style.get())
        return;
    menu->setStyle(m_style.get());
    m_styled.emplace_back(menu);
    menu->update();
}

void TZelXPMenu::restoreAll()
{
    for (const QPointer<QWidget> &menu : m_styled) {
        // A menu whose style has since been changed elsewhere is left alone; a null style returns
        // it to the application's style.
        if (menu && menu->style() == m_style.get()) {
            menu->setStyle(nullptr);
            menu->update();
        }
    }
    m_styled.clear();
}

bool TZelXPMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Only a Show event is of interest; returning false lets every event still reach the menu.
    if (event->type() == QEvent::Show && m_active && isMenu(watched)) {
        auto *menu = static_cast<QWidget *>(watched);
        if (owns(menu))
            apply(menu);
    }
    return false;
}
