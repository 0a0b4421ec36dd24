/*
 * Tests the importer of a fixed-width, 168-character auction file: ParseLine turns one line into a
 * TLeilao record, LeilaoFile splits bytes into lines, totals the notes and checks them against the
 * totals record, and CheckLeilaoFile does the same from a path on disk. The helpers below build
 * lines column by column (noteLine, totalsLine, withField), encode them as Windows-1252, and turn
 * a thrown ImportError into its message. That way each data row compares the exact text, with an
 * empty string meaning success. Each X_data slot feeds the slot X of the same name, and m_dir
 * keeps a file made in a data function alive for its test. The last slot feeds seeded random bytes
 * and checks that ParseLine, totals() and check() agree on which input to refuse.
 */
#include "app/import/importerror.h"
#include "app/import/leilao.h"
#include "app/import/leilaofile.h"
#include "framework/data/zelutils.h"

#include "leilaofilegen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Expected refusal of a type-1 line of any length but 168; it carries no "Linha" prefix, and
// checkPass expects the same text even when the line sits inside a file.
const QString LengthError1 =
    QStringLiteral("Linha não contém 168 caracteres. Está fora do layout. Tipo registro: 1");
const QString LengthError2 =
    QStringLiteral("Linha não contém 168 caracteres. Está fora do layout. Tipo registro: 2");
// These file-level messages end in a carriage return because the check pass reports several at
// once by concatenation, as the "both wrong" row expects TotalError + CountError.
const QString TotalError = QStringLiteral("Valor total do registro totalizador não bate.\r");
const QString CountError = QStringLiteral("Total de registros do totalizador não bate.\r");
const QString NoTotalsError = QStringLiteral("O arquivo não tem registro totalizador (linha de tipo 2).\r");
const QString EmptyError = QStringLiteral("O arquivo está vazio.\r");

// Takes the 1-based line of the totals record, so three notes followed by the record give 4.
QString notLastError(int totalsLine)
{
    return QStringLiteral("O registro totalizador (linha %1) não é a última linha do arquivo.\r")
        .arg(totalsLine);
}

// One real in ten-thousandths.
constexpr qint64 Real = 10000;

// Right-aligned decimal padded with zeros to width, for example zeros(42, 10) is "0000000042"; a
// wider value is not cut.
QString zeros(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Overwrites the characters at a 1-based position, as the file layout counts them.
QString withField(QString line, int position, const QString &text)
{
    // The same count of characters is removed as inserted, so the line keeps its length and
    // parseNumbers can assert it is still 168.
    line.replace(position - 1, text.size(), text);
    return line;
}

// A type-1 line laid out column by column, so that a fault in the parser's positions shows up.
QString noteLine(qint64 totalCents, int noteNumber = 1,
                 const QString &document = QStringLiteral("52998224725"))
{
    // Columns as the tests count them: type 1, day 2-3, month 4-5, year 6-9, auction number 10-19,
    // document 20-33, name 34-83, note number 84-93, then five 15-character amounts from 94 to
    // 168.
    QString line = QStringLiteral("1") + QStringLiteral("15") + QStringLiteral("02") + QStringLiteral("2008");
    line += zeros(42, 10);
    // Passing true truncates a document longer than 14 characters, so the name always starts at
    // column 34.
    line += document.leftJustified(14, u' ', true);
    line += QStringLiteral("JOSÉ DA SILVA").leftJustified(50, u' ');
    line += zeros(noteNumber, 10);
    line += zeros(100000, 15); // merchandise 1.000,00
    line += zeros(500, 15);    // 5,00 %
    line += zeros(5000, 15);   // commission 50,00
    line += zeros(1000, 15);   // fee 10,00
    // The total is taken as given and not tied to the amounts above; noteLine(100) is a valid line
    // with a total of 1,00 because the parser does not add the fields up.
    line += zeros(totalCents, 15);
    return line;
}

// Count in columns 2-11, total in 12-26, then 142 blanks: 1 + 10 + 15 + 142 = 168.
QString totalsLine(qint64 count, qint64 totalCents)
{
    return QStringLiteral("2") + zeros(count, 10) + zeros(totalCents, 15) + QString(142, u' ');
}

// Every line, the last one too, is followed by lineEnd, so the file always ends with a break and
// never gains an empty last line.
QByteArray windows1252(const QStringList &lines, const QString &lineEnd = QStringLiteral("\r\n"))
{
    QStringEncoder encoder("windows-1252");
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    return encoder.encode(text);
}

// The three notes of 100,00, 250,50 and 49,50 (400,00 together).
QStringList threeNotes()
{
    // Amounts are in cents: 10000 + 25050 + 4950 = 40000, which is why totalsLine(3, 40000)
    // matches these notes.
    return {noteLine(10000, 1), noteLine(25050, 2), noteLine(4950, 3)};
}

// Only ImportError is caught, so any other exception still fails the test; a QVERIFY or QCOMPARE
// inside call returns from call alone, but the failure is still recorded.
QString importErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ImportError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// QTest runs the private slots in declaration order, each X_data slot filling the rows for X.
class TestLeilaoFile : public QObject
{
    Q_OBJECT

private slots:
    void parseNoteLine();
    void parseTotalsLine();
    void parseNumbers_data();
    void parseNumbers();
    void everyNumericField_data();
    void everyNumericField();
    void wholeCounts();
    void ignoredLines_data();
    void ignoredLines();
    void wrongLength_data();
    void wrongLength();
    void impossibleDate_data();
    void impossibleDate();
    void documentForms_data();
    void documentForms();
    void splitLines_data();
    void splitLines();
    void checkPass_data();
    void checkPass();
    void checkCountsAndSums();
    void emptyLineAfterTotalsRecord();
    void loadFromDisk();
    void encodings_data();
    void encodings();
    void missingFile();
    void unreadableFile_data();
    void unreadableFile();
    void generatedFilesPass_data();
    void generatedFilesPass();
    void randomInputNeverCrashes();

private:
    // Lives as long as the test object, so the file that unreadableFile_data creates in it still
    // exists when unreadableFile runs; it is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

void TestLeilaoFile::parseNoteLine()
{
    // 106000 cents is 1.060,00, the sum of the fixed merchandise, commission and fee, so this line
    // is consistent throughout.
    const QString line = noteLine(106000, 1234);
    QCOMPARE(line.size(), TLeilao::LineLength);

    // No line number is passed, so any error from this call would start without a "Linha" prefix.
    const TLeilao note = ParseLine(line);
    QCOMPARE(note.recordType, TLeilao::RecordType::Note);
    QCOMPARE(note.auctionDate, QDate(2008, 2, 15));
    QCOMPARE(note.auctionNumber, 42);
    QCOMPARE(note.document, QStringLiteral("52998224725"));
    QCOMPARE(note.name, QStringLiteral("JOSÉ DA SILVA"));
    QCOMPARE(note.noteNumber, 1234);
    // Amounts are read in cents and scaled by 100 into ten-thousandths: 100000 cents becomes 1000
    // * 10000.
    QCOMPARE(note.merchandise, 1000 * Real);
    // The rate goes through the same scaling: 500 is 5,00 %, stored as 5 * Real.
    QCOMPARE(note.commissionRate, 5 * Real);
    QCOMPARE(note.commission, 50 * Real);
    QCOMPARE(note.adminFee, 10 * Real);
    QCOMPARE(note.noteTotal, 1060 * Real);
    // A note record leaves the totals-record fields at zero.
    QCOMPARE(note.checkCount, 0);
    QCOMPARE(note.checkTotal, 0);
}

void TestLeilaoFile::parseTotalsLine()
{
    const QString line = totalsLine(3, 40000);
    QCOMPARE(line.size(), TLeilao::LineLength);

    const TLeilao totals = ParseLine(line);
    QCOMPARE(totals.recordType, TLeilao::RecordType::Totals);
    QCOMPARE(totals.checkCount, 3);
    QCOMPARE(totals.checkTotal, 400 * Real);
    // A totals record has no date or note fields, so they stay at their defaults.
    QCOMPARE(totals.noteTotal, 0);
    QVERIFY(!totals.auctionDate.isValid());

    // What follows the total is not read, whatever it holds.
    const TLeilao noisy = ParseLine(withField(line, 27, QString(142, u'x')));
    // Column 27 is the first after the 15-character total ending at 26, so the 'x' filler covers
    // the whole rest of the line.
    QCOMPARE(noisy.checkCount, 3);
    QCOMPARE(noisy.checkTotal, 400 * Real);
}

void TestLeilaoFile::parseNumbers_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("noteNumber");
    QTest::addColumn<qint64>("noteTotal");
    // Each row overwrites the field at position with text, which must be exactly as wide as that
    // field.
    QTest::addColumn<QString>("message"); // empty when the line is read

    // Field 84 is the note number (10 characters), field 154 the note total (15).
    const QString total = QStringLiteral("Linha 7: o campo \"total da nota\" (posições 154 a 168) ");
    const QString note = QStringLiteral("Linha 7: o campo \"número da nota\" (posições 84 a 93) ");
    // 10050 cents is 100,50, held as 10050 * 100 in ten-thousandths.
    QTest::newRow("total zero-padded") << 154 << "000000000010050" << qint64(1) << 10050 * 100LL << "";
    QTest::newRow("total blank-padded") << 154 << "          10050" << qint64(1) << 10050 * 100LL << "";
    QTest::newRow("total blanks then zeros") << 154 << "     0000010050" << qint64(1) << 10050 * 100LL << "";
    // These rows sit on both sides of 2^31 to show amounts are read in 64 bits, not wrapped at 32.
    QTest::newRow("total largest of 32 bits")
        << 154 << "000002147483647" << qint64(1) << 2147483647 * 100LL << "";
    QTest::newRow("total above 32 bits") << 154 << "000002147483648" << qint64(1) << 2147483648 * 100LL << "";
    QTest::newRow("total 30.000.000,00") << 154 << "000003000000000" << qint64(1) << 30'000'000 * Real << "";
    // Fifteen nines times 100 is about 1e17, still well inside qint64.
    QTest::newRow("total 999.999.999.999,99")
        << 154 << "999999999999999" << qint64(1) << 999'999'999'999'999LL * 100 << "";
    // The sign takes one of the 15 columns, so a negative amount has at most 14 digits, as the
    // "total smallest" row shows.
    QTest::newRow("total negative") << 154 << "-00000000010050" << qint64(1) << -10050 * 100LL << "";
    QTest::newRow("total below 32 bits")
        << 154 << "-00002147483649" << qint64(1) << -2147483649LL * 100 << "";
    QTest::newRow("total smallest") << 154 << "-99999999999999" << qint64(1) << -99'999'999'999'999LL * 100
                                    << "";
    // Leading blanks may come before the sign, but a blank after the sign or after the digits is
    // refused, as the rows below show.
    QTest::newRow("total sign after blanks") << 154 << "         -10050" << qint64(1) << -10050 * 100LL << "";
    QTest::newRow("total trailing blanks") << 154 << "10050          " << qint64(0) << qint64(0)
                                           << total + "não é um número: \"10050          \".";
    QTest::newRow("total with letters") << 154 << "0000000000l0050" << qint64(0) << qint64(0)
                                        << total + "não é um número: \"0000000000l0050\".";
    QTest::newRow("total with a blank inside") << 154 << "000000001 10050" << qint64(0) << qint64(0)
                                               << total + "não é um número: \"000000001 10050\".";
    QTest::newRow("total all blanks")
        << 154 << "               " << qint64(0) << qint64(0) << total + "está em branco.";
    QTest::newRow("total decimal comma") << 154 << "00000000100,50 " << qint64(0) << qint64(0)
                                         << total + "não é um número: \"00000000100,50 \".";
    QTest::newRow("total blank after sign") << 154 << "-         10050" << qint64(0) << qint64(0)
                                            << total + "não é um número: \"-         10050\".";
    QTest::newRow("total sign alone") << 154 << "              -" << qint64(0) << qint64(0)
                                      << total + "não é um número: \"              -\".";
    // U+FF10 is a digit to Unicode, yet the field is refused, so only ASCII digits are accepted.
    QTest::newRow("total full-width digit")
        << 154 << QStringLiteral("00000000001005\uFF10") << qint64(0) << qint64(0)
        << total + QStringLiteral("não é um número: \"00000000001005\uFF10\".");
    QTest::newRow("note number blank-padded") << 84 << "      1234" << qint64(1234) << 106000 * 100LL << "";
    QTest::newRow("note number largest") << 84 << "2147483647" << qint64(2147483647) << 106000 * 100LL << "";
    QTest::newRow("note number with letters")
        << 84 << "00000A1234" << qint64(0) << qint64(0) << note + "não é um número: \"00000A1234\".";
    QTest::newRow("note number empty")
        << 84 << "          " << qint64(0) << qint64(0) << note + "está em branco.";
    // NOTA_NUMERO is a 32-bit integer column.
    QTest::newRow("note number above 32 bits") << 84 << "2147483648" << qint64(0) << qint64(0)
                                               << "Linha 7: o número da nota 2147483648 é maior que "
                                                  "2147483647, o maior que o banco de dados aceita.";
    QTest::newRow("note number of ten nines") << 84 << "9999999999" << qint64(0) << qint64(0)
                                              << "Linha 7: o número da nota 9999999999 é maior que "
                                                 "2147483647, o maior que o banco de dados aceita.";
}

void TestLeilaoFile::parseNumbers()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(qint64, noteNumber);
    QFETCH(qint64, noteTotal);
    QFETCH(QString, message);

    // Only the chosen field differs from a valid note numbered 1 with a total of 1.060,00, so the
    // expected values of the other column come from that base line.
    const QString line = withField(noteLine(106000, 1), position, text);
    QCOMPARE(line.size(), TLeilao::LineLength);
    TLeilao note;
    // ParseLine's result is kept only when it does not throw; note stays default-built otherwise.
    QCOMPARE(importErrorOf([&] { note = ParseLine(line, 7); }), message);
    // Rows that expect a refusal end here, since note was never filled.
    if (!message.isEmpty())
        return;
    QCOMPARE(note.recordType, TLeilao::RecordType::Note);
    QCOMPARE(qint64(note.noteNumber), noteNumber);
    QCOMPARE(note.noteTotal, noteTotal);
    // Merchandise, in its own columns, must not be disturbed by a change to the note number or the
    // total.
    QCOMPARE(note.merchandise, 1000 * Real);
}

void TestLeilaoFile::everyNumericField_data()
{
    QTest::addColumn<bool>("totalsRecord");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("caption");

    // Position and length are 1-based columns; totalsRecord picks which kind of line the field
    // belongs to.
    QTest::newRow("day") << false << 2 << 2 << "dia do leilão";
    QTest::newRow("month") << false << 4 << 2 << "mês do leilão";
    QTest::newRow("year") << false << 6 << 4 << "ano do leilão";
    QTest::newRow("auction number") << false << 10 << 10 << "número do leilão";
    QTest::newRow("note number") << false << 84 << 10 << "número da nota";
    QTest::newRow("merchandise") << false << 94 << 15 << "valor da mercadoria";
    QTest::newRow("commission rate") << false << 109 << 15 << "percentual de comissão";
    QTest::newRow("commission") << false << 124 << 15 << "valor da comissão";
    QTest::newRow("fee") << false << 139 << 15 << "taxa administrativa";
    QTest::newRow("note total") << false << 154 << 15 << "total da nota";
    QTest::newRow("record count") << true << 2 << 10 << "quantidade de notas do totalizador";
    QTest::newRow("totals value") << true << 12 << 15 << "valor total do totalizador";
}

// Every numeric field of both records is read whole: its largest value, and never a number made up from part
// of it.
void TestLeilaoFile::everyNumericField()
{
    QFETCH(bool, totalsRecord);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, caption);

    // Each field is damaged in an otherwise valid line, so the error must come from that field.
    const QString line = totalsRecord ? totalsLine(3, 40000) : noteLine(106000, 5);
    // For the note total at 154 with length 15 this gives "posições 154 a 168".
    const QString where = QStringLiteral("Linha 4: o campo \"%1\" (posições %2 a %3) ")
                              .arg(caption)
                              .arg(position)
                              .arg(position + length - 1);

    QString letter = line.mid(position - 1, length);
    // Only the last character turns into a letter, so a parser reading fewer than length
    // characters would accept it; for the day, "15" becomes "1O".
    letter[length - 1] = u'O';
    QCOMPARE(importErrorOf([&] { ParseLine(withField(line, position, letter), 4); }),
             where + QStringLiteral("não é um número: \"%1\".").arg(letter));
    QString inner = line.mid(position - 1, length);
    // The blank goes into the middle, at index length / 2.
    inner[length / 2] = u' ';
    // Only tested when the blank is between other characters: the day "15" with index 1 becomes "1
    // ", which trims to "1" and is not a fault, while "0000000042" becomes "00000 0042".
    if (inner.trimmed().contains(u' '))
        QCOMPARE(importErrorOf([&] { ParseLine(withField(line, position, inner), 4); }),
                 where + QStringLiteral("não é um número: \"%1\".").arg(inner));
    // A field of only blanks has its own "está em branco" message rather than "não é um número".
    QCOMPARE(importErrorOf([&] { ParseLine(withField(line, position, QString(length, u' ')), 4); }),
             where + QStringLiteral("está em branco."));
    // Without a line number the sentence starts with its own capital.
    QCOMPARE(importErrorOf([&] { ParseLine(withField(line, position, QString(length, u' '))); }),
             QStringLiteral("O campo \"%1\" (posições %2 a %3) está em branco.")
                 .arg(caption)
                 .arg(position)
                 .arg(position + length - 1));

    // Only the 15-character amount fields get the largest-value check below.
    if (length < 15)
        return;
    // Fifteen nines are the largest value the field can hold; read whole they become
    // 999999999999999 * 100.
    const TLeilao record = ParseLine(withField(line, position, QString(15, u'9')), 4);
    const qint64 largest = 999'999'999'999'999LL * 100;
    // The other note amounts are far smaller, so the maximum picks out whichever field was just
    // filled with nines.
    const qint64 read = totalsRecord ? record.checkTotal
                                     : std::max({record.merchandise, record.commissionRate, record.commission,
                                                 record.adminFee, record.noteTotal});
    QCOMPARE(read, largest);
}

void TestLeilaoFile::wholeCounts()
{
    // Ten nines in the count field are read whole as 9999999999, unlike the note number, which is
    // refused above 2147483647.
    const TLeilao totals = ParseLine(withField(totalsLine(0, 0), 2, QStringLiteral("9999999999")));
    QCOMPARE(totals.checkCount, 9'999'999'999LL);
    const TLeilao big = ParseLine(totalsLine(2147483648LL, 0));
    QCOMPARE(big.checkCount, 2147483648LL);
}

void TestLeilaoFile::ignoredLines_data()
{
    QTest::addColumn<QString>("line");

    // A line whose first character is neither 1 nor 2 is skipped at any length; "blank before 1"
    // shows the type is taken from column 1 and not after trimming.
    QTest::newRow("empty") << QString();
    QTest::newRow("header") << QStringLiteral("PAGADORIA 15/02/2008");
    QTest::newRow("type 0") << QStringLiteral("0").repeated(168);
    QTest::newRow("type 3") << QStringLiteral("3") + QString(10, u'9');
    QTest::newRow("blank before 1") << QStringLiteral(" ") + noteLine(100).left(167);
    QTest::newRow("blanks") << QString(168, u' ');
}

void TestLeilaoFile::ignoredLines()
{
    QFETCH(QString, line);
    const TLeilao record = ParseLine(line);
    QCOMPARE(record.recordType, TLeilao::RecordType::Ignored);
    QCOMPARE(record.noteTotal, 0);
    QCOMPARE(record.checkCount, 0);
}

void TestLeilaoFile::wrongLength_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    // A line of type 1 or 2 is refused at any length but 168, a single character included.
    QTest::newRow("note of 167") << noteLine(100).left(167) << LengthError1;
    QTest::newRow("note of 169") << noteLine(100) + u' ' << LengthError1;
    QTest::newRow("note of 1") << QStringLiteral("1") << LengthError1;
    QTest::newRow("totals of 167") << totalsLine(3, 40000).left(167) << LengthError2;
    QTest::newRow("totals of 169") << totalsLine(3, 40000) + u' ' << LengthError2;
    // left(26) keeps the type, the count and the total but drops the filler, and that alone is
    // refused.
    QTest::newRow("totals without filler") << totalsLine(3, 40000).left(26) << LengthError2;
}

void TestLeilaoFile::wrongLength()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    QCOMPARE(importErrorOf([&] { ParseLine(line); }), message);
}

void TestLeilaoFile::impossibleDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");

    // The date is echoed as its raw dd/mm/yyyy text, and it names the note number, 7, not the line
    // number.
    const QString prefix = QStringLiteral("Data do leilão inválida: ");
    QTest::newRow("31 february") << "31022008" << prefix + "31/02/2008 (nota 7).";
    QTest::newRow("29 february common year") << "29022007" << prefix + "29/02/2007 (nota 7).";
    QTest::newRow("day 0") << "00012008" << prefix + "00/01/2008 (nota 7).";
    QTest::newRow("month 13") << "15132008" << prefix + "15/13/2008 (nota 7).";
    QTest::newRow("month 0") << "15002008" << prefix + "15/00/2008 (nota 7).";
    QTest::newRow("year 0") << "15020000" << prefix + "15/02/0000 (nota 7).";
    // "-001" gets through as a number and is refused only as a date.
    QTest::newRow("negative year") << "1502-001" << prefix + "15/02/-001 (nota 7).";
    // Not a date at all: the field that is not a number is named, with the line.
    QTest::newRow("letters in day")
        << "1a022008"
        << "Linha 2: o campo \"dia do leilão\" (posições 2 a 3) não é um número: \"1a\".";
    QTest::newRow("blank date") << "        "
                                << "Linha 2: o campo \"dia do leilão\" (posições 2 a 3) está em branco.";
    QTest::newRow("blank year") << "1502    "
                                << "Linha 2: o campo \"ano do leilão\" (posições 6 a 9) está em branco.";
    // These two dates are accepted: 2008 is a leap year, and a blank before a one-digit day is
    // padding.
    QTest::newRow("29 february leap year") << "29022008" << QString();
    QTest::newRow("blank-padded day") << " 1022008" << QString();
}

void TestLeilaoFile::impossibleDate()
{
    QFETCH(QString, date);
    QFETCH(QString, message);

    // The date replaces columns 2 to 9 of a note numbered 7, the number the message names.
    const QString line = withField(noteLine(100, 7), 2, date);
    QCOMPARE(importErrorOf([&] { ParseLine(line, 2); }), message);
    const QString file = importErrorOf([&] {
        LeilaoFile(QStringList{noteLine(100, 6), line, totalsLine(2, 200)}).check();
    });
    QCOMPARE(file, message);
}

void TestLeilaoFile::documentForms_data()
{
    // The field is written at column 20 with its 14 characters; document is what the record keeps,
    // digits what documentDigits returns.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("personType");
    QTest::addColumn<QString>("digits");

    // Only 14 digits give person type 2; 13 digits and a blank field both give 1, and punctuation
    // is dropped from the digits but kept in the document.
    QTest::newRow("cpf and 3 blanks") << "52998224725   "
                                      << "52998224725" << 1 << "52998224725";
    QTest::newRow("cnpj") << "11222333000181"
                          << "11222333000181" << 2 << "11222333000181";
    QTest::newRow("punctuated cpf") << "529.982.247-25"
                                    << "529.982.247-25" << 1 << "52998224725";
    QTest::newRow("right-aligned cpf") << "   52998224725"
                                       << "52998224725" << 1 << "52998224725";
    QTest::newRow("13 digits") << "1122233300018 "
                               << "1122233300018" << 1 << "1122233300018";
    QTest::newRow("blank") << "              "
                           << "" << 1 << "";
}

void TestLeilaoFile::documentForms()
{
    QFETCH(QString, field);
    QFETCH(QString, document);
    QFETCH(int, personType);
    QFETCH(QString, digits);

    // A field of exactly 14 characters, so the name that follows stays at column 34.
    const TLeilao note = ParseLine(withField(noteLine(100), 20, field));
    QCOMPARE(note.document, document);
    QCOMPARE(note.personType(), personType);
    QCOMPARE(note.documentDigits(), digits);
    // The name that follows the document starts at its own column.
    QCOMPARE(note.name, QStringLiteral("JOSÉ DA SILVA"));
}

void TestLeilaoFile::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // CR LF, lone LF and lone CR each end a line; a break at the very end adds no empty line,
    // while LF followed by CR counts as two breaks.
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf without last break") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("blank last line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("lf then cr") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Bytes are decoded as Windows-1252: 0xC9 is É, 0x80 € and 0xE7 ç.
    QTest::newRow("windows-1252 letters")
        << QByteArray("JOS\xC9 \x80 \xE7\r\n") << QStringList{QStringLiteral("JOSÉ € ç")};
    // A byte with no Windows-1252 letter becomes the code point of the same value, so each byte
    // stays one character.
    QTest::newRow("undefined byte kept") << QByteArray("a\x81z") << QStringList{QStringLiteral("a\u0081z")};
}

void TestLeilaoFile::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(LeilaoFile::fromBytes(bytes).lines(), lines);
}

void TestLeilaoFile::checkPass_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QStringList notes = threeNotes();
    // A file of the three notes of 400,00 and a matching totals record passes, with Windows or
    // Unix line ends.
    QTest::newRow("three notes") << windows1252(notes + QStringList{totalsLine(3, 40000)}) << QString();
    QTest::newRow("unix line ends") << windows1252(notes + QStringList{totalsLine(3, 40000)}, "\n")
                                    << QString();
    QTest::newRow("count 4") << windows1252(notes + QStringList{totalsLine(4, 40000)}) << CountError;
    QTest::newRow("total 400,01") << windows1252(notes + QStringList{totalsLine(3, 40001)}) << TotalError;
    // When both counts and sums differ, the total message comes first, then the count message.
    QTest::newRow("both wrong") << windows1252(notes + QStringList{totalsLine(2, 30000)})
                                << TotalError + CountError;
    QTest::newRow("no totals record") << windows1252(notes) << NoTotalsError;
    // A totals record earlier in the file is ignored; only the last one is compared.
    QTest::newRow("last totals record counts")
        << windows1252(QStringList{totalsLine(9, 1)} + notes + QStringList{totalsLine(3, 40000)})
        << QString();
    // The mismatched record is the one compared here, because it comes last.
    QTest::newRow("earlier totals record ignored")
        << windows1252(notes + QStringList{totalsLine(3, 40000), totalsLine(9, 1)})
        << TotalError + CountError;
    QTest::newRow("total with a letter")
        << windows1252({noteLine(10000, 1), withField(noteLine(25050, 2), 154, "00000000025O50"),
                        noteLine(4950, 3), totalsLine(3, 40000)})
        << "Linha 2: o campo \"total da nota\" (posições 154 a 168) não é um número: \"00000000025O500\".";
    QTest::newRow("count with a blank inside")
        << windows1252(notes + QStringList{withField(totalsLine(3, 40000), 2, "00000 0003")})
        << "Linha 4: o campo \"quantidade de notas do totalizador\" (posições 2 a 11) não é um número: "
           "\"00000 0003\".";
    // Above 21.474.836,47 a 32-bit reading turned the amounts into 0.
    QTest::newRow("a note of 30.000.000,00")
        << windows1252({noteLine(3'000'000'000LL, 1), totalsLine(1, 3'000'000'000LL)}) << QString();
    QTest::newRow("totals above 32 bits")
        << windows1252(
               {noteLine(2'000'000'000LL, 1), noteLine(2'000'000'000LL, 2), totalsLine(2, 4'000'000'000LL)})
        << QString();
    QTest::newRow("largest amounts") << windows1252({noteLine(999'999'999'999'999LL, 1),
                                                     totalsLine(1, 999'999'999'999'999LL)})
                                     << QString();
    // One cent of difference must still be seen at the largest amounts.
    QTest::newRow("a cent of difference at the top")
        << windows1252({noteLine(999'999'999'999'998LL, 1), totalsLine(1, 999'999'999'999'999LL)})
        << TotalError;
    // A hundred notes of fifteen nines each sum to about 1e19 in ten-thousandths, beyond the
    // qint64 maximum of about 9.22e18.
    QStringList hundredLargest;
    for (int i = 1; i <= 100; ++i)
        hundredLargest << noteLine(999'999'999'999'999LL, i);
    // The sum that exceeds 64 bits must be reported as a mismatch and must not wrap into a value
    // that matches.
    QTest::newRow("sum beyond 64 bits")
        << windows1252(hundredLargest + QStringList{totalsLine(100, 999'999'999'999'999LL)}) << TotalError;
    QTest::newRow("blank line after totals record")
        << windows1252(notes + QStringList{totalsLine(3, 40000), QString()}) << notLastError(4);
    QTest::newRow("blanks after totals record")
        << windows1252(notes + QStringList{totalsLine(3, 40000), QStringLiteral("   ")}) << notLastError(4);
    // The 0x1A byte after the last break forms its own line, so the record is no longer last.
    QTest::newRow("end-of-file mark after totals record")
        << (windows1252(notes + QStringList{totalsLine(3, 40000)}) + "\x1A") << notLastError(4);
    QTest::newRow("end-of-file mark on its own line")
        << (windows1252(notes + QStringList{totalsLine(3, 40000)}) + "\x1A\r\n") << notLastError(4);
    QTest::newRow("text after totals record")
        << windows1252(notes + QStringList{totalsLine(3, 40000), QStringLiteral("FIM")}) << notLastError(4);
    // A count mismatch and a record that is not last are both reported, in that order.
    QTest::newRow("wrong totals, then text")
        << windows1252(notes + QStringList{totalsLine(4, 40000), QStringLiteral("FIM")})
        << CountError + notLastError(4);
    QTest::newRow("text only") << windows1252(
                                      {QStringLiteral("PAGADORIA 15/02/2008"), QStringLiteral("nada")})
                               << NoTotalsError;
    // A lone break yields one empty line, which has no totals record, unlike a file with no bytes
    // at all.
    QTest::newRow("only a line break") << QByteArray("\r\n") << NoTotalsError;
    // A totals record of 0 notes and 0,00 passes with no notes at all.
    QTest::newRow("totals record alone") << windows1252({totalsLine(0, 0)}) << QString();
    QTest::newRow("line of 167 characters") << windows1252({noteLine(10000, 1), noteLine(25050, 2).left(167),
                                                            noteLine(4950, 3), totalsLine(3, 40000)})
                                            << LengthError1;
    // Trimming leaves 26 characters, refused by length.
    QTest::newRow("short totals record")
        << windows1252(notes + QStringList{totalsLine(3, 40000).trimmed()}) << LengthError2;
    // Lines that are not of type 1 or 2 are skipped before the totals record as well.
    QTest::newRow("header and blank lines ignored")
        << windows1252(QStringList{"PAGADORIA", ""} + notes + QStringList{"", totalsLine(3, 40000)})
        << QString();
    QTest::newRow("empty file") << QByteArray() << EmptyError;
    // 10000 + 25050 = 35050 matches the record, so the impossible date is the only fault.
    QTest::newRow("impossible date") << windows1252({noteLine(10000, 1),
                                                     withField(noteLine(25050, 2), 2, "30022008"),
                                                     totalsLine(2, 35050)})
                                     << QStringLiteral("Data do leilão inválida: 30/02/2008 (nota 2).");
}

void TestLeilaoFile::checkPass()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const LeilaoFile file = LeilaoFile::fromBytes(bytes);
    // Stays false if check throws, so a passing file must both return true and not throw.
    bool passed = false;
    QCOMPARE(importErrorOf([&] { passed = file.check(); }), message);
    QCOMPARE(passed, message.isEmpty());
}

void TestLeilaoFile::checkCountsAndSums()
{
    // totals() reports the counts and sums without throwing on a mismatch.
    const LeilaoFile file(threeNotes() + QStringList{totalsLine(3, 40000)});
    const LeilaoFileTotals totals = file.totals();
    QCOMPARE(totals.noteCount, 3);
    QCOMPARE(totals.noteSum, 400 * Real);
    QVERIFY(totals.hasTotalsRecord);
    QCOMPARE(totals.checkCount, 3);
    QCOMPARE(totals.checkTotal, 400 * Real);

    // Without a totals record the check fields stay 0 and hasTotalsRecord is false.
    const LeilaoFileTotals withoutRecord = LeilaoFile(threeNotes()).totals();
    QCOMPARE(withoutRecord.noteCount, 3);
    QVERIFY(!withoutRecord.hasTotalsRecord);
    QCOMPARE(withoutRecord.checkCount, 0);
    QCOMPARE(withoutRecord.checkTotal, 0);
}

void TestLeilaoFile::emptyLineAfterTotalsRecord()
{
    // The import pass takes the record parsed last for the check record; the validation pass must refuse
    // what the import pass would refuse.
    const QByteArray bytes = windows1252(threeNotes() + QStringList{totalsLine(3, 40000), QString()});
    const LeilaoFile file = LeilaoFile::fromBytes(bytes);
    QCOMPARE(file.lines().size(), 5);
    QVERIFY(file.lines().last().isEmpty());
    const LeilaoFileTotals totals = file.totals();
    QCOMPARE(totals.totalsRecordLine, 4);
    QCOMPARE(totals.lineCount, 5);
    QCOMPARE(importErrorOf([&] { file.check(); }), notLastError(4));
    // The empty last line parses as Ignored, so only the position check catches it.
    QCOMPARE(ParseLine(file.lines().last()).recordType, TLeilao::RecordType::Ignored);
    QCOMPARE(ParseLine(file.lines().at(3)).recordType, TLeilao::RecordType::Totals);
}

void TestLeilaoFile::loadFromDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name has a non-ASCII letter, so the path is handled beyond plain ASCII.
    const QString path = dir.filePath(QStringLiteral("leilão.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // 0xC9 is É in Windows-1252 and an invalid byte in UTF-8: the line must still be 168 characters.
    const QByteArray bytes = windows1252(threeNotes() + QStringList{totalsLine(3, 40000)});
    QVERIFY(bytes.contains('\xC9'));
    // write returns the number of bytes written; all of them must reach the disk.
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();

    // load reads the file and splits it like fromBytes; the first note's name must come back
    // decoded as Windows-1252.
    const LeilaoFile file = LeilaoFile::load(path);
    QCOMPARE(file.lines().size(), 4);
    QCOMPARE(ParseLine(file.lines().first()).name, QStringLiteral("JOSÉ DA SILVA"));
    // CheckLeilaoFile returns true for this file on disk.
    QVERIFY(CheckLeilaoFile(path));
}

void TestLeilaoFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name"); // of the first note; empty when the file is refused
    QTest::addColumn<QString>("message");

    // The name fills its 50 characters whatever the bytes of its letters.
    auto note = [](const QString &name) {
        return withField(noteLine(10000, 1), 34, name.leftJustified(50, u' '));
    };
    // The same lines as windows1252 produces, but written as UTF-8 bytes with CR LF after each.
    auto utf8 = [](const QStringList &lines) {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        return text.toUtf8();
    };
    const QString jose = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    const QStringList file{note(jose), totalsLine(1, 10000)};

    // The file is first written in Windows-1252, then in UTF-8, and the expected name is the same:
    // the importer tells the two apart.
    QTest::newRow("windows-1252") << windows1252(file) << jose << QString();
    QTest::newRow("utf-8") << utf8(file) << jose << QString();
    // A UTF-8 byte-order mark before the text is dropped and the file is read as UTF-8.
    QTest::newRow("utf-8 with byte-order mark") << "\xEF\xBB\xBF" + utf8(file) << jose << QString();
    QTest::newRow("ascii with byte-order mark")
        << "\xEF\xBB\xBF" + utf8({note(QStringLiteral("JOSE")), totalsLine(1, 10000)}) << "JOSE" << QString();
    QTest::newRow("utf-8 euro and quotes")
        << utf8({note(QStringLiteral("“AÇO” € LTDA")), totalsLine(1, 10000)}) << "“AÇO” € LTDA" << QString();
    // Ã‰ in Windows-1252 is the pair of bytes that UTF-8 writes for É.
    QTest::newRow("windows-1252 text that is no utf-8")
        << windows1252({note(QStringLiteral("JOSÃ‰ É")), totalsLine(1, 10000)}) << "JOSÃ‰ É" << QString();

    // Laid out by bytes, the line of an accented name is a character short.
    QString byBytes = note(QStringLiteral("JOSÉ"));
    // Dropping one padding character inside the name leaves 167 characters; in UTF-8 the É takes
    // two bytes, so the line is 168 bytes but one character short.
    byBytes.remove(40, 1);
    QTest::newRow("utf-8 laid out by bytes")
        << utf8({byBytes, totalsLine(1, 10000)}) << QString()
        << LengthError1 +
               QStringLiteral("\rO arquivo foi lido como UTF-8, em que cada letra acentuada é um só "
                              "caractere (linha 1).");
    // U+0141 is valid UTF-8 but refused because the database cannot store it, and the message
    // names the character and its code.
    QTest::newRow("utf-8 letter the database cannot store")
        << utf8({note(QStringLiteral("ŁUKASZ")), totalsLine(1, 10000)}) << QString()
        << QStringLiteral(
               "Linha 1: o campo \"nome do cliente\" (posições 34 a 83) tem o caractere \"Ł\" (U+0141), "
               "que o banco de dados não pode gravar.");
    // A name is text as typed in the note window: a tab or a NUL inside it comes from a damaged file.
    const QString control = QStringLiteral(
        "Linha 1: o campo \"nome do cliente\" (posições 34 a 83) tem um caractere de controle (U+%1), que um "
        "nome não pode conter.");
    // A tab inside the name is refused, while a trailing tab in the row "tab after a name" is
    // trimmed as padding.
    QTest::newRow("tab inside a name")
        << windows1252({note(QStringLiteral("JOSÉ\tSILVA")), totalsLine(1, 10000)}) << QString()
        << control.arg(QStringLiteral("0009"));
    QTest::newRow("nul inside a name")
        << windows1252(
               {note(QStringLiteral("JOSE") + QChar(0) + QStringLiteral("SILVA")), totalsLine(1, 10000)})
        << QString() << control.arg(QStringLiteral("0000"));
    // U+007F is a control character too, and the same rule holds in UTF-8.
    QTest::newRow("utf-8 delete inside a name")
        << utf8({note(QStringLiteral("JOSÉ\x7fSILVA")), totalsLine(1, 10000)}) << QString()
        << control.arg(QStringLiteral("007F"));
    // Blanks, tabs and the like around it are padding.
    QTest::newRow("tab after a name")
        << windows1252({note(QStringLiteral("JOSÉ SILVA\t")), totalsLine(1, 10000)}) << "JOSÉ SILVA"
        << QString();
    // Only the FF FE mark and the first ten bytes of the file are given; the mark alone must lead
    // to the UTF-16 refusal.
    QTest::newRow("utf-16")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf8(file).constData()), 10)
        << QString()
        << QStringLiteral(
               "O arquivo está em UTF-16, que a importação não lê. Grave-o em Windows-1252 (ANSI) ou em "
               "UTF-8.");
    // A UTF-8 mark followed by Windows-1252 bytes is refused rather than read in either encoding.
    QTest::newRow("byte-order mark on windows-1252")
        << "\xEF\xBB\xBF" + windows1252(file) << QString()
        << QStringLiteral(
               "O arquivo começa com a marca de UTF-8, mas o seu texto não é UTF-8 válido. Grave-o de novo "
               "em UTF-8 ou em Windows-1252 (ANSI).");
}

// Never "JOSÃ‰": a file in UTF-8 is read as UTF-8, or refused with a message saying why.
void TestLeilaoFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, message);

    // The QVERIFY and QCOMPARE inside the lambda return from it on failure; a refusal is caught
    // and compared with message.
    QString error = importErrorOf([&] {
        const LeilaoFile file = LeilaoFile::fromBytes(bytes);
        QVERIFY(file.check());
        QCOMPARE(ParseLine(file.lines().first()).name, name);
    });
    QCOMPARE(error, message);
}

void TestLeilaoFile::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("nada.txt"));
    // The message embeds the path as given, so an empty path leaves two blanks between the words.
    QCOMPARE(importErrorOf([&] { CheckLeilaoFile(missing); }),
             QStringLiteral("Arquivo ") + missing + QStringLiteral(" não existe."));
    QCOMPARE(importErrorOf([&] { CheckLeilaoFile(QString()); }), QStringLiteral("Arquivo  não existe."));
}

void TestLeilaoFile::unreadableFile_data()
{
    QTest::addColumn<QString>("path");

    // The locked file is made here rather than in the test so that the row can carry its path;
    // m_dir keeps it past this function.
    QVERIFY(m_dir.isValid());
    const QString locked = m_dir.filePath(QStringLiteral("trancado.txt"));
    QFile out(locked);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(windows1252({totalsLine(0, 0)}));
    out.close();
    // Only the owner-write bit is left, so an ordinary user cannot open the file for reading.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));

    QTest::newRow("folder") << m_dir.path();
    QTest::newRow("no read permission") << locked;
    // Opens, then fails on the first read.
    if (QFile::exists(QStringLiteral("/proc/self/mem")))
        QTest::newRow("read error") << QStringLiteral("/proc/self/mem");
}

void TestLeilaoFile::unreadableFile()
{
    QFETCH(QString, path);
    QFile probe(path);
    // A user who can read the locked file anyway would make the row meaningless, so it is skipped;
    // a folder is not a file and is never skipped.
    if (QFileInfo(path).isFile() && probe.open(QIODevice::ReadOnly) && !probe.read(1).isEmpty())
        QSKIP("This user reads files without read permission (root)");
    // Every kind of unreadable path gets the same message, ending in a period after the path.
    QCOMPARE(importErrorOf([&] { CheckLeilaoFile(path); }),
             QStringLiteral("Não foi possível ler o arquivo ") + path + u'.');
}

void TestLeilaoFile::generatedFilesPass_data()
{
    QTest::addColumn<int>("notes");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("thousand") << 1000;
    // So many notes that full-sized amounts would overflow the totals record.
    QTest::newRow("hundred thousand") << 100000;
}

void TestLeilaoFile::generatedFilesPass()
{
    QFETCH(int, notes);

    // The generator is deterministic for a seed: the same seed gives the same bytes, and seed 8
    // must give different ones.
    const QByteArray bytes = bench::generateLeilaoFile(notes, 7);
    QCOMPARE(bench::generateLeilaoFile(notes, 7), bytes);
    const LeilaoFile file = LeilaoFile::fromBytes(bytes);
    // One line per note plus the totals record, with no empty line after it.
    QCOMPARE(file.lines().size(), notes + 1);
    QVERIFY(file.check());
    QCOMPARE(file.totals().noteCount, notes);

    int companies = 0;
    for (const QString &line : file.lines()) {
        QCOMPARE(line.size(), TLeilao::LineLength);
        const TLeilao record = ParseLine(line);
        if (record.recordType != TLeilao::RecordType::Note)
            continue;
        QVERIFY(record.noteTotal > 0);
        // Generated notes keep the total equal to merchandise plus commission plus fee.
        QCOMPARE(record.noteTotal, record.merchandise + record.commission + record.adminFee);
        const QString digits = record.documentDigits();
        // Person type 2 must carry valid CNPJ digits, anything else a valid 11-digit CPF.
        if (record.personType() == 2) {
            ++companies;
            QVERIFY2(ZelUtils::CheckCNPJ(digits), qPrintable(digits));
        } else {
            QVERIFY2(ZelUtils::CheckCPF(digits) && digits.size() == 11, qPrintable(digits));
        }
    }
    // With a thousand notes or more, both kinds of customer must appear.
    if (notes >= 1000)
        QVERIFY(companies > 0 && companies < notes);
    if (notes > 0)
        QVERIFY(bench::generateLeilaoFile(notes, 8) != bytes);
}

void TestLeilaoFile::randomInputNeverCrashes()
{
    // A fixed seed makes every run see the same inputs, so a failure can be repeated.
    QRandomGenerator random(20080215);
    const QString valid = noteLine(106000, 1);
    const QString totals = totalsLine(3, 40000);

    auto randomLineBytes = [&]() {
        QByteArray bytes;
        // Shapes 0 and 1 damage a valid note or totals line, shape 2 is random bytes of about 168,
        // and shape 3 is random bytes of 0 to 299.
        const int shape = random.bounded(4);
        if (shape < 2) {
            // A valid record with a few bytes replaced, so that the parser gets past its first checks.
            bytes = (shape == 0 ? valid : totals).toLatin1();
            const int mutations = random.bounded(1, 8);
            for (int i = 0; i < mutations; ++i)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            // One time in ten the length is set between 160 and 175, padding with blanks when it
            // grows.
            if (random.bounded(10) == 0)
                bytes.resize(random.bounded(160, 176), ' ');
        } else {
            const int length = shape == 2 ? random.bounded(166, 171) : random.bounded(0, 300);
            for (int i = 0; i < length; ++i)
                bytes.append(char(random.bounded(256)));
            // Half of the random lines start with 1 or 2 so that they reach the field parsing.
            if (!bytes.isEmpty() && random.bounded(2) == 0)
                bytes[0] = random.bounded(2) ? '1' : '2';
        }
        // Line breaks belong to the file, not to a line.
        for (char &c : bytes) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
        return bytes;
    };

    // Windows-1252 turns each byte into one character, so the decoded line is as long as its
    // bytes.
    QStringDecoder decoder("windows-1252");
    int parsed = 0;
    int refused = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray bytes = randomLineBytes();
        const QString line = decoder.decode(bytes);
        QCOMPARE(line.size(), bytes.size());
        try {
            const TLeilao record = ParseLine(line);
            ++parsed;
            // The record type depends on the first character only, so an empty line counts as
            // neither note nor totals.
            const QChar type = line.isEmpty() ? QChar() : line.at(0);
            // Any line accepted as type 1 or 2 must have had exactly 168 characters.
            if (type == u'1' || type == u'2')
                QCOMPARE(line.size(), TLeilao::LineLength);
            QCOMPARE(record.recordType, type == u'1'   ? TLeilao::RecordType::Note
                                        : type == u'2' ? TLeilao::RecordType::Totals
                                                       : TLeilao::RecordType::Ignored);
            // Every amount is read in cents and multiplied by 100, so each must be a multiple of
            // 100.
            for (qint64 amount : {record.merchandise, record.commissionRate, record.commission,
                                  record.adminFee, record.noteTotal, record.checkTotal})
                QCOMPARE(amount % 100, 0);
            if (record.recordType == TLeilao::RecordType::Note)
                QVERIFY(record.auctionDate.isValid());
        } catch (const ImportError &e) {
            ++refused;
            // A refusal of a single line must be one of the parser's own messages; with no line
            // number they start with a capital and no "Linha".
            QVERIFY2(e.message() == LengthError1 || e.message() == LengthError2 ||
                         e.message().startsWith(QStringLiteral("Data do leilão inválida: ")) ||
                         e.message().startsWith(QStringLiteral("O campo \"")) ||
                         e.message().startsWith(QStringLiteral("O número da nota ")) ||
                         e.message().startsWith(QStringLiteral("O número do leilão ")),
                     qPrintable(e.message()));
        }
    }
    // Both roads were taken often enough for the run to mean something.
    QVERIFY2(parsed > 500 && refused > 500, qPrintable(QStringLiteral("%1 %2").arg(parsed).arg(refused)));

    // Lines are joined with a random break style to test splitting as well.
    static const char *const breaks[] = {"\r\n", "\n", "\r"};
    int passedFiles = 0;
    int refusedFiles = 0;
    for (int f = 0; f < 300; ++f) {
        QByteArray bytes;
        const int lines = random.bounded(0, 20);
        for (int i = 0; i < lines; ++i)
            bytes += randomLineBytes() + breaks[random.bounded(3)];
        // Half the files end with a stray byte and a quarter with a bare totals record, both
        // without a final break.
        if (random.bounded(2) == 0)
            bytes += char(random.bounded(256));
        if (random.bounded(4) == 0)
            bytes += totalsLine(0, 0).toLatin1();
        const LeilaoFile file = LeilaoFile::fromBytes(bytes);
        // Random lines hold no breaks, so at most the stray byte and the totals record add lines.
        QVERIFY(file.lines().size() <= lines + 2);

        LeilaoFileTotals totals;
        bool counted = false;
        // totals() throws when a line cannot be parsed; counted records whether the counts exist.
        try {
            totals = file.totals();
            counted = true;
        } catch (const ImportError &) {
        }
        // These conditions are what a passing file needs: matching count and sum, no overflow, a
        // totals record and that record on the last line.
        const bool agree = totals.noteCount == totals.checkCount && totals.noteSum == totals.checkTotal &&
                           !totals.noteSumOverflows && totals.hasTotalsRecord &&
                           totals.totalsRecordLine == totals.lineCount;
        try {
            // check must pass exactly when totals() succeeded and everything agreed.
            QVERIFY(file.check());
            QVERIFY(counted && agree);
            ++passedFiles;
        } catch (const ImportError &e) {
            QVERIFY(!counted || !agree);
            if (counted) {
                // Once counting succeeded, the refusal may only be a mix of the total, count and
                // not-last messages, or exactly the no-totals or empty-file message.
                QString rest = e.message();
                rest.remove(TotalError);
                rest.remove(CountError);
                rest.remove(notLastError(int(totals.totalsRecordLine)));
                QVERIFY2(rest.isEmpty() || e.message() == NoTotalsError || e.message() == EmptyError,
                         qPrintable(e.message()));
            }
            ++refusedFiles;
        }
    }
    // Both outcomes must occur, or the random files tested only one path.
    QVERIFY2(passedFiles > 0 && refusedFiles > 0,
             qPrintable(QStringLiteral("%1 %2").arg(passedFiles).arg(refusedFiles)));
}

// Builds a main without a GUI; the moc include below is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestLeilaoFile)
#include "tst_leilaofile.moc"
