#include "leilao.h"

#include "app/import/importerror.h"
#include "framework/data/zelutils.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// The file writes amounts in hundredths; currency holds four decimals.
constexpr qint64 HundredthsToCurrency = 100;

// Positions are 1-based, as the layout of the file is described by whoever writes it.
struct Field
{
    const char16_t *caption; // as the user reads it in a message
    qsizetype position;
    qsizetype length;
};

constexpr Field Day{u"dia do leilão", 2, 2};
constexpr Field Month{u"mês do leilão", 4, 2};
constexpr Field Year{u"ano do leilão", 6, 4};
constexpr Field AuctionNumber{u"número do leilão", 10, 10};
constexpr Field Document{u"documento do cliente", 20, 14};
constexpr Field Name{u"nome do cliente", 34, 50};
constexpr Field NoteNumber{u"número da nota", 84, 10};
constexpr Field Merchandise{u"valor da mercadoria", 94, 15};
constexpr Field CommissionRate{u"percentual de comissão", 109, 15};
constexpr Field Commission{u"valor da comissão", 124, 15};
constexpr Field AdminFee{u"taxa administrativa", 139, 15};
constexpr Field NoteTotal{u"total da nota", 154, 15};
constexpr Field CheckCount{u"quantidade de notas do totalizador", 2, 10};
constexpr Field CheckTotal{u"valor total do totalizador", 12, 15};

QStringView text(const QString &line, const Field &f)
{
    return QStringView(line).mid(f.position - 1, f.length);
}

// "Linha 3: o campo ..." when the line is known, "O campo ..." otherwise.
QString onLine(qsizetype lineNumber, const QString &sentence)
{
    if (lineNumber > 0)
        return QStringLiteral("Linha %1: %2").arg(lineNumber).arg(sentence);
    return sentence.at(0).toUpper() + sentence.mid(1);
}

QString fieldName(const Field &f)
{
    return QStringLiteral("o campo \"%1\" (posições %2 a %3)")
        .arg(QString::fromUtf16(f.caption))
        .arg(f.position)
        .arg(f.position + f.length - 1);
}

enum class NumberText { Number, Blank, NotANumber };

// Blanks before the number, an optional sign, then digits to the end of the field. A field read in part, or
// an empty one read as 0, would store a note other than the one written; fifteen digits always fit.
NumberText readNumber(QStringView text, qint64 &value)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i] == u' ')
        ++i;
    if (i == size)
        return NumberText::Blank;
    const bool negative = text[i] == u'-';
    if (negative || text[i] == u'+')
        ++i;
    if (i == size)
        return NumberText::NotANumber;
    qint64 result = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return NumberText::NotANumber;
        result = result * 10 + (c - u'0');
    }
    value = negative ? -result : result;
    return NumberText::Number;
}

qint64 number(const QString &line, qsizetype lineNumber, const Field &f)
{
    static_assert(std::numeric_limits<qint64>::digits10 >= 15, "fields of 15 digits must fit");
    const QStringView digits = text(line, f);
    qint64 value = 0;
    switch (readNumber(digits, value)) {
    case NumberText::Number:
        return value;
    case NumberText::Blank:
        throw ImportError(onLine(lineNumber, fieldName(f) + QStringLiteral(" está em branco.")));
    case NumberText::NotANumber:
        break;
    }
    throw ImportError(onLine(
        lineNumber, fieldName(f) + QStringLiteral(" não é um número: \"%1\".").arg(digits.toString())));
}

qint64 amount(const QString &line, qsizetype lineNumber, const Field &f)
{
    return number(line, lineNumber, f) * HundredthsToCurrency;
}

// Drops control characters as well as blanks: the fields come padded from another program and may carry them.
QString trimmedText(QStringView text)
{
    auto isPadding = [](QChar c) { return c.unicode() <= u' ' || c.isSpace(); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPadding(text.at(begin)))
        ++begin;
    while (end > begin && isPadding(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// What the family's databases can hold: Latin-1 and the letters Windows-1252 puts at 0x80..0x9F, whose five
// undefined bytes come and go as their C1 code points.
constexpr char16_t High1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool storableAs1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(std::begin(High1252), std::end(High1252), c) != std::end(High1252);
}

// A file read as UTF-8 may name a client with letters the database cannot store; refusing the line here keeps
// the validation pass from accepting a file that the import pass would have to give up halfway. Control
// characters inside the name are refused as well; around it they are padding.
QString storableName(const QString &line, qsizetype lineNumber)
{
    const QString name = trimmedText(text(line, Name));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // No one types a tab or a NUL into a name; inside one, they come from a damaged file.
        if (c < u' ' || c == 0x7F) {
            const QString code = QString::number(c, 16).rightJustified(4, u'0').toUpper();
            throw ImportError(
                onLine(lineNumber,
                       fieldName(Name) + QStringLiteral(" tem um caractere de controle (U+%1), que um nome "
                                                        "não pode conter.")
                                             .arg(code)));
        }
        if (storableAs1252(c))
            continue;
        const char32_t code =
            QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(c, name.at(i + 1).unicode())
                : char32_t(c);
        const QString shown = QString::fromUcs4(&code, 1);
        throw ImportError(
            onLine(lineNumber,
                   fieldName(Name) + QStringLiteral(" tem o caractere \"%1\" (U+%2), "
                                                    "que o banco de dados não pode gravar.")
                                         .arg(shown)
                                         .arg(QString::number(code, 16).rightJustified(4, u'0').toUpper())));
    }
    return name;
}

void requireLength(const QString &line, char recordType)
{
    if (line.size() != TLeilao::LineLength)
        throw ImportError(
            QStringLiteral("Linha não contém 168 caracteres. Está fora do layout. Tipo registro: %1")
                .arg(QChar::fromLatin1(recordType)));
}

QDate auctionDate(const QString &line, qsizetype lineNumber)
{
    const qint64 day = number(line, lineNumber, Day);
    const qint64 month = number(line, lineNumber, Month);
    const qint64 year = number(line, lineNumber, Year);
    // QDate takes negative years as years before Christ; a note cannot be dated there.
    const QDate date = year >= 1 ? QDate(int(year), int(month), int(day)) : QDate();
    if (date.isValid())
        return date;

    // Name the note so that the user can find the line; its number may itself be unreadable.
    qint64 note = 0;
    const QString noteText = readNumber(text(line, NoteNumber), note) == NumberText::Number
                                 ? QString::number(note)
                                 : trimmedText(text(line, NoteNumber));
    QString message = QStringLiteral("Data do leilão inválida: %1/%2/%3")
                          .arg(text(line, Day), text(line, Month), text(line, Year));
    if (!noteText.isEmpty())
        message += QStringLiteral(" (nota %1)").arg(noteText);
    throw ImportError(message + u'.');
}

} // namespace

// The file allows ten digits where the table keeps eight characters. Refusing the note with its numbers named
// beats the engine's bare "string right truncation", and beats cutting the number into another auction's.
void RequireAuctionNumberFits(qint64 auctionNumber, qint64 noteNumber, qsizetype lineNumber)
{
    if (auctionNumber >= TLeilao::MinAuctionNumber && auctionNumber <= TLeilao::MaxAuctionNumber)
        return;
    // A negative number spends one of the characters on its sign.
    const int digits = auctionNumber < 0 ? TLeilao::AuctionNumberLength - 1 : TLeilao::AuctionNumberLength;
    throw ImportError(
        onLine(lineNumber, QStringLiteral("o número do leilão %1 da nota %2 tem mais de %3 dígitos.")
                               .arg(auctionNumber)
                               .arg(noteNumber)
                               .arg(digits)));
}

int TLeilao::personType() const
{
    return documentDigits().size() < 14 ? 1 : 2;
}

QString TLeilao::documentDigits() const
{
    return ZelUtils::OnlyDigits(document);
}

TLeilao ParseLine(const QString &line, qsizetype lineNumber)
{
    TLeilao record;
    if (line.isEmpty())
        return record;

    if (line.at(0) == u'1') {
        requireLength(line, '1');
        record.recordType = TLeilao::RecordType::Note;
        record.auctionDate = auctionDate(line, lineNumber);
        const qint64 auction = number(line, lineNumber, AuctionNumber);
        record.document = trimmedText(text(line, Document));
        record.name = storableName(line, lineNumber);
        const qint64 note = number(line, lineNumber, NoteNumber);
        // NOTA_NUMERO is an integer column; the field has room for ten digits.
        if (note > std::numeric_limits<int>::max())
            throw ImportError(onLine(
                lineNumber, QStringLiteral("o número da nota %1 é maior que %2, o maior que o banco de "
                                           "dados aceita.")
                                .arg(note)
                                .arg(std::numeric_limits<int>::max())));
        record.noteNumber = int(note);
        RequireAuctionNumberFits(auction, note, lineNumber);
        record.auctionNumber = int(auction);
        record.merchandise = amount(line, lineNumber, Merchandise);
        record.commissionRate = amount(line, lineNumber, CommissionRate);
        record.commission = amount(line, lineNumber, Commission);
        record.adminFee = amount(line, lineNumber, AdminFee);
        record.noteTotal = amount(line, lineNumber, NoteTotal);
    } else if (line.at(0) == u'2') {
        requireLength(line, '2');
        record.recordType = TLeilao::RecordType::Totals;
        record.checkCount = number(line, lineNumber, CheckCount);
        record.checkTotal = amount(line, lineNumber, CheckTotal);
    }
    return record;
}
