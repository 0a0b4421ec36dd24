/*
 * Exercises the regional formatting and parsing functions under process-wide FormatSettings that
 * install() replaces and settings() reads back. Covered areas are separators and month and day
 * names, floats as shortest text and through picture strings, fixed-point currency counted in
 * ticks of 1/10000, and date and time texts. Each data-driven test pairs a _data slot that builds
 * QTest rows with a slot that QFETCHes them, so one function runs once per row. init() installs
 * the Brazilian settings before every test function, and the InstalledFor guard swaps in
 * English-style settings for the two tests that check install() really changes output and parsing.
 * Parsers are seeded with a sentinel so a failed parse can be shown to leave its output untouched.
 */
#include "platform/regional/regional.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace regional;

namespace {

// Puts other settings in place for one test and the office's back afterwards, also when a check fails.
class InstalledFor
{
public:
    // The settings take effect at once. Restoring lives in the destructor because a failing
    // QCOMPARE returns from the test function early, which still unwinds the guard.
    explicit InstalledFor(const FormatSettings &s) { install(s); }
    ~InstalledFor() { install(FormatSettings::brazilian()); }
    // Copying is deleted so only one guard can run the restoring destructor for a given install.
    InstalledFor(const InstalledFor &) = delete;
    InstalledFor &operator=(const InstalledFor &) = delete;
};

// Starts from the Brazilian values, so fields left alone, such as the list separator and currency
// decimals, carry over unchanged while every separator and name used by the install tests differs.
FormatSettings englishSettings()
{
    FormatSettings s = FormatSettings::brazilian();
    s.decimalSeparator = QLatin1Char('.');
    s.thousandSeparator = QLatin1Char(',');
    s.dateSeparator = QLatin1Char('-');
    // A period here is what turns "hh:nn" into "09.05" in installChangesDates, since a colon in a
    // format stands for the installed time separator.
    s.timeSeparator = QLatin1Char('.');
    // The year-first order is what makes textToDate read "2005-3-19" as year, month and day in
    // installChangesDates.
    s.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.longMonthNames = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    s.longDayNames = {QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                      QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                      QStringLiteral("Saturday")};
    // Short names are the first three letters of the long ones: "January" gives "Jan" and "Sunday"
    // gives "Sun".
    for (std::size_t i = 0; i < 12; ++i)
        s.shortMonthNames[i] = s.longMonthNames[i].left(3);
    for (std::size_t i = 0; i < 7; ++i)
        s.shortDayNames[i] = s.longDayNames[i].left(3);
    return s;
}

// Shared non-finite inputs for the float rows, which expect "INF", "-INF" and "NAN".
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// QTest runs the private slots as test functions; a slot ending in _data is called first to fill
// the rows for the slot of the same name without the suffix.
class TestRegional : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts from the Brazilian settings whatever an
    // earlier test installed.
    void init() { install(FormatSettings::brazilian()); }

    void brazilianSeparators();
    void monthNames_data();
    void monthNames();
    void dayNames_data();
    void dayNames();
    void longMonthNameOutOfRange_data();
    void longMonthNameOutOfRange();

    void floatToTextCases_data();
    void floatToTextCases();
    void floatTextRoundTrip_data();
    void floatTextRoundTrip();
    void textToFloatCases_data();
    void textToFloatCases();
    void textToIntCases_data();
    void textToIntCases();
    void textToInt64Cases_data();
    void textToInt64Cases();

    void formatFloatCases_data();
    void formatFloatCases();

    void formatCurrencyDecimals_data();
    void formatCurrencyDecimals();
    void formatCurrencyPicture_data();
    void formatCurrencyPicture();
    void formatWideCurrency_data();
    void formatWideCurrency();
    void textToCurrencyCases_data();
    void textToCurrencyCases();
    void currencyTextRoundTrip_data();
    void currencyTextRoundTrip();

    void formatDateTimeCases_data();
    void formatDateTimeCases();
    void formatDateAndTimeOverloads();
    void dateAndTimeTexts();
    void expandTwoDigitYearCases_data();
    void expandTwoDigitYearCases();
    void textToDateCases_data();
    void textToDateCases();
    void textToDateTwoDigitYearUsesToday();
    void textToDateWithoutYearUsesThisYear();
    void textToTimeCases_data();
    void textToTimeCases();
    void textToDateTimeCases_data();
    void textToDateTimeCases();

    void installChangesNumbers();
    void installChangesDates();
};

// Pins the defaults the other Brazilian rows rely on: comma decimal, period grouping, slash dates,
// colon times, day-month-year order, an empty currency symbol and two currency decimals.
void TestRegional::brazilianSeparators()
{
    const FormatSettings &s = settings();
    QCOMPARE(s.decimalSeparator, QLatin1Char(','));
    QCOMPARE(s.thousandSeparator, QLatin1Char('.'));
    QCOMPARE(s.listSeparator, QLatin1Char(';'));
    QCOMPARE(s.dateSeparator, QLatin1Char('/'));
    QCOMPARE(s.timeSeparator, QLatin1Char(':'));
    QCOMPARE(s.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    QVERIFY(s.currencySymbol.isEmpty());
    QCOMPARE(s.currencyDecimals, 2);
}

void TestRegional::monthNames_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("shortName");
    const char *names[][2] = {{"Janeiro", "Jan"}, {"Fevereiro", "Fev"}, {"Março", "Mar"},
                              {"Abril", "Abr"},   {"Maio", "Mai"},      {"Junho", "Jun"},
                              {"Julho", "Jul"},   {"Agosto", "Ago"},    {"Setembro", "Set"},
                              {"Outubro", "Out"}, {"Novembro", "Nov"},  {"Dezembro", "Dez"}};
    // Row tags are the short names; the arrays are indexed with month - 1 because the settings
    // arrays are zero-based.
    for (int m = 1; m <= 12; ++m)
        QTest::newRow(names[m - 1][1])
            << m << QString::fromUtf8(names[m - 1][0]) << QString::fromUtf8(names[m - 1][1]);
}

void TestRegional::monthNames()
{
    QFETCH(int, month);
    QFETCH(QString, longName);
    QFETCH(QString, shortName);
    QCOMPARE(settings().longMonthNames[std::size_t(month - 1)], longName);
    QCOMPARE(settings().shortMonthNames[std::size_t(month - 1)], shortName);
    QCOMPARE(longMonthName(month), longName);
    // Day 15 exists in every month, so the date is valid for all twelve rows; "mmmm" and "mmm"
    // must give the same names the settings arrays hold.
    const QDate date(2005, month, 15);
    QCOMPARE(formatDateTime(QStringLiteral("mmmm"), date), longName);
    QCOMPARE(formatDateTime(QStringLiteral("mmm"), date), shortName);
}

void TestRegional::dayNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("shortName");
    // 13 March 2005 was a Sunday.
    const char *names[][2] = {{"domingo", "dom"},      {"segunda-feira", "seg"}, {"terça-feira", "ter"},
                              {"quarta-feira", "qua"}, {"quinta-feira", "qui"},  {"sexta-feira", "sex"},
                              {"sábado", "sáb"}};
    // Adding 0 to 6 days to that Sunday walks from Sunday to Saturday, matching the Sunday-first
    // order of the names array.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i][0]) << QDate(2005, 3, 13).addDays(i) << QString::fromUtf8(names[i][0])
                                   << QString::fromUtf8(names[i][1]);
}

void TestRegional::dayNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, longName);
    QFETCH(QString, shortName);
    QCOMPARE(formatDateTime(QStringLiteral("dddd"), date), longName);
    QCOMPARE(formatDateTime(QStringLiteral("ddd"), date), shortName);
    // QDate::dayOfWeek counts Monday as 1 and Sunday as 7, so % 7 turns it into a Sunday-first
    // index: Sunday 7 gives 0, Monday 1 gives 1, Saturday 6 gives 6.
    const std::size_t sundayFirst = std::size_t(date.dayOfWeek() % 7);
    QCOMPARE(settings().longDayNames[sundayFirst], longName);
    QCOMPARE(settings().shortDayNames[sundayFirst], shortName);
}

void TestRegional::longMonthNameOutOfRange_data()
{
    QTest::addColumn<int>("month");
    QTest::newRow("zero") << 0;
    QTest::newRow("thirteen") << 13;
    QTest::newRow("negative") << -1;
}

// Month numbers outside 1 to 12 must give an empty string.
void TestRegional::longMonthNameOutOfRange()
{
    QFETCH(int, month);
    QCOMPARE(longMonthName(month), QString());
}

// ---- numbers ----

void TestRegional::floatToTextCases_data()
{
    // floatToText writes the shortest digits that read back to the same double, with the decimal
    // separator but never the thousand separator. Fixed notation holds from 1E-4 up to just below
    // 1E15; outside that range the text switches to an exponent, as the 0.00001 and 1E15 rows
    // show. Negative zero prints as plain "0".
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 1234.0 << "1234";
    QTest::newRow("no grouping") << 1234567.5 << "1234567,5";
    QTest::newRow("fraction") << 3.5 << "3,5";
    QTest::newRow("negative") << -0.25 << "-0,25";
    QTest::newRow("shortest of 0.1") << 0.1 << "0,1";
    // 0.1 + 0.2 is not the double nearest 0.3, so all seventeen significant digits are needed to
    // read it back.
    QTest::newRow("binary noise kept") << 0.1 + 0.2 << "0,30000000000000004";
    QTest::newRow("small fixed") << 0.0001 << "0,0001";
    QTest::newRow("smaller goes exponent") << 0.00001 << "1E-5";
    QTest::newRow("large fixed") << 123456789012345.0 << "123456789012345";
    QTest::newRow("largest fixed") << 999999999999999.0 << "999999999999999";
    QTest::newRow("1E15 exponent") << 1e15 << "1E+15";
    QTest::newRow("exponent with fraction") << -1.5e20 << "-1,5E+20";
    // Non-finite values come out as fixed words rather than digits.
    QTest::newRow("infinity") << Inf << "INF";
    QTest::newRow("minus infinity") << -Inf << "-INF";
    QTest::newRow("nan") << NaN << "NAN";
}

void TestRegional::floatToTextCases()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(floatToText(value), text);
}

void TestRegional::floatTextRoundTrip_data()
{
    // Covers the extremes: 5e-324 is the smallest subnormal double and 1.7976931348623157e308 the
    // largest finite one.
    QTest::addColumn<double>("value");
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("noise") << 0.1 + 0.2;
    QTest::newRow("money") << 1234567.89;
    QTest::newRow("tiny") << 5e-324;
    QTest::newRow("huge") << 1.7976931348623157e308;
    QTest::newRow("negative exponent") << -2.5e-9;
    QTest::newRow("pi") << 3.141592653589793;
}

void TestRegional::floatTextRoundTrip()
{
    QFETCH(double, value);
    double back = 0;
    // Text from floatToText must parse back through textToFloat under the same installed settings.
    QVERIFY(textToFloat(floatToText(value), back));
    QCOMPARE(back, value); // bit for bit: QCOMPARE on doubles is fuzzy only near zero
    // Exact equality repeats the check without QCOMPARE's fuzziness, so a one-ulp difference
    // fails.
    QVERIFY(back == value);
}

void TestRegional::textToFloatCases_data()
{
    // Blanks around the number are trimmed, but blanks inside it are not. The thousand separator
    // is allowed only in the integer part, after a first group of one to three digits and before
    // groups of exactly three. The period is not a decimal point under Brazilian settings. An
    // exponent needs digits, and infinity, NaN words and values beyond the double range are
    // rejected; for instance "1.23,5" fails because its second group has two digits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal comma") << "3,5" << true << 3.5;
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("negative") << "-0,75" << true << -0.75;
    QTest::newRow("plus sign") << "+2" << true << 2.0;
    QTest::newRow("blanks around") << "  12,5 " << true << 12.5;
    QTest::newRow("grouped") << "1.234,5" << true << 1234.5;
    QTest::newRow("grouped millions") << "-12.345.678,25" << true << -12345678.25;
    // A decimal separator with digits on only one side is accepted: ",5" reads as 0.5 and "5," as
    // 5, while "," alone has no digits and fails.
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("trailing comma") << "5," << true << 5.0;
    QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
    QTest::newRow("negative exponent") << "25e-2" << true << 0.25;
    QTest::newRow("exponent plus") << "1E+2" << true << 100.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("comma only") << "," << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing garbage") << "12x" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    QTest::newRow("period as decimal point") << "3.5" << false << 0.0;
    QTest::newRow("short group") << "1.23,5" << false << 0.0;
    QTest::newRow("long first group") << "1234.567" << false << 0.0;
    QTest::newRow("separator first") << ".123" << false << 0.0;
    QTest::newRow("separator last") << "123." << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("grouping in fraction") << "1,234.567" << false << 0.0;
    QTest::newRow("exponent without digits") << "1E" << false << 0.0;
    QTest::newRow("exponent sign only") << "1E-" << false << 0.0;
    // 1E400 exceeds the largest double, so it fails instead of yielding infinity.
    QTest::newRow("overflow") << "1E400" << false << 0.0;
    QTest::newRow("inf text") << "inf" << false << 0.0;
    QTest::newRow("nan text") << "nan" << false << 0.0;
    QTest::newRow("double sign") << "--1" << false << 0.0;
}

void TestRegional::textToFloatCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // -99 is a sentinel no successful row expects, so the second check shows that a failed parse
    // wrote nothing.
    double result = -99.0;
    QCOMPARE(textToFloat(text, result), ok);
    QCOMPARE(result, ok ? value : -99.0); // untouched on failure
}

void TestRegional::textToIntCases_data()
{
    // textToInt follows the same grouping rules as textToFloat but accepts no decimal separator
    // and no exponent, and fails when the value leaves the int range: "2147483648" is one past the
    // maximum.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "1234" << true << 1234;
    QTest::newRow("grouped") << "1.234.567" << true << 1234567;
    QTest::newRow("negative") << "-42" << true << -42;
    QTest::newRow("blanks") << " 7 " << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // Grouped text reaches the exact minimum, whose magnitude 2147483648 is one larger than the
    // int maximum.
    QTest::newRow("min") << "-2.147.483.648" << true << std::numeric_limits<int>::min();
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("decimal") << "1,5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "+" << false << 0;
    QTest::newRow("bad grouping") << "12.34" << false << 0;
    QTest::newRow("exponent") << "1E3" << false << 0;
    QTest::newRow("garbage") << "12a" << false << 0;
}

void TestRegional::textToIntCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int result = -99;
    QCOMPARE(textToInt(text, result), ok);
    QCOMPARE(result, ok ? value : -99);
}

void TestRegional::textToInt64Cases_data()
{
    // The same text goes through the qint64 overload of textToInt; "9223372036854775808" is one
    // past its maximum and fails.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("beyond int") << "3000000000" << true << Q_INT64_C(3000000000);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("above max") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("far above") << "99999999999999999999999" << false << qint64(0);
}

void TestRegional::textToInt64Cases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 result = -99;
    QCOMPARE(textToInt(text, result), ok);
    QCOMPARE(result, ok ? value : qint64(-99));
}

void TestRegional::formatFloatCases_data()
{
    // Pictures use '.' as the decimal point and ',' as a grouping flag, and the output swaps in
    // the installed separators. A ',' anywhere among the digit placeholders turns on grouping for
    // the whole integer part, as the "###########0," row shows. '0' forces a digit, '#' shows one
    // only when it is significant, and integer digits beyond the placeholders are still written.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const QString edit = QStringLiteral("###########0,.00"); // the numeric edit's default picture
    QTest::newRow("edit picture") << edit << 1234.5 << "1.234,50";
    QTest::newRow("edit picture zero") << edit << 0.0 << "0,00";
    QTest::newRow("edit picture negative") << edit << -1234.5 << "-1.234,50";
    QTest::newRow("edit picture million") << edit << 1234567.891 << "1.234.567,89";
    QTest::newRow("edit picture below one") << edit << 0.5 << "0,50";
    // 1E15 has sixteen integer digits against twelve placeholders; the extra ones still appear,
    // grouped.
    QTest::newRow("edit picture overflowing digits") << edit << 1e15 << "1.000.000.000.000.000,00";
    QTest::newRow("edit without grouping") << "###########0.00" << 1234.5 << "1234,50";
    QTest::newRow("edit integer field") << "###########0," << 1234.0 << "1.234";
    QTest::newRow("left zeros") << "000000" << 42.0 << "000042";
    QTest::newRow("left zeros grouped") << "000000," << 42.0 << "000.042";
    // With '#' after the decimal point, trailing zero decimals are dropped, and the separator too
    // when none remain: 2.0 gives "2".
    QTest::newRow("right zeros off 2.5") << "###########0,.##" << 2.5 << "2,5";
    QTest::newRow("right zeros off 2") << "###########0,.##" << 2.0 << "2";

    const QString report = QStringLiteral("#,##0.00");
    QTest::newRow("report 1234.5") << report << 1234.5 << "1.234,50";
    QTest::newRow("report negative") << report << -1234.0 << "-1.234,00";
    QTest::newRow("report zero") << report << 0.0 << "0,00";
    QTest::newRow("report half") << report << 0.5 << "0,50";
    QTest::newRow("report three digits") << report << 999.0 << "999,00";
    QTest::newRow("report exactly thousand") << report << 1000.0 << "1.000,00";
    QTest::newRow("report large") << report << 123456789012.34 << "123.456.789.012,34";
    QTest::newRow("report more digits than placeholders") << report << 1234567.0 << "1.234.567,00";
    QTest::newRow("report huge") << report << 1e20 << "100.000.000.000.000.000.000,00";

    // Rounding is half away from zero on the decimal value as written, not on the binary double.
    // 1.005 is stored slightly below 1.005 yet gives "1,01", and 9.995 carries into a new integer
    // digit, "10,00".
    QTest::newRow("9.995 rounds up a digit") << "0.00" << 9.995 << "10,00";
    QTest::newRow("999.995 carries into grouping") << report << 999.995 << "1.000,00";
    QTest::newRow("1.005 half away") << "0.00" << 1.005 << "1,01";
    QTest::newRow("2.675 half away") << "0.00" << 2.675 << "2,68";
    QTest::newRow("negative half away") << "0.00" << -2.675 << "-2,68";
    QTest::newRow("noise below half") << "0.00" << 1.00499 << "1,00";
    QTest::newRow("sum noise") << "0.00" << 0.1 + 0.2 << "0,30";
    // Halves round away from zero, never to even: 0.5, 1.5 and 2.5 give 1, 2 and 3, and -0.5 gives
    // -1.
    QTest::newRow("0.5 integer") << "0" << 0.5 << "1";
    QTest::newRow("1.5 integer") << "0" << 1.5 << "2";
    QTest::newRow("2.5 integer") << "0" << 2.5 << "3";
    QTest::newRow("-0.5 integer") << "0" << -0.5 << "-1";
    QTest::newRow("0.05 one decimal") << "0.0" << 0.05 << "0,1";
    QTest::newRow("0.04 no decimals") << "0" << 0.4 << "0";

    // Sections are positive;negative;zero. The negative section is written without a minus sign of
    // its own. A value that rounds to zero takes the zero section, or loses its sign if there is
    // none. An empty section falls back to the first one with a minus sign, and a fourth section
    // is ignored.
    QTest::newRow("rounds to zero drops sign") << "0.00" << -0.001 << "0,00";
    QTest::newRow("rounds to zero uses zero section") << "0.00;(0.00);zero" << -0.001 << "zero";
    QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -1234.0 << "(1.234,00)";
    QTest::newRow("negative section positive") << "#,##0.00;(#,##0.00)" << 1234.0 << "1.234,00";
    QTest::newRow("zero section") << "#,##0.00;;Zero" << 0.0 << "Zero";
    QTest::newRow("empty negative section") << "#,##0.00;;Zero" << -1.5 << "-1,50";
    QTest::newRow("empty zero section") << "0.00;-0.00;" << 0.0 << "0,00";
    QTest::newRow("fourth section ignored") << "0;(0);z;w" << 0.0 << "z";

    // '#' alone may write nothing: 0 with "#.##" gives an empty string, and 0.5 gives ",5" with no
    // leading digit.
    QTest::newRow("optional digits 1234") << "#.##" << 1234.0 << "1234";
    QTest::newRow("optional digits 0.5") << "#.##" << 0.5 << ",5";
    QTest::newRow("optional digits 0") << "#.##" << 0.0 << "";
    QTest::newRow("optional digits -1234") << "#.##" << -1234.0 << "-1234";
    QTest::newRow("mixed decimals") << "0.0#" << 1.2 << "1,2";
    QTest::newRow("mixed decimals full") << "0.0#" << 1.234 << "1,23";
    // A picture with no integer placeholder still writes the integer part, "12".
    QTest::newRow("no integer placeholder") << ".00" << 12.5 << "12,50";
    QTest::newRow("picture narrower than value") << "0" << 12345.0 << "12345";

    // Text inside double or single quotes is copied verbatim, so placeholders, separators and ';'
    // there lose their meaning. An unterminated quote runs to the end of the picture. Characters
    // that are not placeholders, such as '%' or '-', are copied as they stand.
    QTest::newRow("quoted literal") << "\"R$ \"#,##0.00" << 5.0 << "R$ 5,00";
    QTest::newRow("single quoted literal") << "0.00' kg'" << 2.0 << "2,00 kg";
    QTest::newRow("quoted placeholders stay text") << "'#0.,'0" << 7.0 << "#0.,7";
    QTest::newRow("quoted semicolon") << "0';'0" << 12.0 << "1;2";
    QTest::newRow("unterminated quote") << "0 'kg" << 5.0 << "5 kg";
    QTest::newRow("bare literal") << "0%" << 50.0 << "50%";
    // Literals between placeholders split the digits: 1234 in "00-00" gives "12-34".
    QTest::newRow("literal between digits") << "00-00" << 1234.0 << "12-34";

    // 'E' or 'e' followed by '+' or '-' starts an exponent whose '0's set its minimum width. "E+"
    // always writes the sign, while "E-" writes only a minus. The mantissa takes as many integer
    // digits as there are integer placeholders, so "00.00E+00" turns 1.5 into "15,00E-01".
    QTest::newRow("scientific") << "0.000E+00" << 1234.0 << "1,234E+03";
    QTest::newRow("scientific negative") << "0.000E+00" << -1234.0 << "-1,234E+03";
    QTest::newRow("scientific small") << "0.000E+00" << 0.5 << "5,000E-01";
    QTest::newRow("scientific zero") << "0.000E+00" << 0.0 << "0,000E+00";
    // Rounding the mantissa can carry it to 10, which moves into the exponent: 9.996 to two
    // decimals gives "1,00E+01".
    QTest::newRow("scientific rounding") << "0.00E+00" << 9.996 << "1,00E+01";
    QTest::newRow("scientific optional") << "#.###E-0" << 1234.0 << "1,234E3";
    QTest::newRow("scientific optional small") << "#.###E-0" << 0.5 << "5E-1";
    QTest::newRow("scientific optional zero") << "#.###E-0" << 0.0 << "0E0";
    QTest::newRow("scientific two integer digits") << "00.00E+00" << 1.5 << "15,00E-01";
    QTest::newRow("lowercase e kept") << "0.0e+0" << 250.0 << "2,5e+2";
    // Without a following sign, the 'E' is plain text.
    QTest::newRow("E without sign is text") << "0E" << 3.0 << "3E";

    // An empty picture falls back to floatToText's shortest form.
    QTest::newRow("empty picture") << "" << 3.25 << "3,25";
    QTest::newRow("infinity") << "0.00" << Inf << "INF";
    QTest::newRow("nan") << "0.00" << NaN << "NAN";
}

void TestRegional::formatFloatCases()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatFloat(picture, value), text);
}

// ---- currency ----

void TestRegional::formatCurrencyDecimals_data()
{
    // Ticks hold amounts in units of 1/10000, so 12345000 ticks is 1234.5. formatCurrency groups
    // the integer part and rounds the four stored decimals to the requested count once, half away
    // from zero. 12350 ticks (1.2350) gives "1,24", but 12345 ticks (1.2345) gives "1,23" because
    // only the first dropped digit counts. More than four decimals pads with zeros, and zero or
    // negative counts give none.
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << Q_INT64_C(12345000) << 2 << "1.234,50";
    QTest::newRow("zero") << Q_INT64_C(0) << 2 << "0,00";
    QTest::newRow("below one") << Q_INT64_C(500) << 2 << "0,05";
    QTest::newRow("negative") << Q_INT64_C(-12345000) << 2 << "-1.234,50";
    QTest::newRow("half rounds away") << Q_INT64_C(12350) << 2 << "1,24";
    QTest::newRow("negative half rounds away") << Q_INT64_C(-12350) << 2 << "-1,24";
    QTest::newRow("only the next digit counts") << Q_INT64_C(12345) << 2 << "1,23";
    QTest::newRow("below half") << Q_INT64_C(12349) << 2 << "1,23";
    // 99999950 ticks is 9999.9950, which rounds to 10000.00, carrying through every digit and
    // adding a group.
    QTest::newRow("carry through") << Q_INT64_C(99999950) << 2 << "10.000,00";
    // -49 ticks rounds to zero and is written without a sign.
    QTest::newRow("rounds to zero no sign") << Q_INT64_C(-49) << 2 << "0,00";
    QTest::newRow("four decimals") << Q_INT64_C(12345678) << 4 << "1.234,5678";
    QTest::newRow("six decimals pad") << Q_INT64_C(12345678) << 6 << "1.234,567800";
    QTest::newRow("no decimals") << Q_INT64_C(15000) << 0 << "2";
    QTest::newRow("negative decimals") << Q_INT64_C(15000) << -3 << "2";
    // The qint64 extremes are written exactly, including the most negative value, whose magnitude
    // does not fit in a qint64.
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << 4 << "922.337.203.685.477,5807";
    QTest::newRow("min") << std::numeric_limits<qint64>::min() << 4 << "-922.337.203.685.477,5808";
    QTest::newRow("max rounded") << std::numeric_limits<qint64>::max() << 2 << "922.337.203.685.477,58";
}

void TestRegional::formatCurrencyDecimals()
{
    QFETCH(qint64, ticks);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(formatCurrency(ticks, decimals), text);
}

void TestRegional::formatCurrencyPicture_data()
{
    // The picture rules are those of formatFloat, applied to the exact tick value rather than a
    // double: at qint64 max the fourth decimal 7 survives, which a double could not hold. An empty
    // picture writes every needed decimal, with no grouping and no trailing zeros.
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    QTest::newRow("report mask") << Q_INT64_C(12345000) << "#,##0.00"
                                 << "1.234,50";
    QTest::newRow("edit picture") << Q_INT64_C(12345000) << "###########0,.00"
                                  << "1.234,50";
    QTest::newRow("exact half") << Q_INT64_C(99950) << "0.00"
                                << "10,00";
    // -10000 ticks is -1, so the negative section gives "(1,00)"; 40 ticks is 0.004, which rounds
    // to zero and takes the zero section.
    QTest::newRow("negative section") << Q_INT64_C(-10000) << "0.00;(0.00)"
                                      << "(1,00)";
    QTest::newRow("zero section") << Q_INT64_C(40) << "0.00;(0.00);-"
                                  << "-";
    QTest::newRow("beyond double precision") << std::numeric_limits<qint64>::max() << "#,##0.0000"
                                             << "922.337.203.685.477,5807";
    QTest::newRow("empty picture") << Q_INT64_C(12345000) << ""
                                   << "1234,5";
    QTest::newRow("empty picture small") << Q_INT64_C(-5) << ""
                                         << "-0,0005";
}

void TestRegional::formatCurrencyPicture()
{
    QFETCH(qint64, ticks);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QCOMPARE(formatCurrency(ticks, picture), text);
}

void TestRegional::formatWideCurrency_data()
{
    // Sums of many large amounts pass a qint64 of 1/10000: written digit by digit all the same.
    QTest::addColumn<QString>("ticks"); // decimal text of an __int128
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("text");
    // 9223372036854775808 ticks is qint64 max plus one, 922337203685477.5808, which rounds to
    // ",58".
    QTest::newRow("just past a qint64") << "9223372036854775808"
                                        << "#,##0.00"
                                        << "922.337.203.685.477,58";
    QTest::newRow("a thousand times a qint64") << "9223372036854775813000"
                                               << "#,##0.00"
                                               << "922.337.203.685.477.581,30";
    // With an empty picture the value keeps three decimals, ",995", dropping only the trailing
    // zero; with two decimals the same value rounds up and carries into a new leading digit.
    QTest::newRow("plain, every decimal") << "999999999999999999999999999950"
                                          << ""
                                          << "99999999999999999999999999,995";
    QTest::newRow("carry through, two decimals") << "999999999999999999999999999950"
                                                 << "#,##0.00"
                                                 << "100.000.000.000.000.000.000.000.000,00";
    // The most negative __int128, whose magnitude has no positive counterpart in the type.
    QTest::newRow("most negative") << "-170141183460469231731687303715884105728"
                                   << "#,##0.00"
                                   << "-17.014.118.346.046.923.173.168.730.371.588.410,57";
}

void TestRegional::formatWideCurrency()
{
    QFETCH(QString, ticks);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    // Parses the decimal text column into an __int128, since the rows carry it as text.
    __int128 value = 0;
    const bool negative = ticks.startsWith(u'-');
    for (QChar c : QStringView(ticks).mid(negative ? 1 : 0))
        value = value * 10 - (c.unicode() - u'0'); // built negative so that the most negative value fits
    // Undoes the negation for positive text; the most negative value is never flipped.
    if (!negative)
        value = -value;
    QCOMPARE(regional::formatWideCurrency(value, picture), text);
    // Only the "#,##0.00" rows are rechecked through the decimals overload, since two grouped
    // decimals must render the same way as that picture.
    if (picture == QLatin1String("#,##0.00"))
        QCOMPARE(regional::formatWideCurrency(value, 2), text);
}

void TestRegional::textToCurrencyCases_data()
{
    // textToCurrency accepts the same grouped text as textToFloat but converts straight to ticks,
    // rounding digits beyond the fourth decimal half away from zero: "0,00005" gives 1 tick and
    // "-1,23455" gives -12346. It fails on a period used as the decimal point, on exponents and on
    // symbols. It also fails when the result, before or after rounding, leaves the qint64 range.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("ticks");
    QTest::newRow("grouped four decimals") << "1.234,5678" << true << Q_INT64_C(12345678);
    QTest::newRow("two decimals") << "1234,50" << true << Q_INT64_C(12345000);
    QTest::newRow("integer") << "7" << true << Q_INT64_C(70000);
    QTest::newRow("negative") << "-0,01" << true << Q_INT64_C(-100);
    QTest::newRow("leading comma") << ",5" << true << Q_INT64_C(5000);
    QTest::newRow("blanks") << " 3,25 " << true << Q_INT64_C(32500);
    QTest::newRow("fifth decimal rounds up") << "0,00005" << true << Q_INT64_C(1);
    QTest::newRow("fifth decimal rounds down") << "0,00004999" << true << Q_INT64_C(0);
    QTest::newRow("negative rounds away") << "-1,23455" << true << Q_INT64_C(-12346);
    QTest::newRow("beyond double precision")
        << "922.337.203.685.477,5807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("overflow") << "922337203685477,5808" << false << qint64(0);
    // 922337203685477,58075 rounds to 9223372036854775808 ticks, one past qint64 max, so the
    // rounding itself overflows.
    QTest::newRow("rounding overflows") << "922337203685477,58075" << false << qint64(0);
    QTest::newRow("far too large") << "99999999999999999999" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("comma only") << "," << false << qint64(0);
    QTest::newRow("period decimal") << "1.5" << false << qint64(0);
    QTest::newRow("exponent") << "1E3" << false << qint64(0);
    QTest::newRow("garbage") << "R$ 10,00" << false << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
}

void TestRegional::textToCurrencyCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, ticks);
    // Sentinel: a failed parse must leave -99 in place.
    qint64 result = -99;
    QCOMPARE(textToCurrency(text, result), ok);
    QCOMPARE(result, ok ? ticks : qint64(-99));
}

void TestRegional::currencyTextRoundTrip_data()
{
    QTest::addColumn<qint64>("ticks");
    QTest::newRow("cents") << Q_INT64_C(12345600);
    QTest::newRow("negative") << Q_INT64_C(-98765432100);
    QTest::newRow("zero") << Q_INT64_C(0);
    QTest::newRow("odd ticks") << Q_INT64_C(1);
    QTest::newRow("max") << std::numeric_limits<qint64>::max();
}

// Four decimals and the empty picture both keep every tick, so either text must parse back to the
// exact value, qint64 max included.
void TestRegional::currencyTextRoundTrip()
{
    QFETCH(qint64, ticks);
    qint64 back = -1;
    QVERIFY(textToCurrency(formatCurrency(ticks, 4), back));
    QCOMPARE(back, ticks);
    back = -1;
    QVERIFY(textToCurrency(formatCurrency(ticks, QString()), back));
    QCOMPARE(back, ticks);
}

// ---- dates ----

void TestRegional::formatDateTimeCases_data()
{
    // Format letters are case-insensitive: d, m, y, h, n for minutes, s and z. "ddddd" and
    // "dddddd" expand to the short and long date, "t" and "tt" to the short and long time. "c"
    // gives the short date plus the long time, with the time omitted at midnight. "mm" right after
    // an hour field means minutes, but "mmmm" never does. Quoted text and letters with no meaning
    // are copied as they are, and an invalid value gives an empty string.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    const QDateTime morning(QDate(2005, 3, 5), QTime(9, 7, 3, 45));
    const QDateTime evening(QDate(2005, 12, 31), QTime(23, 59, 58, 999));
    const QDateTime midnight(QDate(2005, 3, 5), QTime(0, 0));
    QTest::newRow("short date") << "dd/mm/yyyy" << morning << "05/03/2005";
    QTest::newRow("unpadded") << "d/m/yy" << morning << "5/3/05";
    QTest::newRow("uppercase letters") << "DD/MM/YYYY" << morning << "05/03/2005";
    QTest::newRow("long month") << "d 'de' mmmm 'de' yyyy" << morning
                                << QString::fromUtf8("5 de Março de 2005");
    QTest::newRow("short month") << "dd-mmm-yy" << evening << "31-Dez-05";
    QTest::newRow("day names") << "ddd dddd" << morning << QString::fromUtf8("sáb sábado");
    QTest::newRow("short date token") << "ddddd" << evening << "31/12/2005";
    QTest::newRow("long date token") << "dddddd" << morning
                                     << QString::fromUtf8("sábado, 5 de Março de 2005");
    QTest::newRow("time") << "hh:nn:ss" << morning << "09:07:03";
    QTest::newRow("time unpadded") << "h:n:s" << morning << "9:7:3";
    // "zzz" pads milliseconds to three digits and "z" does not: 45 ms gives "045" and "45".
    QTest::newRow("milliseconds") << "ss.zzz z" << morning << "03.045 45";
    QTest::newRow("mm after hh is minutes") << "hh:mm" << evening << "23:59";
    QTest::newRow("log file name") << "yyyymmdd_hhmmss" << morning << "20050305_090703";
    QTest::newRow("backup name") << "yyyy-mm-dd-hh-mm" << evening << "2005-12-31-23-59";
    // In "mm/dd/yyyy HH:MM:SS" the first MM is a month, and the second follows HH, so it is
    // minutes.
    QTest::newRow("sql literal") << "mm/dd/yyyy HH:MM:SS" << morning << "03/05/2005 09:07:03";
    QTest::newRow("month name after hour stays month")
        << "hh mmmm" << morning << QString::fromUtf8("09 Março");
    QTest::newRow("t and tt") << "t|tt" << evening << "23:59|23:59:58";
    QTest::newRow("c with time") << "c" << morning << "05/03/2005 09:07:03";
    QTest::newRow("c at midnight") << "c" << midnight << "05/03/2005";
    QTest::newRow("double quotes") << "\"dia\" d" << morning << "dia 5";
    QTest::newRow("quoted letters kept") << "'mmmm' mm" << morning << "mmmm 03";
    QTest::newRow("unterminated quote") << "d 'x" << morning << "5 x";
    QTest::newRow("other letters literal") << "d-x-q" << morning << "5-x-q";
    // Three or more y's write the full four-digit year and yy keeps the last two digits, so year 5
    // pads to "0005" and "05".
    QTest::newRow("year 3 letters is four digits") << "yyy" << morning << "2005";
    QTest::newRow("early year padded") << "yyyy/yy" << QDateTime(QDate(5, 1, 2), QTime(1, 0)) << "0005/05";
    QTest::newRow("invalid") << "dd/mm/yyyy" << QDateTime() << "";
}

void TestRegional::formatDateTimeCases()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(formatDateTime(format, value), text);
}

void TestRegional::formatDateAndTimeOverloads()
{
    // The QDate overload formats the date at midnight, and the QTime overload places the time on
    // 30/12/1899; invalid inputs give empty strings.
    QCOMPARE(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QDate(2005, 3, 15)),
             QStringLiteral("15/03/2005 00:00"));
    QCOMPARE(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), QTime(14, 30)),
             QStringLiteral("30/12/1899 14:30"));
    QCOMPARE(formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate()), QString());
    QCOMPARE(formatDateTime(QStringLiteral("hh:nn"), QTime()), QString());
}

void TestRegional::dateAndTimeTexts()
{
    // dateToText uses the short date format and timeToText the long time format with seconds.
    // dateTimeToText joins both with one space and, unlike "c", keeps the time at midnight.
    // Invalid inputs give empty strings.
    QCOMPARE(dateToText(QDate(2005, 3, 15)), QStringLiteral("15/03/2005"));
    QCOMPARE(dateToText(QDate(1999, 1, 1)), QStringLiteral("01/01/1999"));
    QCOMPARE(dateToText(QDate()), QString());
    QCOMPARE(timeToText(QTime(9, 5)), QStringLiteral("09:05:00"));
    QCOMPARE(timeToText(QTime()), QString());
    QCOMPARE(dateTimeToText(QDateTime(QDate(2005, 3, 15), QTime(0, 0))),
             QStringLiteral("15/03/2005 00:00:00"));
    QCOMPARE(dateTimeToText(QDateTime(QDate(2005, 3, 15), QTime(18, 4, 9))),
             QStringLiteral("15/03/2005 18:04:09"));
    QCOMPARE(dateTimeToText(QDateTime()), QString());
}

void TestRegional::expandTwoDigitYearCases_data()
{
    // expandTwoDigitYear places a year from 0 to 99 in the hundred-year window running from
    // reference - 79 to reference + 20. With 2005, 25 is 2025 and 26 is 1926; with 2090, 10
    // becomes 2110 and 11 becomes 2011. Years above 99 come back unchanged.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("expanded");
    QTest::newRow("2005: 05") << 5 << 2005 << 2005;
    QTest::newRow("2005: 25 last of window") << 25 << 2005 << 2025;
    QTest::newRow("2005: 26 first of past") << 26 << 2005 << 1926;
    QTest::newRow("2005: 99") << 99 << 2005 << 1999;
    QTest::newRow("2005: 00") << 0 << 2005 << 2000;
    QTest::newRow("2090: 05 next century") << 5 << 2090 << 2105;
    QTest::newRow("2090: 11 first of window") << 11 << 2090 << 2011;
    QTest::newRow("2090: 10 last of next") << 10 << 2090 << 2110;
    QTest::newRow("1990: 10 in window") << 10 << 1990 << 2010;
    QTest::newRow("1990: 11 back") << 11 << 1990 << 1911;
    QTest::newRow("not two digits") << 2005 << 2030 << 2005;
    QTest::newRow("three digits") << 205 << 2030 << 205;
}

void TestRegional::expandTwoDigitYearCases()
{
    QFETCH(int, year);
    QFETCH(int, reference);
    QFETCH(int, expanded);
    QCOMPARE(expandTwoDigitYear(year, reference), expanded);
}

void TestRegional::textToDateCases_data()
{
    // textToDate reads day, month and year in the short date format's order, split by the date
    // separator. Day and month take one or two digits and the year one to four. Only one- and
    // two-digit years go through expandTwoDigitYear, so "205" and "0099" are taken literally.
    // Impossible calendar dates, year zero, another separator, extra parts and trailing text all
    // fail.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::newRow("short date") << "15/03/2005" << true << QDate(2005, 3, 15);
    QTest::newRow("unpadded") << "5/3/2005" << true << QDate(2005, 3, 5);
    QTest::newRow("blanks around") << " 01/12/1999  " << true << QDate(1999, 12, 1);
    QTest::newRow("leap day") << "29/02/2004" << true << QDate(2004, 2, 29);
    QTest::newRow("three-digit year literal") << "1/1/205" << true << QDate(205, 1, 1);
    QTest::newRow("four-digit small year") << "1/1/0099" << true << QDate(99, 1, 1);
    QTest::newRow("not a leap year") << "29/02/2005" << false << QDate();
    QTest::newRow("31 April") << "31/04/2005" << false << QDate();
    QTest::newRow("day zero") << "00/03/2005" << false << QDate();
    QTest::newRow("month 13") << "01/13/2005" << false << QDate();
    QTest::newRow("year zero") << "01/01/0000" << false << QDate();
    QTest::newRow("empty") << "" << false << QDate();
    QTest::newRow("blank mask") << "  /  /    " << false << QDate();
    QTest::newRow("day only") << "15" << false << QDate();
    QTest::newRow("no separators") << "15032005" << false << QDate();
    QTest::newRow("other separator") << "15-03-2005" << false << QDate();
    QTest::newRow("trailing separator") << "15/03/" << false << QDate();
    QTest::newRow("five-digit year") << "15/03/20055" << false << QDate();
    QTest::newRow("three-digit day") << "015/03/2005" << false << QDate();
    QTest::newRow("trailing text") << "15/03/2005x" << false << QDate();
    QTest::newRow("with time") << "15/03/2005 10:00" << false << QDate();
    QTest::newRow("letters") << "aa/bb/cccc" << false << QDate();
}

void TestRegional::textToDateCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    // Seeded with 1900-01-01 so a failed parse can be shown to leave the output as it was.
    QDate result(1900, 1, 1);
    QCOMPARE(textToDate(text, result), ok);
    QCOMPARE(result, ok ? date : QDate(1900, 1, 1));
}

void TestRegional::textToDateTwoDigitYearUsesToday()
{
    const int thisYear = QDate::currentDate().year();
    // With 2005 as this year these are 25 and 26, which must become 2025 and 1926.
    const int lastInWindow = (thisYear + 20) % 100;
    const int firstInPast = (thisYear + 21) % 100;
    QDate date;
    // arg with width 2 and a '0' fill keeps years like 5 as "05".
    QVERIFY(textToDate(QStringLiteral("15/03/%1").arg(lastInWindow, 2, 10, QLatin1Char('0')), date));
    QCOMPARE(date, QDate(thisYear + 20, 3, 15));
    QVERIFY(textToDate(QStringLiteral("15/03/%1").arg(firstInPast, 2, 10, QLatin1Char('0')), date));
    QCOMPARE(date, QDate(thisYear - 79, 3, 15));
    // Without padding, years whose last two digits are below ten give a single digit here as well.
    QVERIFY(textToDate(QStringLiteral("1/2/%1").arg(thisYear % 100), date));
    QCOMPARE(date, QDate(thisYear, 2, 1));
    QVERIFY(textToDate(QStringLiteral("1/2/%1").arg(thisYear % 10), date)); // one digit counts as two
    QCOMPARE(date, QDate(expandTwoDigitYear(thisYear % 10, thisYear), 2, 1));
}

void TestRegional::textToDateWithoutYearUsesThisYear()
{
    QDate date;
    // Day and month alone take the current year.
    QVERIFY(textToDate(QStringLiteral("15/03"), date));
    QCOMPARE(date, QDate(QDate::currentDate().year(), 3, 15));
}

void TestRegional::textToTimeCases_data()
{
    // textToTime needs hours and minutes and takes optional seconds. A fraction is allowed only
    // after seconds, with either '.' or ',' before it, and is read as a decimal part of a second:
    // ",5" is 500 ms and ".250" is 250 ms. Hours run 0 to 23, minutes and seconds 0 to 59, and
    // AM/PM markers are rejected.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QTime>("time");
    QTest::newRow("hours and minutes") << "09:05" << true << QTime(9, 5);
    QTest::newRow("unpadded") << "9:5" << true << QTime(9, 5);
    QTest::newRow("seconds") << "23:59:58" << true << QTime(23, 59, 58);
    QTest::newRow("milliseconds") << "10:00:01.250" << true << QTime(10, 0, 1, 250);
    QTest::newRow("short fraction") << "10:00:01,5" << true << QTime(10, 0, 1, 500);
    QTest::newRow("midnight") << " 00:00 " << true << QTime(0, 0);
    QTest::newRow("hour 24") << "24:00" << false << QTime();
    QTest::newRow("minute 60") << "10:60" << false << QTime();
    QTest::newRow("second 60") << "10:00:60" << false << QTime();
    QTest::newRow("hours only") << "10" << false << QTime();
    QTest::newRow("empty") << "" << false << QTime();
    QTest::newRow("trailing colon") << "10:" << false << QTime();
    QTest::newRow("three-digit minute") << "10:000" << false << QTime();
    QTest::newRow("fraction without seconds") << "10:00.5" << false << QTime();
    QTest::newRow("am pm") << "10:00 PM" << false << QTime();
}

void TestRegional::textToTimeCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QTime, time);
    // Sentinel time that no successful row expects.
    QTime result(1, 2, 3);
    QCOMPARE(textToTime(text, result), ok);
    QCOMPARE(result, ok ? time : QTime(1, 2, 3));
}

void TestRegional::textToDateTimeCases_data()
{
    // textToDateTime takes a date, then blanks, then an optional time, and without a time the
    // result is midnight. Both parts must parse, and nothing may follow.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("date and time") << "15/03/2005 10:20:30" << true
                                   << QDateTime(QDate(2005, 3, 15), QTime(10, 20, 30));
    QTest::newRow("date only at midnight")
        << "15/03/2005" << true << QDateTime(QDate(2005, 3, 15), QTime(0, 0));
    QTest::newRow("several blanks") << " 1/2/2003   4:05 " << true
                                    << QDateTime(QDate(2003, 2, 1), QTime(4, 5));
    // Feeds dateTimeToText's own output back, so the two stay inverse under the installed
    // settings.
    QTest::newRow("own output") << dateTimeToText(QDateTime(QDate(2010, 7, 9), QTime(8, 7, 6))) << true
                                << QDateTime(QDate(2010, 7, 9), QTime(8, 7, 6));
    QTest::newRow("bad time") << "15/03/2005 25:00" << false << QDateTime();
    QTest::newRow("bad date") << "31/02/2005 10:00" << false << QDateTime();
    QTest::newRow("time only") << "10:00" << false << QDateTime();
    QTest::newRow("trailing text") << "15/03/2005 10:00 x" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
}

void TestRegional::textToDateTimeCases()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDateTime, value);
    // Sentinel value that failing rows must leave in place.
    const QDateTime untouched(QDate(1900, 1, 1), QTime(1, 1));
    QDateTime result = untouched;
    QCOMPARE(textToDateTime(text, result), ok);
    QCOMPARE(result, ok ? value : untouched);
}

// ---- other settings ----

void TestRegional::installChangesNumbers()
{
    // The guard keeps the English settings until the end of the test function.
    InstalledFor english(englishSettings());
    QCOMPARE(settings().decimalSeparator, QLatin1Char('.'));
    QCOMPARE(formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
    QCOMPARE(formatFloat(QStringLiteral("###########0,.00"), -1234567.5), QStringLiteral("-1,234,567.50"));
    QCOMPARE(floatToText(3.5), QStringLiteral("3.5"));
    QCOMPARE(formatCurrency(Q_INT64_C(12345000)), QStringLiteral("1,234.50"));

    double value = 0;
    QVERIFY(textToFloat(QStringLiteral("1,234.5"), value));
    QCOMPARE(value, 1234.5);
    // Under English settings the comma groups, so "3,5" has a one-digit group after it and fails.
    QVERIFY(!textToFloat(QStringLiteral("3,5"), value)); // the comma now groups, and badly
    qint64 ticks = 0;
    // The period now marks the decimals, so "1,234.5678" is 1234.5678, or 12345678 ticks.
    QVERIFY(textToCurrency(QStringLiteral("1,234.5678"), ticks));
    QCOMPARE(ticks, Q_INT64_C(12345678));
    int whole = 0;
    QVERIFY(textToInt(QStringLiteral("1,000"), whole));
    QCOMPARE(whole, 1000);

    // The office's settings are back once the guard is gone.
    install(FormatSettings::brazilian());
    // After reinstalling the Brazilian settings, formatting groups with periods again and the
    // comma parses as the decimal separator.
    QCOMPARE(formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    QVERIFY(textToFloat(QStringLiteral("3,5"), value));
    QCOMPARE(value, 3.5);
}

void TestRegional::installChangesDates()
{
    InstalledFor english(englishSettings());
    const QDateTime value(QDate(2005, 3, 19), QTime(9, 5, 7));
    // The short date format "yyyy/mm/dd" with '-' installed gives "2005-03-19": a '/' in the
    // format stands for the installed date separator.
    QCOMPARE(dateToText(value.date()), QStringLiteral("2005-03-19"));
    QCOMPARE(formatDateTime(QStringLiteral("dddd, d mmmm yyyy (ddd mmm)"), value),
             QStringLiteral("Saturday, 19 March 2005 (Sat Mar)"));
    QCOMPARE(formatDateTime(QStringLiteral("hh:nn"), value), QStringLiteral("09.05"));
    QCOMPARE(timeToText(value.time()), QStringLiteral("09.05.07"));
    QCOMPARE(longMonthName(3), QStringLiteral("March"));

    QDate date;
    QVERIFY(textToDate(QStringLiteral("2005-3-19"), date)); // year-month-day order from the short date format
    QCOMPARE(date, QDate(2005, 3, 19));
    // The slash is no longer the date separator, so the Brazilian form fails.
    QVERIFY(!textToDate(QStringLiteral("19/03/2005"), date));
    QVERIFY(textToDate(QStringLiteral("3-19"), date)); // month and day: the year left out
    QCOMPARE(date, QDate(QDate::currentDate().year(), 3, 19));
    QTime time;
    // The period is now the time separator, and a one-digit hour is still accepted.
    QVERIFY(textToTime(QStringLiteral("9.05.07"), time));
    QCOMPARE(time, QTime(9, 5, 7));
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication and runs the test slots; the moc
// include below provides the meta-object through which QTest finds them.
QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
