#pragma once

#include "platform/db/currency.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

/// The rows a report is laid out from, read forward once: a cursor that starts before the first row.
///
/// Values are QVariants; money is a db::Currency (QVariant::fromValue) so that sums stay exact to the cent.
/// Column names compare case-insensitively, as database column names do.
class RowSource
{
public:
    RowSource();
    virtual ~RowSource();
    RowSource(const RowSource &) = delete;
    RowSource &operator=(const RowSource &) = delete;

    /// Distinct for every source ever made in the process: callbacks may cache column indexes by it.
    quint64 serial() const { return m_serial; }

    /// Moves to the next row (the first one at the first call); false when there is no further row.
    virtual bool next() = 0;
    /// Goes back before the first row, so that the rows can be read again.
    virtual void restart() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    /// The column with this name, -1 when there is none.
    virtual int columnIndex(const QString &name) const;
    /// The value in the current row; null for a null value.
    virtual QVariant value(int column) const = 0;
    /// A column's value in the current row as money (see toCurrency()).
    virtual db::Currency currency(int column) const;

    /// The named column's value; throws db::ProgrammingError naming the column when there is none.
    QVariant value(const QString &name) const;
    db::Currency currency(const QString &name) const;
    /// The named column's index; throws db::ProgrammingError naming the column when there is none.
    int requireColumn(const QString &name) const;

private:
    quint64 m_serial;
};

/// A value as money: a Currency as it is, whole numbers as units, floating values rounded to 1/10000, texts
/// read in the regional format; null and anything else give zero.
db::Currency toCurrency(const QVariant &value);

/// Rows held in memory: for reports over computed data, and for tests.
class MemoryRowSource final : public RowSource
{
public:
    using RowSource::currency;
    using RowSource::value;

    explicit MemoryRowSource(const QStringList &columns);

    void addRow(const QVariantList &values);
    int rowCount() const { return int(m_rows.size()); }

    bool next() override;
    void restart() override { m_current = -1; }
    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_columns.at(column); }
    int columnIndex(const QString &name) const override;
    QVariant value(int column) const override;

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // upper-case name -> column
    std::vector<QVariantList> m_rows;
    qsizetype m_current = -1;
};

} // namespace report
