#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace db {

/// A failure reported by the database engine: SQL code, engine (GDS) code, interpreted message and statement.
class DatabaseError final : public std::runtime_error
{
public:
    DatabaseError(const QString &message, int sqlCode, long gdsCode, const QString &statement = {},
                  const QString &context = {});

    const QString &message() const { return m_message; }
    /// What the engine said, also after the message was replaced by a text for the user (withMessage).
    const QString &engineMessage() const { return m_engineMessage; }
    /// The same failure told with another text; the engine's own stays in engineMessage().
    DatabaseError withMessage(const QString &message) const;
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    const QString &statement() const { return m_statement; }
    const QString &context() const { return m_context; }

    /// Every engine code of the status vector, in order (the first is gdsCode()).
    const QList<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    /// The names, texts and numbers the engine gave with each code, in the order of codes().
    const QList<QStringList> &arguments() const { return m_arguments; }
    /// The arguments of the first occurrence of code; empty when it is absent or had none.
    QStringList argumentsOf(long code) const;
    /// A collision with another transaction's uncommitted or newer write: a locked row, an update
    /// conflict, a key another transaction already holds. Trying again later may succeed.
    bool isWriteConflict() const;
    /// A row another transaction holds: locked, changed since this one started, or a deadlock.
    bool isLockConflict() const;
    /// A value that a primary key, unique constraint or unique index refuses to hold twice.
    bool isDuplicateKey() const;
    /// The attachment is gone: the server shut down or dropped it, or the network failed.
    bool isConnectionLost() const;
    void setCodes(QList<long> codes, QList<QStringList> arguments = {});

private:
    QString m_message;
    QString m_engineMessage;
    int m_sqlCode;
    long m_gdsCode;
    QString m_statement;
    QString m_context;
    QList<long> m_codes;
    QList<QStringList> m_arguments;
};

/// Misuse of the data layer by the program itself; texts are English.
class ProgrammingError final : public std::logic_error
{
public:
    explicit ProgrammingError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// Ends a refused operation without any further message (the caller's work simply stops).
class SilentAbort final : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

/// A value the data layer cannot accept (text that the character set cannot hold, too long, wrong kind).
/// The message is meant for the user and is Portuguese.
class ValueError final : public std::runtime_error
{
public:
    explicit ValueError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace db
