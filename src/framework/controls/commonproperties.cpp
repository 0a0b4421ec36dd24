/*
 * Attaches to a control a child object that filters its events: listeners added with addListener
 * get each of the control's events in the order added and are removed by the handle they got back.
 * of() finds the helper as the control's direct child by object name. When asked to, it also hands
 * an Escape the control did not accept to the form's dialogKey.
 */
#include "commonproperties.h"

#include "zelformhandler.h"

#include <QKeyEvent>
#include <QVarLengthArray>
#include <QWidget>

TCommonProperties::TCommonProperties(QWidget *control, bool handsEscapeToForm)
    : QObject(control), m_control(control), m_handsEscape(handsEscapeToForm)
{
    // of() looks the helper up by this name, so the name must stay as it is.
    setObjectName(QStringLiteral("CommonProperties"));
    control->installEventFilter(this);
}

TCommonProperties::~TCommonProperties()
{
    if (m_control)
        m_control->removeEventFilter(this);
}

int TCommonProperties::addListener(Listener listener)
{
    // Handles only grow, so a removed handle is not handed out again while the counter does not
    // wrap.
    const int handle = m_nextHandle++;
    m_listeners.push_back({handle, std::move(listener)});
    return handle;
}

void TCommonProperties::removeListener(int handle)
{
    std::erase_if(m_listeners, [handle](const Entry &e) { return e.handle == handle; });
}

TCommonProperties *TCommonProperties::of(const QObject *control)
{
    if (!control)
        return nullptr;
    return control->findChild<TCommonProperties *>(QStringLiteral("CommonProperties"),
                                                   Qt::FindDirectChildrenOnly);
}

bool TCommonProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    // A listener may remove itself (or others) while it runs: walk a copy of the handles, kept on the stack,
    // as the control's every event passes here.
    QVarLengthArray<int, 8> handles;
    for (const Entry &e : m_listeners)
        handles.append(e.handle);
    for (int h : handles) {
        for (const Entry &e : m_listeners) {
            if (e.handle == h) {
                // Copied before the call, so the listener outlives its entry being erased while it
                // runs.
                Listener call = e.listener;
                call(event);
                break;
            }
        }
    }

    if (!m_handsEscape || event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    // Let the control handle the key itself, then see whether it kept it.
    QPointer<QWidget> control = m_control;
    // The control gets the key directly here; returning true below keeps it from getting the key a
    // second time.
    static_cast<QObject *>(control.data())->event(event);
    // The control may be deleted while it handles Escape; the QPointer then reads null.
    if (!control || event->isAccepted() || control->isWindow())
        return true;
    if (auto *form = dynamic_cast<ZelFormHandler *>(control->window())) {
        if (form->dialogKey(Qt::Key_Escape))
            event->accept();
    }
    return true;
}
