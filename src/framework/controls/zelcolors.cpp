#include "zelcolors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <initializer_list>
#include <span>

namespace ZelColors {

namespace {

bool hasTextArea(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractScrollArea *>(w);
}

constexpr QPalette::ColorGroup kAllGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
constexpr QPalette::ColorGroup kEnabledGroups[] = {QPalette::Active, QPalette::Inactive};
constexpr QPalette::ColorGroup kDisabledGroups[] = {QPalette::Disabled};

std::span<const QPalette::ColorGroup> groupsOf(Look look)
{
    switch (look) {
    case Look::Enabled:
        return kEnabledGroups;
    case Look::Disabled:
        return kDisabledGroups;
    case Look::Both:
        break;
    }
    return kAllGroups;
}

Look shownLook(const QWidget *w)
{
    return w->isEnabled() ? Look::Enabled : Look::Disabled;
}

QPalette::ColorGroup readGroup(Look look)
{
    return look == Look::Disabled ? QPalette::Disabled : QPalette::Active;
}

/// Whether the widget already holds \a c of its own for \a role in \a group. A colour the parent set is
/// marked as set in the child's palette too, so one the parent also sets cannot be told apart and counts
/// as not held.
bool holdsOwn(const QWidget *w, const QPalette &p, QPalette::ColorGroup group, QPalette::ColorRole role,
              const QColor &c)
{
    if (!w->testAttribute(Qt::WA_SetPalette) || !p.isBrushSet(group, role))
        return false;
    const QWidget *parent = w->parentWidget();
    if (parent && parent->palette().isBrushSet(group, role))
        return false;
    const QBrush &brush = p.brush(group, role);
    return brush.style() == Qt::SolidPattern && brush.color() == c;
}

/// Gives the widget its own colour \a c in the groups of \a look for \a roles. A widget that already holds
/// exactly that is left alone: setting a palette re-resolves it for the widget and each of its children and
/// repaints them, which the area's enabling would otherwise pay for every edit on every switch.
void setRoles(QWidget *w, std::initializer_list<QPalette::ColorRole> roles, const QColor &c, Look look)
{
    QPalette p = w->palette();
    bool changed = false;
    for (auto group : groupsOf(look)) {
        for (auto role : roles) {
            if (holdsOwn(w, p, group, role, c))
                continue;
            p.setColor(group, role, c);
            changed = true;
        }
    }
    if (changed)
        w->setPalette(p);
}

} // namespace

QColor clWindow()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor clWindowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

QColor clBtnFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor clGrayText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

QColor cl3DLight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Midlight);
}

QColor clBtnShadow()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Dark);
}

QColor cl3DDkShadow()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Shadow);
}

QColor clBtnHighlight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Light);
}

QColor clWindowFrame()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor color(const QWidget *w)
{
    return color(w, shownLook(w));
}

QColor color(const QWidget *w, Look look)
{
    return w->palette().color(readGroup(look), hasTextArea(w) ? QPalette::Base : QPalette::Window);
}

void setColor(QWidget *w, const QColor &c)
{
    setColor(w, c, Look::Both);
}

void setColor(QWidget *w, const QColor &c, Look look)
{
    setRoles(w, {hasTextArea(w) ? QPalette::Base : QPalette::Window}, c, look);
}

QColor fontColor(const QWidget *w)
{
    return fontColor(w, shownLook(w));
}

QColor fontColor(const QWidget *w, Look look)
{
    return w->palette().color(readGroup(look), hasTextArea(w) ? QPalette::Text : QPalette::WindowText);
}

void setFontColor(QWidget *w, const QColor &c)
{
    setFontColor(w, c, Look::Both);
}

void setFontColor(QWidget *w, const QColor &c, Look look)
{
    setRoles(w, {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}, c, look);
}

} // namespace ZelColors
