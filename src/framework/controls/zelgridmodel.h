#pragma once

#include <QAbstractTableModel>

class TZelDBGrid;
namespace db {
class Field;
}

/// The grid's view of its data set: one row per fetched row, one column per grid column. Texts are read from
/// the data set's own rows when asked for; more rows are fetched only as the view scrolls to them.
class ZelGridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Rows fetched at a time when the view reaches the end of those it has.
    static constexpr int FetchBatch = 256;
    /// Rows read when the data set opens, at least.
    static constexpr int FirstRows = 64;

    explicit ZelGridModel(TZelDBGrid *grid);

    /// The decimals a person types into an amount cell: money has the two it shows, other numbers the four
    /// kept.
    static int amountDecimals(const db::Field *f);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    /// Everything may have changed: rows, their order, the columns.
    void reload();
    /// Redisplays every row without a reset when the data set gained or lost at most one row and holds the
    /// rows a reload would read; false when a reload is needed. A reset makes the view rebuild its row
    /// sections one by one, and a new or saved record would pay for that on a month of notes.
    bool refreshRows();
    /// The data set fetched rows (or lost some) on its own: tell the view. Rows read after a row was appended
    /// come in before the appended rows, where the data set puts them.
    void syncRows();
    /// The rows shown that the data set read, the appended ones left out: the next rows read come after them.
    int readRows() const { return m_rows - m_appended; }
    /// While held, the view asks for no more rows (it is being scrolled to rows it already has).
    void holdFetching(bool hold) { m_holdFetching = hold; }
    void rowChanged(int row);
    void titlesChanged();

private:
    int rowsWanted() const;
    TZelDBGrid *m_grid;
    int m_rows = 0;
    bool m_holdFetching = false;
    int m_appended = 0; // of m_rows, the last ones, appended before the data set read all its rows
};
