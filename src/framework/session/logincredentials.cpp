/*
 * Turns login text into stored forms through the Windows-1252 code page. PasswordDigest hashes a
 * password's code-page bytes, and PasswordCharactersRefused finds the characters those bytes
 * cannot carry. ScrambleUserName and UnscrambleUserName shift single bytes up and down by one,
 * leaving the bytes IsScrambleExempt accepts as they are.
 */
#include "logincredentials.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray toWindows1252(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    return encoder(text);
}

QString fromWindows1252(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}

} // namespace

QString PasswordDigest(const QString &password)
{
    // MD5 of the code-page bytes, written as 32 uppercase hexadecimal characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(toWindows1252(password), QCryptographicHash::Md5).toHex().toUpper());
}

QString PasswordCharactersRefused(const QString &password)
{
    QString refused;
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane is tested
    // as one and listed once however often it appears.
    for (const char32_t code : password.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        // Held only when it comes back as itself: no substitute byte, no look-alike.
        if (fromWindows1252(toWindows1252(character)) != character && !refused.contains(character))
            refused += character;
    }
    return refused;
}

QString PasswordCharactersMessage(const QString &refused)
{
    return QStringLiteral("A senha contém caracteres que não podem ser usados: %1\n"
                          "Use letras (com ou sem acento), números e os símbolos do teclado.")
        .arg(refused);
}

bool IsScrambleExempt(unsigned char c)
{
    return (c >= 192 && c <= 196) || (c >= 199 && c <= 207) || (c >= 209 && c <= 214) ||
           (c >= 217 && c <= 220) || (c >= 224 && c <= 228) || (c >= 231 && c <= 239) ||
           (c >= 241 && c <= 246) || (c >= 249 && c <= 252);
}

QString ScrambleUserName(const QString &name)
{
    QByteArray bytes = toWindows1252(name);
    for (char &ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const auto next = static_cast<unsigned char>(c + 1);
        // A byte moves up only when neither it nor its successor is exempt: 100 becomes 101, while
        // 191 stays because 192 is exempt.
        if (!IsScrambleExempt(c) && !IsScrambleExempt(next))
            ch = static_cast<char>(next);
    }
    return fromWindows1252(bytes);
}

QString UnscrambleUserName(const QString &scrambled)
{
    QByteArray bytes = toWindows1252(scrambled);
    for (char &ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Every byte that is not exempt moves down by one, with no look at its neighbour.
        if (!IsScrambleExempt(c))
            ch = static_cast<char>(static_cast<unsigned char>(c - 1));
    }
    return fromWindows1252(bytes);
}
