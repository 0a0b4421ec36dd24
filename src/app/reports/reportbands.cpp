/*
 * Builds the report pieces both reports share: a text function that punctuates a row's document by
 * its person type, rows of four summed amount columns, and a closing summary of totals per person
 * type. AddPersonTypeTotals draws a rule and then three caption lines, each of which gets its four
 * sums through AddSums.
 */
#include "reportbands.h"

#include "app/data/dmcommon.h"
#include "platform/report/rowsource.h"

namespace ReportBands {

using report::Element;

report::TextFunction DocumentText(const QString &documentColumn, const QString &typeColumn)
{
    return [documentColumn, typeColumn](const report::RowSource &row) {
        // A null person type reaches TdmCommon::DocumentText as 0.
        const QVariant tipo = row.value(typeColumn);
        return TdmCommon::DocumentText(row.value(documentColumn).toString(), tipo.isNull() ? 0 : tipo.toInt(),
                                       true);
    };
}

void AddSums(report::Band &band, double top, const AmountColumns &columns, const QStringList &amounts,
             bool bold, report::RowPredicate condition, Element::Reset reset)
{
    // amounts is read at the same index as columns, so it needs at least four names.
    for (size_t i = 0; i < columns.size(); ++i) {
        Element &sum = band.add(
            Element::sum(QRectF(columns[i].left, top, columns[i].width, 4.5), amounts.at(qsizetype(i))));
        // Totals of many large amounts get smaller rather than run into the next column.
        sum.setAlignment(Qt::AlignRight)
            .setMask(TotalMask)
            .setBold(bold)
            .setReset(reset)
            .setOverflow(Element::Overflow::Shrink);
        // Without a condition the element keeps its default, as on the "Totais:" line.
        if (condition)
            sum.setCondition(condition);
    }
}

void AddPersonTypeTotals(report::Band &summary, double captionRight, const AmountColumns &columns,
                         const QStringList &amounts, const QString &typeColumn)
{
    // The rule runs from the left margin to the right edge of the last column.
    const double width = columns.back().left + columns.back().width;
    summary.add(Element::line(QRectF(0, 0, width, 1)));
    struct Line
    {
        QString caption;
        report::RowPredicate condition;
    };
    const std::array<Line, 3> lines{{
        {QStringLiteral("Totais Física:"), report::columnIn(typeColumn, {1})},
        {QStringLiteral("Totais Jurídica:"), report::columnIn(typeColumn, {2})},
        {QStringLiteral("Totais:"), {}},
    }};
    // Lines are 4.5 mm high on a 5 mm pitch: tops 1.5, 6.5 and 11.5, so top ends at 16.5 and the
    // band is 17.5 mm high.
    double top = 1.5;
    for (const Line &line : lines) {
        summary.add(Element::label(QRectF(0, top, captionRight, 4.5), line.caption))
            .setAlignment(Qt::AlignRight)
            .setBold();
        // Reset::Never lets these sums grow over the whole report, unlike the group sums reset
        // after each printing.
        AddSums(summary, top, columns, amounts, true, line.condition, Element::Reset::Never);
        top += 5;
    }
    summary.height = top + 1;
}

} // namespace ReportBands
