/*
 * DataLink and DataSource carry a data set's events to its controls. A link joins one source
 * through setDataSource, which adds it to that source's link list. The source passes each
 * DataEvent to every link in that list and then emits its own Qt signals. Each link keeps active
 * and editing flags that refreshFlags recomputes on UpdateState, and it ignores other events while
 * inactive. Destroying a link or a source detaches the links, so no source keeps a pointer to a
 * link that is gone.
 */
#include "datasource.h"

#include <QVarLengthArray>

#include <algorithm>

namespace db {

DataLink::~DataLink()
{
    // Leaving the source here takes this link off its list, so the source never calls into a
    // destroyed link.
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (m_source)
        m_source->addLink(this);
    // This also runs when detaching: with no source both flags become false, so a link that was
    // active is told it no longer is.
    refreshFlags();
}

DataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    m_readOnly = on;
    refreshFlags();
}

bool DataLink::edit()
{
    if (m_source && !m_readOnly)
        m_source->edit();
    // Answers the cached flag, which turns true only once refreshFlags has seen the data set in an
    // editing state.
    return m_editing;
}

void DataLink::refreshFlags()
{
    const bool active =
        m_source && m_source->isEnabled() && m_source->dataSet() && m_source->dataSet()->isActive();
    if (active != m_active) {
        m_active = active;
        activeChanged();
    }
    // Editing requires the link to be active and not read-only, so a read-only link reports false
    // even while the data set edits.
    const bool editing = active && !m_readOnly && m_source->dataSet()->isEditing();
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, const void *info)
{
    // UpdateState is handled even while inactive, because it is the event that can make the link
    // active.
    if (event == DataEvent::UpdateState) {
        refreshFlags();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case DataEvent::FieldChange:
        recordChanged(static_cast<Field *>(const_cast<void *>(info)));
        break;
    case DataEvent::RecordChange:
        recordChanged(nullptr);
        break;
    case DataEvent::DataSetChange:
        dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        // The scroll distance arrives as a pointer to an int; a null info counts as a distance of
        // zero.
        dataSetScrolled(info ? *static_cast<const int *>(info) : 0);
        break;
    case DataEvent::LayoutChange:
        layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        updateData();
        break;
    case DataEvent::FocusControl:
        focusControl(static_cast<Field *>(const_cast<void *>(info)));
        break;
    case DataEvent::UpdateState:
        break;
    }
}

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::~DataSource()
{
    // Walks a copy because setDataSource(nullptr) calls removeLink, which erases from m_links
    // during the loop.
    for (DataLink *l : std::vector<DataLink *>(m_links))
        l->setDataSource(nullptr);
    setDataSet(nullptr);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addDataSource(this);
    // UpdateState recomputes the links' flags for the new data set, and DataSetChange makes them
    // redisplay.
    dataEvent(DataEvent::UpdateState, nullptr);
    dataEvent(DataEvent::DataSetChange, nullptr);
}

void DataSource::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    dataEvent(DataEvent::UpdateState, nullptr);
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    // Only Browse enters edit mode: Edit and Insert are already editing, and Inactive cannot edit.
    if (m_autoEdit && m_dataSet && m_dataSet->state() == DataSetState::Browse)
        m_dataSet->edit();
}

void DataSource::addLink(DataLink *link)
{
    m_links.push_back(link);
}

void DataSource::removeLink(DataLink *link)
{
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it != m_links.end()) {
        m_links.erase(it);
        // The count grows only on a real removal, so dataEvent can tell that a link left during
        // its walk.
        ++m_removals;
    }
}

void DataSource::dataEvent(DataEvent event, const void *info)
{
    // A link may detach itself while handling the event: walk a copy, skipping those that left. Every value
    // a field takes passes here: the copy stays on the stack, and links are looked up only after one left.
    const QVarLengthArray<DataLink *, 32> links(m_links.begin(), m_links.end());
    // While the count stays unchanged, the membership lookup is skipped. For example, with three
    // links, if the first detaches the second, the count rises, and the second is then found
    // missing and skipped.
    const quint64 removals = m_removals;
    for (DataLink *l : links)
        if (removals == m_removals || std::find(m_links.begin(), m_links.end(), l) != m_links.end())
            l->dataEvent(event, info);
    // stateChanged fires only when the visible state differs from the last one emitted; disabling
    // a browsing source gives Browse to Inactive once.
    if (event == DataEvent::UpdateState && state() != m_lastState) {
        m_lastState = state();
        emit stateChanged();
    }
    if (event == DataEvent::FieldChange)
        emit dataChanged(static_cast<Field *>(const_cast<void *>(info)));
    else if (event == DataEvent::RecordChange || event == DataEvent::DataSetChange ||
             event == DataEvent::DataSetScroll)
        emit dataChanged(nullptr);
}

} // namespace db
