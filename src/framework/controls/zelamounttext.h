#pragma once

#include <QString>

/// How the numeric edit reads what a person writes: a text pasted or set from code, a text left in the edit,
/// and the keystrokes typed into it. Whatever cannot be read as the number a person means is refused, never
/// read as another number (a "." taken for a thousands separator would make 10.5 into 105).
class ZelAmountText
{
public:
    /// What a text reads as: the amount in the edit's own form (sign, digits, the regional decimal
    /// separator, no grouping: "-1234,5"), or the Portuguese message that refuses it.
    struct Reading
    {
        bool ok = false;
        QString text;
        QString message;
    };

    /// Reads a whole text. Grouping in the regional form ("1.234.567,89") or in the other common form
    /// ("1,234,567.89") is taken; a single period followed by anything but a group of three digits is a
    /// decimal point ("10.5", "1234.56"); more decimals than `decimals` (zeros beyond them excepted) are
    /// refused. An empty text reads as empty, "-" as itself; a text with an exponent is left to the regional
    /// reader. The integer digits are limited only while typing: a value the program or the field holds may
    /// be longer.
    static Reading read(const QString &text, int decimals);

    /// One keystroke in the edit: the text with the typed key, or a refusal.
    struct Typed
    {
        bool accepted = false;
        QString text;
        int cursor = 0;
        /// Where a decimal separator typed with the thousands key (a "." here) stands while it is only
        /// tentatively the decimal point; -1 when there is none.
        int tentativeAt = -1;
    };

    /// Types `key` over the selection. The decimal key gives the decimal separator. The thousands key (".")
    /// gives it too, tentatively: when more digits follow than the decimals allow, or the decimal key
    /// follows, or the key comes again, it turns back into the "." typed, read as grouping, so that
    /// "1.234,56" typed is 1.234,56 and never 1,23. Without decimals the "." always groups and the decimal
    /// key stays in the text, to be refused when it is read (a whole number never becomes another).
    static Typed type(const QString &text, int selectionStart, int selectionLength, QChar key,
                      int tentativeAt, int decimals, int integerPlaces);

    /// Whether a text can stand in the edit while it is typed: a number, maybe unfinished ("-", ",", "1."),
    /// within the decimals and integer digits allowed. Grouping is checked only when the text is read.
    /// Without decimals the digits after a decimal separator are not limited: reading refuses them.
    static bool acceptable(const QString &text, int decimals, int integerPlaces);
};
