/*
 * Resolves the folder of the program's own files from one process-wide override, falling back to
 * the executable's folder, and joins relative names onto it, switching to a per-user location when
 * that folder cannot be written.
 */
#include "programdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramDirectory {

namespace {

QString &overridden()
{
    // Function-local static shared by every caller; empty means no override.
    static QString folder;
    return folder;
}

} // namespace

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void setPath(const QString &folder)
{
    overridden() = folder;
}

QString filePath(const QString &relative)
{
    return QDir(path()).filePath(relative);
}

QString writableFilePath(const QString &relative, QStandardPaths::StandardLocation perUser)
{
    const QFileInfo folder(path());
    if (folder.isDir() && folder.isWritable())
        return filePath(relative);
    return QDir(QStandardPaths::writableLocation(perUser)).filePath(relative);
}

} // namespace ProgramDirectory
