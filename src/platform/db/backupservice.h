#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

class Database;

/// Backup and restore through the engine's service manager: "host" reaches a server, an empty host the
/// embedded engine of this process. The engine's process writes the file.
class BackupService
{
public:
    using LineHandler = std::function<void(const QString &line)>;

    void setHost(const QString &host) { m_host = host; }
    QString host() const { return m_host; }
    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setDatabasePath(const QString &path) { m_databasePath = path; }
    QString databasePath() const { return m_databasePath; }
    void setBackupFile(const QString &path) { m_backupFile = path; }
    QString backupFile() const { return m_backupFile; }
    void setVerbose(bool on) { m_verbose = on; }
    /// Whether a restore replaces an existing database (which nobody may be attached to) instead of
    /// refusing it.
    void setReplace(bool on) { m_replace = on; }

    /// Takes host and path from a connection's database name and its user and password lines; the service's
    /// progress is traced on that connection.
    void setFromDatabase(const Database &database);

    /// Whether a file already has the backup file's name where the engine writes it.
    enum class FileCheck {
        Free,       ///< the engine found no file there
        Taken,      ///< a file is there, or the engine would not say that none is
        Unanswered, ///< the engine could not be asked (unreachable, login refused)
    };
    /// Asks the engine that writes the backup, so that it also works for a server's folder the client
    /// cannot see: the service manager writes over an existing backup file without a word, but an attachment
    /// to the name tells a file that cannot be opened (none there) from one that opens (not a database, too
    /// short to be one, or a database). Nothing is written.
    FileCheck checkBackupFile() const;

    /// Writes the backup; each verbose line goes to `onLine` as it arrives. Failures throw DatabaseError.
    /// An existing file of that name is replaced: check it first.
    void backup(const LineHandler &onLine = {});
    /// Creates the database file from a backup (the target must not exist unless replacing).
    void restore(const LineHandler &onLine = {});

private:
    void run(char action, const LineHandler &onLine, const char *context);
    /// Names `database` after `path` on the service's server, with the service's user and password.
    void prepareConnection(Database &database, const QString &path) const;

    QString m_host;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_databasePath;
    QString m_backupFile;
    bool m_verbose = true;
    bool m_replace = false;
    const Database *m_traceTo = nullptr;
};

} // namespace db
