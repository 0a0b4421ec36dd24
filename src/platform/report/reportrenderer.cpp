/*
 * Turns a laid-out report into paint. paintPage() converts each band background and each item from
 * millimetres to device units and draws it. paintPages(), renderPage() and writePdf() set up a
 * printer, an image or a PDF whose logical resolution gives that scale. The painter must already
 * be active on its device before paintPage() or paintPages() is called.
 */
#include "reportrenderer.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

void paintPage(QPainter &painter, const ReportLayout &layout, int page)
{
    if (page < 0 || page >= layout.pageCount())
        return;
    const LayoutPage &p = layout.pages[size_t(page)];
    // Device units per millimetre: at 96 dpi, 96 / 25.4 ≈ 3.78, so an item 10 mm from the left
    // starts about 38 pixels in.
    const double sx = double(painter.device()->logicalDpiX()) / 25.4;
    const double sy = double(painter.device()->logicalDpiY()) / 25.4;
    const auto toDevice = [sx, sy](const QRectF &r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };

    painter.save();
    const double bodyLeft = layout.margins.left();
    const double bodyWidth = layout.pageSize.width() - layout.margins.left() - layout.margins.right();
    // Backgrounds are painted first, across the body between the margins, so the items drawn
    // afterwards stay visible on them.
    for (const PlacedBand &band : p.bands) {
        if (band.background.isValid())
            painter.fillRect(toDevice(QRectF(bodyLeft, band.top, bodyWidth, band.height)), band.background);
    }
    // The font index last set on the painter, so a run of items with one font sets it only once.
    int currentFont = -1;
    for (const PlacedItem &item : p.items) {
        const QRectF r = toDevice(item.rect);
        if (item.kind == PlacedItem::Kind::Line) {
            QPen pen(item.color);
            // Line widths are millimetres scaled vertically and never less than one device unit,
            // so hairlines still show. The line runs horizontally through the middle of its
            // rectangle.
            pen.setWidthF(std::max(item.lineWidth * sy, 1.0));
            painter.setPen(pen);
            const double y = r.center().y();
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            continue;
        }
        if (item.text.isEmpty())
            continue;
        if (item.font != currentFont) {
            painter.setFont(layout.fonts.at(item.font));
            currentFont = item.font;
        }
        painter.setPen(item.color);
        // Wrapped texts come with their line breaks; everything else is one line.
        const int flags = int(item.alignment) | Qt::AlignVCenter |
                          (item.text.contains(QLatin1Char('\n')) ? 0 : int(Qt::TextSingleLine));
        if (item.clip) {
            painter.save();
            painter.setClipRect(r);
            painter.drawText(r, flags, item.text);
            painter.restore();
            currentFont = -1;
        } else {
            // Unclipped text may run past its rectangle, as the layout allows for overflowing
            // texts.
            painter.drawText(r, flags | Qt::TextDontClip, item.text);
        }
    }
    painter.restore();
}

void paintPages(QPainter &painter, QPagedPaintDevice &device, const ReportLayout &layout)
{
    int from = 0;
    int to = layout.pageCount() - 1;
    if (auto *printer = dynamic_cast<QPrinter *>(&device);
        printer && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(from, printer->fromPage() - 1);
        to = std::min(to, printer->toPage() > 0 ? printer->toPage() - 1 : to);
    }
    for (int page = from; page <= to; ++page) {
        // The device opened its first page when the painter began, so a new page starts only
        // between pages.
        if (page > from)
            device.newPage();
        paintPage(painter, layout, page);
    }
}

QImage renderPage(const ReportLayout &layout, int page, double dotsPerInch)
{
    const QSize size(qRound(layout.pageSize.width() * dotsPerInch / 25.4),
                     qRound(layout.pageSize.height() * dotsPerInch / 25.4));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // This makes the image's logical dpi equal dotsPerInch, which paintPage() reads for its
    // millimetre scale; 96 dpi is about 3780 dots per metre.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, layout, page);
    painter.end();
    return image;
}

static QPageSize pageSizeOf(const ReportLayout &layout)
{
    const QPageSize exact(layout.pageSize, QPageSize::Millimeter);
    const QPageSize::PageSizeId id =
        QPageSize::id(layout.pageSize, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return id == QPageSize::Custom ? exact : QPageSize(id);
}

bool writePdf(const ReportLayout &layout, const QString &fileName, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    if (layout.pageCount() == 0)
        return fail(QStringLiteral("O relatório não tem páginas para gravar."));
    QFile file(fileName);
    // The file is opened first, so a path that cannot be written fails before any painting.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    {
        // The writer lives only in this block, so it is done with the file before the file is
        // closed and its error checked.
        QPdfWriter writer(&file);
        writer.setTitle(layout.name);
        writer.setCreator(QStringLiteral("Quintaris"));
        // At 1200 dpi, paintPage() works at 1200 / 25.4 ≈ 47.2 units per millimetre. Zero margins
        // put the origin at the paper's corner.
        writer.setResolution(1200);
        writer.setPageSize(pageSizeOf(layout));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
        paintPages(painter, writer, layout);
        painter.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    return true;
}

} // namespace report
