/*
 * Keeps an INI file as its raw text lines plus the line end, final-line-end flag and encoding
 * found by load, so text() and encoded() rebuild the file as it was except for the lines
 * writeString touched. Every query reparses lines with parseLine on each call; keyLine is the
 * lookup shared by readString and writeString. save encodes first and only then replaces the file
 * through QSaveFile, so a text the encoding cannot hold fails before anything is written.
 */
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// What Windows' Notepad writes when told to save as "Unicode".
const QByteArray kUtf16LeBom = QByteArrayLiteral("\xFF\xFE");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A CRLF pair becomes one blank, not two: "a\r\nb" gives "a b".
QString oneLine(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

/// One line as the reader sees it.
struct Parsed
{
    enum Kind { Other, Header, Key } kind = Other;
    QString name; // section name or key
    QString value;
    // Index in the raw, untrimmed line, which writeString keeps up to and including.
    qsizetype equals = -1; // position of "=" in the raw line
};

Parsed parseLine(const QString &raw)
{
    Parsed p;
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return p;
    if (line.startsWith(QLatin1Char('['))) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        p.kind = Parsed::Header;
        // The name is what lies between '[' and the first ']', or the rest of the line when no ']'
        // follows.
        p.name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return p;
    }
    // Searched in the raw line so equals matches the stored text; a line without '=' or with
    // nothing before it is neither header nor key.
    const qsizetype eq = raw.indexOf(QLatin1Char('='));
    if (eq < 0 || raw.left(eq).trimmed().isEmpty())
        return p;
    p.kind = Parsed::Key;
    p.equals = eq;
    p.name = raw.left(eq).trimmed();
    QString value = raw.mid(eq + 1).trimmed();
    // Only one surrounding pair of quotes goes: name = "a b" reads as a b, while a lone quote
    // stays.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    p.value = value;
    return p;
}

QString windows1252(const QByteArray &bytes)
{
    return QStringDecoder("windows-1252")(bytes);
}

} // namespace

bool IniFile::load(const QString &path)
{
    // State is reset first, so a failed open leaves an empty UTF-8 file with "\n" line ends.
    m_lines.clear();
    m_lineEnd = QStringLiteral("\n");
    m_finalLineEnd = true;
    m_encoding = Encoding::Utf8;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        m_encoding = Encoding::Utf8WithBom;
        bytes.remove(0, kUtf8Bom.size());
    }
    QString text;
    // The UTF-16 mark is looked for only when no UTF-8 mark was found.
    if (m_encoding == Encoding::Utf8 && bytes.startsWith(kUtf16LeBom)) {
        m_encoding = Encoding::Utf16LeWithBom;
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(kUtf16LeBom.size()));
    } else {
        // The whole buffer is decoded at once; any invalid sequence sets hasError, and the bytes
        // are then read again as Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError()) {
            m_encoding = Encoding::Windows1252;
            text = windows1252(bytes);
        }
    }
    QChar lineBreak = QLatin1Char('\n');
    // Any CRLF makes "\r\n" the line end for the whole file; lines still split on '\n' and lose a
    // trailing '\r' below, so a file mixing "\r\n" and "\n" is written back with "\r\n"
    // throughout.
    if (text.contains(QStringLiteral("\r\n"))) {
        m_lineEnd = QStringLiteral("\r\n");
    } else if (text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        // Lines ended by carriage returns alone (an old Macintosh editor).
        m_lineEnd = QStringLiteral("\r");
        lineBreak = QLatin1Char('\r');
    }
    if (text.isEmpty())
        return true;
    m_lines = text.split(lineBreak);
    // For "a\r\nb\r\n" the split gives "a\r", "b\r" and an empty last part, which records the
    // final line end and is dropped; the chop below leaves "a" and "b".
    m_finalLineEnd = m_lines.last().isEmpty();
    if (m_finalLineEnd)
        m_lines.removeLast();
    for (QString &line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return true;
}

QString IniFile::text() const
{
    QString out = m_lines.join(m_lineEnd);
    if (m_finalLineEnd && !m_lines.isEmpty())
        out += m_lineEnd;
    return out;
}

bool IniFile::encoded(QByteArray &bytes) const
{
    const QString content = text();
    switch (m_encoding) {
    case Encoding::Utf8:
        bytes = content.toUtf8();
        return true;
    case Encoding::Utf8WithBom:
        bytes = kUtf8Bom + content.toUtf8();
        return true;
    case Encoding::Utf16LeWithBom:
        bytes = kUtf16LeBom + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(content));
        return true;
    case Encoding::Windows1252:
        bytes = QStringEncoder("windows-1252")(content);
        // A character the code page lacks would be written as a substitute and read back as another.
        return windows1252(bytes) == content;
    }
    return false;
}

bool IniFile::save(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    QByteArray bytes;
    if (!encoded(bytes))
        return fail(
            QStringLiteral("o arquivo está em Windows-1252, que não tem todos os caracteres do texto."));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("a pasta %1 não pode ser criada.").arg(QDir::toNativeSeparators(folder)));
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write or cancelWriting leaves the old file.
    QSaveFile file(path);
    // A file that may be written inside a folder that may not (an installed program) is still written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

int IniFile::keyLine(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parseLine(m_lines.at(i));
        // inSection follows every header, so a section split into several blocks is searched in
        // each, and keys above the first header never match.
        if (p.kind == Parsed::Header)
            inSection = sameName(p.name, section);
        else if (p.kind == Parsed::Key && inSection && sameName(p.name, key))
            // The first occurrence wins, as it does for the system's own INI reader.
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const int at = keyLine(section, key);
    return at < 0 ? fallback : parseLine(m_lines.at(at)).value;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString text = oneLine(value);
    const int at = keyLine(section, key);
    if (at >= 0) {
        // The key keeps its spelling and its indentation.
        const QString &line = m_lines.at(at);
        // "  Name = old" becomes "  Name =new": the key's spacing is kept, but quotes around the
        // old value are not.
        m_lines[at] = line.left(parseLine(line).equals + 1) + text;
        return;
    }
    const QString newLine = key + QLatin1Char('=') + text;
    int header = -1;
    // A new key goes to the section's first block even when later blocks of that name exist.
    for (int i = 0; i < m_lines.size() && header < 0; ++i) {
        const Parsed p = parseLine(m_lines.at(i));
        if (p.kind == Parsed::Header && sameName(p.name, section))
            header = i;
    }
    if (header >= 0) {
        // After the last line of the section's first block that is not blank: trailing blank lines keep
        // separating it from the next section.
        int end = header + 1;
        while (end < m_lines.size() && parseLine(m_lines.at(end)).kind != Parsed::Header)
            ++end;
        int last = end - 1;
        // With [A], x=1, a blank and [B], end stops at [B] (3), last backs up from the blank to
        // x=1 (1), and the key goes in at 2, before the blank.
        while (last > header && m_lines.at(last).trimmed().isEmpty())
            --last;
        m_lines.insert(last + 1, newLine);
        return;
    }
    // A blank line separates the new section from a last line that has text; the final line end is
    // forced so the new key ends its line.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    m_lines.append(newLine);
    m_finalLineEnd = true;
}

bool IniFile::hasSection(const QString &section) const
{
    return sections().contains(section, Qt::CaseInsensitive);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const QString &line : m_lines) {
        const Parsed p = parseLine(line);
        if (p.kind == Parsed::Header && !names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    bool inSection = false;
    for (const QString &line : m_lines) {
        const Parsed p = parseLine(line);
        if (p.kind == Parsed::Header)
            inSection = sameName(p.name, section);
        else if (p.kind == Parsed::Key && inSection && !names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    }
    return names;
}
