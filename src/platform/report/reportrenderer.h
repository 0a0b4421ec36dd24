#pragma once

#include "reportlayout.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

// Painting a laid-out report: on any painter (printer, PDF, image), page by page. Text is drawn as text, so a
// PDF keeps it selectable and searchable.

namespace report {

/// Paints one page on a painter whose device is the page (origin at the page's top-left corner, the device's
/// resolution telling millimetres from pixels).
void paintPage(QPainter &painter, const ReportLayout &layout, int page);

/// Paints every page on a paged device that the painter is already active on (a QPrinter, a QPdfWriter),
/// starting a new device page between them; pages of a printer's page range only, when one is set.
void paintPages(QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout);

/// One page as an image at the given resolution, on white.
QImage renderPage(const ReportLayout &layout, int page, double dotsPerInch);

/// Writes the report as a PDF file (A4 pages, embedded fonts, real text). On failure answers false and
/// puts a Portuguese message into *errorMessage.
bool writePdf(const ReportLayout &layout, const QString &fileName, QString *errorMessage = nullptr);

} // namespace report
