#include "errorlogs.h"

#include "inifile.h"
#include "programdirectory.h"

#include "platform/regional/datetimeformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdio>

namespace {

// Names tried for the flushes of one second before the flush gives up (and keeps its entries pending).
constexpr int kMaxFilesPerSecond = 9999;

} // namespace

ErrorLogs::ErrorLogs() : m_clock([] { return QDateTime::currentDateTime(); }), m_computerName(computerName())
{}

QString ErrorLogs::baseDirectory() const
{
    return m_baseDirectory.isEmpty() ? ProgramDirectory::path() : m_baseDirectory;
}

QString ErrorLogs::logFolder(const QString &kind) const
{
    const QString relative = QStringLiteral("Log/") + kind;
    if (!m_baseDirectory.isEmpty())
        return QDir(m_baseDirectory).filePath(relative);
    // An installed program, whose folder cannot be written, keeps its logs among the user's data.
    return ProgramDirectory::writableFilePath(relative, QStandardPaths::AppLocalDataLocation);
}

QString ErrorLogs::computerName()
{
    return QSysInfo::machineHostName().left(255);
}

void ErrorLogs::addException(const QString &message)
{
    m_exceptions.append({message, now(), m_computerName, false});
}

void ErrorLogs::addDatabaseError(int sqlCode, const QString &message, const QString &server,
                                 const QString &engineMessage)
{
    m_databaseErrors.append({sqlCode, message, now(), server, m_computerName, false,
                             engineMessage == message ? QString() : engineMessage});
}

QString ErrorLogs::createLogFile(const QString &kind, const IniFile &ini) const
{
    const QDir folder(logFolder(kind));
    if (!QDir().mkpath(folder.path()))
        return {};
    QByteArray bytes;
    ini.encoded(bytes);
    const QString stem = now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // Every flush keeps a file of its own: another flush in the same second, of this run or of another
    // program writing into the same folder, has taken the plain name, so this one gets "-2", "-3"... The
    // file is created only when the name is free, so two processes never both take one name.
    for (int n = 1; n <= kMaxFilesPerSecond; ++n) {
        const QString path = folder.filePath(n == 1 ? stem + QStringLiteral(".INI")
                                                    : QStringLiteral("%1-%2.INI").arg(stem).arg(n));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (written)
                return path;
            // The entries stay pending for the next flush rather than half in a file.
            file.remove();
            return {};
        }
        if (!QFileInfo::exists(path))
            return {};
    }
    return {};
}

void ErrorLogs::reportFailure(const QString &kind, bool &reported)
{
    // Never through the error handler: a log that cannot be written would only produce more of the same.
    if (reported)
        return;
    reported = true;
    const QString folder = logFolder(kind);
    std::fprintf(stderr, "Quintaris: cannot write a log file in %s\n",
                 qPrintable(QDir::toNativeSeparators(folder)));
}

bool ErrorLogs::flushExceptions(const QStringList &forms)
{
    bool pending = false;
    for (const TLogError &e : m_exceptions)
        pending = pending || !e.written;
    if (!pending)
        return true;
    IniFile ini;
    QString formsText;
    for (const QString &caption : forms)
        formsText += caption + QLatin1Char('|');
    QList<int> flushed;
    for (int i = 0; i < m_exceptions.size(); ++i) {
        const TLogError &e = m_exceptions.at(i);
        if (e.written)
            continue;
        const QString section = QStringLiteral("OCORRENCIA EM ") + regional::dateTimeToText(e.dateTime);
        ini.writeString(section, QStringLiteral("COMPUTERNAME"), e.computerName);
        ini.writeString(section, QStringLiteral("MESSAGE"), e.message);
        ini.writeString(section, QStringLiteral("FORMS"), formsText);
        flushed << i;
    }
    const QString path = createLogFile(QStringLiteral("EXCEPTION"), ini);
    if (path.isEmpty()) {
        reportFailure(QStringLiteral("EXCEPTION"), m_exceptionFailureReported);
        return false;
    }
    for (int i : flushed)
        m_exceptions[i].written = true;
    if (!m_writtenFiles.contains(path))
        m_writtenFiles << path;
    return true;
}

bool ErrorLogs::flushDatabaseErrors()
{
    if (m_databaseErrors.isEmpty())
        return true;
    IniFile ini;
    ini.writeString(QStringLiteral("CABECALHO"), QStringLiteral("QUANTIDADE"),
                    QString::number(m_databaseErrors.size()));
    QList<int> flushed;
    for (int i = 0; i < m_databaseErrors.size(); ++i) {
        const TLogErrorDataBase &e = m_databaseErrors.at(i);
        if (e.written)
            continue;
        const QString section = QStringLiteral("ERROR(%1)").arg(i);
        ini.writeString(section, QStringLiteral("COMPUTERNAME"), e.computerName);
        ini.writeString(section, QStringLiteral("SERVERNAME"), e.server);
        ini.writeString(section, QStringLiteral("DATETIME"), regional::dateTimeToText(e.dateTime));
        ini.writeString(section, QStringLiteral("MESSAGE"), e.message);
        ini.writeString(section, QStringLiteral("SQLCODE"), QString::number(e.sqlCode));
        if (!e.engineMessage.isEmpty())
            ini.writeString(section, QStringLiteral("ENGINEMESSAGE"), e.engineMessage);
        flushed << i;
    }
    const QString path = createLogFile(QStringLiteral("DBA"), ini);
    if (path.isEmpty()) {
        reportFailure(QStringLiteral("DBA"), m_databaseFailureReported);
        return false;
    }
    for (int i : flushed)
        m_databaseErrors[i].written = true;
    if (!m_writtenFiles.contains(path))
        m_writtenFiles << path;
    return true;
}
