#include "datasetrowsource.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace report {

DataSetRowSource::DataSetRowSource(db::DataSet &dataSet) : m_dataSet(dataSet)
{
    bindFields();
}

DataSetRowSource::~DataSetRowSource()
{
    try {
        if (m_hadBookmark && m_dataSet.isActive() && m_dataSet.bookmarkValid(m_bookmark))
            m_dataSet.gotoBookmark(m_bookmark);
    } catch (...) {
        // The data set may be closing under us; where it stands then no longer matters.
    }
    if (m_controlsDisabled)
        m_dataSet.enableControls();
}

void DataSetRowSource::bindFields()
{
    m_fields.clear();
    m_money.clear();
    m_index.clear();
    for (int i = 0, n = m_dataSet.fieldCount(); i < n; ++i) {
        db::Field *f = m_dataSet.field(i);
        m_fields.push_back(f);
        m_money.push_back(f->isCurrency() || m_currencyNames.contains(f->fieldName().toUpper()));
        m_index.insert(f->fieldName().toUpper(), i);
    }
}

void DataSetRowSource::setCurrencyFields(const QStringList &names)
{
    m_currencyNames.clear();
    for (const QString &n : names)
        m_currencyNames.insert(n.toUpper());
    bindFields();
}

bool DataSetRowSource::next()
{
    if (!m_dataSet.isActive())
        return false;
    if (!m_started) {
        m_started = true;
        if (!m_controlsDisabled) {
            m_dataSet.disableControls();
            m_controlsDisabled = true;
        }
        if (!m_hadBookmark) {
            m_bookmark = m_dataSet.bookmark();
            m_hadBookmark = m_bookmark != 0;
        }
        m_dataSet.first();
        return !m_dataSet.eof();
    }
    if (m_dataSet.eof())
        return false;
    m_dataSet.next();
    return !m_dataSet.eof();
}

void DataSetRowSource::restart()
{
    m_started = false;
    // Fields made at open are new objects after a reopen.
    bindFields();
}

int DataSetRowSource::columnCount() const
{
    return int(m_fields.size());
}

QString DataSetRowSource::columnName(int column) const
{
    return m_fields.at(size_t(column))->fieldName();
}

int DataSetRowSource::columnIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant DataSetRowSource::value(int column) const
{
    const db::Field *f = m_fields.at(size_t(column));
    if (m_money[size_t(column)]) {
        if (f->isNull())
            return {};
        return QVariant::fromValue(f->asCurrency());
    }
    return f->value();
}

db::Currency DataSetRowSource::currency(int column) const
{
    const db::Field *f = m_fields.at(size_t(column));
    if (f->isNull())
        return {};
    if (m_money[size_t(column)] || f->isNumeric())
        return f->asCurrency();
    return toCurrency(f->value());
}

} // namespace report
