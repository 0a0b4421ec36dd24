#pragma once

#include <QString>

// The connection step: which database the session uses, kept in connection.ini beside the program (in the
// user's configuration folder for a program installed where its user cannot write).
// A failure to write the file does not undo the connection; the user is told it was not remembered.

/// The path of connection.ini: in the program's folder, or in the user's configuration folder when the
/// program's folder cannot be written.
QString ConnectionIniPath();
/// The database string last connected successfully; empty when the file, section or key is missing.
QString ReadSavedDatabaseName();
/// Remembers a database string in connection.ini, keeping the file's other lines and its encoding. False
/// when the file cannot be read or written, with the reason (Portuguese) in `error`.
bool SaveDatabaseName(const QString &databaseName, QString *error = nullptr);
/// What the user is told when the database just connected could not be remembered.
QString SaveFailureMessage(const QString &reason);

/// Connects dbMain to `databaseName` after the schema check on a connection of its own; open data sets
/// and active transactions of a previous connection are carried over. True when dbMain is connected to it.
bool ConnectTo(const QString &databaseName);
/// Tries the saved database, otherwise asks for one in the connection dialog; true when dbMain is connected.
bool OpenConnection();
