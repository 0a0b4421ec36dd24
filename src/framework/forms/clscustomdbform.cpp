/*
 * Adds the bottom command panel to the data-entry window: a bold 26-pixel strip placed right under
 * the client area, with "&Gravar" and "C&ancelar" pushed to its right edge. Both buttons start
 * disabled and are enabled only between EnterEditState and LeaveEditState. Their clicks go through
 * bbtOkClick and bbtCancelClick to the form's logic (SaveAction or CancelAction), and Ctrl+G and
 * Ctrl+A shortcut actions are registered for the same two buttons.
 */
#include "clscustomdbform.h"

#include "framework/controls/zelbutton.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

TClsCustomDBForm::TClsCustomDBForm(QWidget *parent)
    : TClsSpockDBForm(parent), m_command(new QWidget(this)), m_pnlOkCancel(new QWidget(m_command)),
      m_bbtOk(new TZelButton(m_pnlOkCancel)), m_bbtCancel(new TZelButton(m_pnlOkCancel))
{
    m_command->setObjectName(QStringLiteral("Command"));
    m_pnlOkCancel->setObjectName(QStringLiteral("pnlOkCancel"));
    m_bbtOk->setObjectName(QStringLiteral("bbtOk"));
    m_bbtCancel->setObjectName(QStringLiteral("bbtCancel"));

    QFont bold = m_command->font();
    bold.setBold(true);
    m_command->setFont(bold);
    m_command->setFixedHeight(26);
    // 172 pixels is exactly two 86-pixel buttons with no spacing between them.
    m_pnlOkCancel->setFixedWidth(172);
    m_bbtOk->setText(QStringLiteral("&Gravar"));
    m_bbtCancel->setText(QStringLiteral("C&ancelar"));
    for (TZelButton *button : {m_bbtOk, m_bbtCancel}) {
        button->setFixedWidth(86);
        button->setEnabled(false);
    }
    auto *buttons = new QHBoxLayout(m_pnlOkCancel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_bbtOk);
    buttons->addWidget(m_bbtCancel);
    auto *command = new QHBoxLayout(m_command);
    command->setContentsMargins(0, 0, 0, 0);
    command->addStretch(1);
    command->addWidget(m_pnlOkCancel);
    // Inserting at the client area's index + 1 places the strip directly below it in the frame's
    // layout.
    FrameLayout()->insertWidget(FrameLayout()->indexOf(ClientArea()) + 1, m_command);

    m_bbtOk1 = AddShortcut(QStringLiteral("bbtOk1"), QKeySequence(Qt::CTRL | Qt::Key_G), m_bbtOk);
    m_bbtCancel1 = AddShortcut(QStringLiteral("bbtCancel1"), QKeySequence(Qt::CTRL | Qt::Key_A), m_bbtCancel);
    connect(m_bbtOk, &QAbstractButton::clicked, this, [this] { bbtOkClick(); });
    connect(m_bbtCancel, &QAbstractButton::clicked, this, [this] { bbtCancelClick(); });
}

void TClsCustomDBForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsSpockDBForm::SetCaptions(sing, plur, gender);
    m_bbtCancel->setToolTip(QStringLiteral("Cancelar|Cancela a operação <Ctrl+A>"));
    // The article follows the gender: "na " for gnFemale and "no " otherwise, so a feminine
    // caption "comissão" gives "Grava os dados na comissão <Ctrl+G>".
    m_bbtOk->setToolTip(QStringLiteral("Gravar Registro|Grava os dados ") +
                        (gender == gnFemale ? QStringLiteral("na ") : QStringLiteral("no ")) + sing +
                        QStringLiteral(" <Ctrl+G>"));
}

void TClsCustomDBForm::ExitControl(QWidget *control, QWidget *nextControl, bool keyField)
{
    // Leaving a field for "C&ancelar" must not post or question what is about to be thrown away.
    if (QApplication::focusWidget() == m_bbtCancel)
        return;
    TClsSpockDBForm::ExitControl(control, nextControl, keyField);
}

void TClsCustomDBForm::EnterEditState()
{
    TClsSpockDBForm::EnterEditState();
    // Enabled only after the base has entered editing, so both actions exist only while a record
    // is being edited.
    enableButton(m_bbtOk, true);
    enableButton(m_bbtCancel, true);
}

void TClsCustomDBForm::LeaveEditState()
{
    TClsSpockDBForm::LeaveEditState();
    // Disabled again once editing ends, so a stray click cannot save or cancel while the user is
    // browsing.
    enableButton(m_bbtOk, false);
    enableButton(m_bbtCancel, false);
}

QAbstractButton *TClsCustomDBForm::CancelButton() const
{
    // Only an enabled Cancel, which means the form is editing, takes over from the base form's
    // cancel button.
    if (m_bbtCancel->isEnabled())
        return m_bbtCancel;
    return TClsSpockDBForm::CancelButton();
}

void TClsCustomDBForm::bbtOkClick()
{
    // The button and its shortcut both end here; the form's logic does the saving.
    Logic()->SaveAction();
}

void TClsCustomDBForm::bbtCancelClick()
{
    Logic()->CancelAction();
}
