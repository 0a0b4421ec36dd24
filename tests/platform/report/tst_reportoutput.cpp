/*
 * Tests that a laid-out report turns into correct output: a PDF whose page count, page size, title
 * and text are read back with the poppler command-line tools, a page image checked pixel by pixel,
 * a page range sent through a QPrinter, and the duplex choice. The output tests build the same
 * three-page report from threePageReport, which feeds notes into the fixture's row source and lays
 * them out. initTestCase runs first and checks that pdftotext can be found, since the text checks
 * depend on it. The files the tests write go into m_dir.
 */
#include "reportfixture.h"

#include "platform/report/reportprinter.h"
#include "platform/report/reportrenderer.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// Runs a poppler tool and answers its standard output.
QString poppler(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A run over 60 seconds, a crash or a nonzero exit is treated as failure: stderr is logged and
    // an empty string comes back, so the caller's contains() checks fail and print what they got.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program),
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The -layout option keeps columns spaced as on the page, which the regex checks such as
// "CNPJ:\s+" rely on. page is 1-based, and 0 extracts the whole document.
QString pdfText(const QString &file, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    // Setting both -f and -l to the same number limits extraction to that single page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // A "-" as the output name sends the text to standard output, where poppler() reads it.
    args << file << QStringLiteral("-");
    return poppler(QStringLiteral("pdftotext"), args);
}

QString pdfInfo(const QString &file)
{
    return poppler(QStringLiteral("pdfinfo"), {file});
}

// Three pages: a company over a billion, then many small clients.
ReportLayout threePageReport()
{
    // Amounts are in cents: the 99999999999 below must print as 999.999.999,99.
    MemoryRowSource rows(Columns);
    addNote(rows, 2, "12345678000199", "Comércio São João Ltda", 1, 1, 99999999999);
    // Characters that PDF strings and markup treat specially come out as typed.
    addNote(rows, 1, "00000000191", "Irmãos (Matriz) \\ <b>&amp; 100%", 2, 1, 1);
    // Ninety notes, ten per client, since i / 10 gives clients 10000 to 10008. Their amounts run
    // from 1000 to 1089 cents and sum to 94005, which is 940,05; with the one-cent note above,
    // that is the 940,06 Física total the summary test expects.
    for (int i = 0; i < 90; ++i)
        addNote(rows, 1, QString::number(10000 + i / 10), QStringLiteral("Cliente Ação %1").arg(i / 10),
                1 + i % 12, i, 1000 + i);
    return layoutReport(clientReport(), rows);
}

} // namespace

// Qt Test runs each private slot as a test case in declaration order, and a slot ending in _data
// supplies rows to the slot of the same name.
class TstReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfHoldsSearchableText();
    void pdfRefusesAnUnwritableFile_data();
    void pdfRefusesAnUnwritableFile();
    void pageImageShowsBandsAndText();
    void printerPrintsTheChosenPages();
    void duplexOnlyWhenThePrinterCan();

private:
    // Created with the test object and deleted with it, taking the written PDFs along.
    QTemporaryDir m_dir;
};

void TstReportOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stops the run at once, with an install hint, instead of letting every text check fail on
    // empty output.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing: install poppler-utils (scripts/install-test-deps.sh)");
}

void TstReportOutput::pdfHoldsSearchableText()
{
    const ReportLayout layout = threePageReport();
    // The page count is pinned here so the later "de 3" footer checks rest on it.
    QCOMPARE(layout.pageCount(), 3);
    const QString file = m_dir.filePath(QStringLiteral("controle.pdf"));
    QString error;
    QVERIFY2(writePdf(layout, file, &error), qPrintable(error));

    const QString info = pdfInfo(file);
    // The \b keeps a count such as 30 from matching "Pages: 3".
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("pts (A4)")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+CONTROLE TESTE"))), qPrintable(info));

    // Page 1 must carry the header, the company block and the large amount, formatted with dots
    // for thousands and a comma for decimals.
    const QString first = pdfText(file, 1);
    for (const QString &expected :
         {QStringLiteral("CONTROLE TESTE"), QStringLiteral("Empresa Leilões Ltda."),
          QStringLiteral("Comércio São João Ltda"), QStringLiteral("999.999.999,99"),
          QStringLiteral("Página 1 de 3"), QStringLiteral("Rua das Flores, 10 - Centro")})
        QVERIFY2(first.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + first));
    QVERIFY2(first.contains(QRegularExpression(QStringLiteral("CNPJ:\\s+12345678000199"))),
             qPrintable(first));
    // Parentheses and the backslash are special in PDF string syntax, and <b>&amp; would change if
    // read as markup, so the name must come out exactly as typed.
    QVERIFY2(first.contains(QStringLiteral("Irmãos (Matriz) \\ <b>&amp; 100%")), qPrintable(first));
    const QString last = pdfText(file, 3);
    QVERIFY2(last.contains(QStringLiteral("Página 3 de 3")), qPrintable(last));
    // The summary, with the accented label and the exact totals (the small notes add up to 940,06).
    QVERIFY2(last.contains(QRegularExpression(QStringLiteral("Totais Física:\\s+940,06"))), qPrintable(last));
    QVERIFY2(last.contains(QRegularExpression(QStringLiteral("Totais Jurídica:\\s+999\\.999\\.999,99"))),
             qPrintable(last));
    QVERIFY2(last.contains(QRegularExpression(QStringLiteral("Totais:\\s+1\\.000\\.000\\.940,05"))),
             qPrintable(last));
}

void TstReportOutput::pdfRefusesAnUnwritableFile_data()
{
    QTest::addColumn<QString>("file");
    // One path lies under folders that do not exist; the other is the temporary directory itself,
    // which exists but is not a file.
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("nao/existe/relatorio.pdf"));
    QTest::newRow("a folder") << m_dir.path();
}

void TstReportOutput::pdfRefusesAnUnwritableFile()
{
    QFETCH(QString, file);
    QString error;
    // Each row lays out a fresh report; writing must fail and fill error.
    QVERIFY(!writePdf(threePageReport(), file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo")), qPrintable(error));
    // The message must name the path that could not be written.
    QVERIFY2(error.contains(file), qPrintable(error));
}

void TstReportOutput::pageImageShowsBandsAndText()
{
    const ReportLayout layout = threePageReport();
    const double dpi = 100;
    // Page index 0 is the first page. At 100 dpi, A4's 210 × 297 mm gives 826.8 × 1169.3 pixels,
    // which round to 827 × 1169.
    const QImage image = renderPage(layout, 0, dpi);
    QCOMPARE(image.size(), QSize(827, 1169));
    const auto pixel = [&](double xMm, double yMm) {
        // Millimetres become pixels by dpi / 25.4 with rounding; for example, (198, 27) mm maps to
        // pixel (780, 106).
        return QColor(image.pixel(qRound(xMm * dpi / 25.4), qRound(yMm * dpi / 25.4)));
    };
    // The first group header (gray) lies below the 14 mm page header: at its right end nothing covers it.
    QCOMPARE(pixel(198, 27), colors::Gray);
    // The margin is white; the silver line of the page header crosses the page.
    QCOMPARE(pixel(5, 27), QColor(Qt::white));
    const QColor line = pixel(100, 22.5);
    // Only "not white" is required, so the exact shade of the line does not matter.
    QVERIFY2(line != QColor(Qt::white), qPrintable(line.name()));
    // The title is drawn in navy somewhere along its line.
    bool navy = false;
    // Scans x from 10 to 80 mm (pixels 39 to 315) and y from 10 to 16 mm (pixels 39 to 63). It
    // stops at the first pixel that is clearly blue with little red or green, so it accepts any
    // navy-like shade.
    for (int x = qRound(10 * dpi / 25.4); x < qRound(80 * dpi / 25.4) && !navy; ++x)
        for (int y = qRound(10 * dpi / 25.4); y < qRound(16 * dpi / 25.4) && !navy; ++y) {
            const QColor c(image.pixel(x, y));
            navy = c.blue() > 90 && c.red() < 60 && c.green() < 60;
        }
    QVERIFY(navy);
    // Pages beyond the last give nothing but white.
    const QImage none = renderPage(layout, 5, 20);
    QVERIFY(none.allGray());
    QCOMPARE(QColor(none.pixel(50, 50)), QColor(Qt::white));
}

void TstReportOutput::printerPrintsTheChosenPages()
{
    const ReportLayout layout = threePageReport();
    const QString file = m_dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // PDF output to a file lets pdfinfo and pdftotext check what the printer received.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    // The range is 1-based, so only the second page is printed.
    printer.setFromTo(2, 2);
    QVERIFY(printReport(layout, printer, true));
    QVERIFY2(pdfInfo(file).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))),
             qPrintable(pdfInfo(file)));
    const QString text = pdfText(file);
    QVERIFY2(text.contains(QStringLiteral("Página 2 de 3")), qPrintable(text));
    // Page 1 must be absent, which shows the range was not ignored.
    QVERIFY2(!text.contains(QStringLiteral("Página 1 de 3")), qPrintable(text));
}

void TstReportOutput::duplexOnlyWhenThePrinterCan()
{
    // A PDF file has no second side: the wish for both sides is dropped, and a printer left on both sides
    // from an earlier job goes back to one side.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Both sides are preset, as if left from an earlier job.
    printer.setDuplex(QPrinter::DuplexLongSide);
    // applyDuplex returns false when two-sided printing is not in effect, and it still resets the
    // printer to one side.
    QVERIFY(!applyDuplex(printer, true));
    QCOMPARE(printer.duplex(), QPrinter::DuplexNone);
    // Asking for one side gives false as well and leaves DuplexNone.
    QVERIFY(!applyDuplex(printer, false));
    QCOMPARE(printer.duplex(), QPrinter::DuplexNone);
}

QTEST_MAIN(TstReportOutput)
#include "tst_reportoutput.moc"
