#include "app/frmsplashleilao.h"
#include "app/quintarisprogram.h"
#include "framework/session/guardedapplication.h"
#include "platform/os/terminationsignals.h"

#include <QGuiApplication>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    // Before any thread exists, so that every thread (the engine's too) leaves these signals to us.
    os::TerminationSignals::blockInProcess();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QUINTARIS_VERSION));

    // Asked to end by the system or the terminal: every window closes as if the user closed it (a dialog of
    // the start-up counts as cancelled, also one that opens after the request), and the program then ends
    // the ordinary way, writing its logs and closing its connection.
    os::TerminationSignals termination;
    QTimer closing;
    closing.setInterval(100);
    const auto closeEverything = [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    };
    QObject::connect(&closing, &QTimer::timeout, &app, closeEverything);
    QObject::connect(&termination, &os::TerminationSignals::requested, &app, [&closing, closeEverything] {
        closeEverything();
        closing.start();
    });

    auto splash = std::make_unique<TfrmSplashLeilao>();
    splash->showAndPaint();

    RunStartupRoutine(app);
    // Connects and logs in while it is built; a refusal ends the program without a window.
    QuintarisProgram program;

    splash.reset();
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();

    if (termination.received())
        return 0;
    return program.Exec();
}
