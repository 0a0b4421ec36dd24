#pragma once

#include "platform/report/reportdefinition.h"

#include <QString>
#include <QStringList>

#include <array>

/// What the two reports share: the four amount columns, the document shown by its person type, and the
/// summary lines of totals by person type.
namespace ReportBands {

/// Where one amount column stands (millimetres from the left margin).
struct Column
{
    double left;
    double width;
};
using AmountColumns = std::array<Column, 4>;

/// The group totals and the summary print with this picture.
inline const QString TotalMask = QStringLiteral("#,##0.00");

/// The document of the current row as the person type shows it (CPF or CNPJ punctuation).
report::TextFunction DocumentText(const QString &documentColumn, const QString &typeColumn);

/// Four right-aligned sums of `amounts` at the columns, reset after each printing, with the total mask.
void AddSums(report::Band &band, double top, const AmountColumns &columns, const QStringList &amounts,
             bool bold, report::RowPredicate condition = {},
             report::Element::Reset reset = report::Element::Reset::AfterPrint);

/// The summary: "Totais Física:", "Totais Jurídica:" and "Totais:" with the four amounts summed over the
/// rows of person type 1, of type 2, and over all rows; captions end at captionRight.
void AddPersonTypeTotals(report::Band &summary, double captionRight, const AmountColumns &columns,
                         const QStringList &amounts, const QString &typeColumn);

} // namespace ReportBands
