#pragma once

#include <QStandardPaths>
#include <QString>

/// The folder of the program's own files (connection.ini, Log/): the executable's folder unless set.
namespace ProgramDirectory {

QString path();
/// Replaces the folder (tests and tools that prepare another program's files); empty restores the default.
void setPath(const QString &folder);
/// path() joined with a relative file name.
QString filePath(const QString &relative);
/// Where a file the program writes beside itself lives: path() joined with relative while that folder can be
/// written, otherwise the same relative name under the user's folder of the given kind (an installed
/// program).
QString writableFilePath(const QString &relative, QStandardPaths::StandardLocation perUser);

} // namespace ProgramDirectory
