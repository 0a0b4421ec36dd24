/*
 * Builds the tool bar that data-entry windows share: an options button and a close button,
 * right-aligned in a bold bar with a sunken rule under it, both placed at the top of the base
 * class's frame layout. Keyboard shortcuts are QActions kept in a menu that never pops up but that
 * are also added to the window. Each of them clicks its button through ClickIfFocusable, and only
 * while that button is enabled and visible. The options menu's company item starts hidden, and its
 * enabled state follows setDisableSpock.
 */
#include "clsspockform.h"

#include "framework/controls/zelbutton.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

TClsSpockForm::TClsSpockForm(QWidget *parent)
    : TClsHintForm(parent), m_tool(new QWidget(this)), m_pnlButtons(new QWidget(m_tool)),
      m_bbtOptions(new TZelButton(m_pnlButtons)), m_bbtClose(new TZelButton(m_pnlButtons)),
      m_bvlSepTool(new QFrame(this)), m_mnuOptions(new QMenu(this)), m_popupShortcut(new QMenu(this))
{
    m_tool->setObjectName(QStringLiteral("Tool"));
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_bbtOptions->setObjectName(QStringLiteral("bbtOptions"));
    m_bbtClose->setObjectName(QStringLiteral("bbtClose"));
    m_bvlSepTool->setObjectName(QStringLiteral("bvlSepTool"));
    m_mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    m_popupShortcut->setObjectName(QStringLiteral("POPUP_SHORTCUT"));

    QFont bold = m_tool->font();
    bold.setBold(true);
    // Child widgets that set no font of their own inherit this one, so both buttons' captions are
    // bold too.
    m_tool->setFont(bold);
    m_tool->setMinimumHeight(26);
    m_bbtOptions->setText(QStringLiteral("&Opções"));
    m_bbtClose->setText(QStringLiteral("Sai&r"));
    for (TZelButton *button : {m_bbtOptions, m_bbtClose}) {
        button->setFlat(true);
        button->setMinimumWidth(86);
    }
    auto *buttons = new QHBoxLayout(m_pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_bbtOptions);
    buttons->addWidget(m_bbtClose);
    auto *tool = new QHBoxLayout(m_tool);
    tool->setContentsMargins(0, 0, 0, 0);
    tool->addStretch(1);
    tool->addWidget(m_pnlButtons);
    m_bvlSepTool->setFrameShape(QFrame::HLine);
    m_bvlSepTool->setFrameShadow(QFrame::Sunken);
    m_bvlSepTool->setFixedHeight(2);
    // Inserting at 0 and 1 puts the bar first and the rule right under it, ahead of whatever the
    // frame layout already holds.
    FrameLayout()->insertWidget(0, m_tool);
    FrameLayout()->insertWidget(1, m_bvlSepTool);

    m_mnuAtivaEmpresa = m_mnuOptions->addAction(QStringLiteral("Ativar &Empresa"));
    m_mnuAtivaEmpresa->setObjectName(QStringLiteral("mnuAtivaEmpresa"));
    m_mnuAtivaEmpresa->setEnabled(false);
    m_mnuAtivaEmpresa->setVisible(false);

    m_ativarEmpresa1 = m_popupShortcut->addAction(QStringLiteral("Ativar Empresa"));
    m_ativarEmpresa1->setObjectName(QStringLiteral("AtivarEmpresa1"));
    m_ativarEmpresa1->setEnabled(false);
    m_ativarEmpresa1->setVisible(false);
    // Ctrl+R runs Sair through ClickIfFocusable, so the shortcut does nothing while the button is
    // disabled or hidden.
    m_bbtClose1 = AddShortcut(QStringLiteral("bbtClose1"), QKeySequence(Qt::CTRL | Qt::Key_R), m_bbtClose);
    m_n1 = m_popupShortcut->addSeparator();
    m_n1->setObjectName(QStringLiteral("N1"));

    connect(m_bbtOptions, &QAbstractButton::clicked, this, &TClsSpockForm::optionsClicked);
    connect(m_bbtClose, &QAbstractButton::clicked, this, &QWidget::close);

    // 26 matches the bar's minimum height and one 2 matches the rule's fixed height; the total
    // height is 313.
    resize(792, 267 + 26 + 2 + 2 + 16);
    // A virtual call made in a constructor runs this class's version, so the company item starts
    // disabled here whatever a subclass overrides.
    setDisableSpock(true);
}

QAction *TClsSpockForm::AddShortcut(const QString &name, const QKeySequence &keys, QAbstractButton *button)
{
    // The item is never shown; added to the window as well, its shortcut works while the window is active.
    QAction *item = m_popupShortcut->addAction(name);
    item->setObjectName(name);
    item->setShortcut(keys);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
    connect(item, &QAction::triggered, this, [button] { ClickIfFocusable(button); });
    return item;
}

void TClsSpockForm::ClickIfFocusable(QAbstractButton *button)
{
    // A null, disabled or hidden button is left alone, and the key press then has no effect.
    if (button && button->isEnabled() && button->isVisible())
        button->click();
}

void TClsSpockForm::setDisableSpock(bool value)
{
    m_disableSpock = value;
    // Only the enabled state follows the flag; the item stays hidden either way.
    m_mnuAtivaEmpresa->setEnabled(!value);
}

void TClsSpockForm::SetCaptions(const QString &sing, const QString &plur, TGender gender)
{
    TClsHintForm::SetCaptions(sing, plur, gender);
    // The text joins a fixed lead, CaptionPrefix() and the plural caption, and ends with the
    // Ctrl+R shortcut registered in the constructor.
    m_bbtClose->setToolTip(QStringLiteral("Abandonar|Sai do ") + CaptionPrefix() + plur +
                           QStringLiteral(" <Ctrl+R>"));
}

QAbstractButton *TClsSpockForm::CancelButton() const
{
    // The close button serves as the cancel button only when ComeFromWeb() answers true; otherwise
    // there is none.
    return ComeFromWeb() ? m_bbtClose : nullptr;
}

void TClsSpockForm::showEvent(QShowEvent *event)
{
    TClsHintForm::showEvent(event);
}

void TClsSpockForm::optionsClicked()
{
    // Opens the menu just under the button's lower-left corner, mapped from button coordinates to
    // screen coordinates.
    m_mnuOptions->popup(m_bbtOptions->mapToGlobal(QPoint(0, m_bbtOptions->height())));
}
