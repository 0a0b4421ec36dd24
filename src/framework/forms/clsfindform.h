#pragma once

#include "clsform.h"

#include "framework/controls/zelspockcustom.h"
#include "framework/data/zeldataset.h"

#include <QPointer>
#include <QStringList>
#include <QVector>

class QFrame;
class QPainter;
class QTimer;
class QVBoxLayout;
class TZelButton;
class TZelColumn;

class TZelDBGrid;
class TZelStatusBar;
namespace db {
class DataSet;
class DataSource;
} // namespace db

/// The base of the search and look-up windows: a read-only grid on a data set (the target), "&OK",
/// "&Fechar" and "&Cadastrar" in a column at the right, and the hand-back of the chosen record. The target
/// keeps its ordering and ends on the chosen record (after "&OK") or on the record it started on.
///
/// Derived windows add their controls through ButtonColumn() (a button inserted at index 2 becomes the
/// third and moves "&Cadastrar" to fourth place) and ClientLayout() (the grid is its only item: panels go
/// above or below it), and extend FormShow().
class TClsFindForm : public TClsForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TClsFindForm(QWidget *parent = nullptr);
    ~TClsFindForm() override;

    /// Opens a window of formClass (a TClsFindForm or a derived class) on dataSet, modally, and frees it;
    /// true when the user confirmed a record. fields: the field names to show ("A;B"), or to hide when the
    /// text begins with "@"; registerFormClass: the data-entry window behind "&Cadastrar", none hides it.
    /// A data set that is not a TZelDataSet: "LocateForm needs ZelDataSet".
    static bool Execute(db::DataSet *dataSet, const QString &fields, TFormClass registerFormClass,
                        TFormClass formClass, const QString &caption);

    QWidget *pnlLeft() const { return m_pnlLeft; }
    QFrame *bvlSepLeft() const { return m_bvlSepLeft; }
    TZelButton *btOk() const { return m_btOk; }
    TZelButton *btCancel() const { return m_btCancel; }
    TZelButton *btCad() const { return m_btCad; }
    QWidget *pnlClient() const { return m_pnlClient; }
    TZelDBGrid *grdBrowse() const { return m_grdBrowse; }
    TZelStatusBar *ZelStatusBar1() const { return m_statusBar; }
    db::DataSource *Source() const { return m_source; }
    /// Runs for 500 ms after a click on a title of the grid; double clicks on the grid wait for it.
    QTimer *ZelTimer() const { return m_timer; }

    /// The data set searched and handed the chosen record.
    TZelDataSet *TargetDataSet() const { return m_target; }
    /// The target's ordering when the window was opened; given back when the window goes.
    QString SavedOrderBy() const { return m_savedOrderBy; }
    TFormClass RegisterFormClass() const { return m_registerFormClass; }
    /// The field list text as given, "@" included.
    QString FieldsText() const { return m_fieldsText; }
    /// The field names of the field list text, read when the window is shown (blanks kept).
    QStringList FieldList() const { return m_fieldList; }
    /// The field list names the fields to hide instead of those to show.
    bool ExcludeFields() const { return m_excludeFields; }
    /// The target's record ID when the window was shown.
    int StartID() const { return m_startID; }

    /// Gives the target back its ordering (and the select text a title click rewrote) and reopens it on its
    /// current record (the chosen one after "&OK"). Runs once, when the window goes; later calls do nothing.
    void RestoreTarget();

    /// Where the occurrences of search (neither case nor accents count, overlapping ones included) cover
    /// text: one flag per character of text.
    static QVector<bool> SearchRuns(const QString &text, const QString &search);
    /// Writes text at 2 pixels from the left and the top of rect, the characters SearchRuns marks in bold.
    static void DrawSearchText(QPainter *painter, const QRect &rect, const QString &text,
                               const QString &search);

protected:
    /// The button column at the right.
    QVBoxLayout *ButtonColumn() const { return m_buttonColumn; }
    /// The grid's panel: derived windows put their panels above and below the grid.
    QVBoxLayout *ClientLayout() const { return m_clientLayout; }
    /// The data set the grid shows (the target here; a copy of it in the SQL search window).
    db::DataSet *BrowseDataSet() const;

    /// When shown: the starting ID and the field list.
    virtual void FormShow();
    virtual void btOkClick();
    /// Puts the target back on its starting record and closes the window with Cancel.
    virtual void btCancelClick();
    virtual void btCadClick();
    /// Ignored while the title-click timer runs; then "&Fechar" on an empty grid, "&OK" otherwise.
    virtual void grdBrowseDblClick();
    virtual void grdBrowseTitleClick(TZelColumn *column);
    /// The text whose occurrences a cell of this grid column shows in bold; none here.
    virtual QString SearchTextForColumn(int column) const;

    QAbstractButton *CancelButton() const override;
    bool FormKeyDown(QWidget *focused, QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    /// Closing without a choice ("&Fechar", Esc, the window's close box) puts the target back where it was.
    void reject() override;

private:
    bool drawCell(QPainter *painter, const QRect &rect, int row, int column);

    QWidget *m_pnlLeft;
    QFrame *m_bvlSepLeft;
    QVBoxLayout *m_buttonColumn;
    TZelButton *m_btOk;
    TZelButton *m_btCancel;
    TZelButton *m_btCad;
    QWidget *m_pnlClient;
    QVBoxLayout *m_clientLayout;
    TZelDBGrid *m_grdBrowse;
    TZelStatusBar *m_statusBar;
    db::DataSource *m_source;
    QTimer *m_timer;

    QPointer<TZelDataSet> m_target;
    QString m_savedOrderBy;
    QString m_savedSelect;
    TFormClass m_registerFormClass = nullptr;
    QString m_fieldsText;
    QStringList m_fieldList;
    bool m_excludeFields = false;
    int m_startID = -1;
    bool m_restored = false;
};
