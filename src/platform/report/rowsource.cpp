/*
 * Reads report rows through a forward cursor and turns values into money. The base class finds a
 * column by a case-insensitive scan of its names and throws for a missing name. MemoryRowSource
 * keeps its rows in a vector and replaces that scan with a hash of upper-case names.
 */
#include "rowsource.h"

#include "platform/db/dberror.h"
#include "platform/regional/numberformat.h"

#include <atomic>

namespace report {

namespace {
// Serials start at 1, and fetch_add hands out each value once, even to sources made on different
// threads.
std::atomic<quint64> nextSerial{1};
} // namespace

RowSource::RowSource() : m_serial(nextSerial.fetch_add(1)) {}

RowSource::~RowSource() = default;

int RowSource::columnIndex(const QString &name) const
{
    for (int i = 0, n = columnCount(); i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

db::Currency RowSource::currency(int column) const
{
    return toCurrency(value(column));
}

int RowSource::requireColumn(const QString &name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw db::ProgrammingError(QStringLiteral("Report column %1 not found").arg(name));
    return column;
}

QVariant RowSource::value(const QString &name) const
{
    return value(requireColumn(name));
}

db::Currency RowSource::currency(const QString &name) const
{
    return currency(requireColumn(name));
}

db::Currency toCurrency(const QVariant &value)
{
    // Whole numbers of the listed types count as whole units, and floating values go through
    // fromDouble(). A text the regional format cannot read, a null value and any other type give a
    // zero Currency.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return db::Currency::fromUnits(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return db::Currency::fromDouble(value.toDouble());
    case QMetaType::QString: {
        qint64 ticks = 0;
        return regional::textToCurrency(value.toString(), ticks) ? db::Currency::fromTicks(ticks)
                                                                 : db::Currency();
    }
    default:
        // Currency's type id is known only at run time, so it cannot be a case label.
        if (value.typeId() == qMetaTypeId<db::Currency>())
            return value.value<db::Currency>();
        return {};
    }
}

MemoryRowSource::MemoryRowSource(const QStringList &columns) : m_columns(columns)
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).toUpper(), i);
}

void MemoryRowSource::addRow(const QVariantList &values)
{
    QVariantList row = values;
    // Short rows are padded with null values and long ones cut, so every stored row has one value
    // per column.
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}

bool MemoryRowSource::next()
{
    // At the end the cursor stays just past the last row, so further calls keep answering false.
    if (m_current < qsizetype(m_rows.size()))
        ++m_current;
    return m_current < qsizetype(m_rows.size());
}

int MemoryRowSource::columnIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

QVariant MemoryRowSource::value(int column) const
{
    if (m_current < 0 || m_current >= qsizetype(m_rows.size()))
        return {};
    return m_rows[size_t(m_current)].at(column);
}

} // namespace report
