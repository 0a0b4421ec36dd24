/*
 * Builds the grid's spreadsheet export as bytes and writes it out. Each cell text is first turned
 * into single bytes, then each cell becomes one record placed between a fixed opening record and a
 * closing record. The whole buffer goes to disk through a save file, which replaces the target
 * only when the write succeeds.
 */
#include "zelgridexport.h"

#include "platform/db/textcodec.h"

#include <QSaveFile>

namespace ZelGridExport {

namespace {

void putWord(QByteArray &out, int value)
{
    // Keeps the low 16 bits and writes the low byte first; 300 (0x012C) goes out as 0x2C, then
    // 0x01.
    const quint16 word = quint16(value);
    out.append(char(word & 0xFF));
    out.append(char(word >> 8));
}

} // namespace

QByteArray singleByteText(const QString &text)
{
    const db::TextCodec codec(db::TextCodec::Kind::Win1252);
    QByteArray bytes;
    if (!codec.encode(text, bytes)) {
        // Character by character, so one that Windows-1252 lacks costs only itself.
        bytes.clear();
        QByteArray one;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is encoded as one unit, so a character outside the Basic
            // Multilingual Plane costs a single "?", not two.
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (codec.encode(QStringView(text).mid(i, len), one))
                bytes += one;
            else
                bytes += '?';
            i += len - 1;
        }
    }
    if (bytes.size() > MaxTextBytes)
        bytes.truncate(MaxTextBytes);
    return bytes;
}

QByteArray biffFile(const std::vector<Cell> &cells)
{
    QByteArray out;
    out.reserve(int(cells.size()) * 24 + 16);
    for (int word : {0x0809, 8, 0x0000, 0x0010, 0x0000, 0x0000})
        putWord(out, word);
    for (const Cell &cell : cells) {
        // Rows and columns go out as 16-bit words, so any other value is skipped rather than
        // wrapped.
        if (cell.row < 0 || cell.row >= MaxRows || cell.column < 0 || cell.column > 0xFFFF)
            continue;
        const QByteArray text = singleByteText(cell.text);
        // The length word counts the bytes that follow it: row, column, zero and text length take
        // 8, plus the text; a 3-byte text gives 11.
        for (int word : {0x0204, 8 + int(text.size()), cell.row, cell.column, 0, int(text.size())})
            putWord(out, word);
        out += text;
    }
    putWord(out, 0x000A);
    putWord(out, 0x0000);
    return out;
}

bool writeFile(const QString &path, const std::vector<Cell> &cells)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = biffFile(cells);
    // On a short write the save file is never committed, so the file already at path stays as it
    // was.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace ZelGridExport
