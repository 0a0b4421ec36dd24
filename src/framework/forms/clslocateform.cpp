/*
 * Adds column-by-column searching to the find window. A row of input cells sits above the browse
 * grid, one cell per visible grid column, and follows the grid in column widths and scrolling.
 * Pressing Próximo or Anterior trims the cells, turns them into locate keys and searches forward
 * or back from the current record, case-insensitive and by partial key, and shows the outcome in
 * the message panel. m_visibleColumns maps an input cell's index to a field name.
 * BuildInputColumns fills it on show and after each reordering, and the resize handler,
 * inputCellSelected, SearchTextForColumn and search all rely on it.
 */
#include "clslocateform.h"

#include "locate.h"
#include "zelfindmessage.h"
#include "zelinputgrid.h"

#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolumn.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelerrorhandler.h"
#include "platform/db/dataset.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every strip button gets the same minimum width of 86; only the focus policy differs between
// them.
TZelButton *stripButton(QWidget *parent, const QString &name, const QString &caption, Qt::FocusPolicy focus)
{
    auto *button = new TZelButton(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    // Clicking a button leaves the focus in the search texts; Tab still reaches the search buttons.
    button->setFocusPolicy(focus);
    button->setMinimumWidth(86);
    return button;
}

} // namespace

TClsLocateForm::TClsLocateForm(QWidget *parent)
    : TClsFindForm(parent), m_pnlTop(new QWidget(pnlClient())), m_label1(new QLabel(m_pnlTop)),
      m_grdInput(new TZelInputGrid(m_pnlTop)), m_pnlButtons(new QWidget(pnlClient())),
      m_btClear(stripButton(m_pnlButtons, QStringLiteral("btClear"), QStringLiteral("&Limpar"), Qt::NoFocus)),
      m_btPrior(stripButton(m_pnlButtons, QStringLiteral("ZelButton1"), QStringLiteral("<< &Anterior"),
                            Qt::TabFocus)),
      m_btLocate(
          stripButton(m_pnlButtons, QStringLiteral("btLocate"), QStringLiteral("&Próximo >>"), Qt::TabFocus)),
      m_pnlMessage(new TZelFindMessage(pnlClient()))
{
    setObjectName(QStringLiteral("ClsLocateForm"));
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_pnlTop->setMinimumHeight(63);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(
        QStringLiteral("Digite os desejados nas respectivas colunas e clique em 'Próximo' ou 'Anterior'"));
    m_grdInput->setObjectName(QStringLiteral("grdInput"));
    auto *top = new QVBoxLayout(m_pnlTop);
    top->setContentsMargins(4, 4, 4, 2);
    top->setSpacing(4);
    top->addWidget(m_label1);
    top->addWidget(m_grdInput);

    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_pnlButtons->setFixedHeight(26);
    auto *strip = new QHBoxLayout(m_pnlButtons);
    strip->setContentsMargins(4, 0, 4, 0);
    strip->setSpacing(2);
    strip->addWidget(m_btClear);
    strip->addStretch(1);
    strip->addWidget(m_btPrior);
    strip->addWidget(m_btLocate);

    // Both search buttons are default buttons; "&Próximo >>", marked last, answers an Enter the window gets.
    m_btPrior->setDefault(true);
    m_btLocate->setDefault(true);

    // The search panel and the button strip go ahead of whatever the client layout already holds,
    // and the message panel goes after it.
    ClientLayout()->insertWidget(0, m_pnlTop);
    ClientLayout()->insertWidget(1, m_pnlButtons);
    ClientLayout()->addWidget(m_pnlMessage);

    // Input cells follow the visible grid columns in grid order, so the user may neither hide nor
    // move grid columns and break that match.
    grdBrowse()->setCanHideColumns(false);
    grdBrowse()->setCanMoveColumns(false);
    // Reordering the grid rebuilds the input columns, since the column list and order can change.
    grdBrowse()->OnAfterOrderBy = [this](TZelDBGrid *) { BuildInputColumns(); };
    m_grdInput->FollowScrolling(grdBrowse());
    // A grid column widened or narrowed: its search cell follows, so the texts stay under their columns.
    connect(grdBrowse()->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                // The header can report sections outside the grid's column list; those are
                // ignored.
                if (column < 0 || column >= grdBrowse()->ColumnCount())
                    return;
                // A grid column maps to its input cell through its field name; a hidden column
                // gives -1 and is skipped.
                const int entry = int(m_visibleColumns.indexOf(grdBrowse()->Column(column)->FieldName()));
                if (entry >= 0 && entry < m_grdInput->columnCount())
                    m_grdInput->setColumnWidth(entry, width);
            });
    m_grdInput->OnKeyDown = [this](QKeyEvent *event) { return inputKey(event); };
    connect(m_grdInput, &TZelInputGrid::cellSelected, this, &TClsLocateForm::inputCellSelected);
    connect(m_btLocate, &QAbstractButton::clicked, this, [this] { btLocateClick(); });
    connect(m_btPrior, &QAbstractButton::clicked, this, [this] { btPriorClick(); });
    connect(m_btClear, &QAbstractButton::clicked, this, [this] { btClearClick(); });
    m_pnlMessage->hide();
    resize(560, 400);
    // Typing comes first, then its search buttons, the rows and the buttons of the column.
    setTabOrder(m_grdInput, m_btPrior);
    setTabOrder(m_btPrior, m_btLocate);
    setTabOrder(m_btLocate, grdBrowse());
    setTabOrder(grdBrowse(), btOk());
    setTabOrder(btOk(), btCancel());
    setTabOrder(btCancel(), btCad());
}

TClsLocateForm::~TClsLocateForm()
{
    // Both callbacks capture this; clearing them keeps the grids from calling back into a window
    // being destroyed.
    grdBrowse()->OnAfterOrderBy = nullptr;
    m_grdInput->OnKeyDown = nullptr;
}

void TClsLocateForm::FormShow()
{
    // The base show runs first; the columns are then built, the cells emptied through the clear
    // button (which also hides the message), and typing starts in the input grid.
    TClsFindForm::FormShow();
    BuildInputColumns();
    m_btClear->click();
    m_grdInput->setFocus();
}

void TClsLocateForm::ensureAllFieldColumns()
{
    // One column per field of the target, the hidden ones included, so that a field list can show a field
    // the data set keeps out of its grids (its ID, say) without touching the field itself.
    db::DataSet *ds = BrowseDataSet();
    if (!ds || !ds->isActive())
        return;
    // The grid is rebuilt only when its field names differ from the data set's fields, compared in
    // order; otherwise it is left untouched.
    QStringList names;
    for (int i = 0; i < ds->fieldCount(); ++i)
        names << ds->field(i)->fieldName();
    QStringList current;
    for (int i = 0; i < grdBrowse()->ColumnCount(); ++i)
        current << grdBrowse()->Column(i)->FieldName();
    if (names == current)
        return;
    grdBrowse()->ClearColumns();
    for (const QString &name : names)
        grdBrowse()->AddColumn(name);
}

void TClsLocateForm::BuildInputColumns()
{
    m_visibleColumns.clear();
    ensureAllFieldColumns();
    TZelDBGrid *grid = grdBrowse();
    const QStringList fields = FieldList();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TZelColumn *column = grid->Column(i);
        // Without a field list, a column shows when its field does, or by its own flag if it has
        // no field. With FieldList {"NOME"}, only NOME shows, or every column but NOME when
        // ExcludeFields is on; the match ignores case.
        bool visible = column->Field() ? column->Field()->isVisible() : column->Visible();
        if (!fields.isEmpty()) {
            const bool listed = fields.contains(column->FieldName(), Qt::CaseInsensitive);
            visible = ExcludeFields() ? !listed : listed;
        }
        column->setVisible(visible);
    }
    QStringList titles;
    QList<int> widths;
    // Cell i of the input grid stands for m_visibleColumns[i], with the grid column's title and
    // current width.
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        const TZelColumn *column = grid->Column(i);
        if (!column->Visible())
            continue;
        m_visibleColumns << column->FieldName();
        titles << column->Title();
        widths << grid->columnWidth(i);
    }
    m_grdInput->SetColumns(titles, widths);
}

void TClsLocateForm::search(bool backwards)
{
    m_pnlMessage->hide();
    // The cell being edited is committed first so the text still being typed takes part in the
    // search.
    m_grdInput->CommitEditor();
    QStringList cells;
    for (int c = 0; c < m_grdInput->columnCount(); ++c) {
        // Each cell's text is trimmed and written back, so the cell shows exactly what is
        // searched.
        const QString text = m_grdInput->Cell(c).trimmed();
        m_grdInput->SetCell(c, text);
        cells << text;
    }
    QString keyFields;
    QVariant keyValues;
    // When no keys come out of the cells, nothing is searched and the message panel stays hidden.
    if (!LocateKeysFromCells(cells, m_visibleColumns, keyFields, keyValues))
        return;
    db::DataSet *ds = BrowseDataSet();
    if (!ds)
        return;
    try {
        bool wrapped = false;
        const db::LocateOptions options = db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey;
        const bool found = backwards ? LocatePrior(*ds, keyFields, keyValues, options, wrapped)
                                     : LocateNext(*ds, keyFields, keyValues, options, wrapped);
        m_pnlMessage->ShowResult(found, wrapped, backwards);
    } catch (...) {
        // A field the data set lacks or a text that does not convert: the search just finds nothing.
    }
    // The grid is repainted after every search that reaches the data set, whether found, not found
    // or thrown.
    grdBrowse()->viewport()->update();
}

void TClsLocateForm::btLocateClick()
{
    search(false);
}

void TClsLocateForm::btPriorClick()
{
    search(true);
}

void TClsLocateForm::btClearClick()
{
    m_grdInput->ClearCells();
    m_pnlMessage->hide();
    grdBrowse()->viewport()->update();
}

bool TClsLocateForm::inputKey(QKeyEvent *event)
{
    // Only Shift, Ctrl and Alt count, so the keypad modifier of keypad Enter and the keypad arrows
    // does not make them look modified.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter presses OK only while it is enabled and visible; plain Enter searches
        // forward. The key is consumed either way.
        if (mods & Qt::ControlModifier) {
            if (btOk()->isEnabled() && btOk()->isVisible())
                btOk()->click();
        } else {
            m_btLocate->click();
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows with a modifier go to the input grid's own handling.
        if (mods != Qt::NoModifier)
            return false;
        if (db::DataSet *ds = BrowseDataSet(); ds && ds->isActive()) {
            // Up and Down move the browse record while typing stays in the cells; errors go to the
            // error handler, and the key is consumed even without an active data set.
            try {
                if (event->key() == Qt::Key_Down)
                    ds->next();
                else
                    ds->prior();
            } catch (...) {
                ZelErrorHandler::handle(std::current_exception());
            }
        }
        return true;
    default:
        return false;
    }
}

bool TClsLocateForm::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    // The input grid keeps its keys: Enter searches, the arrows move through the records.
    for (QWidget *w = focused; w; w = w->parentWidget()) {
        if (w == m_grdInput)
            return false;
    }
    return TClsFindForm::FormKeyDown(focused, event);
}

void TClsLocateForm::inputCellSelected(int column)
{
    // column is an input cell index, so it is checked against m_visibleColumns.
    if (column < 0 || column >= m_visibleColumns.size())
        return;
    const int gridColumn = grdBrowse()->ColumnOfField(m_visibleColumns.at(column));
    if (gridColumn >= 0)
        grdBrowse()->setSelectedIndex(gridColumn);
}

QString TClsLocateForm::SearchTextForColumn(int column) const
{
    if (column < 0 || column >= grdBrowse()->ColumnCount())
        return {};
    // Returns the input text under a grid column, or an empty text when the column is out of range
    // or hidden.
    const int entry = m_visibleColumns.indexOf(grdBrowse()->Column(column)->FieldName());
    return entry >= 0 ? m_grdInput->Cell(entry) : QString();
}
