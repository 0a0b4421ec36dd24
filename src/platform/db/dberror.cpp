/*
 * Builds database errors and sorts them into kinds. The constructor sets the engine message to the
 * same text as the message. withMessage copies the codes and arguments but keeps the engine's
 * text. Each predicate searches the whole status vector for fixed engine constants, so a code
 * anywhere in it counts, not only the first.
 */
#include "dberror.h"

#include <ibase.h>

namespace db {

DatabaseError::DatabaseError(const QString &message, int sqlCode, long gdsCode, const QString &statement,
                             const QString &context)
    : std::runtime_error(message.toStdString()), m_message(message), m_engineMessage(message),
      m_sqlCode(sqlCode), m_gdsCode(gdsCode), m_statement(statement), m_context(context)
{}

DatabaseError DatabaseError::withMessage(const QString &message) const
{
    DatabaseError told(message, m_sqlCode, m_gdsCode, m_statement, m_context);
    // The new error starts with the replacement text as its engine message too, so the engine's
    // own wording is put back here.
    told.m_engineMessage = m_engineMessage;
    told.m_codes = m_codes;
    told.m_arguments = m_arguments;
    return told;
}

void DatabaseError::setCodes(QList<long> codes, QList<QStringList> arguments)
{
    m_codes = std::move(codes);
    m_arguments = std::move(arguments);
    // Pads or cuts the list to one entry per code, so that argumentsOf can index it. For example,
    // two codes with one argument list leave the second with an empty list.
    m_arguments.resize(m_codes.size());
}

QStringList DatabaseError::argumentsOf(long code) const
{
    const qsizetype at = m_codes.indexOf(code);
    // A code that appears more than once answers the arguments of its first occurrence.
    return at < 0 ? QStringList() : m_arguments.value(at);
}

bool DatabaseError::isWriteConflict() const
{
    return isLockConflict() || isDuplicateKey();
}

bool DatabaseError::isLockConflict() const
{
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock);
}

bool DatabaseError::isDuplicateKey() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool DatabaseError::isConnectionLost() const
{
    for (long code :
         {long(isc_att_shutdown), long(isc_shutdown), long(isc_conn_lost), long(isc_network_error),
          long(isc_net_read_err), long(isc_net_write_err), long(isc_lost_db_connection)})
        if (hasCode(code))
            return true;
    return false;
}

ProgrammingError::ProgrammingError(const QString &message) : std::logic_error(message.toStdString()) {}

ValueError::ValueError(const QString &message) : std::runtime_error(message.toStdString()) {}

} // namespace db
