/*
 * Runs backup and restore through the engine's service manager via the ibase client API. Settings
 * come from the setters or from setFromDatabase. run() builds the attach block, attaches to the
 * service manager, starts the action, and polls its output line by line until the service has no
 * more. restore() then opens the restored database to check that it ended online.
 * checkBackupFile() instead probes the backup name by attaching to it and reading the failure
 * codes.
 */
#include "backupservice.h"

#include "database.h"
#include "dberror.h"
#include "engine.h"
#include "field.h"
#include "statement.h"
#include "status.h"
#include "transaction.h"

#include <ibase.h>

#include <QFile>

namespace db {

namespace {

// Service handle released on every path.
struct ServiceHandle
{
    // Zero means not attached; the destructor detaches even when a status check has thrown,
    // ignoring the detach's own errors.
    isc_svc_handle handle = 0;
    ~ServiceHandle()
    {
        if (handle) {
            Status status;
            isc_service_detach(status, &handle);
        }
    }
};

// Attach-block strings carry a single length byte before the value.
void appendAttachString(QByteArray &spb, char code, const QByteArray &value)
{
    spb.append(code);
    spb.append(char(value.size()));
    spb.append(value);
}

// Action strings carry a two-byte little-endian length. For example, a 300-byte path is written as
// 0x2C 0x01 followed by the bytes.
void appendActionString(QByteArray &spb, char code, const QByteArray &value)
{
    spb.append(code);
    spb.append(char(value.size() & 0xFF));
    spb.append(char((value.size() >> 8) & 0xFF));
    spb.append(value);
}

// Four bytes little-endian with no length byte; 1 becomes 01 00 00 00.
void appendActionInt(QByteArray &spb, char code, quint32 value)
{
    spb.append(code);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

void BackupService::setFromDatabase(const Database &database)
{
    m_host = database.host();
    m_databasePath = database.path();
    // A connection without a user line leaves the current user, SYSDBA by default, in place.
    const QString user = database.param(QStringLiteral("user_name"));
    if (!user.isEmpty())
        m_user = user;
    m_password = database.param(QStringLiteral("password"));
    // Only the pointer is kept, so the database must outlive every later backup or restore that
    // traces on it.
    m_traceTo = &database;
}

void BackupService::prepareConnection(Database &database, const QString &path) const
{
    // A server path becomes "host:path"; an empty host leaves the path as it is, for the embedded
    // engine.
    database.setDatabaseName(m_host.isEmpty() ? path : m_host + QLatin1Char(':') + path);
    QStringList params{QStringLiteral("user_name=") + m_user};
    if (!m_password.isEmpty())
        params << QStringLiteral("password=") + m_password;
    database.setParams(params);
}

BackupService::FileCheck BackupService::checkBackupFile() const
{
    if (m_backupFile.isEmpty())
        throw ProgrammingError(QStringLiteral("Backup service needs a backup file"));
    Database probe;
    prepareConnection(probe, m_backupFile);
    try {
        probe.open();
    } catch (const DatabaseError &e) {
        // The engine could not open any file of that name (through a server the reason comes only as the
        // server's own text): nothing is there that a backup would replace. A file that is there opens and
        // then fails as "not a valid database" or as too short to be one.
        if (e.hasCode(isc_io_error) && e.hasCode(isc_io_open_err))
            return FileCheck::Free;
        // These codes mean the engine was not reached or refused the login, so nothing is known
        // about the file.
        for (long code :
             {long(isc_network_error), long(isc_net_connect_err), long(isc_net_lookup_err),
              long(isc_net_read_err), long(isc_net_write_err), long(isc_login), long(isc_unavailable)})
            if (e.hasCode(code))
                return FileCheck::Unanswered;
        return FileCheck::Taken;
    }
    // A database under the backup's name: it is a file like any other.
    try {
        // Close errors are ignored; the answer is Taken either way.
        probe.close();
    } catch (...) {
    }
    return FileCheck::Taken;
}

void BackupService::backup(const LineHandler &onLine)
{
    run(isc_action_svc_backup, onLine, "BackupService::backup");
}

void BackupService::restore(const LineHandler &onLine)
{
    run(isc_action_svc_restore, onLine, "BackupService::restore");
    // A backup file that stops short ends the service without an error; the database it made stays shut
    // down, which a whole restore lifts at its very end.
    Database restored;
    // Attaches afresh with the service's own user and password, since the service attachment gives
    // no database connection.
    prepareConnection(restored, m_databasePath);
    restored.open();
    // MON$SHUTDOWN_MODE is 0 for an online database; any other value means the restore stopped
    // before lifting the shutdown.
    int shutdownMode = 0;
    {
        Transaction transaction;
        transaction.setDefaultDatabase(&restored);
        transaction.start();
        Statement statement(&restored, &transaction);
        statement.setSql(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
        statement.execute();
        if (statement.next())
            shutdownMode = statement.field(0).asInteger();
        statement.close();
        transaction.commit();
    }
    restored.close();
    if (shutdownMode != 0)
        throw DatabaseError(
            QStringLiteral("A restauração não terminou: a cópia de segurança %1 está incompleta "
                           "ou danificada.")
                .arg(m_backupFile),
            -902, isc_shutdown, {}, QString::fromLatin1("BackupService::restore"));
}

void BackupService::run(char action, const LineHandler &onLine, const char *context)
{
    // Checked before any engine call, so a misconfigured service fails without attaching.
    if (m_databasePath.isEmpty() || m_backupFile.isEmpty())
        throw ProgrammingError(QStringLiteral("Backup service needs a database and a backup file"));
    // Configures the engine for embedded or server use before the attach.
    if (m_host.isEmpty())
        Engine::configure();
    else
        Engine::configureForServer();

    // "service_mgr" on the embedded engine, "host:service_mgr" on a server.
    const QByteArray serviceName =
        (m_host.isEmpty() ? QStringLiteral("service_mgr") : m_host + QStringLiteral(":service_mgr")).toUtf8();
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    appendAttachString(attach, isc_spb_user_name, m_user.toUtf8());
    if (!m_password.isEmpty())
        appendAttachString(attach, isc_spb_password, m_password.toUtf8());

    Status status;
    ServiceHandle service;
    // If attach or start fails, status.check throws and ServiceHandle still detaches.
    isc_service_attach(status, static_cast<unsigned short>(serviceName.size()), serviceName.constData(),
                       &service.handle, static_cast<unsigned short>(attach.size()), attach.constData());
    status.check(context, QString::fromUtf8(serviceName));

    QByteArray request;
    request.append(action);
    // Paths are encoded in the file system's encoding, like attachment names.
    appendActionString(request, isc_spb_dbname, QFile::encodeName(m_databasePath));
    appendActionString(request, isc_spb_bkp_file, QFile::encodeName(m_backupFile));
    if (m_verbose)
        request.append(char(isc_spb_verbose));
    // Only a restore takes this option: replace an existing database or create a new one.
    if (action == isc_action_svc_restore)
        appendActionInt(request, isc_spb_options, m_replace ? isc_spb_res_replace : isc_spb_res_create);
    isc_service_start(status, &service.handle, nullptr, static_cast<unsigned short>(request.size()),
                      request.constData());
    status.check(context, m_databasePath);
    // The trace flag is read once, so toggling it mid-run does not affect this run.
    const bool tracing = m_traceTo && m_traceTo->tracing(TraceFlag::Service);
    if (tracing)
        m_traceTo->trace(
            TraceFlag::Service,
            QStringLiteral("%1: %2 -> %3")
                .arg(action == isc_action_svc_backup ? QStringLiteral("Backup") : QStringLiteral("Restore"),
                     m_databasePath, m_backupFile));

    // Read the output line by line until the service says it has nothing more.
    const char query[] = {isc_info_svc_line};
    char buffer[4096];
    for (;;) {
        isc_service_query(status, &service.handle, nullptr, 0, nullptr, sizeof query, query, sizeof buffer,
                          buffer);
        status.check(context, m_databasePath);
        // A reply that does not start with the line item ends the loop.
        if (buffer[0] != isc_info_svc_line)
            break;
        // A two-byte little-endian length follows the item byte, then the text. For example, bytes
        // [item, 0x05, 0x00, 'h','e','l','l','o'] give len 5 and the line "hello".
        const int len = int(isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(buffer + 1), 2));
        // An empty line is how the service says its output is finished.
        if (len == 0)
            break;
        const QString line = QString::fromUtf8(buffer + 3, len);
        if (tracing)
            m_traceTo->trace(TraceFlag::Service, line);
        // The handler is optional; tracing still sees every line.
        if (onLine)
            onLine(line);
    }
}

} // namespace db
