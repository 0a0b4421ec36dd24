#pragma once

#include "dataset.h"

#include <QVariantList>

namespace db {

/// A data set whose rows exist only in memory: fields defined in code (or taken from another data set),
/// rows appended from code or copied from another data set, edited, posted and deleted without any SQL, and
/// ordered on any field by the data set itself.
class TZelMemoryData : public DataSet
{
    Q_OBJECT
public:
    explicit TZelMemoryData(QObject *parent = nullptr);

    bool sortsItself() const override { return true; }
    /// Stable: rows with equal values keep their order. Numbers by value, money as currency, dates and
    /// times by time, texts without regard to case or accents (an accent only breaks a tie), nulls first when
    /// ascending and last when descending.
    void sortOnField(const QString &fieldName, bool ascending) override;
    /// The field of the last sort (empty before any) and its direction.
    QString sortFieldName() const { return m_sortField; }
    bool sortAscending() const { return m_sortAscending; }

    /// Appends one row and posts it: the values go to the data fields in their order (calculated fields are
    /// skipped); missing values stay null.
    void appendRecord(const QVariantList &values);
    /// Adds a field like each of the source's (calculated ones as plain fields holding the values copied),
    /// with label, format, visibility and origin. Only while closed.
    void copyStructure(const DataSet &source);
    /// Appends every row of the source, in its order, to the fields of the same names; the source does not
    /// move and its controls hear nothing. Opens this data set when it is closed. Answers the rows copied.
    int copyRows(DataSet &source);
    /// Removes every row.
    void emptyTable();

private:
    /// Lets code fill a data set that its users may only read.
    class Unlocked;

    QString m_sortField;
    bool m_sortAscending = true;
};

} // namespace db
