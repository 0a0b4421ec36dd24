#pragma once

#include "rowsource.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace db {
class DataSet;
class Field;
} // namespace db

namespace report {

/// The rows of an open data set as a report's row source. Every field is a column, calculated fields
/// included (they are computed as the data set moves). Fields marked as currency, and those named in
/// setCurrencyFields(), give db::Currency values; the others give their plain values.
///
/// Reading moves the data set's current record (first, then next); attached controls are kept quiet
/// meanwhile and the record that was current before restart() is current again when the source is destroyed.
class DataSetRowSource final : public RowSource
{
public:
    using RowSource::currency;
    using RowSource::value;

    explicit DataSetRowSource(db::DataSet &dataSet);
    ~DataSetRowSource() override;

    /// Fields read as money although the data set does not mark them so (amounts summed by a query).
    void setCurrencyFields(const QStringList &names);

    bool next() override;
    void restart() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    int columnIndex(const QString &name) const override;
    QVariant value(int column) const override;
    db::Currency currency(int column) const override;

    db::DataSet &dataSet() const { return m_dataSet; }

private:
    void bindFields();
    void forgetRow();

    db::DataSet &m_dataSet;
    std::vector<db::Field *> m_fields;
    std::vector<bool> m_money;
    QHash<QString, int> m_index; // upper-case name -> column
    QSet<QString> m_currencyNames;
    // Values read from the current row: conditions, keys and fields often read one column several times.
    mutable std::vector<QVariant> m_values;
    mutable std::vector<db::Currency> m_amounts;
    mutable std::vector<quint64> m_valueRow;
    mutable std::vector<quint64> m_amountRow;
    quint64 m_row = 1;
    bool m_started = false;
    bool m_controlsDisabled = false;
    bool m_hadBookmark = false;
    quint64 m_bookmark = 0;
};

} // namespace report
