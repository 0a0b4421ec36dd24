#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>

/// The input grid of the search windows: row 0 holds the column titles and cannot be entered, row 1 holds
/// one search text per column. Keys typed into the grid or into the editor of a cell go to OnKeyDown first.
class TZelInputGrid : public QTableWidget
{
    Q_OBJECT
public:
    using KeyEvent = std::function<bool(QKeyEvent *event)>;

    explicit TZelInputGrid(QWidget *parent = nullptr);

    /// One column per title, as wide as the width of the same index; the texts of row 1 stay in their places.
    void SetColumns(const QStringList &titles, const QList<int> &widths);
    /// The text of a cell of row 1.
    QString Cell(int column) const;
    void SetCell(int column, const QString &text);
    /// Empties every cell of row 1.
    void ClearCells();
    /// Writes the text of an open cell editor into its cell and closes the editor.
    void CommitEditor();
    /// The column of the current cell, -1 without one.
    int CurrentColumn() const;
    /// Keeps the cells over the columns of grid as it scrolls sideways (column i of both at the same place).
    void FollowScrolling(QTableView *grid);

    /// A key for the grid or its cell editor; true: consumed.
    KeyEvent OnKeyDown;

signals:
    /// The current cell moved to this column.
    void cellSelected(int column);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QWidget *openEditor() const;

    /// The key press the cell editor got last: when it comes up to the grid, the editor did not want it.
    const QEvent *m_editorKey = nullptr;
    bool m_forwarding = false;
};
