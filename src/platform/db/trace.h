#pragma once

#include <QDateTime>
#include <QFlags>
#include <QString>

#include <functional>

namespace db {

/// The kinds of client activity a connection can report to a statement monitor.
enum class TraceFlag {
    Prepare = 0x001,
    Execute = 0x002,
    Fetch = 0x004,
    Error = 0x008,
    Statement = 0x010,
    Connect = 0x020,
    Transaction = 0x040,
    Blob = 0x080,
    Service = 0x100,
    Misc = 0x200,
};
Q_DECLARE_FLAGS(TraceFlags, TraceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TraceFlags)

inline constexpr TraceFlags AllTraceFlags = TraceFlags(0x3FF);

/// Receives (event text, time) for each traced event.
using TraceHook = std::function<void(TraceFlag, const QString &, const QDateTime &)>;

/// The process-wide statement monitors: each one hears every connection of the process whose trace flags
/// ask for the event's kind, as a monitor window must see all the statements the program sends.
class TraceMonitors
{
public:
    using Id = int;
    /// Registers a monitor; keep the answer to remove it.
    static Id add(TraceHook hook);
    static void remove(Id id);
    /// Whether any monitor listens (a cheap test made before building an event's text).
    static bool active();
    static void dispatch(TraceFlag flag, const QString &text, const QDateTime &when);
};

} // namespace db
