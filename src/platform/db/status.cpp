#include "status.h"

#include "dberror.h"

namespace db {

int Status::sqlCode() const
{
    return hasError() ? int(isc_sqlcode(m_status)) : 0;
}

QString Status::message() const
{
    if (!hasError())
        return {};
    QString text;
    char buffer[1024];
    const ISC_STATUS *cursor = m_status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

void Status::check(const char *context, const QString &statement) const
{
    if (!hasError())
        return;
    DatabaseError error(message(), sqlCode(), gdsCode(), statement, QString::fromLatin1(context));
    QList<long> codes;
    // Clusters of (kind, value), with a string of known length taking two values.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && m_status[i] != isc_arg_end;) {
        const ISC_STATUS kind = m_status[i];
        if (kind == isc_arg_gds)
            codes << long(m_status[i + 1]);
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    error.setCodes(codes);
    throw error;
}

} // namespace db
