#pragma once

#include "platform/db/dataset.h"

#include <QString>
#include <QVariant>

/// The record search of the search and look-up windows: typed texts compared with what the fields show.
///
/// keyFields names the fields ("A;B"); keyValues is one value for all of them or a list with one value per
/// field, in the same order. A record matches when every field matches: its display text, converted to the
/// type of the value, contains the value (PartialKey) or equals it; CaseInsensitive compares SearchFold texts
/// (neither case nor accents count).
/// The search starts after the current record and goes forwards (or backwards), passing the end (or the
/// beginning) once, when wrapped is set; when no other record matches, the current record itself is tested.
/// Answers whether a record matched; the data set is left on it (elsewhere when none did). A field the data
/// set lacks throws ProgrammingError.
bool LocateText(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                db::LocateOptions options, bool backwards, bool &wrapped);

/// A text as the searches compare it when case does not count: upper case and without accents ("João" and
/// "JOAO" both give "JOAO"), one character for each character of text, so that positions carry over.
QString SearchFold(const QString &text);
/// The letters and digits of a text alone: how a document shown with its punctuation is stored.
QString LettersAndDigits(const QString &text);

/// LocateText forwards, with the controls of the data set quiet during the search and the data set back on
/// its record when nothing matched (also when the search failed).
bool LocateNext(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                db::LocateOptions options, bool &wrapped);
/// LocateNext backwards.
bool LocatePrior(db::DataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                 db::LocateOptions options, bool &wrapped);

/// The keys of a search typed under the columns of a grid: cells[i] is the text typed under the column of
/// fieldNames[i]. The filled cells give the fields ("A;B", in column order) and the values: the text itself
/// for one cell, a list of the texts for more. False when no cell is filled.
bool LocateKeysFromCells(const QStringList &cells, const QStringList &fieldNames, QString &keyFields,
                         QVariant &keyValues);
