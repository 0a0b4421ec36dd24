/*
 * Reads the engine's status vector held by Status. sqlCode() and message() report the error it
 * holds, and check() throws a DatabaseError carrying the message, both codes, the statement text,
 * the context and each error code with its arguments taken from the vector. Engine texts are
 * decoded with the connection's codec when one is given, and as local 8-bit text otherwise.
 */
#include "status.h"

#include "dberror.h"
#include "textcodec.h"

#include <cstring>

namespace db {

int Status::sqlCode() const
{
    return hasError() ? int(isc_sqlcode(m_status)) : 0;
}

namespace {

QString decoded(const char *text, qsizetype length, const TextCodec *codec)
{
    // A negative length means the text ends with a null byte and is measured here.
    if (length < 0)
        length = qsizetype(std::strlen(text));
    return codec ? codec->decode(text, int(length)) : QString::fromLocal8Bit(text, length);
}

} // namespace

QString Status::message(const TextCodec *codec) const
{
    if (!hasError())
        return {};
    QString text;
    char buffer[1024];
    const ISC_STATUS *cursor = m_status;
    // fb_interpret advances the cursor one message at a time; the messages are joined with new
    // lines.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += decoded(buffer, -1, codec);
    }
    return text;
}

void Status::check(const char *context, const QString &statement, const TextCodec *codec) const
{
    if (!hasError())
        return;
    DatabaseError error(message(codec), sqlCode(), gdsCode(), statement, QString::fromLatin1(context));
    QList<long> codes;
    QList<QStringList> arguments;
    // Clusters of (kind, value), with a string of known length taking two values; the strings and numbers
    // after a code are its arguments.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && m_status[i] != isc_arg_end;) {
        const ISC_STATUS kind = m_status[i];
        const ISC_STATUS value = m_status[i + 1];
        if (kind == isc_arg_gds) {
            codes << long(value);
            arguments.append(QStringList());
        } else if (!arguments.isEmpty()) {
            if (kind == isc_arg_string || kind == isc_arg_interpreted)
                arguments.last() << decoded(reinterpret_cast<const char *>(value), -1, codec);
            else if (kind == isc_arg_cstring && i + 2 < ISC_STATUS_LENGTH)
                arguments.last() << decoded(reinterpret_cast<const char *>(m_status[i + 2]), qsizetype(value),
                                            codec);
            else if (kind == isc_arg_number)
                arguments.last() << QString::number(long(value));
        }
        // A counted string takes three slots (kind, length, pointer), so the step is three; every
        // other cluster takes two.
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    error.setCodes(codes, arguments);
    throw error;
}

} // namespace db
