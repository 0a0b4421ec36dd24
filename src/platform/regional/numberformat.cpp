/*
 * Turns doubles, integers and currency tick counts into text and back, using the decimal and
 * grouping characters from settings(). Finite values are first brought to a Decimal of significant
 * digits and a point position. plainText writes that ungrouped, formatWideCurrency writes it with
 * fixed decimals, and formatDecimal writes it through a picture of up to three ';'-separated
 * sections for positive, negative and zero values. Those sections are scanned by scanSection,
 * rounded by roundFor and written by PictureWriter. Reading trims the text, takes an optional sign
 * and grouped integer digits checked by readGroupedDigits, then a fraction and, for floats, an
 * exponent; overflow is refused rather than wrapped.
 */
#include "numberformat.h"

#include "formatsettings.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace regional {

namespace {

// Significant digits taken from a double before a picture rounds it: the precision a double holds for
// certain, so that 9.995 (stored as 9.99499999...) shows as 10,00 and sums carrying binary noise round
// the way the user reads them.
constexpr int PictureDigits = 15;

/// A decimal number as its significant digits: value = 0.d1 d2 ... dn x 10^point.
struct Decimal
{
    static constexpr int Capacity = 40; // 17 digits of a double, 19 of a qint64, 39 of a sum's __int128
    char digits[Capacity];
    int count = 0; // 0: the value is zero
    int point = 0;
    bool negative = false;

    bool isZero() const { return count == 0; }
    // Positions before the first digit or past the last read as zeros, so 123.45 (digits 12345,
    // point 3) can be asked for any place.
    char digitAt(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }

    void trimTrailingZeros()
    {
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }

    // Keeps the first `keep` digits, rounding the magnitude half up (half away from zero for the value).
    void roundAt(int keep)
    {
        // Nothing to cut when the digits already fit.
        if (keep >= count)
            return;
        // A negative keep puts even the first digit below the rounding unit's half, so the value
        // becomes zero: 0.0004 to two decimals has point -3 and keep -1. With keep 0 the first
        // digit still decides: 0.006 (digits 6, point -2) becomes digits 1, point -1, that is
        // 0.01.
        if (keep < 0) {
            count = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            // Carries through trailing nines: digits 1995 kept at 3 become 2 with count 1. All
            // nines, such as 999 kept at 2, turn into a single 1 with the point moved up one
            // place.
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++point;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        trimTrailingZeros();
    }
};

// precision 0: the shortest digits that read back as the same double.
Decimal decimalFromDouble(double value, int precision)
{
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return d;
    char buffer[64];
    // Scientific to_chars gives d.ddd e±xx; with a precision, that many significant digits are
    // rounded from the exact binary value. 9.995, stored just below it, gives 9.99500000000000e+00
    // at 15 digits.
    const std::to_chars_result r = precision > 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                                 std::chars_format::scientific, precision - 1)
                                                 : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                                 std::chars_format::scientific);
    const char *p = buffer;
    // Copies the mantissa digits and skips the point; the Capacity test keeps a long mantissa
    // inside digits.
    while (p < r.ptr && *p != 'e') {
        if (*p != '.' && d.count < Decimal::Capacity)
            d.digits[d.count++] = *p;
        ++p;
    }
    int exponent = 0;
    if (p < r.ptr) {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, r.ptr, exponent);
    }
    // d.ddd x 10^e equals 0.dddd x 10^(e+1): 1234.5 gives 1.2345e+03, so point 4.
    d.point = exponent + 1;
    // Zeros padded by a fixed precision are dropped, so 9.99500000000000 keeps the digits 9995.
    d.trimTrailingZeros();
    return d;
}

Decimal decimalFromTicks(__int128 ticks)
{
    Decimal d;
    d.negative = ticks < 0;
    // Magnitude through unsigned arithmetic so that the most negative value has one too.
    unsigned __int128 magnitude =
        ticks < 0 ? (unsigned __int128)0 - (unsigned __int128)ticks : (unsigned __int128)ticks;
    char reversed[Decimal::Capacity];
    int n = 0;
    while (magnitude > std::numeric_limits<quint64>::max()) {
        reversed[n++] = char('0' + int(magnitude % 10));
        magnitude /= 10;
    }
    // The rest in 64 bits: every amount shown, and the high digits of a wide sum, go the fast way.
    for (auto narrow = quint64(magnitude); narrow != 0; narrow /= 10)
        reversed[n++] = char('0' + narrow % 10);
    for (int i = 0; i < n; ++i)
        d.digits[i] = reversed[n - 1 - i];
    d.count = n;
    // The point sits four digits left of the last digit, the four fraction digits textToCurrency
    // also reads. 12345 ticks give digits 12345 with point 1, that is 1.2345, and 5 ticks give
    // point -3, that is 0.0005; zero ticks produce no digits at all.
    d.point = n - 4;
    d.trimTrailingZeros();
    return d;
}

QChar groupingSeparator(const FormatSettings &s)
{
    // Grouping with the decimal character itself could not be read back: leave it out then.
    return s.thousandSeparator == s.decimalSeparator ? QChar() : s.thousandSeparator;
}

// The plain decimal text: all significant digits, no grouping.
QString plainText(const Decimal &d, const FormatSettings &s)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    out.reserve(d.count + 8);
    if (d.negative)
        out += QLatin1Char('-');
    // Below 1, the digits follow a leading 0 and -point zeros: digits 5 with point -2 give 0,005
    // when the decimal character is a comma.
    if (d.point <= 0) {
        out += QLatin1Char('0');
        out += s.decimalSeparator;
        for (int i = d.point; i < 0; ++i)
            out += QLatin1Char('0');
        for (int i = 0; i < d.count; ++i)
            out += QLatin1Char(d.digits[i]);
        return out;
    }
    // digitAt pads integers whose digits end before the point, so digits 12 with point 4 give
    // 1200.
    for (int i = 0; i < d.point; ++i)
        out += QLatin1Char(d.digitAt(i));
    if (d.count > d.point) {
        out += s.decimalSeparator;
        for (int i = d.point; i < d.count; ++i)
            out += QLatin1Char(d.digits[i]);
    }
    return out;
}

// ---- pictures ----

struct Section
{
    const QChar *begin = nullptr;
    const QChar *end = nullptr;
    // Counts every # and 0 placeholder, those after the point included.
    int digitCount = 0;
    // Placeholders before the first '.'; without a point it ends up equal to digitCount.
    int decimalIndex = -1;
    // INT_MAX when the section has no 0, so no integer digit is forced.
    int firstZero = INT_MAX;
    int lastZero = 0; // placeholders up to and including the last "0"
    // A ',' anywhere in the section turns on grouping of the integer part.
    bool thousands = false;
    const QChar *exponent = nullptr; // the "E" of a scientific section
    int exponentDigits = 0;

    bool isEmpty() const { return begin == end; }
};

const QChar *skipQuoted(const QChar *p, const QChar *end)
{
    const QChar quote = *p;
    ++p;
    while (p < end && *p != quote)
        ++p;
    return p; // on the closing quote, or at the end when it is missing
}

Section scanSection(const QChar *begin, const QChar *end)
{
    Section s;
    s.begin = begin;
    s.end = end;
    for (const QChar *p = begin; p < end; ++p) {
        switch (p->unicode()) {
        case u'#':
            ++s.digitCount;
            break;
        case u'0':
            if (s.firstZero == INT_MAX)
                s.firstZero = s.digitCount;
            ++s.digitCount;
            s.lastZero = s.digitCount;
            break;
        case u'.':
            if (s.decimalIndex < 0)
                s.decimalIndex = s.digitCount;
            break;
        case u',':
            s.thousands = true;
            break;
        case u'\'':
        case u'"':
            p = skipQuoted(p, end);
            break;
        case u'E':
        case u'e':
            // An E counts as exponent only when a sign follows; otherwise it is copied as text. Up
            // to four 0s after the sign set the exponent's minimum width.
            if (p + 1 < end && (p[1] == u'+' || p[1] == u'-')) {
                s.exponent = p;
                for (const QChar *q = p + 2; q < end && *q == u'0' && s.exponentDigits < 4; ++q)
                    ++s.exponentDigits;
                p = end; // what follows the exponent is plain text
            }
            break;
        default:
            break;
        }
        // Stops when a quote was left open or an exponent ended the scan, before ++p could move
        // beyond end.
        if (p == end)
            break;
    }
    if (s.decimalIndex < 0)
        s.decimalIndex = s.digitCount;
    return s;
}

struct Sections
{
    const QChar *begin[3] = {};
    const QChar *end[3] = {};
    int count = 0;

    Section at(int index) const { return scanSection(begin[index], end[index]); }
};

// Splits at the ";" outside quotes; a fourth section and beyond are ignored.
Sections splitSections(const QString &picture)
{
    Sections sections;
    const QChar *p = picture.constData();
    const QChar *const end = p + picture.size();
    sections.begin[0] = p;
    sections.count = 1;
    for (; p < end; ++p) {
        if (*p == u'\'' || *p == u'"') {
            p = skipQuoted(p, end);
            // An unclosed quote runs to the end, so a ';' inside it does not split.
            if (p == end)
                break;
        } else if (*p == u';') {
            sections.end[sections.count - 1] = p;
            // The third ';' ends the zero section, and everything after it is dropped.
            if (sections.count == 3)
                return sections;
            sections.begin[sections.count++] = p + 1;
        }
    }
    sections.end[sections.count - 1] = end;
    return sections;
}

// Writes one picture section for a Decimal already rounded by roundFor. Placeholders and the point
// go through writePlaceholder, ',' vanishes, and quoted text and any other character are copied.
// Everything after a scientific exponent is literal text.
class PictureWriter
{
public:
    PictureWriter(const Section &section, const Decimal &value, bool writeSign, const FormatSettings &s)
        : m_section(section), m_value(value), m_writeSign(writeSign), m_decimal(s.decimalSeparator),
          m_thousand(section.thousands ? groupingSeparator(s) : QChar())
    {}

    QString write()
    {
        m_out.reserve(int(m_section.end - m_section.begin) + 16);
        if (m_writeSign)
            m_out += QLatin1Char('-');
        if (m_section.exponent)
            prepareScientific();
        else
            prepareFixed();
        int placeholder = 0;
        bool integerWrittenAtPoint = false;
        for (const QChar *p = m_section.begin; p < m_section.end; ++p) {
            const char16_t c = p->unicode();
            if (p == m_section.exponent) {
                writeExponent(p[1] == u'+');
                p += 1 + m_section.exponentDigits;
                writeLiterals(p + 1);
                break;
            }
            switch (c) {
            case u'#':
            case u'0':
                writePlaceholder(placeholder++);
                break;
            // The point itself is never copied: writePlaceholder adds the decimal character before
            // the first fraction digit actually shown, so a fraction trimmed to nothing leaves no
            // separator.
            case u'.':
                // A picture such as '.00' has no integer placeholder, so the integer digits go at
                // the point. With ',' as the decimal character, 12.5 shows as 12,50 and 0.5 as
                // ,50.
                if (m_section.decimalIndex == 0 && !integerWrittenAtPoint && !m_section.exponent) {
                    for (int q = m_integerWidth; q >= 1; --q)
                        writeIntegerDigit(q);
                    integerWrittenAtPoint = true;
                }
                break;
            case u',':
                break;
            case u'\'':
            case u'"':
                p = writeQuoted(p);
                break;
            default:
                m_out += *p;
                break;
            }
        }
        return m_out;
    }

private:
    void prepareFixed()
    {
        // The value's own integer digit count; 0 for values below 1.
        m_integerLength = m_value.point > 0 ? m_value.point : 0;
        // Placeholders from the first 0 up to the point each show a digit even when the value has
        // none: '#0.00' forces one integer digit and '000.0' three.
        const int required =
            m_section.firstZero < m_section.decimalIndex ? m_section.decimalIndex - m_section.firstZero : 0;
        m_integerWidth = std::max(m_integerLength, required);
        m_fractionStart = m_value.point;
        setFractionLength();
    }

    void prepareScientific()
    {
        // All integer placeholders show a digit; the value's first digit goes to the first of them.
        m_integerLength = m_section.decimalIndex;
        m_integerWidth = m_section.decimalIndex;
        m_fractionStart = m_section.decimalIndex;
        // The exponent makes the value's first digits fill the integer placeholders. 1234.5 (point
        // 4) with '0.00E+00' has decimalIndex 1 and exponent 3, and is written as 1,23E+03.
        m_exponentValue = m_value.isZero() ? 0 : m_value.point - m_section.decimalIndex;
        setFractionLength();
    }

    void setFractionLength()
    {
        // Trailing zero digits are dropped down to the last 0 placeholder, so '0.0#' shows 2.5 as
        // 2,5 and 2 as 2,0.
        const int decimals = m_section.digitCount - m_section.decimalIndex;
        const int minimum = std::max(0, m_section.lastZero - m_section.decimalIndex);
        m_fractionLength = decimals;
        while (m_fractionLength > minimum && m_value.digitAt(m_fractionStart + m_fractionLength - 1) == '0')
            --m_fractionLength;
    }

    // Position q counts integer digits from the decimal point leftwards, from 1.
    void writeIntegerDigit(int q)
    {
        char digit;
        if (m_section.exponent)
            digit = m_value.digitAt(m_section.decimalIndex - q);
        else
            digit = q <= m_integerLength ? m_value.digitAt(m_value.point - q) : '0';
        m_out += QLatin1Char(digit);
        // A separator follows every third digit counted from the point but never the units digit:
        // q 4 of 1234 writes 1 and then the separator. Scientific sections are never grouped.
        if (!m_thousand.isNull() && !m_section.exponent && q > 1 && (q - 1) % 3 == 0)
            m_out += m_thousand;
    }

    void writePlaceholder(int index)
    {
        if (index < m_section.decimalIndex) {
            const int position = m_section.decimalIndex - index;
            if (index == 0) {
                // The first placeholder also takes the digits the picture has no room for.
                for (int q = m_integerWidth; q >= position; --q)
                    writeIntegerDigit(q);
            } else if (position <= m_integerWidth) {
                writeIntegerDigit(position);
            }
            return;
        }
        const int j = index - m_section.decimalIndex;
        // Fraction placeholders past the trimmed length write nothing, not even the separator.
        if (j >= m_fractionLength)
            return;
        if (!m_decimalWritten) {
            m_out += m_decimal;
            m_decimalWritten = true;
        }
        m_out += QLatin1Char(m_value.digitAt(m_fractionStart + j));
    }

    void writeExponent(bool alwaysSign)
    {
        m_out += *m_section.exponent;
        if (m_exponentValue < 0)
            m_out += QLatin1Char('-');
        else if (alwaysSign)
            m_out += QLatin1Char('+');
        const QString digits = QString::number(std::abs(m_exponentValue));
        // Padded with zeros to the count of 0s after the sign; a longer exponent is written in
        // full.
        for (int i = int(digits.size()); i < m_section.exponentDigits; ++i)
            m_out += QLatin1Char('0');
        m_out += digits;
    }

    void writeLiterals(const QChar *p)
    {
        for (; p < m_section.end; ++p) {
            if (*p == u'\'' || *p == u'"')
                p = writeQuoted(p);
            else
                m_out += *p;
        }
    }

    // Returns the position of the closing quote, or the one before the end when the quote is not closed.
    const QChar *writeQuoted(const QChar *open)
    {
        const QChar *close = skipQuoted(open, m_section.end);
        m_out.append(open + 1, close - open - 1);
        // With an unclosed quote, the position before the end lets the caller's ++p land on the
        // end.
        return close == m_section.end ? close - 1 : close;
    }

    const Section &m_section;
    const Decimal &m_value;
    const bool m_writeSign;
    const QChar m_decimal;
    const QChar m_thousand;
    QString m_out;
    int m_integerLength = 0;
    int m_integerWidth = 0;
    int m_fractionStart = 0;
    int m_fractionLength = 0;
    int m_exponentValue = 0;
    bool m_decimalWritten = false;
};

void roundFor(const Section &section, Decimal &d)
{
    // Rounds to what the section can show. A scientific section keeps as many significant digits
    // as it has placeholders, at least one. A fixed one keeps its fraction placeholders' worth of
    // decimals, so 2.345, read as digits 2345 with point 1, keeps 3 digits under '0.00' and
    // becomes 2.35.
    if (section.exponent)
        d.roundAt(std::max(section.digitCount, 1));
    else
        d.roundAt(d.point + section.digitCount - section.decimalIndex);
}

QString formatDecimal(const QString &picture, Decimal d)
{
    const FormatSettings &s = settings();
    const Sections sections = splitSections(picture);
    bool negativeSection = false;
    Section current;
    // A negative value uses the second section when the picture has one and it is not empty; that
    // section carries its own sign, so no minus is added.
    if (d.negative && !d.isZero() && sections.count > 1) {
        current = sections.at(1);
        negativeSection = !current.isEmpty();
    }
    if (!negativeSection)
        current = sections.at(0);
    // Rounding comes after the section is chosen, since the sections can differ in decimals.
    roundFor(current, d);
    // A value rounded to zero loses its sign and takes a non-empty zero section. Otherwise it
    // falls back from the negative section to the first, so -0.001 under '0.00;(0.00)' shows 0,00
    // and not (0,00).
    if (d.isZero()) {
        d.negative = false;
        if (sections.count > 2) {
            const Section zero = sections.at(2);
            if (!zero.isEmpty())
                return PictureWriter(zero, d, false, s).write();
        }
        if (negativeSection) {
            current = sections.at(0);
            negativeSection = false;
        }
    }
    // The first section serves negative values too, behind a minus sign.
    return PictureWriter(current, d, d.negative && !negativeSection, s).write();
}

// ---- reading ----

struct TextCursor
{
    const QChar *p;
    const QChar *end;

    bool atEnd() const { return p == end; }
    bool isDigit() const { return p < end && p->unicode() >= u'0' && p->unicode() <= u'9'; }
    // A null c never matches, so a settings value without a grouping character reads no separator.
    bool is(QChar c) const { return p < end && !c.isNull() && *p == c; }
};

TextCursor trimmed(const QString &text)
{
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    while (begin < end && begin->isSpace())
        ++begin;
    while (end > begin && end[-1].isSpace())
        --end;
    return {begin, end};
}

bool readSign(TextCursor &c)
{
    if (c.is(QLatin1Char('-'))) {
        ++c.p;
        return true;
    }
    if (c.is(QLatin1Char('+')))
        ++c.p;
    return false;
}

// Reads the integer digits with optional grouping into `digits` (may stay empty). False when the grouping
// is malformed.
template <typename Sink> bool readGroupedDigits(TextCursor &c, QChar thousand, Sink &&digits)
{
    int sinceSeparator = 0;
    bool grouped = false;
    for (;;) {
        if (c.isDigit()) {
            digits(char(c.p->unicode()));
            ++sinceSeparator;
            ++c.p;
        } else if (c.is(thousand)) {
            // A separator needs digits before it: at most three before the first one, exactly
            // three between later ones, and three after the last, checked on return. With '.' for
            // grouping, 1.234.567 reads while 12.34 and 1234.567 are refused.
            if (sinceSeparator == 0 || (grouped ? sinceSeparator != 3 : sinceSeparator > 3))
                return false;
            grouped = true;
            sinceSeparator = 0;
            ++c.p;
        } else {
            break;
        }
    }
    return !grouped || sinceSeparator == 3;
}

bool readUnsigned(const QString &text, quint64 limitPositive, quint64 limitNegative, bool &negative,
                  quint64 &magnitude)
{
    TextCursor c = trimmed(text);
    negative = readSign(c);
    // Negative limits are one larger: the magnitude of the type's minimum.
    const quint64 limit = negative ? limitNegative : limitPositive;
    quint64 m = 0;
    int digitCount = 0;
    bool overflow = false;
    const bool grouping = readGroupedDigits(c, groupingSeparator(settings()), [&](char digit) {
        ++digitCount;
        const quint64 d = quint64(digit - '0');
        // m*10+d exceeds limit exactly when m > (limit-d)/10, tested before multiplying. With
        // limit 2147483647, the digits 214748364 followed by 8 overflow while a following 7 fits.
        if (m > (limit - d) / 10)
            overflow = true;
        else
            m = m * 10 + d;
    });
    // digitCount 0 refuses a sign alone or empty text, and the cursor must reach the end, so
    // trailing characters fail.
    if (!grouping || overflow || digitCount == 0 || !c.atEnd())
        return false;
    magnitude = m;
    return true;
}

} // namespace

QString floatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Precision 0 gives the shortest digits that read back as the same double.
    const Decimal d = decimalFromDouble(value, 0);
    const FormatSettings &s = settings();
    // Points from -3 to 15, that is from 0.0001 up to below 10^15, are written plainly. Others get
    // one digit, the rest as a fraction, and E with a signed exponent: 1e20 gives 1E+20.
    if (d.isZero() || (d.point >= -3 && d.point <= 15))
        return plainText(d, s);
    QString out;
    out.reserve(d.count + 8);
    if (d.negative)
        out += QLatin1Char('-');
    out += QLatin1Char(d.digits[0]);
    if (d.count > 1) {
        out += s.decimalSeparator;
        for (int i = 1; i < d.count; ++i)
            out += QLatin1Char(d.digits[i]);
    }
    const int exponent = d.point - 1;
    out += exponent < 0 ? QLatin1String("E-") : QLatin1String("E+");
    out += QString::number(std::abs(exponent));
    return out;
}

bool textToFloat(const QString &text, double &value)
{
    const FormatSettings &s = settings();
    TextCursor c = trimmed(text);
    // The text is rebuilt in the form from_chars reads, with '-', ASCII digits, '.' and 'e',
    // whatever decimal and grouping characters the settings use.
    QVarLengthArray<char, 64> buffer;
    if (readSign(c))
        buffer.append('-');
    int digitCount = 0;
    auto digit = [&](char d) {
        buffer.append(d);
        ++digitCount;
    };
    if (!readGroupedDigits(c, groupingSeparator(s), digit))
        return false;
    if (c.is(s.decimalSeparator)) {
        ++c.p;
        buffer.append('.');
        while (c.isDigit())
            digit(char((c.p++)->unicode()));
    }
    // At least one digit in the integer or fraction part is needed, so a sign or a separator alone
    // is refused.
    if (digitCount == 0)
        return false;
    if (c.is(QLatin1Char('E')) || c.is(QLatin1Char('e'))) {
        ++c.p;
        buffer.append('e');
        // A '-' after E is copied into the buffer; a '+' is only skipped.
        if (c.is(QLatin1Char('-')))
            buffer.append('-');
        if (c.is(QLatin1Char('-')) || c.is(QLatin1Char('+')))
            ++c.p;
        if (!c.isDigit())
            return false;
        while (c.isDigit())
            buffer.append(char((c.p++)->unicode()));
    }
    if (!c.atEnd())
        return false;
    double result = 0;
    const std::from_chars_result r =
        std::from_chars(buffer.constData(), buffer.constData() + buffer.size(), result);
    // An out-of-range or trailing part of the buffer fails, and an infinite result is refused as
    // well.
    if (r.ec != std::errc() || r.ptr != buffer.constData() + buffer.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

bool textToInt(const QString &text, int &value)
{
    bool negative = false;
    quint64 magnitude = 0;
    if (!readUnsigned(text, quint64(INT_MAX), quint64(INT_MAX) + 1, negative, magnitude))
        return false;
    // The magnitude is negated in 64 bits, so 2147483648 with a minus becomes INT_MIN.
    value = negative ? int(-qint64(magnitude)) : int(magnitude);
    return true;
}

bool textToInt(const QString &text, qint64 &value)
{
    constexpr quint64 max = quint64(std::numeric_limits<qint64>::max());
    bool negative = false;
    quint64 magnitude = 0;
    if (!readUnsigned(text, max, max + 1, negative, magnitude))
        return false;
    // Negation in unsigned arithmetic maps the magnitude 2^63 to the qint64 minimum without signed
    // overflow.
    value = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    return true;
}

QString formatFloat(const QString &picture, double value)
{
    // Without a picture, or for NaN and infinities, the plain form is used.
    if (picture.isEmpty() || !std::isfinite(value))
        return floatToText(value);
    return formatDecimal(picture, decimalFromDouble(value, PictureDigits));
}

QString formatCurrency(qint64 ticks, int decimals)
{
    return formatWideCurrency(ticks, decimals);
}

QString formatCurrency(qint64 ticks, const QString &picture)
{
    return formatWideCurrency(ticks, picture);
}

QString formatWideCurrency(__int128 ticks, int decimals)
{
    const FormatSettings &s = settings();
    // A negative decimal count acts as 0.
    decimals = std::max(decimals, 0);
    Decimal d = decimalFromTicks(ticks);
    // Rounds half away from zero at the requested place: 12345 ticks (1.2345) to two decimals give
    // 1.23, and 12350 ticks give 1.24.
    d.roundAt(d.point + decimals);
    const QChar thousand = groupingSeparator(s);
    QString out;
    out.reserve(Decimal::Capacity + 16 + decimals);
    // A value rounded to zero gets no minus sign.
    if (d.negative && !d.isZero())
        out += QLatin1Char('-');
    if (d.point <= 0) {
        out += QLatin1Char('0');
    } else {
        for (int q = d.point; q >= 1; --q) {
            out += QLatin1Char(d.digitAt(d.point - q));
            if (!thousand.isNull() && q > 1 && (q - 1) % 3 == 0)
                out += thousand;
        }
    }
    if (decimals > 0) {
        out += s.decimalSeparator;
        for (int j = 0; j < decimals; ++j)
            out += QLatin1Char(d.digitAt(d.point + j));
    }
    return out;
}

QString formatWideCurrency(__int128 ticks, const QString &picture)
{
    // Without a picture, all significant digits are written ungrouped, with no fixed decimals.
    if (picture.isEmpty())
        return plainText(decimalFromTicks(ticks), settings());
    return formatDecimal(picture, decimalFromTicks(ticks));
}

bool textToCurrency(const QString &text, qint64 &ticks)
{
    constexpr quint64 max = quint64(std::numeric_limits<qint64>::max());
    const FormatSettings &s = settings();
    TextCursor c = trimmed(text);
    const bool negative = readSign(c);
    quint64 units = 0;
    int digitCount = 0;
    bool overflow = false;
    const bool grouping = readGroupedDigits(c, groupingSeparator(s), [&](char digit) {
        ++digitCount;
        const quint64 d = quint64(digit - '0');
        // Units are capped at max / CurrencyScale so that units * CurrencyScale cannot overflow;
        // the added fraction is checked below.
        if (units > (max / quint64(CurrencyScale) - d) / 10)
            overflow = true;
        else
            units = units * 10 + d;
    });
    if (!grouping || overflow)
        return false;
    quint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (c.is(s.decimalSeparator)) {
        ++c.p;
        for (; c.isDigit(); ++c.p) {
            const int d = c.p->unicode() - u'0';
            // Four fraction digits are kept, the fifth rounds half up and later ones are read but
            // ignored. For 1,23456 the fraction is 2345, and the 5 that follows adds one tick.
            if (fractionDigits < 4)
                fraction = fraction * 10 + quint64(d);
            else if (fractionDigits == 4)
                roundUp = d >= 5;
            ++fractionDigits;
            ++digitCount;
        }
    }
    if (digitCount == 0 || !c.atEnd())
        return false;
    // A short fraction is padded to four digits, so ,5 becomes 5000.
    for (int i = fractionDigits; i < 4; ++i)
        fraction *= 10;
    quint64 magnitude = units * quint64(CurrencyScale) + fraction;
    if (roundUp) {
        // Rounding up the maximum would overflow, so it is refused.
        if (magnitude == max)
            return false;
        ++magnitude;
    }
    if (magnitude > max)
        return false;
    // The magnitude is at most the qint64 maximum here, so its negation stays in range.
    ticks = negative ? -qint64(magnitude) : qint64(magnitude);
    return true;
}

} // namespace regional
