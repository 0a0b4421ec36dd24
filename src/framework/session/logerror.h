#pragma once

#include <QDateTime>
#include <QString>

/// One entry of the exception log.
struct TLogError
{
    QString message;
    QDateTime dateTime;
    QString computerName;
    bool written = false;
};

/// One entry of the database-error log.
struct TLogErrorDataBase
{
    int sqlCode = 0;
    QString message;
    QDateTime dateTime;
    QString server;
    QString computerName;
    bool written = false;
    /// What the engine said, when the message is a text of the program's own in its place; else empty.
    QString engineMessage;
};
