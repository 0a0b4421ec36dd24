/*
 * Implements the relatorio command, which writes the yearly commission control or one month's
 * auction list to a PDF. runRelatorio picks the report by its first word. Each report parses its
 * words with parseArgs, finds missing ones with argumentProblem and validates the year or month.
 * runReport then checks the PDF path, opens the database as administrator and exports the form
 * built by the report's factory. During the export the form's message hook collects messages into
 * a list, and every exit of runReport past the path check restores the previous hook.
 */
#include "admincommands.h"

#include "app/reports/frmrptcontrole.h"
#include "app/reports/frmrptleilao.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>

namespace {

// Kept as constants because the per-report errors, the unknown-report message and the registered
// help all print these lines.
const QString ControleUsage =
    QStringLiteral("relatorio controle <banco> --ano <AAAA> [--sem-pf] [--sem-pj] --pdf <arquivo>");
const QString LeilaoUsage = QStringLiteral("relatorio leilao <banco> --mes <MM/AAAA> --pdf <arquivo>");

/// The command line of one report: positional words and "--name value" options, flags apart.
struct ReportArgs
{
    // Words not starting with "--", in order; the first one is the database.
    QStringList words;
    // One value per option; a repeated option is refused by parseArgs rather than overwritten
    // here.
    QMap<QString, QString> options;
    QStringList flags;
    // Non-empty when parsing stopped early; the other fields then hold only what was read before
    // the problem.
    QString error;
};

ReportArgs parseArgs(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    ReportArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A valued option takes the next word whatever it looks like: "--pdf --ano" stores "--ano"
        // as the PDF name.
        if (valued.contains(a)) {
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("Falta o valor de %1.").arg(a);
                return parsed;
            }
            if (parsed.options.contains(a)) {
                parsed.error = QStringLiteral("A opção %1 foi dada mais de uma vez.").arg(a);
                return parsed;
            }
            // The pre-increment skips the value, so it is not read again as a word.
            parsed.options.insert(a, args.at(++i));
        } else if (flags.contains(a)) {
            parsed.flags << a;
        } else if (a.startsWith(QLatin1String("--"))) {
            parsed.error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return parsed;
        } else {
            parsed.words << a;
        }
    }
    return parsed;
}

/// What is missing or left over on a report's command line, in words; empty when nothing is.
QString argumentProblem(const ReportArgs &parsed, const QString &option, const QString &optionWhat)
{
    // Checked in this order and only the first problem is reported: database, extra word, the
    // report's own option, then --pdf.
    if (parsed.words.isEmpty())
        return QStringLiteral("Falta o banco de dados.");
    if (parsed.words.size() > 1)
        return QStringLiteral("Argumento a mais: \"%1\".").arg(parsed.words.at(1));
    if (!parsed.options.contains(option))
        return QStringLiteral("Falta %1 (%2).").arg(optionWhat, option);
    if (!parsed.options.contains(QStringLiteral("--pdf")))
        return QStringLiteral("Falta o arquivo PDF (--pdf).");
    return {};
}

/// A year of four digits the report's year box accepts (1900 to 3000).
std::optional<int> parseYear(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}$"));
    // Exactly four digits are required, so "08" or "+2008" fail before the range check, while
    // "0999" passes the pattern and fails the range.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const int year = text.toInt();
    if (year < 1900 || year > 3000)
        return std::nullopt;
    return year;
}

/// "MM/AAAA" (or "M/AAAA") as the first day of that month.
std::optional<QDate> parseMonth(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int year = m.captured(2).toInt();
    // "2/2008" and "02/2008" give the same month; "13/2008" and "0/2008" fail the range check.
    if (month < 1 || month > 12 || year < 1900 || year > 3000)
        return std::nullopt;
    // Day 1 exists in every month, so the date returned is valid.
    return QDate(year, month, 1);
}

/// Whether a file can be written at path, without leaving one behind when there was none.
QString unwritableReason(const QString &path)
{
    const QFileInfo info(path);
    // Only file information is consulted; nothing is opened or created, so the check itself leaves
    // no empty file behind.
    if (info.exists() && info.isDir())
        return QStringLiteral("%1 é uma pasta.").arg(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists() || !folder.isDir())
        return QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(info.absolutePath()));
    // An existing file needs its own write permission; a new file needs write permission on its
    // folder.
    if (info.exists() ? !info.isWritable() : !folder.isWritable())
        return QStringLiteral("Sem permissão para gravar %1.").arg(path);
    return {};
}

int runReport(const QString &banco, const QString &pdf, QTextStream &out, QTextStream &err,
              const std::function<std::unique_ptr<TClsReportForm>(db::Database *)> &make)
{
    // Checked before the database is opened, so an unusable path fails at once with status 1.
    if (const QString reason = unwritableReason(pdf); !reason.isEmpty()) {
        err << QStringLiteral("Não é possível gravar o arquivo PDF: ") << reason << Qt::endl;
        return 1;
    }
    QStringList messages;
    // The hook sends the form's messages into the list; the previous hook is kept so each later
    // exit can put it back.
    const TClsReportForm::MessageHook previous =
        TClsReportForm::setMessageHook([&messages](const QString &message) { messages << message; });
    int pages = 0;
    try {
        db::Database database;
        database.setDatabaseName(banco);
        database.setParams(AdminLoginParams());
        // An inner try separates a failure to open the database from a failure while reading the
        // report's data, so each gets its own message.
        try {
            database.open();
        } catch (const db::DatabaseError &e) {
            TClsReportForm::setMessageHook(previous);
            err << QStringLiteral("Não foi possível abrir o banco %1:").arg(banco) << Qt::endl
                << e.message() << Qt::endl;
            return 1;
        }
        // form is declared after database, so it is destroyed first at the end of this block while
        // the pointer it holds still refers to a live database.
        std::unique_ptr<TClsReportForm> form = make(&database);
        pages = form->ExportPdf(pdf);
    } catch (const db::DatabaseError &e) {
        TClsReportForm::setMessageHook(previous);
        err << QStringLiteral("Não foi possível ler os dados do relatório no banco %1:").arg(banco)
            << Qt::endl
            << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        TClsReportForm::setMessageHook(previous);
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    TClsReportForm::setMessageHook(previous);
    // Zero or fewer pages means the export failed; only in that case are the collected messages
    // printed, ahead of the failure line.
    if (pages <= 0) {
        for (const QString &m : messages)
            err << m << Qt::endl;
        err << QStringLiteral("Não foi possível gravar o arquivo PDF %1.").arg(pdf) << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Relatório gravado em %1 (%2 página(s)).").arg(pdf).arg(pages) << Qt::endl;
    return 0;
}

int reportControle(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const ReportArgs parsed = parseArgs(args, {QStringLiteral("--ano"), QStringLiteral("--pdf")},
                                        {QStringLiteral("--sem-pf"), QStringLiteral("--sem-pj")});
    if (!parsed.error.isEmpty()) {
        err << parsed.error << Qt::endl
            << QStringLiteral("uso: quintaris-admin ") << ControleUsage << Qt::endl;
        return 2;
    }
    if (const QString problem = argumentProblem(parsed, QStringLiteral("--ano"), QStringLiteral("o ano"));
        !problem.isEmpty()) {
        err << problem << Qt::endl << QStringLiteral("uso: quintaris-admin ") << ControleUsage << Qt::endl;
        return 2;
    }
    const QString anoText = parsed.options.value(QStringLiteral("--ano"));
    const std::optional<int> ano = parseYear(anoText);
    if (!ano) {
        err << QStringLiteral("Ano inválido: \"%1\". Informe o ano com quatro algarismos, de 1900 a 3000.")
                   .arg(anoText)
            << Qt::endl;
        return 2;
    }
    // Both person types are included by default; each flag leaves one out, and giving both leaves
    // both out.
    const bool pf = !parsed.flags.contains(QStringLiteral("--sem-pf"));
    const bool pj = !parsed.flags.contains(QStringLiteral("--sem-pj"));
    // The factory captures ano, pf and pj by reference, which holds because runReport calls it
    // before this function returns.
    return runReport(parsed.words.first(), parsed.options.value(QStringLiteral("--pdf")), out, err,
                     [&](db::Database *database) {
                         // No parent: the form's lifetime is held by the unique_ptr that runReport
                         // keeps.
                         auto form = std::make_unique<TfrmRptControle>(nullptr, database);
                         form->setAno(*ano);
                         form->setPessoaFisica(pf);
                         form->setPessoaJuridica(pj);
                         return std::unique_ptr<TClsReportForm>(std::move(form));
                     });
}

int reportLeilao(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const ReportArgs parsed = parseArgs(args, {QStringLiteral("--mes"), QStringLiteral("--pdf")}, {});
    if (!parsed.error.isEmpty()) {
        err << parsed.error << Qt::endl << QStringLiteral("uso: quintaris-admin ") << LeilaoUsage << Qt::endl;
        return 2;
    }
    if (const QString problem = argumentProblem(parsed, QStringLiteral("--mes"), QStringLiteral("o mês"));
        !problem.isEmpty()) {
        err << problem << Qt::endl << QStringLiteral("uso: quintaris-admin ") << LeilaoUsage << Qt::endl;
        return 2;
    }
    const QString mesText = parsed.options.value(QStringLiteral("--mes"));
    const std::optional<QDate> mes = parseMonth(mesText);
    if (!mes) {
        err << QStringLiteral("Mês inválido: \"%1\". Informe o mês como MM/AAAA (por exemplo 02/2008).")
                   .arg(mesText)
            << Qt::endl;
        return 2;
    }
    return runReport(parsed.words.first(), parsed.options.value(QStringLiteral("--pdf")), out, err,
                     [&](db::Database *database) {
                         auto form = std::make_unique<TfrmRptLeilao>(nullptr, database);
                         form->setDataRef(*mes);
                         return std::unique_ptr<TClsReportForm>(std::move(form));
                     });
}

int runRelatorio(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // value(0) answers an empty string for an empty list, so no words at all and an empty first
    // word both get this message.
    const QString which = args.value(0);
    if (which.isEmpty()) {
        err << QStringLiteral("Informe o relatório: \"controle\" ou \"leilao\".") << Qt::endl
            << QStringLiteral("uso: quintaris-admin ") << ControleUsage << Qt::endl
            << QStringLiteral("     quintaris-admin ") << LeilaoUsage << Qt::endl;
        return 2;
    }
    if (which == QLatin1String("controle"))
        return reportControle(args.mid(1), out, err);
    // The accented spelling leilão is accepted as well.
    if (which == QLatin1String("leilao") || which == QStringLiteral("leilão"))
        return reportLeilao(args.mid(1), out, err);
    err << QStringLiteral("Relatório desconhecido: \"%1\". Use \"controle\" ou \"leilao\".").arg(which)
        << Qt::endl
        << QStringLiteral("uso: quintaris-admin ") << ControleUsage << Qt::endl
        << QStringLiteral("     quintaris-admin ") << LeilaoUsage << Qt::endl;
    return 2;
}

} // namespace

void RegisterReportCommands(AdminCommands &commands)
{
    // The help prints both full usage lines before the description, because the registered usage
    // line abbreviates the options.
    commands.add(
        {QStringLiteral("relatorio"), QStringLiteral("relatorio controle|leilao <banco> ... --pdf <arquivo>"),
         QStringLiteral("grava em PDF o controle de comissões de um ano ou a relação de leilões de um mês"),
         QStringLiteral("  quintaris-admin ") + ControleUsage + QStringLiteral("\n  quintaris-admin ") +
             LeilaoUsage +
             QStringLiteral(
                 "\nGrava o relatório em PDF com o mesmo leiaute da impressão do programa; o cabeçalho traz "
                 "os\ndados da empresa gravados no banco. \"--sem-pf\" e \"--sem-pj\" deixam de fora as "
                 "pessoas\nfísicas ou jurídicas.\nStatus: 0 gravado; 1 banco inacessível ou arquivo que não "
                 "pode ser gravado;\n2 uso incorreto (ano ou mês inválido)."),
         runRelatorio});
}
