/*
 * A data-aware table view shows the rows of a data set through a model, a custom title row, a cell
 * delegate and an edit button placed beside the open editor. A data link turns the data set's
 * notifications into the link methods, which resolve the columns' fields, reload or sync the
 * model, apply widths and visibility to the header and move the current cell to the data set's
 * record. The other way, a current cell moved by the user moves the data set, except while
 * m_following marks a move the grid made itself. Columns are owned in m_columns in the order
 * shown, and m_applying keeps header signals raised by the grid's own changes from writing back
 * into them. The layout is loaded on first show and saved on destruction when m_saveColumnSettings
 * is set.
 */
#include "zeldbgrid.h"

#include "commonproperties.h"
#include "zelamounttext.h"
#include "zelerrorhandler.h"
#include "zelgridexport.h"
#include "zelgridlayout.h"
#include "zelgridmodel.h"
#include "zelspeedbutton.h"

#include "framework/data/zeldataset.h"
#include "framework/session/programdirectory.h"
#include "platform/db/datasource.h"
#include "platform/regional/regional.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// The caption is both the text of the export item and the key menuHasExportItem looks for, so one
// string change moves both.
const QString ExportCaption = QStringLiteral("Exportar Excel (*.xls)...");

bool menuHasExportItem(const QMenu *menu)
{
    // Matched on text alone: any action in the menu with this caption counts as the export item.
    for (const QAction *a : menu->actions())
        if (a->text() == ExportCaption)
            return true;
    return false;
}

} // namespace

// --------------------------------------------------------------------------------------------- data link

/// Hands the data set's notifications to the grid.
class ZelGridDataLink final : public db::DataLink
{
public:
    explicit ZelGridDataLink(TZelDBGrid *grid) : m_grid(grid) {}

protected:
    // The field list may have changed, so a layout change takes the same full rebuild as the data
    // set opening or closing.
    void activeChanged() override { m_grid->linkActiveChanged(); }
    void layoutChanged() override { m_grid->linkActiveChanged(); }
    void dataSetChanged() override { m_grid->linkDataSetChanged(); }
    void dataSetScrolled(int) override { m_grid->linkScrolled(); }
    void recordChanged(db::Field *) override { m_grid->linkRecordChanged(); }
    // A change of editing state alters no rows the model holds; only the cells are repainted.
    void editingChanged() override { m_grid->viewport()->update(); }

private:
    TZelDBGrid *m_grid;
};

// ------------------------------------------------------------------------------------------------ titles

/// The title row: the sort column's cut caption and arrow, marked titles, the focused column's colour.
class ZelGridHeader final : public QHeaderView
{
public:
    explicit ZelGridHeader(TZelDBGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    /// The view asks for the title row's size after each change of its rows, and the header measures every
    /// title again to answer. The answer depends only on the font, the sort mark and the titles shown, so it
    /// is kept until one of them changes.
    QSize sizeHint() const override
    {
        // The key joins the font's key, a sort-mark flag and every section's title behind a
        // separator character; a hidden section adds only its separator, so hiding or showing one
        // still changes the key.
        QString key = font().key();
        key += isSortIndicatorShown() ? QLatin1Char('S') : QLatin1Char('-');
        for (int i = 0; i < count(); ++i) {
            key += QChar(0x1f);
            if (!isSectionHidden(i) && model())
                key += model()->headerData(i, orientation(), Qt::DisplayRole).toString();
        }
        // An invalid cached size, as left by changeEvent, forces a measure even when the key
        // matches.
        if (key != m_sizeHintKey || !m_sizeHint.isValid()) {
            m_sizeHint = QHeaderView::sizeHint();
            m_sizeHintKey = key;
        }
        return m_sizeHint;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // A style change alters the header's size without touching the key, so the cached size is
        // dropped.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            m_sizeHint = QSize();
        QHeaderView::changeEvent(event);
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Sections without a matching grid column are left unpainted.
        if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= m_grid->ColumnCount())
            return;
        const TZelColumn *column = m_grid->Column(logicalIndex);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        // The style draws only the section's background and frame; the caption is drawn below in
        // the column's own title colour.
        opt.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

        painter->save();
        painter->setClipRect(rect);
        painter->setFont(font());
        painter->setPen(column->TitleFontColor());
        const QFontMetrics fm(font());
        const QPalette &pal = m_grid->palette();
        const db::Field *field = column->Field();
        // The sort mark needs sorting by title to be on, a resolved field and the field's name
        // matching the sort field regardless of case.
        const bool sortColumn = m_grid->m_activeOrderBy && field && !m_grid->m_sortField.isEmpty() &&
                                field->fieldName().compare(m_grid->m_sortField, Qt::CaseInsensitive) == 0;
        QString caption = column->Title();
        // One text line high, inset 2 pixels from the section's left, top and right edges.
        const QRect textRect(rect.left() + 2, rect.top() + 2, rect.width() - 4, fm.height());
        if (sortColumn) {
            // CutTitle keeps room for the sort mark on the right of the section.
            caption = TZelDBGrid::CutTitle(caption, fm, rect.width());
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
            drawSortMark(painter, rect, field, pal);
        } else {
            // Titles read from the left whatever the cells' alignment: a long one keeps its start in view.
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        }
        // Marked titles are kept in upper case, so the field name is upper-cased before the
        // lookup.
        if (field && column->CanSelectTitle() && m_grid->m_selCols.contains(field->fieldName().toUpper()))
            drawSunkenFrame(painter, rect, pal);
        painter->restore();
    }

private:
    mutable QString m_sizeHintKey;
    mutable QSize m_sizeHint;

    void drawSortMark(QPainter *painter, const QRect &rect, const db::Field *field, const QPalette &pal) const
    {
        const db::DataSet *ds = m_grid->DataSet();
        // The same test sortOn uses: a data set that sorts itself, or a stored field with an
        // origin to order by; any other field gets a flat bar instead of an arrow.
        const bool sortable =
            ds && (ds->sortsItself() || (!field->isCalculated() && !field->origin().isEmpty()));
        // The mark spans 8 pixels ending 5 short of the right edge: for a section whose right edge
        // is at 100 it runs from 87 to 95, centred on the section's height.
        const int right = rect.right() - 5;
        const int left = rect.right() - 13;
        const int middle = rect.top() + rect.height() / 2;
        painter->setPen(Qt::NoPen);
        painter->setBrush(pal.color(QPalette::Dark));
        if (!sortable) {
            painter->drawRect(QRect(left, middle - 1, right - left, 2));
            return;
        }
        QPainterPath arrow;
        // Ascending draws a triangle pointing up (base at middle + 2, apex at middle − 3);
        // descending flips it.
        if (m_grid->m_orderByAsc) {
            arrow.moveTo(left, middle + 2);
            arrow.lineTo(right, middle + 2);
            arrow.lineTo((left + right) / 2.0, middle - 3);
        } else {
            arrow.moveTo(left, middle - 2);
            arrow.lineTo(right, middle - 2);
            arrow.lineTo((left + right) / 2.0, middle + 3);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->drawPath(arrow);
    }

    // Dark lines on the top, left and bottom with the button colour on the right, plus a light
    // inner top and left edge, make a marked title look pressed in.
    static void drawSunkenFrame(QPainter *painter, const QRect &rect, const QPalette &pal)
    {
        const QRect r = rect.adjusted(0, 0, -1, -1);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->setPen(pal.color(QPalette::Button));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->setPen(pal.color(QPalette::Light));
        painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        painter->drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    }

    TZelDBGrid *m_grid;
};

// ------------------------------------------------------------------------------------------------- cells

/// Draws the cells (row colours, the second line, the focus rectangle) and places the in-place editor.
class ZelGridDelegate final : public QStyledItemDelegate
{
public:
    explicit ZelGridDelegate(TZelDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TZelColumn *column = m_grid->Column(index.column());
        const int row = index.row();
        const QModelIndex current = m_grid->currentIndex();
        const bool currentRow = current.isValid() && current.row() == row;
        const bool currentCell = currentRow && current.column() == index.column();
        // The current cell is always highlighted; the rest of the current row only when the grid
        // selects rows or m_editingSelectRow is set.
        const bool highlighted =
            currentCell || (currentRow && (m_grid->m_rowSelect || m_grid->m_editingSelectRow));
        const QPalette &pal = m_grid->palette();
        QColor back;
        QColor text;
        if (highlighted) {
            back = pal.color(QPalette::Active, QPalette::Highlight);
            text = pal.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            // A column colour replaces the palette's Base, and on even row indexes the alternate
            // colour replaces both.
            back = column->Color().isValid() ? column->Color() : pal.color(QPalette::Base);
            // Record numbers count from 1: the first row is odd.
            if (m_grid->m_rowAlternate && row % 2 == 0)
                back = m_grid->m_rowAlternateColor;
            text = pal.color(QPalette::Text);
        }
        painter->save();
        painter->fillRect(option.rect, back);
        painter->setClipRect(option.rect);
        painter->setFont(column->Font());
        painter->setPen(text);
        // m_myRowHeight is one text line; a two-line row is twice that, so the first line takes
        // the top half and the second line the rest.
        const int line = m_grid->m_myRowHeight;
        const bool twoLines = m_grid->m_multiLine;
        QRect first = option.rect.adjusted(2, 0, -2, 0);
        if (twoLines)
            first.setHeight(line);
        const Qt::Alignment align = column->Alignment();
        // A hook that returns true has drawn the cell's first line itself; the second line and the
        // focus rectangle are still drawn over it.
        if (!m_grid->OnDrawColumnCell || !m_grid->OnDrawColumnCell(painter, option.rect, row, index.column()))
            painter->drawText(first, align | Qt::AlignVCenter | Qt::TextSingleLine,
                              m_grid->CellText(row, index.column()));
        if (twoLines && column->SecondLineField()) {
            const QString second = m_grid->CellText(row, index.column(), true);
            QRect lower(option.rect.left(), option.rect.top() + line, option.rect.width(),
                        option.rect.height() - line);
            painter->setPen(column->SecondLineColor());
            // The second line follows the column's alignment, with a 5-pixel right margin, a
            // 4-pixel one when centred and 2 pixels on the left otherwise.
            if (align & Qt::AlignRight)
                painter->drawText(lower.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, second);
            else if (align & Qt::AlignHCenter)
                painter->drawText(lower.adjusted(0, 0, -4, 0), Qt::AlignHCenter | Qt::AlignVCenter, second);
            else
                painter->drawText(lower.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, second);
        }
        // The dotted focus rectangle marks one cell, so it is not drawn when whole rows are
        // selected or the grid lacks focus.
        if (currentCell && m_grid->hasFocus() && !m_grid->m_rowSelect) {
            QPen pen(text, 1, Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const TZelColumn *column = m_grid->Column(index.column());
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(column->Font());
        editor->setAlignment(column->Alignment() | Qt::AlignVCenter);
        // A field size of 0 or less leaves the editor's length unlimited.
        if (const db::Field *f = column->Field(); f && f->size() > 0)
            editor->setMaxLength(f->size());
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // What a person typed stays until it is saved or thrown away, whatever the row tells its cells
            // meanwhile (the row entering edit state, a value refused).
            if (line->isModified())
                return;
            line->setText(index.data(Qt::EditRole).toString());
            line->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Text is written back when the user changed it or it differs from the model's value;
            // an untouched editor with the same text writes nothing.
            if (line->isModified() || line->text() != index.data(Qt::EditRole).toString())
                model->setData(index, line->text(), Qt::EditRole);
        }
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        QRect r = option.rect;
        const TZelColumn *column = m_grid->Column(index.column());
        // In a two-line grid the editor covers only the first line of a column with a second
        // field, and it leaves room on the right for the edit button.
        if (m_grid->m_multiLine && column->SecondLineField())
            r.setHeight(r.height() - m_grid->m_myRowHeight);
        if (column->HasEditButton())
            r.setWidth(r.width() - TGridEditButton::ButtonWidth);
        editor->setGeometry(r);
        // The grid records the open editor and places or hides the edit button beside the
        // rectangle just computed.
        m_grid->editorOpened(editor, r, index.column());
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // The grid drops its pointer to the editor and hides the button before the editor is
        // destroyed, so m_editor never outlives it.
        m_grid->editorClosed();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *editor = qobject_cast<QWidget *>(object);
            // Every key pressed in the editor is offered to the grid first; a key it handles never
            // reaches the line edit or the base filter.
            if (editor && m_grid->handleEditorKey(editor, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TZelDBGrid *m_grid;
};

// ------------------------------------------------------------------------------------------- edit button

TGridEditButton::TGridEditButton(TZelDBGrid *grid)
    : m_grid(grid), m_button(new TZelSpeedButton(grid->viewport()))
{
    m_button->setObjectName(QStringLiteral("EditButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->hide();
    // The button starts with the bkBlack kind's icon and the grid's row height.
    setButtonKind(bkBlack);
    fitToGrid();
    // A click runs the grid's hook and then its signal, the same path Ctrl+Enter takes.
    QObject::connect(m_button, &QToolButton::clicked, grid, [grid] { grid->clickEditButton(); });
}

TGridEditButton::~TGridEditButton() = default;

void TGridEditButton::setButtonKind(TButtonKind kind)
{
    m_kind = kind;
    // bkCustom keeps the glyph set by setGlyph rather than loading an icon.
    if (kind != bkCustom)
        m_button->setZelIcon(TZelIcon(int(kind)));
}

QIcon TGridEditButton::Glyph() const
{
    return m_button->icon();
}

void TGridEditButton::setGlyph(const QIcon &glyph)
{
    m_button->setGlyph(glyph);
    // Giving a glyph marks the kind custom, so a later setButtonKind(bkCustom) leaves the glyph in
    // place.
    m_kind = bkCustom;
}

bool TGridEditButton::Flat() const
{
    return m_button->Flat();
}

void TGridEditButton::setFlat(bool on)
{
    m_button->setFlat(on);
}

void TGridEditButton::fitToGrid()
{
    QFont f = m_grid->font();
    f.setBold(true);
    f.setUnderline(true);
    m_button->setFont(f);
    // One row line high, so in a two-line grid the button sits beside the first line only.
    m_button->setFixedSize(ButtonWidth, m_grid->MyRowHeight());
}

// -------------------------------------------------------------------------------------------------- grid

TZelDBGrid::TZelDBGrid(QWidget *parent)
    : QTableView(parent), m_commonProperties(new TCommonProperties(this)),
      m_link(std::make_unique<ZelGridDataLink>(this)), m_model(new ZelGridModel(this)),
      m_header(new ZelGridHeader(this)), m_internalMenu(new QMenu(this))
{
    setHorizontalHeader(m_header);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setHighlightSections(false);
    // A minimum of 0 lets a column narrowed to width 0 keep that width in the header.
    m_header->setMinimumSectionSize(0);
    // Matches the painted captions, which sit at the top left of each section.
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    verticalHeader()->hide();
    // Every row takes the default section size that updateRowHeights sets; Fixed keeps users from
    // resizing single rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setModel(m_model);
    setItemDelegate(new ZelGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Scrolling by whole rows keeps the top row aligned with the data set's records.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    m_editButton = std::make_unique<TGridEditButton>(this);
    m_internalMenu->setObjectName(QStringLiteral("InternalPopUp"));
    connect(m_internalMenu, &QMenu::aboutToShow, this, &TZelDBGrid::fillInternalMenu);
    connect(m_header, &QHeaderView::sectionClicked, this, &TZelDBGrid::TitleClick);
    connect(m_header, &QHeaderView::sectionMoved, this, &TZelDBGrid::columnMoved);
    connect(m_header, &QHeaderView::sectionResized, this, &TZelDBGrid::columnResized);
    // The menu's object name follows the grid's: a grid named Grid1 has a menu named
    // InternalPopUpGrid1.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        m_internalMenu->setObjectName(QStringLiteral("InternalPopUp") + name);
    });
    // A row appended before the data set read all its rows stays the last one, and rows read later go in
    // above it: when it is the current row and in sight, it stays in sight.
    // The view reads on, a batch at a time, while that row is at the bottom.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int) {
                const QModelIndex current = currentIndex();
                // The appended row is kept in view only when the insertion lands at or above it,
                // it lies past the rows read, and it is visible now or the view is scrolled to the
                // bottom.
                m_keepAppendedInView = current.isValid() && first <= current.row() &&
                                       current.row() >= m_model->readRows() &&
                                       (viewport()->rect().intersects(visualRect(current)) ||
                                        verticalScrollBar()->value() == verticalScrollBar()->maximum());
            });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_keepAppendedInView)
            return;
        m_keepAppendedInView = false;
        // Scrolled now, on the new row count, and without asking for more rows on the way.
        m_model->holdFetching(true);
        updateGeometries();
        scrollTo(currentIndex());
        m_model->holdFetching(false);
    });
    // Sets the first row height and sizes the edit button from the grid's font.
    updateRowHeights();
}

TZelDBGrid::~TZelDBGrid()
{
    if (m_saveColumnSettings) {
        // The focus colour of the current title is put back first, so the saved layout holds the
        // colours columns were made with.
        for (auto &c : m_columns)
            c->m_titleFontColor = c->m_initialTitleFontColor;
        SaveLayout();
    }
    m_link->setDataSource(nullptr);
}

db::DataSource *TZelDBGrid::DataSource() const
{
    return m_link->dataSource();
}

void TZelDBGrid::setDataSource(db::DataSource *source)
{
    // A full rebuild runs whatever the link reports while changing source.
    m_link->setDataSource(source);
    linkActiveChanged();
}

db::DataSet *TZelDBGrid::DataSet() const
{
    return m_link->dataSet();
}

TZelColumn *TZelDBGrid::AddColumn(const QString &fieldName, const QString &title)
{
    // The first AddColumn drops the columns made from the fields; later calls append to the list.
    if (m_defaultColumns) {
        m_columns.clear();
        m_defaultColumns = false;
    }
    auto column = std::make_unique<TZelColumn>(this);
    column->m_fieldName = fieldName;
    if (!title.isEmpty()) {
        column->m_title = title;
        column->m_titleSet = true;
    }
    TZelColumn *added = column.get();
    m_columns.push_back(std::move(column));
    resolveFields();
    // Width is the larger of the title plus 6 pixels and the field's display width in '0' digits
    // plus 4: a 40-pixel title on a 10-digit field with 7-pixel digits gives max(46, 74) = 74.
    if (added->Field())
        added->m_width = qMax(fontMetrics().horizontalAdvance(added->Title()) + 6,
                              added->Field()->displayWidth() * fontMetrics().horizontalAdvance(u'0') + 4);
    // The model must know the new column count before widths and visibility are applied to its
    // sections.
    m_model->reload();
    applyColumnsToView();
    return added;
}

void TZelDBGrid::ClearColumns()
{
    // m_defaultColumns stays false, so the grid shows no columns at all rather than going back to
    // one per field.
    m_columns.clear();
    m_defaultColumns = false;
    m_model->reload();
}

TZelColumn *TZelDBGrid::SelectedColumn() const
{
    const int index = SelectedIndex();
    return index >= 0 ? Column(index) : nullptr;
}

int TZelDBGrid::SelectedIndex() const
{
    // Falls back to column 0 while no cell is current, or −1 when there are no columns.
    const QModelIndex current = currentIndex();
    if (current.isValid())
        return current.column();
    return m_columns.empty() ? -1 : 0;
}

void TZelDBGrid::setSelectedIndex(int index)
{
    if (index < 0 || index >= ColumnCount())
        return;
    // The row comes from the current cell, else from the data set's record; with neither, nothing
    // is selected.
    const int row = currentIndex().isValid() ? currentIndex().row() : (DataSet() ? DataSet()->recNo() : -1);
    if (row >= 0)
        setCurrentIndex(m_model->index(row, index));
}

int TZelDBGrid::ColumnOfField(const QString &fieldName) const
{
    // Returns the first column whose field name matches regardless of case, or −1.
    for (int i = 0; i < ColumnCount(); ++i)
        if (Column(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TZelDBGrid::setActiveOrderBy(bool on)
{
    m_activeOrderBy = on;
    // The pointing cursor shows that a click on a title sorts.
    if (on)
        m_header->setCursor(Qt::PointingHandCursor);
    else
        m_header->unsetCursor();
    m_header->viewport()->update();
}

void TZelDBGrid::setFocusTitleColor(const QColor &c)
{
    m_focusTitleColor = c;
    m_header->viewport()->update();
}

void TZelDBGrid::setSelCols(const QStringList &names)
{
    m_selCols.clear();
    // Names are stored in upper case, so marking and painting compare field names regardless of
    // case.
    for (const QString &n : names)
        m_selCols << n.toUpper();
    m_header->viewport()->update();
}

void TZelDBGrid::setCanMoveColumns(bool on)
{
    m_canMoveColumns = on;
    m_header->setSectionsMovable(on);
}

void TZelDBGrid::setMultiLine(bool on)
{
    m_multiLine = on;
    updateRowHeights();
}

void TZelDBGrid::setEditingSelectRow(bool on)
{
    m_editingSelectRow = on;
    viewport()->update();
}

void TZelDBGrid::setMyRowHeight(int height)
{
    // Kept at least 1; updateRowHeights raises it further to fit the fonts.
    m_myRowHeight = qMax(1, height);
    updateRowHeights();
}

void TZelDBGrid::setRowAlternate(bool on)
{
    m_rowAlternate = on;
    viewport()->update();
}

void TZelDBGrid::setRowAlternateColor(const QColor &c)
{
    m_rowAlternateColor = c;
    viewport()->update();
}

void TZelDBGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    // Row selection changes the view's selection behaviour as well as how the delegate highlights.
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    viewport()->update();
}

void TZelDBGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    // Leaving read-only restores the same edit triggers the constructor sets.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

// ------------------------------------------------------------------------------------ columns and fields

void TZelDBGrid::resolveFields()
{
    db::DataSet *ds = DataSet();
    // Fields resolve only while both the data set and the link are active; otherwise every column
    // ends with no field.
    const bool active = ds && ds->isActive() && m_link->isActive();
    // Automatic columns are rebuilt only when the list of visible field names differs, so an
    // unchanged list keeps widths the user set.
    if (m_defaultColumns) {
        // Without columns of its own the grid shows every visible field, rebuilt when the fields change.
        QStringList names;
        if (active)
            for (int i = 0; i < ds->fieldCount(); ++i)
                if (ds->field(i)->isVisible())
                    names << ds->field(i)->fieldName();
        QStringList current;
        for (const auto &c : m_columns)
            current << c->m_fieldName;
        if (names != current) {
            m_columns.clear();
            for (const QString &n : names) {
                auto column = std::make_unique<TZelColumn>(this);
                column->m_fieldName = n;
                m_columns.push_back(std::move(column));
            }
            for (auto &c : m_columns) {
                // The names came from this data set, so each lookup finds a field and displayWidth
                // can be read; while inactive the name list is empty and the loop does nothing.
                c->m_field = ds->findField(c->m_fieldName);
                c->m_width = qMax(fontMetrics().horizontalAdvance(c->Title()) + 6,
                                  c->m_field->displayWidth() * fontMetrics().horizontalAdvance(u'0') + 4);
            }
        }
    }
    // Every column, automatic or not, is resolved again here, so a column whose field disappeared
    // gets null rather than a stale pointer.
    for (auto &c : m_columns) {
        c->m_field = active && !c->m_fieldName.isEmpty() ? ds->findField(c->m_fieldName) : nullptr;
        c->m_secondField = active && !c->m_secondLine.isEmpty() ? ds->findField(c->m_secondLine) : nullptr;
    }
}

void TZelDBGrid::columnChanged(TZelColumn *)
{
    // Column changes made while the grid itself applies or moves columns are not applied a second
    // time.
    if (m_applying)
        return;
    m_model->titlesChanged();
    applyColumnsToView();
    m_header->viewport()->update();
    viewport()->update();
}

void TZelDBGrid::applyColumnsToView()
{
    m_applying = true;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TZelColumn *c = Column(i);
        setColumnHidden(i, !c->m_visible);
        // Sections are resized only when they differ, and hidden columns keep the width stored for
        // them.
        if (c->m_visible && m_header->sectionSize(i) != c->m_width)
            m_header->resizeSection(i, c->m_width);
    }
    m_applying = false;
    // Row heights are recomputed here because a column's font may have changed with the other
    // settings.
    updateRowHeights();
}

void TZelDBGrid::updateRowHeights()
{
    // The line height only ever grows, to the tallest font of the columns and the grid plus 4
    // pixels: a 13-pixel font gives 17, and 34 per row in a two-line grid.
    for (int i = 0; i < ColumnCount(); ++i) {
        const int needed = QFontMetrics(Column(i)->Font()).height() + 4;
        if (m_myRowHeight < needed)
            m_myRowHeight = needed;
    }
    const int needed = fontMetrics().height() + 4;
    if (m_myRowHeight < needed)
        m_myRowHeight = needed;
    // Setting the size walks every row the view holds, even when it does not change.
    const int rowHeight = m_multiLine ? 2 * m_myRowHeight : m_myRowHeight;
    if (verticalHeader()->defaultSectionSize() != rowHeight)
        verticalHeader()->setDefaultSectionSize(rowHeight);
    // The button follows the line height whenever it changes.
    if (m_editButton)
        m_editButton->fitToGrid();
}

void TZelDBGrid::columnMoved(int, int oldVisual, int newVisual)
{
    if (m_applying)
        return;
    // The column list keeps the order shown: the header goes back to its plain order and the list moves.
    m_applying = true;
    // Moving the section back with signals blocked keeps this slot from running again, and leaves
    // logical and visual order equal, so a column index means the same to the header and to
    // m_columns.
    m_header->blockSignals(true);
    m_header->moveSection(newVisual, oldVisual);
    m_header->blockSignals(false);
    const int current = currentIndex().column();
    // With both orders equal, the header's visual positions index m_columns directly.
    auto moved = std::move(m_columns[size_t(oldVisual)]);
    m_columns.erase(m_columns.begin() + oldVisual);
    m_columns.insert(m_columns.begin() + newVisual, std::move(moved));
    m_applying = false;
    // The model's columns follow m_columns, so it is reloaded in the new order before widths and
    // visibility are applied again.
    m_model->reload();
    applyColumnsToView();
    // The current column follows the shift: with five columns, moving column 1 to 3 takes current
    // 1 to 3, current 2 to 1 and current 3 to 2.
    int column = current;
    if (current == oldVisual)
        column = newVisual;
    else if (oldVisual < current && current <= newVisual)
        column = current - 1;
    else if (newVisual <= current && current < oldVisual)
        column = current + 1;
    // The title focus is reset so setTitleFocus colours the title at the column's new place.
    m_titleFocusColumn = -1;
    followCurrentRecord();
    if (column >= 0)
        setSelectedIndex(column);
}

void TZelDBGrid::columnResized(int logical, int, int newSize)
{
    if (m_applying || logical < 0 || logical >= ColumnCount() || isColumnHidden(logical))
        return;
    // Only widths the user drags on visible columns are stored; resizes made by applyColumnsToView
    // are ignored.
    Column(logical)->m_width = newSize;
}

// ------------------------------------------------------------------------------------------- data link

void TZelDBGrid::linkActiveChanged()
{
    // An open editor is closed first, since the reload below invalidates the index it edits.
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    resolveFields();
    m_model->reload();
    applyColumnsToView();
    m_titleFocusColumn = -1;
    followCurrentRecord();
}

void TZelDBGrid::linkDataSetChanged()
{
    // The addresses of the columns are kept to see whether resolveFields replaced them, as it does
    // for automatic columns when the field list changes.
    std::vector<const TZelColumn *> columns;
    for (const auto &c : m_columns)
        columns.push_back(c.get());
    resolveFields();
    bool sameColumns = columns.size() == m_columns.size();
    for (size_t i = 0; sameColumns && i < columns.size(); ++i)
        sameColumns = columns[i] == m_columns[i].get();
    // A full reload runs when an editor is open, the columns were replaced or the model cannot
    // refresh its rows in place.
    if (m_editor || !sameColumns || !m_model->refreshRows())
        m_model->reload();
    applyColumnsToView();
    followCurrentRecord();
}

void TZelDBGrid::linkScrolled()
{
    // The model takes up rows the data set has read since, and the current cell moves to the new
    // record.
    m_model->syncRows();
    followCurrentRecord();
}

void TZelDBGrid::linkRecordChanged()
{
    const db::DataSet *ds = DataSet();
    m_model->syncRows();
    // Only the data set's current row is told to repaint.
    if (ds && ds->isActive())
        m_model->rowChanged(ds->recNo());
}

void TZelDBGrid::followCurrentRecord()
{
    const db::DataSet *ds = DataSet();
    // With no data set, an inactive one, no current record or no columns, there is nothing to move
    // to and the cells are only repainted.
    if (!ds || !ds->isActive() || ds->recNo() < 0 || ColumnCount() == 0) {
        viewport()->update();
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // The current column is kept if it is still valid and visible; otherwise the first visible
    // one, or the last column when all are hidden.
    if (column < 0 || column >= ColumnCount() || isColumnHidden(column)) {
        column = 0;
        while (column < ColumnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = m_model->index(ds->recNo(), column);
    if (index != currentIndex()) {
        // m_following tells currentChanged that the move came from the data set, so it is not
        // written back to the record.
        m_following = true;
        // In row-select mode the whole row is selected; otherwise only the current index is set.
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect |
                       (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        m_following = false;
    }
    scrollTo(index);
    const QModelIndex now = currentIndex();
    // Scrolling may fetch rows that land above an appended current row and shift it; the second
    // scroll aims at where it is now, with fetching held so it cannot shift again.
    if (now.isValid() && now.row() != index.row()) {
        // Scrolling read more rows, in above an appended current row: the scroll ends on where it is now.
        m_model->holdFetching(true);
        scrollTo(now);
        m_model->holdFetching(false);
    }
    viewport()->update();
}

void TZelDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    db::DataSet *ds = DataSet();
    // A move made by the user carries the data set along; if the data set refuses, the error is
    // shown and the cell returns to the data set's record, leaving the title focus as it was.
    if (!m_following && current.isValid() && ds && ds->isActive() && current.row() != ds->recNo()) {
        try {
            ds->setRecNo(current.row());
        } catch (...) {
            reportError();
            followCurrentRecord();
            return;
        }
    }
    setTitleFocus(previous.isValid() ? previous.column() : -1, current.isValid() ? current.column() : -1);
    viewport()->update();
}

void TZelDBGrid::setTitleFocus(int, int newColumn)
{
    // Titles take no focus colour in row-select mode, and a repeat of the same column changes
    // nothing.
    if (m_rowSelect || newColumn == m_titleFocusColumn)
        return;
    if (m_titleFocusColumn >= 0 && m_titleFocusColumn < ColumnCount())
        Column(m_titleFocusColumn)->m_titleFontColor = Column(m_titleFocusColumn)->m_initialTitleFontColor;
    m_titleFocusColumn = newColumn;
    if (newColumn >= 0 && newColumn < ColumnCount())
        Column(newColumn)->m_titleFontColor = m_focusTitleColor;
    m_header->viewport()->update();
}

QString TZelDBGrid::CellText(int row, int column, bool secondLine) const
{
    db::DataSet *ds = DataSet();
    // Rows the data set has not fetched yet show empty cells.
    if (!ds || !ds->isActive() || column < 0 || column >= ColumnCount() || row < 0 ||
        row >= ds->fetchedCount())
        return {};
    const TZelColumn *c = Column(column);
    const db::Field *f = secondLine ? c->m_secondField : c->m_field;
    if (!f)
        return {};
    // The data set is placed on the painted row while the field's text is read, not on its current
    // record.
    db::DataSet::RowScope scope(*ds, row);
    try {
        return f->displayText();
    } catch (...) {
        // Painting cannot stop for a text hook that failed; the cell stays empty.
        return {};
    }
}

void TZelDBGrid::refuseCommit()
{
    // handleEditorKey reads this flag after commitData to keep the editor open.
    m_commitRefused = true;
    reportError();
}

void TZelDBGrid::reportError()
{
    // Reports the exception being handled, so it must be called from inside a catch block.
    ZelErrorHandler::handle(std::current_exception());
}

// -------------------------------------------------------------------------------------------- keyboard

void TZelDBGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        const TZelColumn *c = SelectedColumn();
        // Ctrl+Enter clicks the edit button only on a column that has one; on any other column it
        // goes on to the base view.
        if (c && c->HasEditButton()) {
            clickEditButton();
            event->accept();
            return;
        }
    }
    // Plain or Shift+Enter moves to the next cell without appending a row at the end.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        moveToNextColumn(false);
        event->accept();
        return;
    }
    // Escape with no editor open throws away the row being edited in the grid (a row Enter added past the
    // last one, above all), as the first Escape threw away what was typed in the cell.
    db::DataSet *ds = DataSet();
    // Only Escape without modifiers (the keypad flag aside), on an editable grid whose data set is
    // editing, cancels the row.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == 0 && !m_readOnly &&
        ds && ds->isActive() && ds->isEditing()) {
        try {
            ds->cancel();
        } catch (...) {
            reportError();
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TZelDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A grid that selects whole rows has no column to go to: Home and End go to the first and the last row.
    if (m_rowSelect && (action == MoveHome || action == MoveEnd))
        modifiers |= Qt::ControlModifier;
    // The view knows only the rows read so far: Ctrl+End goes to the data set's last row, and a page down
    // that would run past the rows read reads the next ones first.
    // Rows appended before all were read stay last: going down from the last row read reads the next ones.
    const bool toLast = action == MoveEnd && (modifiers & Qt::ControlModifier);
    if (toLast || action == MovePageDown || action == MoveDown) {
        db::DataSet *ds = DataSet();
        if (ds && ds->isActive() && !ds->allFetched()) {
            // A page is the number of rows in view plus one: 300 pixels of 20-pixel rows gives 16.
            const int pageRows =
                action == MoveDown
                    ? 1
                    : viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) + 1;
            const int current = currentIndex().isValid() ? currentIndex().row() : 0;
            const int read = m_model->readRows();
            try {
                if (toLast)
                    ds->fetchAll();
                else if (current < read && current + pageRows >= read)
                    ds->fetchRows(qMax(pageRows, int(ZelGridModel::FetchBatch)));
            } catch (...) {
                reportError();
            }
            // The model is synced even after a failed fetch, to match whatever the data set holds
            // now.
            m_model->syncRows();
        }
    }
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    // To the first or the last row, the column stays where it was (the view would go to a corner).
    const QModelIndex current = currentIndex();
    // Ctrl+Home and Ctrl+End keep the current column rather than the corner the base view picks.
    if ((action == MoveHome || action == MoveEnd) && (modifiers & Qt::ControlModifier) && target.isValid() &&
        current.isValid())
        return m_model->index(target.row(), current.column());
    return target;
}

void TZelDBGrid::moveToNextColumn(bool appendAtEnd)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || ColumnCount() == 0)
        return;
    // The next visible column in the same row, if any.
    for (int c = current.column() + 1; c < ColumnCount(); ++c) {
        if (!isColumnHidden(c)) {
            setCurrentIndex(m_model->index(current.row(), c));
            return;
        }
    }
    // The first visible column, or the last one when all are hidden.
    int first = 0;
    while (first < ColumnCount() - 1 && isColumnHidden(first))
        ++first;
    int row = current.row() + 1;
    // The next batch is fetched only from a row among those read; from an appended row past them
    // nothing is fetched.
    if (row >= m_model->readRows() && current.row() < m_model->readRows() &&
        m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    if (row < m_model->rowCount()) {
        setCurrentIndex(m_model->index(row, first));
        return;
    }
    db::DataSet *ds = DataSet();
    // A new row is appended only when asked for, on an editable grid whose data set can be
    // modified, posting the row being edited first.
    if (!appendAtEnd || m_readOnly || !ds || !ds->isActive() || !ds->canModify())
        return;
    try {
        if (ds->isEditing())
            ds->post();
        ds->append();
    } catch (...) {
        reportError();
        return;
    }
    m_model->syncRows();
    followCurrentRecord();
    // followCurrentRecord moves to the new row, and the cursor then starts at its first visible
    // column.
    setSelectedIndex(first);
}

void TZelDBGrid::clickEditButton()
{
    // The hook runs before the signal, and both run when both are set.
    if (OnEditButtonClick)
        OnEditButtonClick(this);
    emit editButtonClicked();
}

bool TZelDBGrid::handleEditorKey(QWidget *editor, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const TZelColumn *column = SelectedColumn();
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        if (column && column->HasEditButton()) {
            clickEditButton();
            return true;
        }
        // Ctrl+Enter on a column without an edit button is left to the editor.
        return false;
    }
    // Enter commits, and when the value is taken closes the editor, moves to the next cell
    // (appending past the last row) and opens an editor there if the cell is editable.
    if (enter && !(event->modifiers() & Qt::AltModifier)) {
        m_commitRefused = false;
        commitData(editor);
        // A value the field refused keeps the editor open with what was typed.
        if (m_commitRefused)
            return true;
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextColumn(true);
        const QModelIndex next = currentIndex();
        if (next.isValid() && (m_model->flags(next) & Qt::ItemIsEditable))
            QTableView::edit(next, AllEditTriggers, nullptr);
        return true;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QString typed = event->text();
    // In a fractional field every plain printable key is consumed here, whether or not the amount
    // logic takes it, so the line edit never inserts it itself.
    if (line && column && column->Field() && column->Field()->isFractional() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && typed.size() == 1 &&
        typed.at(0).unicode() >= 32) {
        // An amount is typed as in the numeric edits: the comma and the period both give the decimal
        // separator, the period only while what follows fits the decimals ("1.234.567,89" is grouping).
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const int length = line->hasSelectedText() ? int(line->selectedText().size()) : 0;
        // The tentative separator position is stored on the editor as a dynamic property; −1 means
        // none.
        int tentative =
            line->property("zelTentativeAt").isValid() ? line->property("zelTentativeAt").toInt() : -1;
        // Still the separator typed with the period only while the text up to it is as it was then.
        if (tentative >= 0 && line->text().left(tentative + 1) !=
                                  line->property("zelTentativeText").toString().left(tentative + 1))
            tentative = -1;
        const ZelAmountText::Typed result =
            ZelAmountText::type(line->text(), start, length, typed.at(0), tentative,
                                ZelGridModel::amountDecimals(column->Field()), 0);
        // Only an accepted key changes the text, marks the editor modified and records the new
        // tentative position with the text it belongs to.
        if (result.accepted) {
            line->setText(result.text);
            line->setCursorPosition(result.cursor);
            line->setModified(true);
            line->setProperty("zelTentativeAt", result.tentativeAt);
            line->setProperty("zelTentativeText", result.text);
        }
        return true;
    }
    return false;
}

void TZelDBGrid::editorOpened(QWidget *editor, const QRect &cellRect, int column)
{
    m_editor = editor;
    QToolButton *button = m_editButton->button();
    if (column >= 0 && column < ColumnCount() && Column(column)->HasEditButton()) {
        // The button sits just right of the editor's rectangle, one row line high, raised above
        // the cells.
        button->setGeometry(cellRect.right() + 1, cellRect.top(), TGridEditButton::ButtonWidth,
                            m_myRowHeight);
        button->show();
        button->raise();
    } else {
        button->hide();
    }
}

void TZelDBGrid::editorClosed()
{
    m_editor = nullptr;
    m_editButton->button()->hide();
}

void TZelDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // A new grid font can raise the line height and changes the button's font.
    if (event->type() == QEvent::FontChange) {
        updateRowHeights();
        m_editButton->fitToGrid();
    }
}

void TZelDBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // Loaded runs on the first show only: layout loading and the export item need the object
    // names, which are set by then.
    if (!m_loaded)
        Loaded();
}

void TZelDBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // The focus rectangle depends on focus, so the cells repaint on gaining and losing it.
    viewport()->update();
}

void TZelDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// ------------------------------------------------------------------------------------------- sorting

void TZelDBGrid::TitleClick(int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TZelColumn *c = Column(column);
    // Clicking a marked title unmarks it; clicking another replaces the marks with that title
    // alone.
    if (c->CanSelectTitle() && c->Field()) {
        const QString name = c->Field()->fieldName().toUpper();
        if (m_selCols.contains(name))
            m_selCols.removeAll(name);
        else
            m_selCols = QStringList{name};
    }
    // Sorting needs sorting by title to be on and a resolved field; the title-click hook runs
    // either way.
    if (m_activeOrderBy && c->Field())
        sortOn(c);
    m_header->viewport()->update();
    viewport()->update();
    if (OnTitleClick)
        OnTitleClick(c);
}

void TZelDBGrid::sortOn(TZelColumn *column)
{
    const db::Field *field = column->Field();
    const QString name = field->fieldName();
    const QString origin = field->origin();
    const bool calculated = field->isCalculated();
    // The same field flips direction and a new one starts ascending: A gives ascending, A again
    // descending, then B ascending.
    m_orderByAsc = !m_orderByAsc;
    if (name.compare(m_sortField, Qt::CaseInsensitive) != 0) {
        m_sortField = name;
        m_orderByAsc = true;
    }
    // A calculated field records the sort field and direction, shown as a flat bar, but the rows
    // are not sorted.
    if (calculated)
        return;
    db::DataSet *ds = DataSet();
    if (!ds)
        return;
    // A data set that sorts itself is asked directly, and the grid rereads its rows afterwards.
    if (ds->sortsItself()) {
        try {
            ds->sortOnField(name, m_orderByAsc);
        } catch (...) {
            reportError();
            return;
        }
        // Whatever the data set told its controls, the rows are read again in their new order.
        linkDataSetChanged();
        if (OnAfterOrderBy)
            OnAfterOrderBy(this);
        emit afterOrderBy();
        return;
    }
    // Otherwise only a TZelDataSet is sorted, by reopening it with new ordering; any other data
    // set is left as it is.
    auto *table = qobject_cast<TZelDataSet *>(ds);
    if (!table)
        return;
    try {
        // Closing would drop an edit in progress: it is saved first, as moving to another row would.
        table->checkBrowseMode();
    } catch (...) {
        reportError();
        return;
    }
    // The selected column is remembered so it can be selected again after the data set reopens.
    const int column_ = SelectedIndex();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Controls stay disabled while the data set closes and reopens, and are enabled again whether
    // or not that worked.
    table->disableControls();
    bool sorted = false;
    try {
        // The field's origin and the direction form the ordering text, such as NAME ASC; an empty
        // origin gives empty text.
        const QString sortText = origin.isEmpty() ? QString() : origin + (m_orderByAsc ? " ASC" : " DESC");
        table->close();
        table->setOrderByFields(sortText);
        table->open();
        sorted = true;
    } catch (...) {
        // A sort that could not be run leaves the rows as the data set has them.
    }
    table->enableControls();
    QApplication::restoreOverrideCursor();
    // If the data set is closed or the sort failed, the grid rebuilds in full; the direction
    // already recorded stays flipped.
    if (!table->isActive() || !sorted) {
        linkActiveChanged();
        return;
    }
    setSelectedIndex(column_);
    if (OnAfterOrderBy)
        OnAfterOrderBy(this);
    emit afterOrderBy();
}

QString TZelDBGrid::CutTitle(const QString &caption, const QFontMetrics &metrics, int cellWidth)
{
    // The room left is the cell width less the ellipsis and 14 pixels for the sort mark: 100
    // pixels with a 12-pixel ellipsis leaves 74.
    const int room = cellWidth - metrics.horizontalAdvance(QStringLiteral("...")) - 14;
    QString cut = caption;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > room)
        cut.chop(1);
    // Characters are chopped from the end until the rest fits, and the ellipsis is added only when
    // something was cut, so a very narrow cell shows the ellipsis alone.
    return cut.size() < caption.size() ? cut + QStringLiteral("...") : caption;
}

// ------------------------------------------------------------------------------------------------ menu

void TZelDBGrid::setPopupMenu(QMenu *menu)
{
    m_userMenu = menu;
    m_exportItemAdded = false;
    // Before the grid is loaded, Loaded adds the item to the menu instead.
    if (m_loaded && menu)
        addExportItem(menu);
}

void TZelDBGrid::addExportItem(QMenu *menu)
{
    // The item is added once per menu, since the internal menu is rebuilt on every show and the
    // user menu may be set again.
    if (menuHasExportItem(menu))
        return;
    menu->addSeparator();
    menu->addAction(ExportCaption, this, &TZelDBGrid::ExportToExcel);
}

void TZelDBGrid::fillInternalMenu()
{
    // Rebuilt each time it opens, so the check marks show the columns' visibility at that moment.
    m_internalMenu->clear();
    m_internalMenu->addAction(QStringLiteral("Alterar Fonte"), this, &TZelDBGrid::changeColumnFont);
    m_internalMenu->addAction(QStringLiteral("Alterar Cor"), this, &TZelDBGrid::changeColumnColor);
    if (!m_canHideColumns)
        return;
    m_internalMenu->addSeparator();
    const int fieldCount = DataSet() ? DataSet()->fieldCount() : 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        TZelColumn *c = Column(i);
        // Only columns with a resolved, visible field can be shown or hidden from the menu.
        if (!c->Field() || !c->Field()->isVisible())
            continue;
        QAction *item = m_internalMenu->addAction(c->Title());
        item->setCheckable(true);
        item->setChecked(c->Visible());
        // The field count is taken when the menu fills; the index is checked again when the item
        // is chosen, since the columns may have changed meanwhile.
        connect(item, &QAction::triggered, this, [this, i, fieldCount] {
            if (i < fieldCount && i < ColumnCount())
                Column(i)->setVisible(!Column(i)->Visible());
        });
    }
    addExportItem(m_internalMenu);
}

void TZelDBGrid::ShowPopupMenu(const QPoint &viewportPos)
{
    // A menu set with setPopupMenu is shown instead of the internal one.
    QMenu *menu = m_userMenu ? m_userMenu.data() : m_internalMenu;
    menu->popup(viewport()->mapToGlobal(viewportPos));
}

void TZelDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    ShowPopupMenu(event->pos());
    event->accept();
}

void TZelDBGrid::changeColumnFont()
{
    TZelColumn *c = SelectedColumn();
    if (!c)
        return;
    // The dialogs are made on first use and kept for the grid's life.
    if (!m_fontDialog) {
        m_fontDialog = new QFontDialog(this);
        m_fontDialog->setOption(QFontDialog::DontUseNativeDialog);
    }
    m_fontDialog->setCurrentFont(c->Font());
    // The font is applied only if the same column is still selected once the dialog closes.
    if (m_fontDialog->exec() == QDialog::Accepted && c == SelectedColumn()) {
        c->setFont(m_fontDialog->selectedFont());
        updateRowHeights();
    }
}

void TZelDBGrid::changeColumnColor()
{
    TZelColumn *c = SelectedColumn();
    if (!c)
        return;
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    // The dialog starts from the column's colour, or the palette's Base when the column has none.
    m_colorDialog->setCurrentColor(c->Color().isValid() ? c->Color() : palette().color(QPalette::Base));
    if (m_colorDialog->exec() == QDialog::Accepted && c == SelectedColumn())
        c->setColor(m_colorDialog->selectedColor());
}

// ---------------------------------------------------------------------------------------------- export

void TZelDBGrid::ExportToExcel()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.xls"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The replace question is the grid's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Nothing is exported when the dialog is cancelled or no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportToFile(dialog.selectedFiles().constFirst());
}

bool TZelDBGrid::ExportToFile(const QString &chosenName)
{
    if (chosenName.isEmpty())
        return false;
    QString name = chosenName;
    const QString suffix = QFileInfo(name).suffix();
    // The suffix is compared regardless of case: Data.XLS is kept as it is, while report.txt
    // becomes report.txt.xls.
    if ((suffix.isEmpty() ? QString() : u'.' + suffix).toUpper() != u".XLS")
        name += QStringLiteral(".xls");
    if (QFileInfo::exists(name)) {
        QMessageBox question(QMessageBox::Warning, QStringLiteral("Confirmar Salvar como"),
                             name + QStringLiteral(" já existe.\nDeseja substituí-lo?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return false;
    }
    // The existing file is removed before writing; whether the removal worked is not checked.
    QFile::remove(name);
    return writeSpreadsheet(name);
}

bool TZelDBGrid::writeSpreadsheet(const QString &path)
{
    db::DataSet *ds = DataSet();
    // The current record is remembered and controls disabled, since building the cells fetches
    // every row and moves through them.
    const int current = ds && ds->isActive() ? ds->recNo() : -1;
    if (ds)
        ds->disableControls();
    bool written = false;
    try {
        // The lambda builds the cell list and runs at once; an exception from building or writing
        // makes the export return false.
        written = ZelGridExport::writeFile(path, [this] {
            std::vector<ZelGridExport::Cell> cells;
            for (SpreadsheetCell &c : SpreadsheetCells())
                cells.push_back(ZelGridExport::Cell{c.row, c.column, std::move(c.text)});
            return cells;
        }());
    } catch (...) {
        written = false;
    }
    if (ds) {
        try {
            // The data set goes back to the record it was on; a failure to return is ignored.
            if (ds->isActive() && current >= 0 && ds->recNo() != current)
                ds->setRecNo(current);
        } catch (...) {
        }
        ds->enableControls();
    }
    // fetchAll may have read more rows, which the model now takes up.
    m_model->syncRows();
    return written;
}

std::vector<TZelDBGrid::SpreadsheetCell> TZelDBGrid::SpreadsheetCells()
{
    std::vector<SpreadsheetCell> cells;
    // Spreadsheet column of each grid column: its position, shifted by the second-line columns before it.
    std::vector<int> place(size_t(ColumnCount()), -1);
    int shift = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        const TZelColumn *c = Column(i);
        if (!c->Visible())
            continue;
        // A hidden column still advances i, so it leaves an empty spreadsheet column at its
        // position.
        place[size_t(i)] = i + shift;
        cells.push_back({0, i + shift, c->Title()});
        // In a two-line grid each visible column takes two spreadsheet columns: with A and B
        // visible, A goes to 0, its second line to 1, B to 2 and its second line to 3.
        if (m_multiLine) {
            cells.push_back(
                {0, i + shift + 1, c->m_secondField ? c->m_secondField->displayLabel() : QString()});
            ++shift;
        }
    }
    db::DataSet *ds = DataSet();
    if (!ds || !ds->isActive())
        return cells;
    // Every row is read, then the count is capped at MaxRows − 1 because row 0 holds the titles.
    ds->fetchAll();
    const int rows = qMin(ds->fetchedCount(), ZelGridExport::MaxRows - 1);
    for (int row = 0; row < rows; ++row) {
        db::DataSet::RowScope scope(*ds, row);
        for (int i = 0; i < ColumnCount(); ++i) {
            if (place[size_t(i)] < 0)
                continue;
            const TZelColumn *c = Column(i);
            cells.push_back({row + 1, place[size_t(i)], c->m_field ? c->m_field->displayText() : QString()});
            if (m_multiLine)
                cells.push_back({row + 1, place[size_t(i)] + 1,
                                 c->m_secondField ? c->m_secondField->displayText() : QString()});
        }
    }
    return cells;
}

// ---------------------------------------------------------------------------------------------- layout

void TZelDBGrid::Loaded()
{
    m_loaded = true;
    // The layout is read only when column settings are kept.
    if (m_saveColumnSettings)
        LoadLayout();
    if (m_userMenu)
        addExportItem(m_userMenu);
}

QString TZelDBGrid::LayoutFilePath() const
{
    const QWidget *form = window();
    // The name joins the application's display name, the window's object name (unless the grid is
    // its own window) and the grid's object name; slashes and backslashes become underscores.
    QString name = QApplication::applicationDisplayName() +
                   (form && form != this ? form->objectName() : QString()) + objectName() +
                   QStringLiteral(".grd");
    name.replace(u'/', u'_');
    name.replace(u'\\', u'_');
    return ProgramDirectory::writableFilePath(QStringLiteral("Config/") + name,
                                              QStandardPaths::AppLocalDataLocation);
}

bool TZelDBGrid::SaveLayout() const
{
    try {
        const QString path = LayoutFilePath();
        // The folder is created before the file is opened for writing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::vector<const TZelColumn *> columns;
        for (const auto &c : m_columns)
            columns.push_back(c.get());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = ZelGridLayout::write(columns);
        // Succeeds only when every byte of the layout was written.
        return file.write(text) == text.size();
    } catch (...) {
        return false;
    }
}

bool TZelDBGrid::LoadLayout()
{
    QFile file(LayoutFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto columns = ZelGridLayout::read(file.readAll(), this);
    // An unreadable layout leaves the current columns untouched.
    if (!columns)
        return false;
    m_columns = std::move(*columns);
    m_defaultColumns = false;
    m_titleFocusColumn = -1;
    resolveFields();
    // Any column with a second line makes the grid read-only and two-line; applyColumnsToView
    // below then doubles the row height.
    for (auto &c : m_columns)
        if (!c->m_secondLine.isEmpty()) {
            setReadOnly(true);
            m_multiLine = true;
        }
    m_model->reload();
    applyColumnsToView();
    // The current cell moves to the data set's record among the loaded columns.
    followCurrentRecord();
    return true;
}
