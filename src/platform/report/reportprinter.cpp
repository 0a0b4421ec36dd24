/*
 * Prints a laid-out report on a QPrinter. preparePrinter() sets the paper from the layout,
 * applyDuplex() chooses one or both sides, and paintPages() draws the pages. printWithDialog()
 * prepares the printer before showing the dialog. Once the dialog is accepted, printReport()
 * prepares it again and then paints.
 */
#include "reportprinter.h"

#include "reportrenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

bool applyDuplex(QPrinter &printer, bool wanted)
{
    bool capable = false;
    // Both sides are considered only for a real printer in native format. PDF output and a printer
    // whose info is null always print on one side.
    if (wanted && printer.outputFormat() == QPrinter::NativeFormat) {
        const QPrinterInfo info(printer);
        const QList<QPrinter::DuplexMode> modes = info.supportedDuplexModes();
        capable = !info.isNull() &&
                  (modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexAuto));
    }
    printer.setDuplex(capable ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    return capable;
}

namespace {

void preparePrinter(const ReportLayout &layout, QPrinter &printer)
{
    // A size within fuzzy range of a standard one takes that standard id; any other size keeps its
    // exact millimetres.
    const QPageSize::PageSizeId id =
        QPageSize::id(layout.pageSize, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    printer.setPageSize(id == QPageSize::Custom ? QPageSize(layout.pageSize, QPageSize::Millimeter)
                                                : QPageSize(id));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full page puts the painter's origin at the paper's corner, where the layout measures its
    // positions from.
    printer.setFullPage(true);
    printer.setDocName(layout.name);
    printer.setCreator(QStringLiteral("Quintaris"));
}

} // namespace

bool printReport(const ReportLayout &layout, QPrinter &printer, bool duplex)
{
    if (layout.pageCount() == 0)
        return false;
    preparePrinter(layout, printer);
    applyDuplex(printer, duplex);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPages(painter, printer, layout);
    return painter.end();
}

QString printFailureMessage()
{
    return QStringLiteral("Não foi possível iniciar a impressora: nada foi impresso.");
}

PrintOutcome printWithDialog(const ReportLayout &layout, QWidget *parent, bool duplex)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(layout, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The page range offered runs from 1 to the page count, and to at least 1 for an empty layout.
    // paintPages() later reads the chosen range back from the printer.
    dialog.setMinMax(1, std::max(1, layout.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    return printReport(layout, printer, duplex) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace report
