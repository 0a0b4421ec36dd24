#include "zelinputgrid.h"

#include "framework/controls/zelcolors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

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
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setFixedHeight(2 * RowHeight + 2 * frameWidth());
    // Keys a search text leaves alone go on to the grid's parent, past the grid: the grid itself hands every
    // key to the current text, and would hand them back.
    viewport()->installEventFilter(this);
    // A click on a title goes to the search text below it.
    connect(this, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (QLineEdit *editor = CellEditor(column))
            editor->setFocus(Qt::MouseFocusReason);
    });
}

void TZelInputGrid::SetColumns(const QStringList &titles, const QList<int> &widths)
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << Cell(c);
    const int count = int(titles.size());
    setColumnCount(count);
    for (int c = 0; c < count; ++c) {
        auto *title = new QTableWidgetItem(titles.at(c));
        title->setFlags(Qt::ItemIsEnabled);
        title->setBackground(ZelColors::clBtnFace());
        setItem(0, c, title);
        auto *editor = CellEditor(c);
        if (!editor) {
            editor = new QLineEdit;
            editor->setObjectName(QStringLiteral("edtInput%1").arg(c));
            editor->setFrame(false);
            editor->installEventFilter(this);
            connect(editor, &QLineEdit::textChanged, this, [this, c] {
                if (OnCellChanged)
                    OnCellChanged(c);
            });
            setCellWidget(1, c, editor);
        }
        editor->setText(texts.value(c));
        setColumnWidth(c, widths.value(c, 64));
    }
    // Tab goes from one search text to the next, in column order.
    for (int c = 1; c < count; ++c)
        setTabOrder(CellEditor(c - 1), CellEditor(c));
}

QString TZelInputGrid::Cell(int column) const
{
    const QLineEdit *editor = CellEditor(column);
    return editor ? editor->text() : QString();
}

void TZelInputGrid::setCell(int column, const QString &text)
{
    if (QLineEdit *editor = CellEditor(column); editor && editor->text() != text)
        editor->setText(text);
}

void TZelInputGrid::ClearCells()
{
    for (int c = 0; c < columnCount(); ++c)
        setCell(c, QString());
}

QLineEdit *TZelInputGrid::CellEditor(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    return qobject_cast<QLineEdit *>(cellWidget(1, column));
}

void TZelInputGrid::FocusCell()
{
    if (QLineEdit *editor = CellEditor(Col()))
        editor->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TZelInputGrid::keyPressEvent(QKeyEvent *event)
{
    if (QLineEdit *editor = CellEditor(Col()); editor && !m_forwarding) {
        editor->setFocus(Qt::OtherFocusReason);
        m_forwarding = true;
        QApplication::sendEvent(editor, event);
        m_forwarding = false;
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TZelInputGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    if (QLineEdit *editor = CellEditor(Col()))
        editor->setFocus(event->reason());
}

bool TZelInputGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && watched == viewport()) {
        if (QWidget *parent = parentWidget())
            QApplication::sendEvent(parent, event);
        // Handled either way: the key must not come back to the grid on its way up.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        for (int c = 0; c < columnCount(); ++c) {
            if (watched == CellEditor(c)) {
                cellEntered(c);
                break;
            }
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void TZelInputGrid::cellEntered(int column)
{
    if (currentColumn() != column || currentRow() != 1)
        setCurrentCell(1, column, QItemSelectionModel::NoUpdate);
    scrollTo(model()->index(1, column));
    if (OnSelectCell)
        OnSelectCell(column);
}
