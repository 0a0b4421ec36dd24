/*
 * Builds the main menu and opens the program's windows from it. The constructor hides one
 * inherited item, adds the note, company and exit items to the register menu, and puts a reports
 * menu and a tools menu ahead of the modules menu. Each click handler passes one of the global
 * window pointers to Open, and the import handler then hooks that window's errors to the
 * application's handler.
 */
#include "frmmainmenu.h"

#include "app/forms/frmdadosempresa.h"
#include "app/forms/frmlancanotas.h"
#include "app/import/frmimportarleilao.h"
#include "app/reports/frmselcontrole.h"
#include "app/reports/frmselleilao.h"
#include "framework/session/guardedapplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// One guarded pointer per window. QPointer goes null when its window is deleted, and each click
// handler hands it to Open.
QPointer<TfrmLancaNotas> frmLancaNotas;
QPointer<TfrmDadosEmpresa> frmDadosEmpresa;
QPointer<TfrmSelControle> frmSelControle;
QPointer<TfrmSelLeilao> frmSelLeilao;
QPointer<TfrmImportarLeilao> frmImportarLeilao;

namespace {

// Sets the object name as well as the caption, so the item can be found by name.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *item = menu->addSeparator();
    item->setObjectName(QLatin1String(name));
    return item;
}

// The menu and its menu action get the same object name. Inserting before the given action keeps
// menus added one after another in that order, all of them ahead of it.
QMenu *addMenuBefore(QMenuBar *bar, QAction *before, const char *name, const QString &caption)
{
    auto *menu = new QMenu(caption, bar->parentWidget());
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    bar->insertMenu(before, menu);
    return menu;
}

} // namespace

TfrmMainMenu::TfrmMainMenu(QWidget *parent) : TClsMenuForm(parent)
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("Quintaris - Powered by Quorvan"));
    resize(556, height());

    mniAtivarEmpresa()->setVisible(false);
    m_lanarNotas1 = addItem(mniCad(), "LanarNotas1", QStringLiteral("Lançar Notas..."));
    m_n1 = addSeparator(mniCad(), "N1");
    m_dadosEmpresa1 = addItem(mniCad(), "DadosEmpresa1", QStringLiteral("Dados Empresa..."));
    m_n2 = addSeparator(mniCad(), "N2");
    m_sair1 = addItem(mniCad(), "Sair1", QStringLiteral("Sair"));

    QAction *modules = menuModules()->menuAction();
    // Both menus go before the modules menu, so the bar reads: Relatórios, Ferramentas, then the
    // modules.
    m_relatrios1 = addMenuBefore(mnuMain(), modules, "Relatrios1", QStringLiteral("Relatórios"));
    m_controleComisses1 = addItem(m_relatrios1, "ControleComisses1", QStringLiteral("Controle Comissões..."));
    m_relaoLeilo1 = addItem(m_relatrios1, "RelaoLeilo1", QStringLiteral("Relação Leilão..."));
    m_ferramentas1 = addMenuBefore(mnuMain(), modules, "Ferramentas1", QStringLiteral("Ferramentas"));
    m_importarLeilo1 = addItem(m_ferramentas1, "ImportarLeilo1", QStringLiteral("Importar Leilão..."));

    connect(m_lanarNotas1, &QAction::triggered, this, &TfrmMainMenu::LanarNotas1Click);
    connect(m_dadosEmpresa1, &QAction::triggered, this, &TfrmMainMenu::DadosEmpresa1Click);
    // Sair closes the menu window itself rather than opening another.
    connect(m_sair1, &QAction::triggered, this, &QWidget::close);
    connect(m_controleComisses1, &QAction::triggered, this, &TfrmMainMenu::ControleComisses1Click);
    connect(m_relaoLeilo1, &QAction::triggered, this, &TfrmMainMenu::RelaoLeilo1Click);
    connect(m_importarLeilo1, &QAction::triggered, this, &TfrmMainMenu::ImportarLeilo1Click);
}

TfrmMainMenu::~TfrmMainMenu() = default;

void TfrmMainMenu::LanarNotas1Click()
{
    Open(frmLancaNotas, 0);
}

void TfrmMainMenu::DadosEmpresa1Click()
{
    Open(frmDadosEmpresa, 0);
}

void TfrmMainMenu::ControleComisses1Click()
{
    Open(frmSelControle, 0);
}

void TfrmMainMenu::RelaoLeilo1Click()
{
    Open(frmSelLeilao, 0);
}

void TfrmMainMenu::ImportarLeilo1Click()
{
    // The handler is set only when the pointer is not null and it is the window TrackedForm
    // returns.
    Open(frmImportarLeilao, 0);
    // Its failures are the application's, logged and shown like every other.
    if (frmImportarLeilao && TrackedForm() == frmImportarLeilao.data())
        frmImportarLeilao->setErrorHandler(
            [](std::exception_ptr error) { GuardedApplication::handleException(nullptr, error); });
}
