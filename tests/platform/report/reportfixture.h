/*
 * Builds the shared client report and the helpers the report tests use to feed rows and read back
 * printed texts. The report has a page header and footer, one group keyed on DOC with a gray
 * header, a column-title child, a footer sum and an empty spacing child, a detail line, and a
 * three-line summary whose sums are filtered by TIPO. Tests fill a MemoryRowSource with addNote in
 * the order of Columns, run layoutReport, then call textsOfKind. Within each returned list the
 * texts follow the order the elements were added to their band, so tests read sums and names by
 * position.
 */
#pragma once

#include "platform/report/reportdefinition.h"
#include "platform/report/reportlayout.h"
#include "platform/report/rowsource.h"

#include <QStringList>

#include <memory>

// A small client report in the shape of the office's commission control: a group per document with the
// client in a gray header, column titles, one line per note, group sums and a summary split by person type.

namespace reporttest {

// The order of values in every addNote row follows this list, and MemoryRowSource is built from
// it, so the two must change together.
inline const QStringList Columns{"TIPO", "DOC", "NOME", "MES", "LEILAO", "VALOR"};

// One cent is 100 Currency ticks, i.e. four decimal places: 5025 cents becomes 502500 ticks and
// prints as 50,25.
inline db::Currency money(qint64 cents)
{
    return db::Currency::fromTicks(cents * 100);
}

/// One note: person type, document, name, month, auction, amount in cents.
inline void addNote(report::MemoryRowSource &rows, int type, const QString &doc, const QString &name,
                    int month, int auction, qint64 cents)
{
    // The amount goes in as a Currency, not a number, so sums over these rows stay exact.
    rows.addRow({type, doc, name, month, auction, QVariant::fromValue(money(cents))});
}

inline report::ReportDefinition clientReport()
{
    using report::Element;
    report::ReportDefinition def;
    // This name also becomes the title text on every page, through the findElement call at the
    // end.
    def.name = QStringLiteral("CONTROLE TESTE");

    def.pageHeader.height = 14;
    // The name qlblTitulo is how findElement finds this label later; its text "Título" is replaced
    // by def.name before the definition is returned.
    def.pageHeader.add(Element::label({0, 0, 190, 6}, QStringLiteral("Título")))
        .setName(QStringLiteral("qlblTitulo"))
        .setBold()
        .setColor(report::colors::Navy)
        .setPointSize(12);
    def.pageHeader.add(Element::label({0, 6, 190, 5}, QStringLiteral("Empresa Leilões Ltda.")))
        .setBold()
        .setColor(report::colors::Silver);
    def.pageHeader.add(Element::line({0, 12, 190, 1})).setColor(report::colors::Silver);

    def.pageFooter.height = 8;
    def.pageFooter.add(Element::line({0, 0, 190, 1})).setColor(report::colors::Silver);
    def.pageFooter.add(Element::label({0, 2, 150, 5}, QStringLiteral("Rua das Flores, 10 - Centro")))
        .setColor(report::colors::Silver);
    // The page number takes the last 40 mm of the 190 mm width, to the right of the 150 mm label.
    def.pageFooter.add(Element::pageNumber({150, 2, 40, 5})).setAlignment(Qt::AlignRight);

    report::Group group;
    group.keyColumn = QStringLiteral("DOC");
    group.header.height = 6;
    group.header.background = report::colors::Gray;
    group.header
        .add(Element::computed({0, 0, 12, 6},
                               [](const report::RowSource &row) {
                                   // Type 1 gives " CPF:" with a leading space and type 2 gives
                                   // "CNPJ:"; any other type prints an empty text.
                                   const int type = row.value(QStringLiteral("TIPO")).toInt();
                                   return type == 1   ? QStringLiteral(" CPF:")
                                          : type == 2 ? QStringLiteral("CNPJ:")
                                                      : QString();
                               }))
        .setBold();
    // Tests read the group header texts by position: 0 is the type label, 1 this DOC and 2 the
    // NOME.
    group.header.add(Element::field({12, 0, 40, 6}, QStringLiteral("DOC"))).setBold();
    group.header.add(Element::field({55, 0, 135, 6}, QStringLiteral("NOME"))).setBold();
    group.headerChild.height = 5;
    group.headerChild.add(Element::label({0, 0, 30, 5}, QStringLiteral("Mês")))
        .setBold()
        .setColor(report::colors::Gray);
    group.headerChild.add(Element::label({140, 0, 50, 5}, QStringLiteral("Mercadoria")))
        .setBold()
        .setColor(report::colors::Gray)
        .setAlignment(Qt::AlignRight);
    group.footer.height = 6;
    group.footer.add(Element::label({0, 0, 40, 6}, QStringLiteral("Totais:")));
    group.footer.add(Element::sum({140, 0, 50, 6}, QStringLiteral("VALOR"))).setAlignment(Qt::AlignRight);
    // An empty 4 mm band after each group's footer, acting as spacing between groups; the layout
    // tests check it never opens a page.
    group.footerChild.height = 4;
    def.groups.push_back(std::move(group));

    def.detail.height = 5;
    def.detail.add(Element::field({0, 0, 30, 5}, QStringLiteral("MES")));
    def.detail.add(Element::field({30, 0, 30, 5}, QStringLiteral("LEILAO")));
    def.detail.add(Element::field({140, 0, 50, 5}, QStringLiteral("VALOR"))).setAlignment(Qt::AlignRight);

    // Three summary lines of 6 mm each fill these 18 mm.
    def.summary.height = 18;
    const struct
    {
        const char *label;
        QVariantList types;
    } lines[] = {{"Totais Física:", {1}}, {"Totais Jurídica:", {2}}, {"Totais:", {}}};
    double y = 0;
    for (const auto &line : lines) {
        def.summary.add(Element::label({0, y, 40, 6}, QString::fromUtf8(line.label))).setBold();
        Element &sum = def.summary.add(Element::sum({140, y, 50, 6}, QStringLiteral("VALOR")));
        sum.setAlignment(Qt::AlignRight).setBold();
        // A line with no types gets no condition, so "Totais:" sums every row, including types
        // other than 1 and 2.
        if (!line.types.isEmpty())
            sum.setCondition(report::columnIn(QStringLiteral("TIPO"), line.types));
        // Lines stand at y 0, 6 and 12, so their texts come out as label, sum, label, sum, label,
        // sum (indices 1, 3 and 5 are the sums).
        y += 6;
    }
    // The title is set afterwards, as a report form sets its title label before printing.
    def.findElement(QStringLiteral("qlblTitulo"))->setText(def.name);
    return def;
}

/// The texts of every band of a kind, in printing order.
inline QList<QStringList> textsOfKind(const report::ReportLayout &layout, report::BandKind kind)
{
    QList<QStringList> out;
    // One list of texts per placed band of that kind, across all pages in printing order.
    for (const auto &ref : layout.bandsOfKind(kind))
        out.append(layout.textsOf(ref));
    return out;
}

} // namespace reporttest
