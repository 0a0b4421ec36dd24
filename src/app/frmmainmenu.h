/*
 * Declares the program's main menu window. It exposes its menus and actions through read-only
 * getters and gives one public slot for each entry that opens a window. The global QPointer
 * handles hold those windows, one of each kind. A QPointer turns null once its window is
 * destroyed, so code that tests a handle can tell a deleted window from a live one.
 */
#pragma once

#include "framework/forms/clsmenuform.h"

#include <QPointer>

class QAction;
class QMenu;
class TfrmDadosEmpresa;
class TfrmImportarLeilao;
class TfrmLancaNotas;
class TfrmSelControle;
class TfrmSelLeilao;

/// The windows of the main menu, one of each kind, empty until first opened.
extern QPointer<TfrmLancaNotas> frmLancaNotas;
extern QPointer<TfrmDadosEmpresa> frmDadosEmpresa;
extern QPointer<TfrmSelControle> frmSelControle;
extern QPointer<TfrmSelLeilao> frmSelLeilao;
extern QPointer<TfrmImportarLeilao> frmImportarLeilao;

/// This program's main window: notes and company data, the two reports and the import of auction files.
class TfrmMainMenu : public TClsMenuForm
{
    Q_OBJECT
public:
    explicit TfrmMainMenu(QWidget *parent = nullptr);
    ~TfrmMainMenu() override;

    QAction *LanarNotas1() const { return m_lanarNotas1; }
    QAction *N1() const { return m_n1; }
    QAction *DadosEmpresa1() const { return m_dadosEmpresa1; }
    QAction *N2() const { return m_n2; }
    QAction *Sair1() const { return m_sair1; }
    QMenu *Relatrios1() const { return m_relatrios1; }
    QAction *ControleComisses1() const { return m_controleComisses1; }
    QAction *RelaoLeilo1() const { return m_relaoLeilo1; }
    QMenu *Ferramentas1() const { return m_ferramentas1; }
    QAction *ImportarLeilo1() const { return m_importarLeilo1; }

public slots:
    // Declared as public slots, so each one can be connected to its action's triggered signal or
    // called directly like any other method.
    void LanarNotas1Click();
    void DadosEmpresa1Click();
    void ControleComisses1Click();
    void RelaoLeilo1Click();
    void ImportarLeilo1Click();

private:
    QAction *m_lanarNotas1;
    QAction *m_n1;
    QAction *m_dadosEmpresa1;
    QAction *m_n2;
    QAction *m_sair1;
    QMenu *m_relatrios1;
    QAction *m_controleComisses1;
    QAction *m_relaoLeilo1;
    QMenu *m_ferramentas1;
    QAction *m_importarLeilo1;
};
