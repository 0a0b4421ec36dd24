#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QScrollBar;
namespace db {
class DataSource;
}

/// A record grid of panels, one under the other: each panel shows one record, the fields of its title bar
/// side by side and a memo field below them. It only browses: no record is inserted or deleted through it.
class TZelDBCtrlGrid : public QFrame
{
    Q_OBJECT
public:
    /// The controls of one panel.
    struct Panel
    {
        QFrame *panel;
        QFrame *shape;
        QList<QLabel *> texts;
        QPlainTextEdit *memo;
    };

    explicit TZelDBCtrlGrid(QWidget *parent = nullptr);
    ~TZelDBCtrlGrid() override;

    /// rowCount panels of panelHeight pixels; titleFields go to the title bar, memoField below it.
    void SetLayout(int rowCount, int panelHeight, const QStringList &titleFields, const QString &memoField);
    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *source);

    int RowCount() const { return int(m_panels.size()); }
    const Panel &PanelAt(int index) const { return m_panels.at(index); }
    /// The row of the data set shown in the first panel.
    int TopRow() const { return m_top; }
    /// Shows the rows again (the data set calls it through its data link).
    void Refresh();

protected:
    /// Up and Down move one row, Page Up and Page Down a panelful, Home and End to the first and last row.
    void keyPressEvent(QKeyEvent *event) override;
    /// One row a notch, over the panels (and their memos with nothing left to scroll) as over the grid.
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Link;
    void scrollTo(int top);
    /// Whether the memo of this viewport still has text to scroll to in the wheel's direction.
    bool memoScrolls(QObject *viewport, int delta) const;

    std::unique_ptr<Link> m_link;
    QList<Panel> m_panels;
    QScrollBar *m_scroll;
    QWidget *m_panelArea;
    QStringList m_titleFields;
    QString m_memoField;
    int m_panelHeight = 75;
    int m_top = 0;
    bool m_refreshing = false;
};
