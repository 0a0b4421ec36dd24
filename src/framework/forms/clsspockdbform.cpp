/*
 * Runs a data-bound window by passing its record handling to a controller. FormLogic sends the
 * controller's hooks back to the form's own virtual methods. The constructor wires the
 * controller's question, message, consistency and search callbacks to this window's dialogs. The
 * form's data-source, transaction and state accessors simply pass through to the controller.
 * m_opened records whether the controller's Show succeeded, and formClose runs the controller's
 * FormClose at most once, whether from done or from the destructor.
 */
#include "clsspockdbform.h"

#include "clserrorsform.h"
#include "clssqlsearchform.h"

#include "framework/controls/commonproperties.h"
#include "framework/controls/zelbutton.h"

#include <QAction>
#include <QKeyEvent>

// The form's BeforeOpenDataSets runs before the controller opens its data sets, and
// AfterOpenDetailDataSets runs after the detail data sets are open.
class TClsSpockDBForm::FormLogic : public TClsSpockDBFormController
{
public:
    explicit FormLogic(TClsSpockDBForm *form) : m_form(form) {}

protected:
    void EnterEditState() override { m_form->EnterEditState(); }
    void LeaveEditState() override { m_form->LeaveEditState(); }
    void UpdateNavigation() override { m_form->UpdateNavigation(); }
    void RecordChanged() override { m_form->RecordChanged(); }
    void AfterEvaluate() override { m_form->AfterEvaluate(); }
    void OpenDataSets() override
    {
        m_form->BeforeOpenDataSets();
        TClsSpockDBFormController::OpenDataSets();
    }
    void OpenDetailDataSets() override
    {
        TClsSpockDBFormController::OpenDetailDataSets();
        m_form->AfterOpenDetailDataSets();
    }

private:
    TClsSpockDBForm *m_form;
};

// The form owns m_logic through a raw pointer and deletes it in the destructor.
TClsSpockDBForm::TClsSpockDBForm(QWidget *parent) : TClsSpockForm(parent), m_logic(new FormLogic(this))
{
    m_logic->ShowConsistencies = [this](TZelEvaluate &evaluate) {
        return TClsErrorsForm::ConfirmPost(evaluate, this);
    };
    m_logic->AskQuestion = [this](const QString &caption, const QString &text, bool defaultYes) {
        return askQuestion(caption, text, defaultYes);
    };
    m_logic->ShowMessage = [this](const QString &caption, const QString &text) {
        showMessage(caption, text);
    };
    m_logic->SearchHandler = [](db::DataSet &dataSet, const QString &fields, const QString &caption) {
        TClsSqlSearchForm::Search(&dataSet, fields, caption);
    };
    // Copies the current DisableSpock value; setDisableSpock keeps both in step afterwards.
    m_logic->setDisableSpock(DisableSpock());
    // The activity log names the window by its component name.
    connect(this, &QObject::objectNameChanged, m_logic, &TClsSpockDBFormController::setFormName);
}

TClsSpockDBForm::~TClsSpockDBForm()
{
    // A window freed without being closed still commits and hands its data sets back.
    formClose();
    // formClose runs before the delete because it calls into m_logic.
    delete m_logic;
}

TClsSpockDBFormController *TClsSpockDBForm::Logic() const
{
    return m_logic;
}

db::DataSource *TClsSpockDBForm::ActiveDataSource() const
{
    return m_logic->ActiveDataSource();
}

void TClsSpockDBForm::SetActiveDataSource(db::DataSource *value)
{
    m_logic->SetActiveDataSource(value);
}

db::DataSet *TClsSpockDBForm::ActiveDataSet() const
{
    return m_logic->ActiveDataSet();
}

db::Transaction *TClsSpockDBForm::ActiveTransaction() const
{
    return m_logic->ActiveTransaction();
}

void TClsSpockDBForm::setActiveTransaction(db::Transaction *transaction)
{
    m_logic->setActiveTransaction(transaction);
}

db::DataSetState TClsSpockDBForm::State() const
{
    return m_logic->State();
}

bool TClsSpockDBForm::AreaActive() const
{
    return m_logic->AreaActive();
}

void TClsSpockDBForm::setAreaActive(bool value)
{
    m_logic->setAreaActive(value);
}

void TClsSpockDBForm::setDisableSpock(bool value)
{
    TClsSpockForm::setDisableSpock(value);
    m_logic->setDisableSpock(value);
}

void TClsSpockDBForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsSpockForm::SetCaptions(sing, plur, gender);
    m_logic->setCaptionPrefix(CaptionPrefix());
    m_logic->setCaptionSing(sing);
    m_logic->setCaptionPlur(plur);
    // Any gender other than gnFemale maps to the controller's male value.
    m_logic->setGenderCad(gender == gnFemale ? TClsSpockDBFormController::gnFemale
                                             : TClsSpockDBFormController::gnMale);
}

void TClsSpockDBForm::ShowForm()
{
    TClsSpockForm::ShowForm();
    // ShowForm shows the window before asking the controller; ShowModal asks first and does not
    // open the window if Show fails.
    m_opened = m_logic->Show();
    // Shown over data that could not be read, the window offers nothing that acts on a record.
    if (!m_opened)
        setAreaActive(false);
}

int TClsSpockDBForm::ShowModal()
{
    if (!m_logic->Show())
        return QDialog::Rejected;
    m_opened = true;
    return TClsSpockForm::ShowModal();
}

void TClsSpockDBForm::ExitControl(QWidget *control, QWidget *nextControl, bool keyField)
{
    m_logic->ExitControl(control, nextControl, keyField);
}

void TClsSpockDBForm::EnterEditState()
{
    mnuAtivaEmpresa()->setEnabled(false);
}

void TClsSpockDBForm::LeaveEditState()
{
    if (!DisableSpock())
        mnuAtivaEmpresa()->setEnabled(true);
}

bool TClsSpockDBForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only child widgets of this window are handled, not the window itself. Filtering the override
    // keeps the child from taking a key that an enabled action's shortcut uses; disabled actions
    // leave the key to the child.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && watched != this &&
        static_cast<QWidget *>(watched)->window() == this) {
        const QKeySequence keys(static_cast<QKeyEvent *>(event)->keyCombination());
        for (QAction *item : actions())
            if (item->isEnabled() && item->shortcut() == keys)
                return true; // not accepted: the shortcut takes the key
    }
    return TClsSpockForm::eventFilter(watched, event);
}

bool TClsSpockDBForm::CloseQuery()
{
    return m_logic->CloseQuery();
}

void TClsSpockDBForm::done(int result)
{
    // If CloseQuery refuses, the window stays open. A window that never opened skips the check and
    // closes straight away.
    if (m_opened) {
        if (!CloseQuery())
            return;
        formClose();
    }
    TClsSpockForm::done(result);
}

void TClsSpockDBForm::formClose()
{
    if (!m_opened)
        return;
    // The flag is cleared before FormClose, so a call that comes back in while closing returns
    // early.
    m_opened = false;
    m_logic->FormClose();
}

void TClsSpockDBForm::enableButton(TZelButton *button, bool on)
{
    // Only buttons flagged ocDoControl follow the form's enabling; other buttons keep their own
    // state.
    if (button->CommonProperties()->OwnerCommands().testFlag(ocDoControl))
        button->setEnabled(on);
}

bool TClsSpockDBForm::askQuestion(const QString &caption, const QString &text, bool defaultYes)
{
    QMessageBox box(m_questionIcon, caption, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TClsSpockDBForm::showMessage(const QString &caption, const QString &text)
{
    // Only the exact caption "Aviso" gets the warning icon; any other caption shows the
    // information icon.
    QMessageBox box(caption == QStringLiteral("Aviso") ? QMessageBox::Warning : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, this);
    box.exec();
}
