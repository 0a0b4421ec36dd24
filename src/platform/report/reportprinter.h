#pragma once

#include "reportlayout.h"

#include <QString>

class QPrinter;
class QWidget;

// Printing a laid-out report on paper.

namespace report {

/// Both sides (long edge) when wanted and the printer reports it can; one side otherwise. Answers whether
/// the printer was set to print on both sides.
bool applyDuplex(QPrinter &printer, bool wanted);

/// Prints on the printer as it is set (after applyDuplex()). False when the printer cannot be started.
bool printReport(const ReportLayout &layout, QPrinter &printer, bool duplex);

enum class PrintOutcome { Printed, Cancelled, Failed };

/// Shows the print dialog ("Imprimir") and prints unless the user cancels it.
PrintOutcome printWithDialog(const ReportLayout &layout, QWidget *parent, bool duplex);

/// What the user is told when the printer could not be started (nothing was printed).
QString printFailureMessage();

} // namespace report
