#include "areaenabling.h"

#include "commonproperties.h"
#include "zelcolors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace ZelAreaEnabling {

bool isWindowedControl(const QWidget *w)
{
    return !qobject_cast<const QLabel *>(w) && !qobject_cast<const QToolButton *>(w);
}

QList<QWidget *> tabOrderList(QWidget *container)
{
    QList<QWidget *> list;
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && !list.contains(w))
            list << w;
    }
    return list;
}

namespace {

/// Single-line edits and memos alike show their text grey while the area holds them disabled.
bool isTextEdit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

bool canTakeFocus(const QWidget *w)
{
    return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

/// Whether the control has a widget of its own inside (a group box, a panel), without listing them.
bool hasChildWidget(const QWidget *w)
{
    const QObjectList &children = w->children();
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QObject *o) { return o->isWidgetType(); });
}

/// Whether the area's rules disable this control now; nothing when the area does not drive it.
std::optional<bool> disabledByArea(QWidget *child, bool active, db::DataSetState state,
                                   TOwnerCommands &commands)
{
    TCommonProperties *cp = TCommonProperties::of(child);
    if (!cp || !cp->OwnerCommands().testFlag(ocDoControl) || !isWindowedControl(child))
        return std::nullopt;
    commands = cp->OwnerCommands();
    const bool editing = active && (state == db::DataSetState::Insert ||
                                    (state == db::DataSetState::Edit && !commands.testFlag(ocInsertOnly)));
    return editing == commands.testFlag(ocInverseBehave);
}

void applyEnabling(QWidget *child, bool active, bool disable, TOwnerCommands commands)
{
    if (disable && commands.testFlag(ocInsertOnly))
        ZelColors::setColor(child, active ? ZelColors::clBtnFace() : ZelColors::clWindow());
    const QColor fontColor = disable ? ZelColors::clGrayText() : ZelColors::clWindowText();
    if (auto *edit = qobject_cast<TZelSpockCustom *>(child)) {
        edit->setEnabledWithFontColor(!disable, fontColor);
        return;
    }
    child->setEnabled(!disable);
    if (isTextEdit(child))
        ZelColors::setFontColor(child, fontColor);
}

/// Disabling the control that holds the focus moves the focus to the next control of the tab order that is
/// still enabled. That control is switched last: by then the controls after it are disabled too, and the
/// focus moves once to where it would have ended anyway, instead of entering and leaving each of them in
/// turn.
void enableChildren(QWidget *container, bool active, db::DataSetState state,
                    const TLookUpFunction &lookUpFunction, TFormClass lookUpFormClass, QWidget *focused,
                    QPointer<QWidget> &deferred, TOwnerCommands &deferredCommands)
{
    // A copy that shares the list until a child comes or goes meanwhile.
    const QObjectList children = container->children();
    for (QObject *object : children) {
        if (!object->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(object);
        if (child->isWindow())
            continue;
        if (auto *edit = qobject_cast<TZelSpockCustom *>(child); edit && edit->EditKind() == ekLookup) {
            edit->LookUpFunction = lookUpFunction;
            edit->LookUpFormClass = lookUpFormClass;
        }
        if (isWindowedControl(child) && hasChildWidget(child))
            enableChildren(child, active, state, lookUpFunction, lookUpFormClass, focused, deferred,
                           deferredCommands);
        TOwnerCommands commands;
        const std::optional<bool> disable = disabledByArea(child, active, state, commands);
        if (!disable)
            continue;
        if (*disable && !deferred && focused && (child == focused || child->isAncestorOf(focused))) {
            deferred = child;
            deferredCommands = commands;
            continue;
        }
        applyEnabling(child, active, *disable, commands);
    }
}

} // namespace

void enableControls(QWidget *container, bool active, db::DataSetState state, bool focusFirst,
                    const TLookUpFunction &lookUpFunction, TFormClass lookUpFormClass)
{
    if (!container)
        return;
    QPointer<QWidget> deferred;
    TOwnerCommands deferredCommands;
    QWidget *focused = container->window()->focusWidget();
    enableChildren(container, active, state, lookUpFunction, lookUpFormClass,
                   focused && container->isAncestorOf(focused) ? focused : nullptr, deferred,
                   deferredCommands);
    if (deferred)
        applyEnabling(deferred, active, true, deferredCommands);

    if (!focusFirst || !active || !container->window()->isVisible())
        return;
    QWidget *scope = container;
    if (auto *tabs = qobject_cast<QTabWidget *>(container))
        scope = tabs->currentWidget();
    if (!scope)
        return;
    for (QWidget *w : tabOrderList(scope)) {
        if (isWindowedControl(w) && canTakeFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void showTabSheetOf(QWidget *control)
{
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (!tabs)
            continue;
        const int index = tabs->indexOf(w);
        if (index < 0 || tabs->currentIndex() == index)
            return;
        if (!tabs->isTabVisible(index))
            tabs->setTabVisible(index, true);
        tabs->setCurrentIndex(index);
        w->raise();
        return;
    }
}

} // namespace ZelAreaEnabling
