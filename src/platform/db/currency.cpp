#include "currency.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace db {

namespace {

/// 2^53 / Scale: below it a double times Scale is exact enough to round; from it on, a double no longer
/// holds four decimals, and its product with Scale would add digits the amount never had.
constexpr double ExactLimit = 9007199254740992.0 / double(Currency::Scale);

/// The double as the shortest decimal that reads back as it (2999999999999.97, not ...969726), rounded to
/// four decimals, halves away from zero.
qint64 ticksOfDecimal(double value)
{
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        throw ValueError(QStringLiteral("Valor fora dos limites de um valor monetário."));
    std::string_view text(buffer, end - buffer);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A qint64 counts up to 9.22E18 ticks: 15 whole digits may already pass it.
    if (whole.size() > 15)
        throw ValueError(QStringLiteral("Valor fora dos limites de um valor monetário."));
    __int128 ticks = 0;
    for (char c : whole)
        ticks = ticks * 10 + (c - '0');
    for (std::size_t i = 0; i < 4; ++i)
        ticks = ticks * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 4 && fraction[4] >= '5')
        ++ticks;
    if (ticks > std::numeric_limits<qint64>::max())
        throw ValueError(QStringLiteral("Valor fora dos limites de um valor monetário."));
    return negative ? -qint64(ticks) : qint64(ticks);
}

} // namespace

Currency Currency::fromDouble(double value)
{
    if (std::fabs(value) >= ExactLimit && std::isfinite(value))
        return fromTicks(ticksOfDecimal(value));
    const double scaled = std::round(value * double(Scale));
    // 2^63: every double of smaller magnitude fits a qint64.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        throw ValueError(QStringLiteral("Valor fora dos limites de um valor monetário."));
    return fromTicks(qint64(scaled));
}

} // namespace db
