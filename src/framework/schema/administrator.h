#pragma once

#include <QString>

/// The database administrator every program of the family connects as to create, upgrade and back up its
/// databases, and to work in them.
namespace Administrator {

inline QString user()
{
    return QStringLiteral("SYSDBA");
}

inline QString password()
{
    return QStringLiteral("quillbrex");
}

} // namespace Administrator
