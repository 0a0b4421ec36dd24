#pragma once

#include "framework/session/clsdbdatamodule.h"

#include <memory>

class QApplication;
class TClsErrorsForm;
class TdmCommon;
class TdmLeilao;
class TdmVersaoLeilao;
class TfrmMainMenu;

/// The start-up routine: focus colours, the Brazilian number and date settings with the Portuguese month and
/// day names, the sibling programs and the hints' pause.
void RunStartupRoutine(QApplication &app);

/// One run of the program after its start-up routine: the main data module (which connects and logs in),
/// the main window, the consistency list and the application's data modules, built in this order and freed
/// in the reverse one, the main data module (logs, connection) last.
class QuintarisProgram
{
public:
    explicit QuintarisProgram(TClsDBDataModule::StartSteps steps = TClsDBDataModule::StartSteps::standard());
    ~QuintarisProgram();
    QuintarisProgram(const QuintarisProgram &) = delete;
    QuintarisProgram &operator=(const QuintarisProgram &) = delete;

    /// The connection or the login was refused: the main window is not to be shown.
    bool Refused() const;
    TClsDBDataModule *Module() const { return m_module.get(); }
    TfrmMainMenu *MainMenu() const { return m_mainMenu.get(); }
    TClsErrorsForm *ErrorsForm() const { return m_errorsForm; }

    /// Shows the main window (unless refused).
    void ShowMainMenu();
    /// Shows the main window and runs the message loop until it closes; 0 at once when refused.
    int Exec();

private:
    std::unique_ptr<TClsDBDataModule> m_module;
    std::unique_ptr<TfrmMainMenu> m_mainMenu;
    TClsErrorsForm *m_errorsForm = nullptr;
    std::unique_ptr<TdmCommon> m_common;
    std::unique_ptr<TdmVersaoLeilao> m_idleVersionModule;
    std::unique_ptr<TdmLeilao> m_leilao;
};
