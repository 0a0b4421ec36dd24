#include "leilaofile.h"

#include "app/import/importerror.h"
#include "app/import/leilao.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The files are written by a Windows program; every byte is one character. Bytes 0x80..0x9F as Windows-1252
// reads them; its five undefined bytes keep their C1 code point, as the database layer reads and writes them.
constexpr char16_t High1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A table rather than a general converter: files of a hundred thousand notes are read twice per import.
void decodeWindows1252(const char *data, qsizetype length, QString &text)
{
    text.resize(length);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? High1252[b - 0x80] : char16_t(b);
    }
}

const QByteArray Utf8Mark("\xEF\xBB\xBF");

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. hasMultiByte tells whether any
// letter beyond ASCII was seen, which is what sets such a file apart from a Windows-1252 one.
bool isUtf8(const char *data, qsizetype size, bool &hasMultiByte)
{
    hasMultiByte = false;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (size - i <= more)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k) {
            if (!isContinuation(p[i + k]))
                return false;
        }
        hasMultiByte = true;
        i += more + 1;
    }
    return true;
}

// Hands every line of bytes, from start on, to visit (without its line break) and answers how many there
// were. A line ends at CR LF, a lone CR or a lone LF; a break at the very end starts no other line.
template <class Visit> qsizetype splitLines(const QByteArray &bytes, qsizetype start, Visit visit)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype count = 0;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        visit(data + start, i - start);
        ++count;
        i += (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < size) {
        visit(data + start, size - start);
        ++count;
    }
    return count;
}

bool isLengthError(const ImportError &e)
{
    return e.message().startsWith(QStringLiteral("Linha não contém 168 caracteres."));
}

QString unreadable(const QString &path)
{
    return QStringLiteral("Não foi possível ler o arquivo %1.").arg(path);
}

} // namespace

ImportError LeilaoFile::missingFile(const QString &path)
{
    return ImportError(QStringLiteral("Arquivo ") + path + QStringLiteral(" não existe."));
}

LeilaoFile LeilaoFile::load(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw missingFile(path);
    if (info.isDir())
        throw ImportError(unreadable(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(unreadable(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ImportError(unreadable(path));
    return fromBytes(bytes);
}

LeilaoFile LeilaoFile::fromBytes(const QByteArray &bytes)
{
    LeilaoFile file({});
    file.m_bytes = bytes;
    file.m_fromBytes = true;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw ImportError(QStringLiteral("O arquivo está em UTF-16, que a importação não lê. Grave-o em "
                                         "Windows-1252 (ANSI) ou em UTF-8."));
    const bool marked = bytes.startsWith(Utf8Mark);
    file.m_textStart = marked ? Utf8Mark.size() : 0;
    bool hasMultiByte = false;
    const bool utf8 =
        isUtf8(bytes.constData() + file.m_textStart, bytes.size() - file.m_textStart, hasMultiByte);
    if (marked && !utf8)
        throw ImportError(QStringLiteral("O arquivo começa com a marca de UTF-8, mas o seu texto não é UTF-8 "
                                         "válido. Grave-o de novo em UTF-8 ou em Windows-1252 (ANSI)."));
    // Read as Windows-1252, the letters of a UTF-8 file would be stored two characters each ("JOSÃ‰").
    if (marked || (utf8 && hasMultiByte))
        file.m_encoding = Encoding::Utf8;
    return file;
}

QStringList LeilaoFile::lines() const
{
    if (!m_fromBytes)
        return m_lines;
    QStringList lines;
    forEachLine([&lines](const QString &line, qsizetype) { lines.append(line); });
    return lines;
}

qsizetype LeilaoFile::lineCount() const
{
    if (!m_fromBytes)
        return m_lines.size();
    return splitLines(m_bytes, m_textStart, [](const char *, qsizetype) {});
}

void LeilaoFile::forEachLine(const std::function<void(const QString &, qsizetype)> &visit) const
{
    if (!m_fromBytes) {
        for (qsizetype n = 0; n < m_lines.size(); ++n)
            visit(m_lines.at(n), n + 1);
        return;
    }
    const bool utf8 = m_encoding == Encoding::Utf8;
    QString line;
    qsizetype lineNumber = 0;
    splitLines(m_bytes, m_textStart, [&](const char *data, qsizetype length) {
        if (utf8)
            line = QString::fromUtf8(data, length);
        else
            decodeWindows1252(data, length, line);
        visit(line, ++lineNumber);
    });
}

void LeilaoFile::forEachRecord(const std::function<void(const TLeilao &, qsizetype)> &visit) const
{
    forEachLine([&](const QString &line, qsizetype lineNumber) {
        TLeilao record;
        try {
            record = ParseLine(line, lineNumber);
        } catch (const ImportError &e) {
            // A UTF-8 file laid out by bytes puts every field after an accented letter off by one.
            if (m_encoding != Encoding::Utf8 || !isLengthError(e))
                throw;
            throw ImportError(
                e.message() +
                QStringLiteral("\rO arquivo foi lido como UTF-8, em que cada letra acentuada é um "
                               "só caractere (linha %1).")
                    .arg(lineNumber));
        }
        visit(record, lineNumber);
    });
}

LeilaoFileTotals LeilaoFile::totals(const std::function<void(const TLeilao &)> &onRecord) const
{
    LeilaoFileTotals result;
    forEachRecord([&](const TLeilao &record, qsizetype lineNumber) {
        result.lineCount = lineNumber;
        if (onRecord)
            onRecord(record);
        switch (record.recordType) {
        case TLeilao::RecordType::Note:
            ++result.noteCount;
            if (!result.noteSumOverflows &&
                __builtin_add_overflow(result.noteSum, record.noteTotal, &result.noteSum))
                result.noteSumOverflows = true;
            break;
        case TLeilao::RecordType::Totals:
            result.hasTotalsRecord = true;
            result.checkCount = record.checkCount;
            result.checkTotal = record.checkTotal;
            result.totalsRecordLine = lineNumber;
            break;
        case TLeilao::RecordType::Ignored:
            break;
        }
    });
    return result;
}

bool LeilaoFile::check() const
{
    checkTotals(totals());
    return true;
}

namespace {

QString totalsMismatch(const LeilaoFileTotals &t)
{
    QString message;
    if (t.noteSumOverflows || t.checkTotal != t.noteSum)
        message += QStringLiteral("Valor total do registro totalizador não bate.\r");
    if (t.checkCount != t.noteCount)
        message += QStringLiteral("Total de registros do totalizador não bate.\r");
    return message;
}

} // namespace

void LeilaoFile::compareTotals(const LeilaoFileTotals &t)
{
    if (const QString message = totalsMismatch(t); !message.isEmpty())
        throw ImportError(message);
}

void LeilaoFile::checkTotals(const LeilaoFileTotals &t)
{
    // The import pass takes the last line for the file's check record: a file called valid must not be one
    // the import then refuses, nor one that closes on something else (a blank line, an end-of-file mark, the
    // start of a second file).
    if (t.lineCount == 0)
        throw ImportError(QStringLiteral("O arquivo está vazio.\r"));
    if (!t.hasTotalsRecord)
        throw ImportError(QStringLiteral("O arquivo não tem registro totalizador (linha de tipo 2).\r"));
    QString message = totalsMismatch(t);
    if (t.totalsRecordLine != t.lineCount)
        message += QStringLiteral("O registro totalizador (linha %1) não é a última linha do arquivo.\r")
                       .arg(t.totalsRecordLine);
    if (!message.isEmpty())
        throw ImportError(message);
}

bool CheckLeilaoFile(const QString &path)
{
    return LeilaoFile::load(path).check();
}
