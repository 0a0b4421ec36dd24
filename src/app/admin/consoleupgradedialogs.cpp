/*
 * Console side of the upgrade's questions. confirmUpgrade refuses when another upgrade is running
 * or the attached users cannot be counted. Otherwise it makes a backup unless told to skip it, and
 * lets VersionBackup::ProceedRefusal decide whether to go on. It keeps the backup's file name for
 * backupFile and a later restoreBackup. Messages written for message boxes have their CRLF line
 * ends turned into plain newlines before printing.
 */
#include "consoleupgradedialogs.h"

#include "framework/schema/upgrade/versionbackup.h"
#include "platform/db/database.h"

bool ConsoleUpgradeDialogs::confirmUpgrade(db::Database &connection, const QString &databaseName,
                                           bool skipBackup)
{
    // Nobody else may be working while the schema changes: look before spending time on a backup.
    int users = 0;
    try {
        if (VersionBackup::UpgradesElsewhere(connection) > 0) {
            m_err << QString(VersionBackup::UpgradeElsewhereMessage())
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                  << Qt::endl;
            return false;
        }
        users = int(connection.attachedUsers().size());
    } catch (const std::exception &e) {
        m_err << VersionBackup::UsersUnknownMessage(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
              << Qt::endl;
        return false;
    }
    // First asked before any backup, with file argument "-" and backup treated as skipped, so a
    // refusal from the user count alone saves the backup's time. When there is no refusal and a
    // backup is wanted, the question is asked again below with the real file.
    QString refusal = VersionBackup::ProceedRefusal(users, QStringLiteral("-"), true);
    if (refusal.isEmpty() && !skipBackup) {
        m_out << QStringLiteral("Aguarde enquanto o backup é realizado...") << Qt::endl;
        // A program starting meanwhile is told to wait for this upgrade, as the windows do.
        VersionBackup::MarkUpgrading(connection);
        m_backupFile =
            VersionBackup::RunBackup(databaseName, [&](const QString &line) { m_out << line << Qt::endl; });
        VersionBackup::MarkUpgrading(connection, false);
        // An empty m_backupFile, when the backup produced no file, is passed as it is, and
        // ProceedRefusal decides on that.
        refusal = VersionBackup::ProceedRefusal(users, m_backupFile, skipBackup);
        if (!m_backupFile.isEmpty())
            m_out << QStringLiteral("Backup gravado em %1").arg(m_backupFile) << Qt::endl;
    }
    if (!refusal.isEmpty()) {
        m_err << QString(refusal).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
        return false;
    }
    return true;
}

void ConsoleUpgradeDialogs::showMessage(const QString &text)
{
    m_out << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
}

bool ConsoleUpgradeDialogs::restoreBackup(const QString &databaseName, const QString &backupFile,
                                          QString *error)
{
    m_out << QStringLiteral("Aguarde enquanto o banco de dados é restaurado do backup...") << Qt::endl;
    return VersionBackup::RestoreBackup(databaseName, backupFile, error,
                                        [&](const QString &line) { m_out << line << Qt::endl; });
}
