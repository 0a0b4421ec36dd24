/*
 * Converts between QString and the bytes of a connection's character set. forCharset picks one of
 * four kinds from the set's name, decode turns bytes into text, and encode turns text into bytes,
 * answering false for a character the set cannot hold. UTF-8 and Latin-1 use Qt's converters,
 * while Windows-1252 is converted one byte at a time through a 32-entry table. encodeOrThrow wraps
 * encode and names the first character that fails.
 */
#include "textcodec.h"

#include "dberror.h"

#include <array>

namespace db {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kHigh1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t decode1252(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) {
        const char16_t c = kHigh1252[b - 0x80];
        return c ? c : char16_t(b); // undefined bytes pass through as their C1 code point
    }
    return char16_t(b);
}

int encode1252(char16_t c)
{
    // Below 0x80 and from 0xA0 to 0xFF, a byte and its code point have the same value in both
    // directions.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x80 && c < 0xA0) // C1 controls read from undefined bytes round-trip
        return kHigh1252[c - 0x80] == 0 ? int(c) : -1;
    // A character found at table index i becomes byte 0x80 + i; -1 means the set cannot hold it.
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

TextCodec TextCodec::forCharset(const QString &charset)
{
    // Names are compared trimmed and upper-cased, so " utf8" matches; any unlisted name, NONE
    // included, falls to Windows-1252.
    const QString cs = charset.trimmed().toUpper();
    if (cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE_FSS"))
        return TextCodec(Kind::Utf8);
    if (cs == QLatin1String("ISO8859_1") || cs == QLatin1String("LATIN1"))
        return TextCodec(Kind::Latin1);
    if (cs == QLatin1String("OCTETS") || cs == QLatin1String("BINARY"))
        return TextCodec(Kind::Raw);
    // NONE stores bytes as they come: the family's text is Windows-1252, so those are the bytes we send.
    return TextCodec(Kind::Win1252);
}

QString TextCodec::decode(const char *data, int length) const
{
    switch (m_kind) {
    case Kind::Utf8:
        return QString::fromUtf8(data, length);
    case Kind::Latin1:
    case Kind::Raw:
        // Raw bytes are read as Latin-1, so each byte becomes the code point of the same value and
        // encodes back unchanged.
        return QString::fromLatin1(data, length);
    case Kind::Win1252:
        break;
    }
    // One UTF-16 unit per byte, so the string is sized to length and filled in place.
    QString out(length, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (int i = 0; i < length; ++i)
        dst[i] = decode1252(static_cast<unsigned char>(data[i]));
    return out;
}

bool TextCodec::encode(QStringView text, QByteArray &out) const
{
    switch (m_kind) {
    case Kind::Utf8:
        out = text.toUtf8();
        return true;
    case Kind::Latin1:
    case Kind::Raw:
        // Characters above 0xFF are refused here so that toLatin1 never turns one into some other
        // byte.
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        out = text.toLatin1();
        return true;
    case Kind::Win1252:
        break;
    }
    // On false, out holds only the bytes written before the failing character.
    out.resize(text.size());
    char *dst = out.data();
    const char16_t *src = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[i] = char(c);
            continue;
        }
        const int b = encode1252(c);
        if (b < 0)
            return false;
        dst[i] = char(b);
    }
    return true;
}

QByteArray TextCodec::encodeOrThrow(QStringView text) const
{
    QByteArray out;
    if (encode(text, out))
        return out;
    // Character by character; one beyond the sixteen-bit range (an emoji) is a pair of code units.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is probed as one character of two units; a lone
        // surrogate is probed by itself.
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView character = text.mid(i, length);
        QByteArray probe;
        // toUcs4 joins a pair into one code point, printed in hex padded to four digits and
        // upper-cased: U+3A9 shows as 03A9.
        if (!encode(character, probe))
            throw ValueError(
                QStringLiteral("O texto contém o caractere \"%1\" (U+%2), que o banco de dados não "
                               "pode gravar.")
                    .arg(character.toString())
                    .arg(QString::number(character.toUcs4().value(0), 16)
                             .rightJustified(4, QLatin1Char('0'))
                             .toUpper()));
        // Skips the low surrogate of a pair that was just probed.
        i += length - 1;
    }
    // Reached only when every character encodes by itself while the whole text did not.
    throw ValueError(QStringLiteral("O texto contém caracteres que o banco de dados não pode gravar."));
}

} // namespace db
