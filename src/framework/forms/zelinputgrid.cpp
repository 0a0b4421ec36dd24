#include "zelinputgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

constexpr int RowHeight = 17;

} // namespace

TZelInputGrid::TZelInputGrid(QWidget *parent) : QTableWidget(2, 0, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeight);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setFixedHeight(2 * RowHeight + 2 * frameWidth());
}

void TZelInputGrid::FollowScrolling(QTableView *grid)
{
    // In pixels: the grid may scroll by columns, and its hidden columns are no cells here.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const auto follow = [this, grid] { horizontalScrollBar()->setValue(grid->horizontalHeader()->offset()); };
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    // Typing moves the current cell: the grid is put there, and this grid then follows it back.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, grid, follow] {
        if (horizontalScrollBar()->value() != grid->horizontalHeader()->offset())
            QMetaObject::invokeMethod(this, follow, Qt::QueuedConnection);
    });
}

void TZelInputGrid::SetColumns(const QStringList &titles, const QList<int> &widths)
{
    CommitEditor();
    // What was typed stays under the column of the same place, as the columns are laid out again after the
    // rows were reordered.
    QStringList typed;
    for (int c = 0; c < columnCount(); ++c)
        typed << Cell(c);
    setColumnCount(int(titles.size()));
    const QBrush titleBrush = palette().brush(QPalette::Button);
    for (int c = 0; c < titles.size(); ++c) {
        auto *title = new QTableWidgetItem(titles.at(c));
        title->setFlags(Qt::ItemIsEnabled);
        title->setBackground(titleBrush);
        setItem(0, c, title);
        setItem(1, c, new QTableWidgetItem(typed.value(c)));
        setColumnWidth(c, c < widths.size() ? widths.at(c) : 64);
    }
    if (!titles.isEmpty())
        setCurrentCell(1, 0);
}

QString TZelInputGrid::Cell(int column) const
{
    const QTableWidgetItem *cell = item(1, column);
    return cell ? cell->text() : QString();
}

void TZelInputGrid::SetCell(int column, const QString &text)
{
    if (column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem *cell = item(1, column))
        cell->setText(text);
    else
        setItem(1, column, new QTableWidgetItem(text));
}

void TZelInputGrid::ClearCells()
{
    if (QWidget *editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    for (int c = 0; c < columnCount(); ++c)
        SetCell(c, QString());
}

void TZelInputGrid::CommitEditor()
{
    QWidget *editor = openEditor();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int TZelInputGrid::CurrentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

QWidget *TZelInputGrid::openEditor() const
{
    return state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) : nullptr;
}

bool TZelInputGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.row() != 1)
        return false;
    const bool opened = QTableWidget::edit(index, trigger, event);
    // Installed after the delegate's own filter, so it sees the editor's keys first.
    if (opened) {
        if (QWidget *editor = indexWidget(index))
            editor->installEventFilter(this);
    }
    return opened;
}

bool TZelInputGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && watched == openEditor()) {
        if (event->type() == QEvent::KeyRelease)
            m_editorKey = nullptr;
        if (event->type() == QEvent::KeyPress) {
            m_editorKey = event;
            if (OnKeyDown && OnKeyDown(static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void TZelInputGrid::keyPressEvent(QKeyEvent *event)
{
    if (event == m_editorKey) {
        // Passed up by the editor, which had no use for it.
        m_editorKey = nullptr;
        if (m_forwarding)
            event->ignore();
        else
            QTableWidget::keyPressEvent(event);
        return;
    }
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    // Keys sent to the grid while a cell is being edited belong to the editor.
    if (QWidget *editor = openEditor()) {
        m_forwarding = true;
        QApplication::sendEvent(editor, event);
        m_forwarding = false;
        m_editorKey = nullptr;
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TZelInputGrid::keyReleaseEvent(QKeyEvent *event)
{
    m_editorKey = nullptr;
    QTableWidget::keyReleaseEvent(event);
}

void TZelInputGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    if (current.isValid() && current.row() == 0) {
        // The titles are not a place to type: the cell below them is.
        setCurrentCell(1, current.column());
        return;
    }
    if (current.isValid() && current.column() != previous.column())
        emit cellSelected(current.column());
}
