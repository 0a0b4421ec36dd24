#pragma once

#include <ibase.h>

#include <QString>

namespace db {

class TextCodec;

/// The engine's status vector for one call; check() turns an error into a DatabaseError.
class Status
{
public:
    ISC_STATUS *vector() { return m_status; }
    operator ISC_STATUS *() { return m_status; }

    bool hasError() const { return m_status[0] == 1 && m_status[1] > 0; }
    long gdsCode() const { return hasError() ? long(m_status[1]) : 0; }
    int sqlCode() const;
    /// The engine's interpreted text. Names and texts of the database (an exception's message, a value) come
    /// in the connection's character set: codec decodes them; without one they are taken as local text.
    QString message(const TextCodec *codec = nullptr) const;

    /// Throws DatabaseError when the last call failed.
    void check(const char *context, const QString &statement = {}, const TextCodec *codec = nullptr) const;

private:
    ISC_STATUS_ARRAY m_status = {};
};

} // namespace db
