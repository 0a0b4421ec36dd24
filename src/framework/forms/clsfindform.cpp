/*
 * Lets the user pick a record of a TZelDataSet from a read-only grid in a modal window and hands
 * the choice back through the data set's current record. Execute builds the window from a
 * meta-object, saves the target's ordering and select text, binds the grid through a data source
 * and runs the window. RestoreTarget then unbinds the grid, puts the ordering back and reopens the
 * target on its current record, once only. OK accepts only when the grid has rows; closing without
 * a choice relocates the start ID; Cadastrar runs a register window and moves onto the record it
 * left. Cells are drawn with search matches in bold.
 */
#include "clsfindform.h"

#include "locate.h"
#include "zelformstorage.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelbutton.h"
#include "framework/controls/zelcolumn.h"
#include "framework/controls/zeldbgrid.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelstatusbar.h"
#include "framework/data/zeldataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Name of the record-ID field used to recover and relocate records after the target is reopened.
const QString IdField = QStringLiteral("ID");

// Makes a 64x40 button with the style icon above its caption. The column panel is 66 wide: 64 plus
// its 1-pixel margins on each side.
TZelButton *columnButton(QWidget *parent, const QString &name, const QString &caption,
                         QStyle::StandardPixmap icon)
{
    auto *button = new TZelButton(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setGlyph(parent->style()->standardIcon(icon));
    button->setLayout(TZelButton::blGlyphTop);
    button->setFixedSize(64, 40);
    return button;
}

/// Runs a click handler; nothing may be thrown through the event loop.
template <typename Fn> void guarded(Fn &&fn)
{
    // Any exception from fn goes to ZelErrorHandler::handle and stops here, so a failing click or
    // show handler never leaves a Qt slot or event handler by throwing.
    try {
        fn();
    } catch (...) {
        ZelErrorHandler::handle(std::current_exception());
    }
}

} // namespace

TClsFindForm::TClsFindForm(QWidget *parent)
    : TClsForm(parent), m_pnlLeft(new QWidget(this)), m_bvlSepLeft(new QFrame(this)),
      m_buttonColumn(new QVBoxLayout(m_pnlLeft)),
      m_btOk(
          columnButton(m_pnlLeft, QStringLiteral("btOk"), QStringLiteral("&OK"), QStyle::SP_DialogOkButton)),
      m_btCancel(columnButton(m_pnlLeft, QStringLiteral("btCancel"), QStringLiteral("&Fechar"),
                              QStyle::SP_DialogCloseButton)),
      m_btCad(columnButton(m_pnlLeft, QStringLiteral("btCad"), QStringLiteral("&Cadastrar"),
                           QStyle::SP_FileDialogNewFolder)),
      m_pnlClient(new QWidget(this)), m_clientLayout(new QVBoxLayout(m_pnlClient)),
      m_grdBrowse(new TZelDBGrid(m_pnlClient)), m_statusBar(new TZelStatusBar(this)),
      m_source(new db::DataSource(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ClsFindForm"));
    resize(462, 359);
    setSizeGripEnabled(true);
    FormStorage()->setActive(true);

    m_pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    m_pnlLeft->setFixedWidth(66);
    m_buttonColumn->setContentsMargins(1, 1, 1, 1);
    m_buttonColumn->setSpacing(0);
    m_buttonColumn->addWidget(m_btOk);
    m_buttonColumn->addWidget(m_btCancel);
    m_buttonColumn->addWidget(m_btCad);
    m_buttonColumn->addStretch(1);
    // Hidden until Execute is given a register window class.
    m_btCad->setVisible(false);

    m_bvlSepLeft->setObjectName(QStringLiteral("bvlSepLeft"));
    m_bvlSepLeft->setFrameShape(QFrame::VLine);
    m_bvlSepLeft->setFrameShadow(QFrame::Sunken);
    m_bvlSepLeft->setFixedWidth(2);

    m_pnlClient->setObjectName(QStringLiteral("pnlClient"));
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    m_clientLayout->addWidget(m_grdBrowse, 1);

    m_grdBrowse->setObjectName(QStringLiteral("grdBrowse"));
    m_grdBrowse->setReadOnly(true);
    m_grdBrowse->setRowSelect(true);
    m_grdBrowse->setRowAlternate(true);
    m_grdBrowse->setRowAlternateColor(QColor(234, 234, 234));
    m_grdBrowse->setMyRowHeight(17);
    m_grdBrowse->CommonProperties()->setOwnerCommands(ocDoControl | ocInverseBehave);
    m_grdBrowse->setDataSource(m_source);
    // Both grid callbacks capture this; the destructor clears them before the members go.
    m_grdBrowse->OnTitleClick = [this](TZelColumn *column) { grdBrowseTitleClick(column); };
    m_grdBrowse->OnDrawColumnCell = [this](QPainter *painter, const QRect &rect, int row, int column) {
        return drawCell(painter, rect, row, column);
    };

    m_statusBar->setObjectName(QStringLiteral("ZelStatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->addPanel(200, QStringLiteral("Tecle Ctrl+Enter para confirmar"));
    m_statusBar->setHintPanelIndex(-1);

    m_source->setObjectName(QStringLiteral("Source"));
    m_timer->setObjectName(QStringLiteral("ZelTimer"));
    m_timer->setInterval(500);
    // Single-shot at 500 ms: a title click starts it, and grdBrowseDblClick ignores double clicks
    // while it runs.
    m_timer->setSingleShot(true);

    // The grid panel takes the free width, followed by the 2-pixel separator and the fixed button
    // column at the right; the status bar sits below all of them.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_pnlClient, 1);
    body->addWidget(m_bvlSepLeft);
    body->addWidget(m_pnlLeft);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(body, 1);
    outer->addWidget(m_statusBar);

    // Each click runs through guarded, so an exception becomes a handled error instead of reaching
    // the event loop.
    connect(m_btOk, &QAbstractButton::clicked, this, [this] { guarded([this] { btOkClick(); }); });
    connect(m_btCancel, &QAbstractButton::clicked, this, [this] { guarded([this] { btCancelClick(); }); });
    connect(m_btCad, &QAbstractButton::clicked, this, [this] { guarded([this] { btCadClick(); }); });

    // Clicking a title orders the rows by that column.
    m_grdBrowse->setActiveOrderBy(true);
}

// Clears the grid's callbacks first, since they call into this object, then restores the target
// unless Execute already did. Nothing may leave the destructor, so any failure is dropped.
TClsFindForm::~TClsFindForm()
{
    m_grdBrowse->OnDrawColumnCell = nullptr;
    m_grdBrowse->OnTitleClick = nullptr;
    try {
        RestoreTarget();
    } catch (...) {
    }
}

bool TClsFindForm::Execute(db::DataSet *dataSet, const QString &fields, TFormClass registerFormClass,
                           TFormClass formClass, const QString &caption)
{
    // Only a TZelDataSet can be saved and restored, so anything else is refused before any window
    // is made.
    auto *target = qobject_cast<TZelDataSet *>(dataSet);
    if (!target)
        throw db::ProgrammingError(QStringLiteral("LocateForm needs ZelDataSet"));
    // No class given means the base find window. newInstance needs an invokable constructor taking
    // a QWidget pointer; the window is made without a parent.
    const QMetaObject *windowClass = formClass ? formClass : &TClsFindForm::staticMetaObject;
    QObject *made = windowClass->newInstance(Q_ARG(QWidget *, nullptr));
    std::unique_ptr<TClsFindForm> form(qobject_cast<TClsFindForm *>(made));
    // An object whose class is not a find window is deleted before the error is thrown.
    if (!form) {
        delete made;
        throw db::ProgrammingError(
            QStringLiteral("%1 is not a find window").arg(QString::fromLatin1(windowClass->className())));
    }
    form->setWindowTitle(caption);
    form->m_target = target;
    // The ordering and the select text are saved before the grid is bound, so RestoreTarget can
    // undo any reordering done by title clicks.
    form->m_savedOrderBy = target->OrderByFields();
    form->m_savedSelect = target->selectSql();
    form->m_source->setDataSet(target);
    form->m_fieldsText = fields;
    form->m_registerFormClass = registerFormClass;
    form->m_btCad->setVisible(registerFormClass != nullptr);
    bool confirmed = false;
    // When the modal run throws, the target is still restored, any failure of that restore is
    // dropped, and the first exception is passed on; the unique_ptr then frees the window.
    try {
        confirmed = form->ShowModal() == QDialog::Accepted;
    } catch (...) {
        try {
            form->RestoreTarget();
        } catch (...) {
        }
        throw;
    }
    // Restored while the window is still alive; the destructor's later call then does nothing.
    form->RestoreTarget();
    return confirmed;
}

void TClsFindForm::RestoreTarget()
{
    if (m_restored)
        return;
    // The flag is set before any work, so a restore that throws is not retried.
    m_restored = true;
    // The grid is unbound before the target is closed or reopened below.
    m_source->setDataSet(nullptr);
    // The target is a guarded pointer: if it was deleted, there is nothing to restore.
    if (!m_target)
        return;
    m_target->setOrderByFields(m_savedOrderBy);
    // Ordering by a title rewrites the ORDER BY of the select text itself, and an empty ordering would not
    // take it back: the text goes back as well, or the target would keep the window's order.
    const bool reordered = m_target->selectSql() != m_savedSelect;
    // A closed target only needs its text back; it is not opened.
    if (!m_target->isActive()) {
        if (reordered)
            m_target->setSelectSql(m_savedSelect);
        return;
    }
    const bool hasId = m_target->findField(IdField) != nullptr;
    // A target being edited is never closed, or its pending changes would be lost. With no ID
    // field and the text unchanged, there is no record to come back to and no text to undo.
    if (m_target->isEditing() || (!hasId && !reordered))
        return;
    // With an ID field, the target is reopened and relocated even when the text is unchanged.
    // Example: after a title click rewrote the select text while on record ID 42, the target
    // closes, takes the saved text back, opens and locates ID 42.
    const QVariant id = hasId ? m_target->fieldByName(IdField).value() : QVariant();
    m_target->close();
    if (reordered)
        m_target->setSelectSql(m_savedSelect);
    m_target->open();
    if (!id.isNull())
        m_target->locate(IdField, id);
}

db::DataSet *TClsFindForm::BrowseDataSet() const
{
    return m_source->dataSet();
}

void TClsFindForm::FormShow()
{
    // Without a target the start ID is -1. The field text is split on ';' with blanks kept:
    // "@A;;B" sets the exclude flag and gives A, an empty name and B. Whitespace-only text gives
    // an empty list.
    m_startID = m_target ? ZelDataSet::GetRecordID(m_target) : -1;
    m_fieldList.clear();
    m_excludeFields = false;
    if (!m_fieldsText.trimmed().isEmpty()) {
        QString text = m_fieldsText;
        if (text.startsWith(QLatin1Char('@'))) {
            m_excludeFields = true;
            text.remove(0, 1);
        }
        m_fieldList = text.split(QLatin1Char(';'));
    }
}

void TClsFindForm::showEvent(QShowEvent *event)
{
    TClsForm::showEvent(event);
    // A spontaneous show, such as a restore by the system, does not reread the start ID or the
    // field list.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TClsFindForm::btOkClick()
{
    // An empty list offers nothing to choose: OK would hand back "no record" as the user's choice, and a
    // look-up would empty its field with it. It closes as "&Fechar" does, as a double click would.
    db::DataSet *shown = BrowseDataSet();
    if (!shown || !shown->isActive() || shown->isEmpty()) {
        btCancelClick();
        return;
    }
    accept();
}

void TClsFindForm::btCancelClick()
{
    reject();
}

void TClsFindForm::reject()
{
    // Runs for every way of closing without a choice. The target goes back to the start ID unless
    // it is being edited; a failure to locate is reported and the window still closes.
    if (m_target && m_target->isActive() && !m_target->isEditing()) {
        try {
            m_target->LocateID(m_startID);
        } catch (...) {
            ZelErrorHandler::handle(std::current_exception());
        }
    }
    TClsForm::reject();
}

void TClsFindForm::btCadClick()
{
    if (!m_registerFormClass)
        return;
    // The register window is made as a child of this window, run modally, and deleted right after
    // its ID is read.
    QObject *made = m_registerFormClass->newInstance(Q_ARG(QWidget *, this));
    std::unique_ptr<TClsForm> window(qobject_cast<TClsForm *>(made));
    if (!window) {
        delete made;
        throw db::ProgrammingError(QStringLiteral("%1 is not a window of the framework")
                                       .arg(QString::fromLatin1(m_registerFormClass->className())));
    }
    window->ShowModal();
    // The register window has handed its data sets back by now: a closed one still knows its last ID.
    int registeredId = -1;
    bool registeredHasId = false;
    // The ID is read only when the register window's active data set has an ID field; GetRecordID
    // is called even when that set is closed.
    if (db::DataSet *registered = window->ActiveDataSet(); registered && registered->findField(IdField)) {
        registeredHasId = true;
        registeredId = ZelDataSet::GetRecordID(registered);
    }
    window.reset();
    if (!m_target)
        return;
    // The target is reopened so the record just registered can show. It is then located by that ID
    // when both data sets have an ID field.
    m_target->close();
    m_target->open();
    if (registeredHasId && m_target->findField(IdField))
        m_target->LocateID(registeredId);
}

void TClsFindForm::grdBrowseDblClick()
{
    // The double click is dropped while the title-click timer runs.
    if (m_timer->isActive())
        return;
    db::DataSet *shown = BrowseDataSet();
    // Clicking the buttons runs their connected, guarded handlers, exactly as a mouse click would.
    if (!shown || !shown->isActive() || shown->isEmpty())
        m_btCancel->click();
    else
        m_btOk->click();
}

void TClsFindForm::grdBrowseTitleClick(TZelColumn *)
{
    m_timer->start();
}

QString TClsFindForm::SearchTextForColumn(int) const
{
    // An empty text means every cell is drawn without bold.
    return {};
}

QAbstractButton *TClsFindForm::CancelButton() const
{
    return m_btCancel;
}

bool TClsFindForm::FormKeyDown(QWidget *focused, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter, or a key whose text is a line feed, confirms. The key is consumed even when OK
    // is disabled or hidden, so it never reaches the base handler.
    if ((enter && (event->modifiers() & Qt::ControlModifier)) || event->text() == QLatin1String("\n")) {
        if (m_btOk->isEnabled() && m_btOk->isVisible())
            m_btOk->click();
        return true;
    }
    return TClsForm::FormKeyDown(focused, event);
}

bool TClsFindForm::eventFilter(QObject *watched, QEvent *event)
{
    // Double clicks on the grid's viewport are consumed here and handed to grdBrowseDblClick.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_grdBrowse->viewport()) {
        guarded([this] { grdBrowseDblClick(); });
        return true;
    }
    return TClsForm::eventFilter(watched, event);
}

bool TClsFindForm::drawCell(QPainter *painter, const QRect &rect, int row, int column)
{
    // Every cell is drawn by DrawSearchText with its column's search text, and true is returned in
    // every case.
    DrawSearchText(painter, rect, m_grdBrowse->CellText(row, column), SearchTextForColumn(column));
    return true;
}

QVector<bool> TClsFindForm::SearchRuns(const QString &text, const QString &search)
{
    QVector<bool> bold(text.size(), false);
    // An empty search, or one longer than the text, marks nothing.
    if (search.isEmpty() || search.size() > text.size())
        return bold;
    // Folded character by character, so that the positions in the folded texts are those of the originals.
    const QString foldedText = SearchFold(text);
    const QString foldedSearch = SearchFold(search);
    // Each next search starts one past the last match, so overlapping matches are all marked: "aa"
    // in "aaa" matches at 0 and at 1 and marks all three characters.
    for (qsizetype at = foldedText.indexOf(foldedSearch); at >= 0;
         at = foldedText.indexOf(foldedSearch, at + 1)) {
        for (qsizetype i = at; i < at + foldedSearch.size(); ++i)
            bold[i] = true;
    }
    return bold;
}

void TClsFindForm::DrawSearchText(QPainter *painter, const QRect &rect, const QString &text,
                                  const QString &search)
{
    const QVector<bool> bold = SearchRuns(text, search);
    const QFont normalFont = painter->font();
    QFont boldFont = normalFont;
    boldFont.setBold(true);
    int x = rect.left() + 2;
    const int top = rect.top() + 2;
    // Consecutive characters with the same flag are drawn as one run in one font, each run
    // starting where the previous run's advance ended. Example: "Silva" with "il" marked draws
    // "S", then "il" in bold, then "va". An empty text draws nothing.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + 1;
        while (end < text.size() && bold[end] == bold[start])
            ++end;
        painter->setFont(bold[start] ? boldFont : normalFont);
        const QFontMetrics metrics = painter->fontMetrics();
        const QString run = text.mid(start, end - start);
        // The y given to drawText is the baseline; adding the ascent puts the run's top 2 pixels
        // below rect's top.
        painter->drawText(QPoint(x, top + metrics.ascent()), run);
        x += metrics.horizontalAdvance(run);
        start = end;
    }
    // The painter's font is put back for the rest of the grid's drawing.
    painter->setFont(normalFont);
}
