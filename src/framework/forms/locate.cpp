#include "locate.h"

#include "platform/db/dberror.h"

#include <vector>

namespace {

QChar foldChar(QChar c)
{
    const QChar upper = c.toUpper();
    if (upper.decompositionTag() != QChar::Canonical)
        return upper;
    // "Ã" is "A" and a combining tilde: the letter is kept, the marks dropped. A character made of other
    // parts (a Hangul syllable of its letters) stays whole.
    const QString parts = upper.decomposition();
    if (parts.size() < 2 || !parts.at(0).isLetter())
        return upper;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts.at(i).category() != QChar::Mark_NonSpacing)
            return upper;
    }
    return parts.at(0);
}

struct LocateKey
{
    const db::Field *field;
    QVariant value;
};

std::vector<LocateKey> locateKeys(const db::DataSet &dataSet, const QString &keyFields,
                                  const QVariant &keyValues, db::LocateOptions options)
{
    const QStringList names = keyFields.split(QLatin1Char(';'));
    const bool isList =
        keyValues.typeId() == QMetaType::QVariantList || keyValues.typeId() == QMetaType::QStringList;
    const QVariantList list = isList ? keyValues.toList() : QVariantList();
    if (isList && list.size() != names.size())
        throw db::ProgrammingError(QStringLiteral("Number of fields not equal to the number of values."));
    std::vector<LocateKey> keys;
    keys.reserve(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        LocateKey key{&dataSet.fieldByName(names.at(i)), isList ? list.at(i) : keyValues};
        // Texts are compared folded whatever the field holds: the display text of a number, a date or a memo
        // is folded too, so a lower-case or accented text must be as well to find anything there.
        if ((options & db::LocateOption::CaseInsensitive) && !key.value.isNull() &&
            key.value.typeId() == QMetaType::QString)
            key.value = SearchFold(key.value.toString());
        keys.push_back(std::move(key));
    }
    return keys;
}

bool fieldMatches(const LocateKey &key, db::LocateOptions options)
{
    if (key.value.isNull())
        return false;
    QVariant shown(key.field->displayText());
    if (key.value.typeId() != QMetaType::QString && !shown.convert(key.value.metaType()))
        return false;
    const auto matches = [&](QString text, const QString &wanted) {
        if (options & db::LocateOption::CaseInsensitive)
            text = SearchFold(text);
        if (options & db::LocateOption::PartialKey)
            return text.contains(wanted);
        return text == wanted;
    };
    if (key.value.typeId() != QMetaType::QString && !(options & db::LocateOption::PartialKey))
        return shown == key.value;
    const QString wanted = key.value.toString();
    if (matches(shown.toString(), wanted))
        return true;
    // A text shown otherwise than it is stored (a CPF with its punctuation, stored as digits or as typed long
    // ago) is found by either, and by its letters and digits alone.
    if (key.value.typeId() != QMetaType::QString || !key.field->onGetText || key.field->isBlob())
        return false;
    if (matches(key.field->asString(), wanted))
        return true;
    const QString bare = LettersAndDigits(wanted);
    return !bare.isEmpty() && key.field->isString() &&
           (matches(LettersAndDigits(shown.toString()), bare) ||
            matches(LettersAndDigits(key.field->asString()), bare));
}

bool recordMatches(const db::DataSet &dataSet, const std::vector<LocateKey> &keys, db::LocateOptions options)
{
    if (dataSet.isEmpty() || dataSet.recNo() < 0)
        return false;
    for (const LocateKey &key : keys) {
        if (!fieldMatches(key, options))
            return false;
    }
    return true;
}

bool locateFrom(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                db::LocateOptions options, bool backwards, bool &wrapped)
{
    wrapped = false;
    dataSet.disableControls();
    const db::Bookmark saved = dataSet.bookmark();
    bool found = false;
    try {
        found = LocateText(dataSet, keyFields, keyValues, options, backwards, wrapped);
    } catch (...) {
        // A search that broke off leaves the user where the search began, as a search that found nothing.
        try {
            if (dataSet.isActive() && !dataSet.isEditing() && dataSet.bookmarkValid(saved))
                dataSet.gotoBookmark(saved);
        } catch (...) {
        }
        dataSet.enableControls();
        throw;
    }
    try {
        if (!found && dataSet.bookmarkValid(saved))
            dataSet.gotoBookmark(saved);
    } catch (...) {
        dataSet.enableControls();
        throw;
    }
    dataSet.enableControls();
    return found;
}

} // namespace

bool LocateText(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                db::LocateOptions options, bool backwards, bool &wrapped)
{
    wrapped = false;
    const std::vector<LocateKey> keys = locateKeys(dataSet, keyFields, keyValues, options);
    // The starting record is held by its bookmark: rows read on the way can move it down.
    const db::Bookmark start = dataSet.recNo() >= 0 ? dataSet.bookmark() : 0;
    bool found = false;
    do {
        // The record the search starts on is the one the user already sees: another one is wanted.
        found = dataSet.bookmark() != start && recordMatches(dataSet, keys, options);
        if (found)
            break;
        if (backwards)
            dataSet.prior();
        else
            dataSet.next();
        if (!wrapped && !dataSet.isEmpty()) {
            if (!backwards && dataSet.eof()) {
                dataSet.first();
                wrapped = true;
            } else if (backwards && dataSet.bof()) {
                dataSet.last();
                wrapped = true;
            }
        }
    } while (backwards ? !dataSet.bof() : !dataSet.eof());
    if (!found && dataSet.bookmarkValid(start)) {
        // No other record matches: the current one may be the only match, found without moving.
        dataSet.gotoBookmark(start);
        found = recordMatches(dataSet, keys, options);
        if (found)
            wrapped = false;
    }
    return found;
}

QString LettersAndDigits(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            kept += c;
    }
    return kept;
}

QString SearchFold(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        c = foldChar(c);
    return folded;
}

bool LocateNext(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                db::LocateOptions options, bool &wrapped)
{
    return locateFrom(dataSet, keyFields, keyValues, options, false, wrapped);
}

bool LocatePrior(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                 db::LocateOptions options, bool &wrapped)
{
    return locateFrom(dataSet, keyFields, keyValues, options, true, wrapped);
}

bool LocateKeysFromCells(const QStringList &cells, const QStringList &fieldNames, QString &keyFields,
                         QVariant &keyValues)
{
    QStringList fields;
    QVariantList values;
    for (int i = 0; i < cells.size(); ++i) {
        if (cells.at(i).isEmpty())
            continue;
        fields << (i < fieldNames.size() ? fieldNames.at(i) : QString());
        values << cells.at(i);
    }
    if (fields.isEmpty())
        return false;
    keyFields = fields.join(QLatin1Char(';'));
    keyValues = values.size() == 1 ? values.first() : QVariant(values);
    return true;
}
