#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Database;
}

namespace bench {

/// Writes `count` auction notes of `year` into CONTROLE, the same ones for the same seed: a few hundred
/// clients of both person types, four auctions a month, amounts in whole cents with a 5 % commission. The
/// rows are committed; answers nothing, throws the database's errors.
void generateReportNotes(db::Database &database, int count, int year, quint32 seed = 17);

} // namespace bench
