#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

/// The spreadsheet file of the grid's export: a stream of BIFF records (start of file, one text cell per
/// value, end of file), all 16-bit values little-endian, texts in Windows-1252.
namespace ZelGridExport {

/// The record format keeps rows in 16 bits and Excel reads at most 255 characters of a text cell.
constexpr int MaxRows = 65536;
constexpr int MaxTextBytes = 255;

struct Cell
{
    int row;
    int column;
    QString text;
};

/// Text as single bytes: Windows-1252, a character it cannot hold written as "?", cut to MaxTextBytes.
QByteArray singleByteText(const QString &text);

/// The whole file: start of file, the cells in order, end of file. Cells outside the format's rows and
/// columns are left out.
QByteArray biffFile(const std::vector<Cell> &cells);

/// Writes biffFile(cells) to path, replacing it; false when it could not be written completely.
bool writeFile(const QString &path, const std::vector<Cell> &cells);

} // namespace ZelGridExport
