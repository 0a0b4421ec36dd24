#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>

class QLineEdit;

/// The two-row text grid of the search windows: row 0 holds the column titles and cannot be edited, row 1
/// holds one search text per column, each typed into an edit of its own that stays open. Keys sent to the
/// grid itself go to the edit of the current column.
class TZelInputGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TZelInputGrid(QWidget *parent = nullptr);

    /// One column per title, as wide as given; texts already typed stay where their column still exists.
    void SetColumns(const QStringList &titles, const QList<int> &widths);
    /// The search text of a column (row 1); empty outside the columns.
    QString Cell(int column) const;
    void setCell(int column, const QString &text);
    void ClearCells();
    /// The edit of a column's search text.
    QLineEdit *CellEditor(int column) const;
    /// The column whose search text is being typed (0 when there is none yet).
    int Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }
    /// Gives the focus to the edit of the current column.
    void FocusCell();

    /// A column's search text was made current (a click, Tab, the focus).
    std::function<void(int column)> OnSelectCell;
    /// A search text changed as it was typed.
    std::function<void(int column)> OnCellChanged;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cellEntered(int column);

    bool m_forwarding = false;
};
