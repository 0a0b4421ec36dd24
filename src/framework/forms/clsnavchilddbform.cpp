/*
 * Keeps an item editor's data set always in editing. A data link on the active data source queues
 * one call to autoState on any activation, data-set or editing change. autoState inserts a new
 * item when the set is empty and edits the current one otherwise, re-reading it first. The
 * constructor reshapes the inherited tool bar so the client area fills it, with a vertical button
 * column at the right. The transaction and owner controller come from the owning window when it is
 * a TClsSpockDBForm, and commit and rollback are left to that owner.
 */
#include "clsnavchilddbform.h"

#include "clsnavdbform.h"

#include "framework/controls/zelbutton.h"
#include "platform/db/field.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

/// Puts the item window back into editing whenever its data set comes back to browsing: after a post, a
/// cancel, a delete or a move.
class TClsNavChildDBForm::ChildDataLink final : public db::DataLink
{
public:
    explicit ChildDataLink(TClsNavChildDBForm *form) : m_form(form) {}

protected:
    // Each of the three notifications only queues a call, so several changes within one event-loop
    // pass end in a single autoState.
    void activeChanged() override { m_form->scheduleAutoState(); }
    void dataSetChanged() override { m_form->scheduleAutoState(); }
    void editingChanged() override { m_form->scheduleAutoState(); }

private:
    TClsNavChildDBForm *m_form;
};

TClsNavChildDBForm::TClsNavChildDBForm(QWidget *owner)
    : TClsSpockDBForm(owner), m_bvlVertButtons(new QFrame(Tool())), m_pnlDelete(new QWidget(pnlButtons())),
      m_closeGap(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      m_childLink(new ChildDataLink(this))
{
    // The tool bar fills the window: the content at its left, the button column at its right.
    Tool()->setMinimumHeight(0);
    auto *tool = static_cast<QHBoxLayout *>(Tool()->layout());
    delete tool->takeAt(0); // the stretch that pushed the buttons right
    // The client area leaves the frame layout and goes into the tool bar at index 0 with stretch
    // 1, so it takes all the width the button column leaves.
    FrameLayout()->removeWidget(ClientArea());
    ClientArea()->setParent(Tool());
    ClientArea()->setFont(font());
    ClientArea()->show();
    tool->insertWidget(0, ClientArea(), 1);
    m_bvlVertButtons->setObjectName(QStringLiteral("bvlVertButtons"));
    m_bvlVertButtons->setFrameShape(QFrame::VLine);
    m_bvlVertButtons->setFrameShadow(QFrame::Sunken);
    m_bvlVertButtons->setFixedWidth(2);
    tool->insertWidget(1, m_bvlVertButtons);
    // With stretch 1 the tool bar, now holding the content, takes the window's spare height.
    FrameLayout()->setStretchFactor(Tool(), 1);
    bvlSepTool()->hide();

    // The panel's old layout is deleted so that the new QVBoxLayout built below can be installed
    // on pnlButtons; a widget holds only one layout.
    delete pnlButtons()->layout();
    pnlButtons()->setMinimumWidth(66);
    m_bbtOk = addColumnButton(pnlButtons(), QStringLiteral("bbtOk"), QStringLiteral("&Adicionar"),
                              style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_bbtCancel = addColumnButton(pnlButtons(), QStringLiteral("bbtCancel"), QStringLiteral("&Cancelar"),
                                  style()->standardIcon(QStyle::SP_DialogCancelButton));
    // "&Excluir" sits in a panel of its own, which the column's stretch keeps at the bottom, apart
    // from the other buttons.
    m_pnlDelete->setObjectName(QStringLiteral("pnlDelete"));
    m_bbtDelete = addColumnButton(m_pnlDelete, QStringLiteral("bbtDelete"), QStringLiteral("&Excluir"),
                                  style()->standardIcon(QStyle::SP_TrashIcon));
    for (TZelButton *button : {bbtOptions(), bbtClose()}) {
        button->setLayout(TZelButton::blGlyphTop);
        button->setMinimumSize(64, 40);
    }
    bbtClose()->setGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton));
    bbtOptions()->hide();
    auto *deleteLayout = new QVBoxLayout(m_pnlDelete);
    deleteLayout->setContentsMargins(0, 0, 0, 0);
    deleteLayout->addWidget(m_bbtDelete);
    auto *column = new QVBoxLayout(pnlButtons());
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(2);
    column->addWidget(m_bbtOk);
    column->addWidget(m_bbtCancel);
    column->addWidget(bbtOptions());
    // The spacer sized in setDisableSpock; it stands between the hidden "&Opções" and "Sai&r".
    column->addItem(m_closeGap);
    column->addWidget(bbtClose());
    column->addStretch(1);
    column->addWidget(m_pnlDelete);
    setTabOrder(m_bbtOk, m_bbtCancel);
    setTabOrder(m_bbtCancel, bbtClose());
    setTabOrder(bbtClose(), m_bbtDelete);

    m_historico = POPUP_SHORTCUT()->addAction(QStringLiteral("Histórico do Registro..."));
    m_historico->setObjectName(QStringLiteral("HistricodoRegistro1"));
    m_historico->setShortcut(QKeySequence(Qt::Key_F6));
    // Never shown (its menu never pops up), but not hidden either: a hidden item's shortcut does not work.
    m_historico->setShortcutContext(Qt::WindowShortcut);
    addAction(m_historico);

    connect(m_bbtOk, &QAbstractButton::clicked, this, [this] { bbtOkClick(); });
    connect(m_bbtCancel, &QAbstractButton::clicked, this, [this] { bbtCancelClick(); });
    connect(m_bbtDelete, &QAbstractButton::clicked, this, [this] { bbtDeleteClick(); });
    connect(m_historico, &QAction::triggered, this, [this] { HistoryClick(); });

    // qobject_cast gives null when owner is null or not a TClsSpockDBForm; the window then keeps
    // whatever transaction the base class set.
    if (auto *form = qobject_cast<TClsSpockDBForm *>(owner)) {
        setActiveTransaction(form->ActiveTransaction());
        Logic()->setOwnerForm(form->Logic());
    }
    // This runs after the column exists, so the override's guard passes and the close gap shrinks
    // to zero.
    setDisableSpock(true);
    Logic()->setAllowCommit_RollBack(false);
}

TClsNavChildDBForm::~TClsNavChildDBForm()
{
    // autoState returns early while DataReady is false, so it is cleared before the link goes.
    Logic()->setDataReady(false);
    delete m_childLink;
    m_childLink = nullptr;
}

TZelButton *TClsNavChildDBForm::addColumnButton(QWidget *panel, const QString &name, const QString &caption,
                                                const QIcon &glyph)
{
    // Same look as "&Opções" and "Sai&r": flat, glyph above the text, at least 64 by 40.
    auto *button = new TZelButton(panel);
    button->setObjectName(name);
    button->setText(caption);
    button->setFlat(true);
    button->setGlyph(glyph);
    button->setLayout(TZelButton::blGlyphTop);
    button->setMinimumSize(64, 40);
    return button;
}

void TClsNavChildDBForm::SetActiveDataSource(db::DataSource *value)
{
    TClsSpockDBForm::SetActiveDataSource(value);
    // The link follows the same source as the form, so its notifications come from the set the
    // form edits.
    m_childLink->setDataSource(value);
}

void TClsNavChildDBForm::setDisableSpock(bool value)
{
    TClsSpockDBForm::setDisableSpock(value);
    // The base class sets it while being built, before the column exists.
    if (!m_closeGap || !pnlButtons()->layout())
        return;
    // Worked example: a minimum height of 40, a size hint of 46 and a spacing of 2 give a step of
    // 48. That is one button plus one gap, so "Sai&r" drops exactly one slot when off.
    const int step =
        qMax(m_bbtOk->minimumHeight(), m_bbtOk->sizeHint().height()) + pnlButtons()->layout()->spacing();
    m_closeGap->changeSize(0, value ? 0 : step, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Makes the column recompute its geometry with the spacer's new height.
    pnlButtons()->layout()->invalidate();
}

void TClsNavChildDBForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsSpockDBForm::SetCaptions(sing, plur, gender);
    // The gender picks the Portuguese article: "na" or "no", "a" or "o".
    const bool female = gender == gnFemale;
    bbtClose()->setToolTip(QStringLiteral("Abandonar|Sai do cadastro de ") + plur);
    m_bbtCancel->setToolTip(QStringLiteral("Cancelar|Cancela a operação"));
    m_bbtOk->setToolTip((female ? QStringLiteral("Gravar Registro|Grava os dados na ")
                                : QStringLiteral("Gravar Registro|Grava os dados no ")) +
                        sing);
    m_bbtDelete->setToolTip((female ? QStringLiteral("Excluir Registro|Exclui a ")
                                    : QStringLiteral("Excluir Registro|Exclui o ")) +
                            sing + QStringLiteral(" atual <Ctrl+E>"));
}

void TClsNavChildDBForm::ExitControl(QWidget *control, QWidget *nextControl, bool keyField)
{
    // Leaving a field for "&Cancelar" must not post or question what is about to be thrown away.
    if (QApplication::focusWidget() == m_bbtCancel)
        return;
    TClsSpockDBForm::ExitControl(control, nextControl, keyField);
}

bool TClsNavChildDBForm::editing() const
{
    // False when there is no active data set.
    const db::DataSet *ds = ActiveDataSet();
    return ds && ds->isEditing();
}

void TClsNavChildDBForm::scheduleAutoState()
{
    // A request made while one is still queued is dropped.
    if (m_autoStatePending)
        return;
    m_autoStatePending = true;
    // Not from inside the data set's own notification: the post, cancel or move has to end first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before autoState runs, so a change that autoState itself causes
            // can queue a new call.
            m_autoStatePending = false;
            autoState();
        },
        Qt::QueuedConnection);
}

void TClsNavChildDBForm::autoState()
{
    db::DataSet *ds = ActiveDataSet();
    // Only a set back in Browse is touched: a set already inserting or editing is left alone, as
    // is one the controller is busy with or whose data is not ready.
    if (!ds || !ds->isActive() || ds->state() != db::DataSetState::Browse || Logic()->Busy() ||
        !Logic()->DataReady())
        return;
    // An empty set gets a new item; otherwise the current item is edited.
    if (ds->isEmpty())
        AutoInsert();
    else
        AutoEdit();
}

void TClsNavChildDBForm::reenter(void (TClsSpockDBFormController::*operation)())
{
    db::DataSet *ds = ActiveDataSet();
    // m_refreshing makes a call arriving during the refresh below do nothing.
    if (m_refreshing || !ds || State() != db::DataSetState::Browse)
        return;
    const db::Field *id = ds->findField(QStringLiteral("ID"));
    // Only stored items, with a field ID above zero, are re-read; a new item or a set without ID
    // goes straight to the operation.
    if (id && id->asInteger() > 0) {
        // What another user changed in the item since it was read is what the next edit starts from.
        m_refreshing = true;
        // A failed refresh is ignored, and the operation runs on the data as last read.
        try {
            ds->refresh();
        } catch (...) {
        }
        m_refreshing = false;
    }
    try {
        (Logic()->*operation)();
    } catch (...) {
        // Failures are reported through the controller rather than thrown out of the queued call.
        Logic()->reportFailure(std::current_exception());
    }
}

void TClsNavChildDBForm::AutoInsert()
{
    reenter(&TClsSpockDBFormController::NewRecord);
}

void TClsNavChildDBForm::AutoEdit()
{
    reenter(&TClsSpockDBFormController::ModifyRecord);
}

void TClsNavChildDBForm::bbtOkClick()
{
    // Nothing happens unless an item is being edited in an active area.
    if (!ActiveDataSet() || !AreaActive() || !editing())
        return;
    TClsSpockDBFormController *logic = Logic();
    // Evaluation is on only for the post and the new record, and is switched off again on both the
    // success path and the failure path.
    logic->setEnabledEvaluate(true);
    try {
        logic->PostRecord();
        // If the post throws, NewRecord is skipped and the item stays in editing for correction.
        logic->NewRecord();
    } catch (...) {
        logic->setEnabledEvaluate(false);
        logic->reportFailure(std::current_exception());
        return;
    }
    logic->setEnabledEvaluate(false);
}

void TClsNavChildDBForm::bbtCancelClick()
{
    if (!ActiveDataSet() || !AreaActive() || !editing())
        return;
    TClsSpockDBFormController *logic = Logic();
    // With no AskQuestion set nothing is cancelled; the last argument is passed as false.
    if (!logic->AskQuestion ||
        !logic->AskQuestion(QStringLiteral("Confirmar"),
                            QStringLiteral("Deseja realmente cancelar as alterações?"), false))
        return;
    try {
        // Back in Browse, the data link queues autoState, which opens editing again.
        logic->CancelRecord();
    } catch (...) {
        logic->reportFailure(std::current_exception());
    }
}

void TClsNavChildDBForm::bbtDeleteClick()
{
    // A new item is not stored yet: deleting it drops what was typed, and no deletion is logged.
    if (State() == db::DataSetState::Insert) {
        TClsSpockDBFormController *logic = Logic();
        // The critical icon lasts only for this question and is restored whatever the answer.
        setQuestionIcon(QMessageBox::Critical);
        const bool yes = logic->AskQuestion &&
                         logic->AskQuestion(QStringLiteral("Confirmar"),
                                            QStringLiteral("Deseja realmente excluir este registro?"), false);
        setQuestionIcon(QMessageBox::Question);
        if (!yes)
            return;
        try {
            logic->CancelRecord();
        } catch (...) {
            logic->reportFailure(std::current_exception());
        }
        return;
    }
    setQuestionIcon(QMessageBox::Critical);
    // A stored item goes through the controller's DeleteAction, under the same icon switch as
    // TClsNavDBForm::bbtDeleteClick.
    Logic()->DeleteAction();
    setQuestionIcon(QMessageBox::Question);
}

void TClsNavChildDBForm::HistoryClick()
{
    // Uses this window's object name and the current item's ID; nothing is shown for an item
    // without an ID above zero.
    TClsNavDBForm::ShowRecordHistory(this, ActiveDataSet());
}

void TClsNavChildDBForm::AfterOpenDetailDataSets()
{
    TClsSpockDBForm::AfterOpenDetailDataSets();
    // Editing starts here even if no data-set notification arrives after the opening.
    scheduleAutoState();
}

bool TClsNavChildDBForm::CloseQuery()
{
    return true;
}

void TClsNavChildDBForm::done(int result)
{
    // Cleared first so that no queued autoState reopens editing while the window closes.
    Logic()->setDataReady(false);
    TClsSpockDBForm::done(result);
    // A window still visible after done has not closed, and its item is left as it is.
    if (isVisible())
        return;
    try {
        // Once hidden, the item's unposted insert or edit is cancelled.
        Logic()->CancelRecord();
    } catch (...) {
        Logic()->reportFailure(std::current_exception());
    }
}
