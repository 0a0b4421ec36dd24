/*
 * Serves the current row of a db::DataSet to a report column by column, and caches each value it
 * reads. A row counter stamps each cached entry. forgetRow bumps the counter before every move, so
 * a stamp matches only values read since the last move. bindFields resets the stamps to 0, which
 * the counter never equals because it starts at 1. The first next() quiets attached controls and
 * keeps a bookmark. The destructor returns to that record and enables the controls again.
 */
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
        // The bookmark is taken once, on the first next(), and kept across restart(). If the data
        // set has closed or the bookmark is stale, the source stays where it is.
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
        // Upper-casing makes currency names and column lookups case-insensitive. If two fields
        // differ only in case, the later one owns the index entry.
        m_money.push_back(f->isCurrency() || m_currencyNames.contains(f->fieldName().toUpper()));
        m_index.insert(f->fieldName().toUpper(), i);
    }
    m_values.assign(m_fields.size(), QVariant());
    m_amounts.assign(m_fields.size(), db::Currency());
    m_valueRow.assign(m_fields.size(), 0);
    m_amountRow.assign(m_fields.size(), 0);
}

void DataSetRowSource::forgetRow()
{
    ++m_row;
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
            // A zero bookmark counts as none, so the destructor tries no return.
            m_hadBookmark = m_bookmark != 0;
        }
        forgetRow();
        m_dataSet.first();
        return !m_dataSet.eof();
    }
    if (m_dataSet.eof())
        return false;
    forgetRow();
    m_dataSet.next();
    return !m_dataSet.eof();
}

void DataSetRowSource::restart()
{
    m_started = false;
    forgetRow();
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
    const size_t c = size_t(column);
    // at() checks the column once, so an out-of-range index throws here before the unchecked reads
    // below.
    if (m_valueRow.at(c) == m_row)
        return m_values[c];
    const db::Field *f = m_fields[c];
    // Money columns go through currency(), so one read fills both caches for this row.
    if (!m_money[c])
        m_values[c] = f->value();
    else if (f->isNull())
        m_values[c] = QVariant();
    else
        m_values[c] = QVariant::fromValue(currency(column));
    m_valueRow[c] = m_row;
    return m_values[c];
}

db::Currency DataSetRowSource::currency(int column) const
{
    const size_t c = size_t(column);
    if (m_amountRow.at(c) == m_row)
        return m_amounts[c];
    const db::Field *f = m_fields[c];
    if (f->isNull())
        m_amounts[c] = db::Currency();
    else if (m_money[c] || f->isNumeric())
        m_amounts[c] = f->asCurrency();
    else
        m_amounts[c] = toCurrency(f->value());
    m_amountRow[c] = m_row;
    return m_amounts[c];
}

} // namespace report
