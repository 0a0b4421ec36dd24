#include "quintarisprogram.h"

#include "app/data/dmcommon.h"
#include "app/data/dmleilao.h"
#include "app/frmmainmenu.h"
#include "app/schema/dmversaoleilao.h"
#include "framework/controls/zelerrorhandler.h"
#include "framework/controls/zelfocuscontroller.h"
#include "framework/data/zelmessage.h"
#include "framework/forms/clserrorsform.h"
#include "framework/forms/clsspockdbformcontroller.h"
#include "framework/schema/version/clscustomversion.h"
#include "framework/session/guardedapplication.h"
#include "framework/session/hinthidepause.h"
#include "framework/session/siblingprograms.h"
#include "platform/regional/formatsettings.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

void RunStartupRoutine(QApplication &app)
{
    TZelFocusController::instance()->setActive(true);
    regional::install(regional::FormatSettings::brazilian());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The standard buttons ("Sim", "Não", "Cancelar") in Portuguese.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    FillSiblingPrograms();
    // Hints carry the longer explanations of the family's windows: they stay up for 100 seconds.
    HintHidePause::install(100000);
}

QuintarisProgram::QuintarisProgram(TClsDBDataModule::StartSteps steps)
{
    ApplicationModuleID = 1;
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    // The name doubles as the display name; setting a display name of its own would make Qt append
    // " — Quintaris" to every window title.
    QApplication::setApplicationName(QStringLiteral("Quintaris"));
    ZelMessage::SetErrorHook([](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
    });
    // Errors inside control event handlers are handled like every other that reaches the message loop.
    ZelErrorHandler::install(
        [](std::exception_ptr error) { GuardedApplication::handleException(nullptr, error); });

    // Connects and logs in while it is built.
    m_module.reset(TClsDataModule::create<TClsDBDataModule>(nullptr, std::move(steps)));
    // Whatever reaches the handler with the engine's English text (a search or a move after the connection
    // dropped, a rule of the database refusing other work) is told in the words the data-entry windows use;
    // the engine's text stays in the details and the log.
    TClsSpockDBFormController::InstallFailureWording();
    // Also after a refusal: nothing below touches the database until a window opens its data sets.
    m_mainMenu = std::make_unique<TfrmMainMenu>();
    m_errorsForm = TClsErrorsForm::instance();
    m_common.reset(TClsDataModule::create<TdmCommon>());
    dmCommon = m_common.get();
    m_idleVersionModule = std::make_unique<TdmVersaoLeilao>();
    m_leilao.reset(TClsDataModule::create<TdmLeilao>());
    dmLeilao = m_leilao.get();
}

QuintarisProgram::~QuintarisProgram()
{
    // A window of the menu still open when the run ends (its closing was refused, or the run was asked to
    // end) goes before the data modules its data sets belong to.
    if (m_mainMenu) {
        while (m_mainMenu->TrackedForm()) {
            QWidget *window = m_mainMenu->TrackedForm();
            delete window;
        }
    }
    m_leilao.reset();
    dmLeilao = nullptr;
    m_idleVersionModule.reset();
    m_common.reset();
    dmCommon = nullptr;
    // The consistency list belongs to the main window and goes with it.
    m_errorsForm = nullptr;
    m_mainMenu.reset();
    m_module.reset();
}

bool QuintarisProgram::Refused() const
{
    return m_module->StartRefused();
}

void QuintarisProgram::ShowMainMenu()
{
    if (!Refused())
        m_mainMenu->show();
}

int QuintarisProgram::Exec()
{
    if (Refused())
        return 0;
    // Closing the main window ends the program, whatever other window is still up.
    QObject::connect(m_mainMenu.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    ShowMainMenu();
    return QApplication::exec();
}
