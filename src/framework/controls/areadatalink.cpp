#include "areadatalink.h"

#include "areaenabling.h"
#include "zelarea.h"
#include "zeldbmemo.h"
#include "zelpagearea.h"

db::DataSetState TAreaDataLink::state() const
{
    return dataSet() ? dataSet()->state() : db::DataSetState::Edit;
}

bool TAreaDataLink::listening() const
{
    return m_area && dataSet() && dataSet()->isActive() && !dataSet()->controlsDisabled();
}

void TAreaDataLink::follow(bool active)
{
    if (auto *area = qobject_cast<TZelArea *>(m_area))
        area->setActive(active);
    else if (auto *pages = qobject_cast<TZelPageArea *>(m_area))
        pages->setActive(active);
}

void TAreaDataLink::editingChanged()
{
    forgetActivation();
    if (!listening())
        return;
    const bool editing = dataSet()->isEditing();
    follow(editing);
    if (editing && m_area) {
        m_activated = true;
        m_activatedState = dataSet()->state();
        m_activatedFocus = m_area->window()->focusWidget();
        m_activatedWithFocus = m_activatedFocus != nullptr;
    }
}

void TAreaDataLink::dataSetChanged()
{
    const bool repeat = repeatsActivation();
    forgetActivation();
    if (!listening())
        return;
    const bool editing = dataSet()->isEditing();
    if (editing && repeat)
        return;
    follow(editing);
}

bool TAreaDataLink::repeatsActivation() const
{
    // Only a panel area, whose activation is the enabling alone: no events of its own would fire again.
    const auto *area = qobject_cast<const TZelArea *>(m_area);
    if (!m_activated || !area || !area->Active() || area->BeforeActivate || area->AfterActivate ||
        !dataSet() || dataSet()->state() != m_activatedState)
        return false;
    // The enabling focuses the first control: with the focus elsewhere now, running it again would move it.
    const QWidget *focused = area->window()->focusWidget();
    return focused == m_activatedFocus.data() && (m_activatedFocus || !m_activatedWithFocus);
}

void TAreaDataLink::forgetActivation()
{
    m_activated = false;
    m_activatedFocus.clear();
    m_activatedWithFocus = false;
}

void TAreaDataLink::activeChanged()
{
    forgetActivation();
    if (listening())
        follow(false);
}

void TAreaDataLink::recordChanged(db::Field *)
{
    forgetActivation();
}

void TAreaDataLink::updateData()
{
    forgetActivation();
}

void TAreaDataLink::dataSetScrolled(int distance)
{
    forgetActivation();
    db::DataLink::dataSetScrolled(distance);
}

void TAreaDataLink::layoutChanged()
{
    forgetActivation();
    db::DataLink::layoutChanged();
}

void TAreaDataLink::focusControl(db::Field *field)
{
    forgetActivation();
    auto *pages = qobject_cast<TZelPageArea *>(m_area);
    if (!pages || !listening() || !field)
        return;
    for (auto *edit : pages->findChildren<TZelSpockCustom *>()) {
        if (edit->dataLink().Field() == field) {
            ZelAreaEnabling::showTabSheetOf(edit);
            return;
        }
    }
    for (auto *memo : pages->findChildren<TZelDBMemo *>()) {
        if (memo->dataLink().Field() == field) {
            ZelAreaEnabling::showTabSheetOf(memo);
            return;
        }
    }
}
