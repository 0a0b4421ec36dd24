/*
 * The window answers to the upgrade's questions, each dialog shown over the active window, plus
 * the base class's restore that runs with no window.
 */
#include "upgradedialogs.h"

#include "clsbackupauth.h"
#include "clscontrolversion.h"
#include "clscontrolversionbackup.h"
#include "versionbackup.h"

#include <QApplication>
#include <QMessageBox>

bool WidgetUpgradeDialogs::askMakeBackup()
{
    TClsBackupAuth dialog(QApplication::activeWindow());
    dialog.exec();
    // However the dialog closes, the answer comes from its skip choice; the exec result is
    // ignored.
    return !dialog.skipBackup();
}

bool WidgetUpgradeDialogs::confirmUpgrade(db::Database &connection, const QString &databaseName,
                                          bool skipBackup)
{
    TClsControlVersion dialog(connection, databaseName, skipBackup, QApplication::activeWindow());
    dialog.exec();
    // Kept so backupFile() can answer after the dialog is gone, as when a failed version's backup
    // is restored.
    m_backupFile = dialog.backupFile();
    return dialog.proceed();
}

void WidgetUpgradeDialogs::showMessage(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quintaris"), text);
}

bool UpgradeDialogs::restoreBackup(const QString &databaseName, const QString &backupFile, QString *error)
{
    return VersionBackup::RestoreBackup(databaseName, backupFile, error);
}

bool WidgetUpgradeDialogs::restoreBackup(const QString &databaseName, const QString &backupFile,
                                         QString *error)
{
    // Set inside the work, which runs synchronously within showWhile, so its value is final once
    // showWhile returns.
    bool restored = false;
    TClsControlVersionBackup::showWhile(
        QApplication::activeWindow(), TClsControlVersionBackup::restoreWaitText(),
        [&](const TClsControlVersionBackup::LineHandler &onLine) {
            restored = VersionBackup::RestoreBackup(databaseName, backupFile, error, onLine);
        });
    return restored;
}
