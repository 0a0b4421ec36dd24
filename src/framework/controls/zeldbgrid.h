#pragma once

#include "zelcolumn.h"

#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
class DataSource;
} // namespace db

class QColorDialog;
class QPainter;
class QFontDialog;
class TCommonProperties;
class TZelDBGrid;
class TZelSpeedButton;
class ZelGridDataLink;
class ZelGridHeader;
class ZelGridModel;

/// The colour of the edit button's caption.
enum TButtonKind { bkRed, bkYellow, bkBlue, bkBlack, bkGreen, bkCustom };
/// A shortcut the forms record for the edit button; only stored.
enum TCtrlShortCut { snNone, snCtrl_1, snCtrl_2, snCtrl_3, snCtrl_4, snCtrl_5, snCtrl_6 };

/// The small button shown at the right of the cell editor in columns that have one; its click is the grid's
/// edit-button click.
class TGridEditButton
{
public:
    static constexpr int ButtonWidth = 20;

    explicit TGridEditButton(TZelDBGrid *grid);
    ~TGridEditButton();

    TZelDBGrid *Owner() const { return m_grid; }
    TZelSpeedButton *button() const { return m_button; }

    TButtonKind ButtonKind() const { return m_kind; }
    /// The first five kinds colour the caption; a glyph of one's own makes the kind bkCustom.
    void setButtonKind(TButtonKind kind);
    QIcon Glyph() const;
    void setGlyph(const QIcon &glyph);
    bool Flat() const;
    void setFlat(bool on);
    TCtrlShortCut CtrlShortCut() const { return m_shortCut; }
    void setCtrlShortCut(TCtrlShortCut shortCut) { m_shortCut = shortCut; }
    /// Follows the grid's font (bold, underlined) and its row line height.
    void fitToGrid();

private:
    TZelDBGrid *m_grid;
    TZelSpeedButton *m_button;
    TButtonKind m_kind = bkBlack;
    TCtrlShortCut m_shortCut = snNone;
};

/// The browse grid of the lists and search windows: columns bound to the fields of a data set read through a
/// data link (rows are fetched as the view reaches them and read in place, never copied), sorting by a click
/// on a title, a pop-up menu for fonts, colours, visible columns and the spreadsheet export, marked and
/// highlighted titles, alternate row colours, two-line rows, an edit button in cells, and an optional layout
/// file per window.
class TZelDBGrid : public QTableView
{
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TZelDBGrid *sender)>;
    using TitleClickEvent = std::function<void(TZelColumn *column)>;
    /// Draws the text of one cell in the first line of its rectangle; background, font and pen are already
    /// set. Answers false to leave the cell to the grid's own drawing.
    using DrawCellEvent = std::function<bool(QPainter *painter, const QRect &rect, int row, int column)>;

    explicit TZelDBGrid(QWidget *parent = nullptr);
    ~TZelDBGrid() override;

    TCommonProperties *CommonProperties() const { return m_commonProperties; }

    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *source);
    db::DataSet *DataSet() const;

    // Columns, in the order they are shown.
    int ColumnCount() const { return int(m_columns.size()); }
    TZelColumn *Column(int index) const { return m_columns.at(size_t(index)).get(); }
    TZelColumn *AddColumn(const QString &fieldName, const QString &title = QString());
    void ClearColumns();
    /// The column of the current cell; none without columns.
    TZelColumn *SelectedColumn() const;
    int SelectedIndex() const;
    void setSelectedIndex(int index);
    /// The index of the column shown for a field (upper-case comparison); -1 when none is.
    int ColumnOfField(const QString &fieldName) const;

    bool ActiveOrderBy() const { return m_activeOrderBy; }
    void setActiveOrderBy(bool on);
    bool OrderByAsc() const { return m_orderByAsc; }
    void setOrderByAsc(bool on) { m_orderByAsc = on; }
    /// The field of the column the last title click sorted on; empty at first.
    QString SortFieldName() const { return m_sortField; }

    TGridEditButton *EditButtonProps() const { return m_editButton.get(); }
    bool SaveColumnSettings() const { return m_saveColumnSettings; }
    void setSaveColumnSettings(bool on) { m_saveColumnSettings = on; }
    QColor FocusTitleColor() const { return m_focusTitleColor; }
    void setFocusTitleColor(const QColor &c);
    /// Upper-cased field names of the columns whose titles are marked.
    QStringList SelCols() const { return m_selCols; }
    void setSelCols(const QStringList &names);
    bool CanHideColumns() const { return m_canHideColumns; }
    void setCanHideColumns(bool on) { m_canHideColumns = on; }
    bool CanMoveColumns() const { return m_canMoveColumns; }
    void setCanMoveColumns(bool on);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool on);
    bool EditingSelectRow() const { return m_editingSelectRow; }
    void setEditingSelectRow(bool on);
    /// Height of one text line of a row.
    int MyRowHeight() const { return m_myRowHeight; }
    void setMyRowHeight(int height);
    bool RowAlternate() const { return m_rowAlternate; }
    void setRowAlternate(bool on);
    QColor RowAlternateColor() const { return m_rowAlternateColor; }
    void setRowAlternateColor(const QColor &c);
    /// Whole-row selection: the current row is highlighted and there is no current cell of its own.
    bool RowSelect() const { return m_rowSelect; }
    void setRowSelect(bool on);
    /// No cell can be edited.
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    /// The window's own pop-up menu; the grid adds its export item to it once. None: the grid's own menu.
    QMenu *PopupMenu() const { return m_userMenu; }
    void setPopupMenu(QMenu *menu);
    /// The grid's own menu, named "InternalPopUp" + the grid's name, rebuilt each time it opens.
    QMenu *InternalPopupMenu() const { return m_internalMenu; }
    /// Opens the pop-up menu at a point of the viewport without waiting for it to close.
    void ShowPopupMenu(const QPoint &viewportPos);

    /// After the window has been read: loads the layout file and completes the window's own pop-up menu.
    void Loaded();
    /// The file the column layout is kept in: "Config/" + application title + window name + grid name +
    /// ".grd".
    QString LayoutFilePath() const;
    /// Writes the column layout; false when the file could not be written.
    bool SaveLayout() const;
    /// Reads the column layout; false (the columns untouched) when the file is missing or unreadable.
    bool LoadLayout();

    /// What a click on the title of a column does: marking, sorting, repainting, then OnTitleClick.
    void TitleClick(int column);
    /// Asks for a file name and exports the rows.
    void ExportToExcel();
    /// The export for a chosen name: ".xls" appended when missing, the replace question, the file written.
    /// False when the export was refused or failed (failures show no message).
    bool ExportToFile(const QString &chosenName);
    /// The cells of the export: row 0 the titles, then one row per record.
    struct SpreadsheetCell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<SpreadsheetCell> SpreadsheetCells();

    /// The sort column's title: cut from the end until it fits beside "..." and the arrow, "..." added when
    /// cut.
    static QString CutTitle(const QString &caption, const QFontMetrics &metrics, int cellWidth);

    /// The text a cell shows (the second line when secondLine), read from the row without moving to it.
    QString CellText(int row, int column, bool secondLine = false) const;

    NotifyEvent OnAfterOrderBy;
    TitleClickEvent OnTitleClick;
    DrawCellEvent OnDrawColumnCell;
    NotifyEvent OnEditButtonClick;

    // For the columns.
    void columnChanged(TZelColumn *column);
    void resolveFields();

signals:
    /// After a title click has re-sorted the data.
    void afterOrderBy();
    void editButtonClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class ZelGridDataLink;
    friend class ZelGridHeader;
    friend class ZelGridDelegate;
    friend class ZelGridModel;
    friend class TGridEditButton;

    // Data link notifications.
    void linkActiveChanged();
    void linkDataSetChanged();
    void linkScrolled();
    void linkRecordChanged();

    void rebuildColumnsFromFields();
    void applyColumnsToView();
    void followCurrentRecord();
    void updateRowHeights();
    void columnMoved(int logical, int oldVisual, int newVisual);
    void columnResized(int logical, int oldSize, int newSize);
    void setTitleFocus(int oldColumn, int newColumn);
    void moveToNextColumn(bool appendAtEnd);
    void clickEditButton();
    bool handleEditorKey(QWidget *editor, QKeyEvent *event);
    void editorOpened(QWidget *editor, const QRect &cellRect, int column);
    void editorClosed();
    void fillInternalMenu();
    void addExportItem(QMenu *menu);
    void changeColumnFont();
    void changeColumnColor();
    void sortOn(TZelColumn *column);
    bool writeSpreadsheet(const QString &path);
    bool canSortOnServer(const db::Field *field) const;
    void reportError();
    /// A value typed into a cell that its field refused: reported, and the editor stays open.
    void refuseCommit();

    TCommonProperties *m_commonProperties;
    std::unique_ptr<ZelGridDataLink> m_link;
    ZelGridModel *m_model;
    ZelGridHeader *m_header;
    std::vector<std::unique_ptr<TZelColumn>> m_columns;
    bool m_defaultColumns = true;
    std::unique_ptr<TGridEditButton> m_editButton;
    QPointer<QMenu> m_userMenu;
    QMenu *m_internalMenu;
    QFontDialog *m_fontDialog = nullptr;
    QColorDialog *m_colorDialog = nullptr;

    QString m_sortField;
    bool m_activeOrderBy = false;
    bool m_orderByAsc = false;
    bool m_saveColumnSettings = false;
    QColor m_focusTitleColor = QColor(255, 0, 0);
    QStringList m_selCols;
    bool m_canHideColumns = true;
    bool m_canMoveColumns = true;
    bool m_multiLine = false;
    bool m_editingSelectRow = true;
    int m_myRowHeight = 17;
    bool m_rowAlternate = false;
    QColor m_rowAlternateColor = QColor(234, 234, 234);
    bool m_rowSelect = false;
    bool m_readOnly = false;

    bool m_following = false;
    bool m_keepAppendedInView = false;  // rows being read go in above a shown appended current row
    bool m_applying = false;
    bool m_loaded = false;
    bool m_exportItemAdded = false;
    bool m_commitRefused = false;
    int m_titleFocusColumn = -1;
    QPointer<QWidget> m_editor;
};
