#include "trace.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace db {

namespace {

struct Registry
{
    /// Held while monitors are called: a monitor removed from another thread is gone only once no call to
    /// it is under way.
    QRecursiveMutex calls;
    QMutex mutex;
    std::vector<std::pair<TraceMonitors::Id, TraceHook>> monitors;
    TraceMonitors::Id lastId = 0;
    std::atomic<int> count{0};
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

TraceMonitors::Id TraceMonitors::add(TraceHook hook)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    const Id id = ++r.lastId;
    r.monitors.emplace_back(id, std::move(hook));
    r.count = int(r.monitors.size());
    return id;
}

void TraceMonitors::remove(Id id)
{
    Registry &r = registry();
    QMutexLocker calling(&r.calls);
    QMutexLocker lock(&r.mutex);
    std::erase_if(r.monitors, [id](const auto &entry) { return entry.first == id; });
    r.count = int(r.monitors.size());
}

bool TraceMonitors::active()
{
    return registry().count.load(std::memory_order_relaxed) > 0;
}

void TraceMonitors::dispatch(TraceFlag flag, const QString &text, const QDateTime &when)
{
    Registry &r = registry();
    QMutexLocker calling(&r.calls);
    // Each monitor is looked up again before it is called: one removed while an earlier one heard the
    // event is not called any more, and none is called with the lock held.
    std::vector<Id> ids;
    {
        QMutexLocker lock(&r.mutex);
        for (const auto &entry : r.monitors)
            ids.push_back(entry.first);
    }
    for (const Id id : ids) {
        TraceHook hook;
        {
            QMutexLocker lock(&r.mutex);
            const auto it = std::find_if(r.monitors.begin(), r.monitors.end(),
                                         [id](const auto &entry) { return entry.first == id; });
            if (it == r.monitors.end())
                continue;
            hook = it->second;
        }
        hook(flag, text, when);
    }
}

} // namespace db
