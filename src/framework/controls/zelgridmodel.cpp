/*
 * Presents the grid's columns and the data set's fetched rows to the table view. Cells are shown
 * through the grid's CellText, and edits go through setData. setData moves the data set to the
 * row, puts it in edit mode and hands any refusal to the grid. m_rows counts the rows the view
 * knows: the read rows first, then m_appended appended rows. reload, fetchMore, refreshRows and
 * syncRows keep that count in step with the data set's fetched and appended counts.
 */
#include "zelgridmodel.h"

#include "zeldbgrid.h"

#include "zelamounttext.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"

ZelGridModel::ZelGridModel(TZelDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

int ZelGridModel::amountDecimals(const db::Field *f)
{
    // These are the decimals given to the amount reader when setData takes a typed amount.
    return f->isCurrency() ? 2 : 4;
}

int ZelGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ZelGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->ColumnCount();
}

QVariant ZelGridModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the known rows or the columns give an empty value and never reach the data set.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_grid->ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->CellText(index.row(), index.column());
    case Qt::EditRole: {
        db::Field *f = m_grid->Column(index.column())->Field();
        db::DataSet *ds = m_grid->DataSet();
        if (!f || !ds || !ds->isActive())
            return QString();
        db::DataSet::RowScope scope(*ds, index.row());
        return f->editText();
    }
    case Qt::TextAlignmentRole:
        // Vertical centring is always added to the column's own alignment.
        return int(m_grid->Column(index.column())->Alignment() | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ZelGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_grid->ColumnCount())
        return m_grid->Column(section)->Title();
    return {};
}

Qt::ItemFlags ZelGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TZelColumn *column = m_grid->Column(index.column());
    // A cell is editable only when the column has a field and none of the grid, the column or the
    // field is read-only.
    if (!m_grid->ReadOnly() && !column->ReadOnly() && column->Field() && !column->Field()->isReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ZelGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    db::DataSet *ds = m_grid->DataSet();
    db::Field *f = m_grid->Column(index.column())->Field();
    if (!ds || !f || !ds->isActive())
        return false;
    try {
        // The data set is moved to the edited row first, and put into edit mode only if it is not
        // editing already.
        if (ds->recNo() != index.row())
            ds->setRecNo(index.row());
        if (!ds->isEditing())
            ds->edit();
        const QString text = value.toString();
        // Unchanged text is not written back, so opening and closing an editor leaves the field
        // untouched.
        if (text != f->editText()) {
            if (f->isFractional()) {
                // Amounts are read as the numeric edits read them: grouping taken, nothing misread.
                const ZelAmountText::Reading reading = ZelAmountText::read(text, amountDecimals(f));
                // A failed reading becomes an exception, so it takes the same path as a value the
                // field itself refuses.
                if (!reading.ok)
                    throw db::ValueError(reading.message);
                f->setEditText(reading.text);
            } else {
                f->setEditText(text);
            }
        }
    } catch (...) {
        // Any failure (moving, editing or setting the value) ends here; false tells the view the
        // value was not taken.
        m_grid->refuseCommit();
        return false;
    }
    return true;
}

bool ZelGridModel::canFetchMore(const QModelIndex &parent) const
{
    // While m_holdFetching is set, the view is told there is nothing more, so scrolling cannot
    // start a fetch.
    if (parent.isValid() || m_holdFetching)
        return false;
    const db::DataSet *ds = m_grid->DataSet();
    // There is more when rows remain unfetched, or when rows are fetched that the model does not
    // yet show; for example 120 fetched against m_rows 100.
    return ds && ds->isActive() && (!ds->allFetched() || ds->fetchedCount() > m_rows);
}

void ZelGridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    db::DataSet *ds = m_grid->DataSet();
    if (!ds || !ds->isActive())
        return;
    // A new batch is fetched only when the model already shows every fetched row; otherwise
    // syncRows just takes in the rows that are already there.
    if (ds->fetchedCount() <= m_rows) {
        try {
            ds->fetchRows(FetchBatch);
        } catch (...) {
            m_grid->reportError();
        }
    }
    syncRows();
}

// For example, a 340-pixel viewport with 17-pixel rows wants 2*340/17 = 40 rows, or FirstRows if
// that is more. The row height is clamped to 1, so it never divides by zero.
int ZelGridModel::rowsWanted() const
{
    // Enough rows to fill the view and to give it something to scroll to; the rest come as it scrolls.
    return qMax(FirstRows, 2 * m_grid->viewport()->height() / qMax(1, m_grid->MyRowHeight()));
}

bool ZelGridModel::refreshRows()
{
    const db::DataSet *ds = m_grid->DataSet();
    if (!ds || !ds->isActive() || m_rows == 0)
        return false;
    const int fetched = ds->fetchedCount();
    // Answers false when the fetched count differs from m_rows by more than one, or when too few
    // rows fill the view while more could be fetched; m_rows 50 against 52 fetched is refused.
    if (qAbs(fetched - m_rows) > 1 || (fetched < rowsWanted() && !ds->allFetched()))
        return false;
    syncRows();
    // Every cell is marked changed, since the rows may now hold other values.
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    return true;
}

void ZelGridModel::reload()
{
    beginResetModel();
    db::DataSet *ds = m_grid->DataSet();
    if (ds && ds->isActive()) {
        const int wanted = rowsWanted();
        // Only the shortfall up to rowsWanted is fetched. If the fetch fails, it is reported and
        // the rows already fetched are still shown.
        if (ds->fetchedCount() < wanted) {
            try {
                ds->fetchRows(wanted - ds->fetchedCount());
            } catch (...) {
                m_grid->reportError();
            }
        }
    }
    m_rows = ds && ds->isActive() ? ds->fetchedCount() : 0;
    m_appended = ds && ds->isActive() ? ds->appendedCount() : 0;
    endResetModel();
}

void ZelGridModel::syncRows()
{
    const db::DataSet *ds = m_grid->DataSet();
    const bool active = ds && ds->isActive();
    const int appended = active ? ds->appendedCount() : 0;
    const int read = active ? ds->fetchedCount() - appended : 0;
    // For example, 10 read rows and 1 appended row become 11 read and 0 appended while m_rows
    // stays 11.
    if (appended != m_appended && read + appended == m_rows) {
        // The same rows, ordered anew: none of them waits for rows still to be read any more.
        m_appended = appended;
        return;
    }
    // The rows read come in (or go) before the appended ones, then the appended ones at the end.
    if (read > readRows()) {
        const int first = readRows();
        // With readRows() at 100 and 150 rows read, rows 100 to 149 are inserted, which pushes the
        // appended rows down.
        beginInsertRows(QModelIndex(), first, read - 1);
        m_rows += read - first;
        endInsertRows();
    } else if (read < readRows()) {
        const int last = readRows() - 1;
        beginRemoveRows(QModelIndex(), read, last);
        m_rows -= last + 1 - read;
        endRemoveRows();
    }
    if (appended > m_appended) {
        // Appended rows go at the very end. With m_rows 150, m_appended 0 and one row appended,
        // row 150 is inserted.
        beginInsertRows(QModelIndex(), m_rows, m_rows + appended - m_appended - 1);
        m_rows += appended - m_appended;
        m_appended = appended;
        endInsertRows();
    } else if (appended < m_appended) {
        // Appended rows that are gone are removed from the end of the rows.
        beginRemoveRows(QModelIndex(), m_rows - (m_appended - appended), m_rows - 1);
        m_rows -= m_appended - appended;
        m_appended = appended;
        endRemoveRows();
    }
}

void ZelGridModel::rowChanged(int row)
{
    // A row outside the known rows, or a grid without columns, sends nothing.
    if (row >= 0 && row < m_rows && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ZelGridModel::titlesChanged()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
