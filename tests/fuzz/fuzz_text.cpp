// Feeds arbitrary text to the text-only pieces a user or a file reaches: edit masks with a stored value,
// number and currency parsing and formatting, date and time parsing and formatting, and the script
// splitter. The first byte picks the piece; the rest is UTF-8 text. For masks the text is
// "<mask>|<stored value>".

#include "framework/schema/scriptsplitter.h"
#include "platform/mask/editmask.h"
#include "platform/regional/datetimeformat.h"
#include "platform/regional/numberformat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

void masks(const QString &text)
{
    const qsizetype cut = text.indexOf(u'|');
    const mask::EditMask em(cut < 0 ? text : text.left(cut));
    const QString value = cut < 0 ? QString() : text.mid(cut + 1);
    const QString shown = em.displayFromStored(value);
    // The display text always has the mask's shape.
    if (!em.isEmpty() && shown.size() != em.positionCount())
        std::abort();
    em.format(value);
    int errorPos = 0;
    em.validate(shown, &errorPos);
    em.stored(shown);
    em.isBlank(em.blankText());
    for (int i = 0; i < em.positionCount(); ++i) {
        em.nextEditable(i);
        em.previousEditable(i);
    }
}

void numbers(const QString &text)
{
    double d = 0;
    qint64 ticks = 0;
    int i = 0;
    qint64 l = 0;
    regional::textToFloat(text, d);
    if (regional::textToCurrency(text, ticks))
        regional::formatCurrency(ticks);
    regional::textToInt(text, i);
    regional::textToInt(text, l);
    // The text as a format picture.
    for (double v : {0.0, 1234.5, -1e300, std::numeric_limits<double>::quiet_NaN()})
        regional::formatFloat(text, v);
    regional::formatCurrency(std::numeric_limits<qint64>::min() + 1, text);
    regional::formatWideCurrency(__int128(-1) << 100, text);
}

void dates(const QString &text)
{
    QDate date;
    QTime time;
    QDateTime dateTime;
    regional::textToDate(text, date);
    regional::textToTime(text, time);
    regional::textToDateTime(text, dateTime);
    regional::formatDateTime(text, QDate(2008, 2, 29));
    regional::formatDateTime(text, QDateTime(QDate(2008, 2, 29), QTime(23, 59, 59, 999)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 4) {
        case 0:
            masks(text);
            break;
        case 1:
            numbers(text);
            break;
        case 2:
            dates(text);
            break;
        default:
            ZelScript::SplitStatements(text.split(u'\n'), QStringLiteral(";"));
            break;
        }
    } catch (const std::exception &) {
    }
    return 0;
}
