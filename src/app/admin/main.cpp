#include "admincommands.h"

#include "app/schema/dmversaoleilao.h"
#include "platform/os/terminationsignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

#include <memory>

int main(int argc, char *argv[])
{
    // The engine's own handlers of these signals would only shut the engine down and leave the command
    // running without it; an interrupted command ends here instead, its open transaction undone.
    os::TerminationSignals::blockInProcess();
    os::TerminationSignals::exitOnRequest(
        QStringLiteral(
            "quintaris-admin: interrompido antes de terminar; a transação em andamento foi desfeita.")
            .toUtf8());
    // Reports are laid out with fonts and written as PDF, which needs the GUI application object; a server
    // without a display gets the offscreen platform. Every other command stays a plain console program.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && qstrcmp(argv[1], "relatorio") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a desktop session there is no runtime folder; the one Qt would fall back on is the same,
        // but it says so on the error output, which a script reads for real errors only.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray runtime =
                QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
            if (QDir().mkpath(QString::fromLocal8Bit(runtime)) &&
                QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner |
                                                                           QFileDevice::WriteOwner |
                                                                           QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", runtime);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    app->setApplicationName(QStringLiteral("quintaris-admin"));
    VersionModuleClass = [] { return std::make_unique<TdmVersaoLeilao>(); };
    AdminCommands commands;
    RegisterSchemaCommands(commands);
    RegisterSessionCommands(commands);
    RegisterImportCommands(commands);
    RegisterReportCommands(commands);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return commands.run(app->arguments().mid(1), out, err);
}
