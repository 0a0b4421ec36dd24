/*
 * Finds and raises the window of an already running sibling program through XCB, and starts a
 * program detached. The raise lists candidate windows: the window manager's client list, else the
 * root's top-level children. It skips this process's own windows and matches the rest by title or
 * by WM_CLASS instance. The first match is mapped and then activated, through the window manager
 * when one is present, otherwise by restacking and focusing it directly. Without XCB support,
 * raising always answers false.
 */
#include "runningprogram.h"

#include "siblingprograms.h"

#include "platform/os/terminationsignals.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef QUINTARIS_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

#ifdef QUINTARIS_HAVE_XCB
namespace {

// XCB hands out replies allocated with malloc, so they are released with std::free, never delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    // XCB_ATOM_NONE stands for failure; the caller checks it before sending _NET_ACTIVE_WINDOW.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/// A property's bytes, empty when the window has none; `actualType` receives the type it has.
QByteArray property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                    xcb_atom_t *actualType = nullptr)
{
    // The length argument counts 4-byte units from offset 0, so at most 16384 bytes are read;
    // longer values come back cut.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    // A NONE type means the window has no such property; `actualType` is then left as the caller
    // set it.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    if (actualType)
        *actualType = reply->type;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

/// The window's title: the UTF-8 title of current window managers, else the older one in whatever text type
/// the program wrote it.
QString windowTitle(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    const QByteArray title = property(c, window, netWmName, utf8);
    if (!title.isEmpty())
        return QString::fromUtf8(title);
    xcb_atom_t type = XCB_ATOM_NONE;
    const QByteArray old = property(c, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &type);
    // Older programs write UTF-8 under the Latin-1 type too.
    const QString decoded = QString::fromUtf8(old);
    // Keeps UTF-8 unless the type is not UTF8_STRING and decoding hit invalid bytes. For example,
    // 0xC3 0xA9 decodes as é and is kept, while a lone 0xE9 yields a replacement character and the
    // bytes are read as Latin-1 instead.
    return type == utf8 || !decoded.contains(QChar::ReplacementCharacter) ? decoded
                                                                          : QString::fromLatin1(old);
}

std::vector<xcb_window_t> windowList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    const QByteArray bytes = property(c, window, name, XCB_ATOM_WINDOW);
    // One window id per 4 bytes; a trailing partial id is dropped, and a missing property gives an
    // empty list.
    std::vector<xcb_window_t> list(size_t(bytes.size()) / sizeof(xcb_window_t));
    if (!list.empty())
        std::memcpy(list.data(), bytes.constData(), list.size() * sizeof(xcb_window_t));
    return list;
}

} // namespace
#endif

bool RaiseRunningProgram(const SiblingProgram &program)
{
#ifdef QUINTARIS_HAVE_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    // Only the first screen's root is searched.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clientList = internAtom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");
    const xcb_atom_t activeWindow = internAtom(c, "_NET_ACTIVE_WINDOW");

    // The windows a window manager manages; without one, the top-level windows themselves.
    std::vector<xcb_window_t> windows = windowList(c, root, clientList);
    // An empty client list is taken to mean no window manager is running, which changes both the
    // filtering and the activation below.
    const bool managed = !windows.empty();
    if (!managed) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    const QByteArray instance = program.executable.toLocal8Bit();
    const quint32 ownPid = quint32(QCoreApplication::applicationPid());
    for (xcb_window_t window : windows) {
        const QByteArray pid = property(c, window, netWmPid, XCB_ATOM_CARDINAL);
        // Windows this process owns are skipped so the program never raises itself; a window
        // without a 4-byte _NET_WM_PID is still considered.
        if (pid.size() == 4 && *reinterpret_cast<const quint32 *>(pid.constData()) == ownPid)
            continue;
        if (!managed) {
            const Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            // Without a window manager, the top-level list also holds menus, tooltips and unmapped
            // windows, so those are skipped.
            if (!attributes || attributes->override_redirect ||
                attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
        }
        const QString title = windowTitle(c, window, netWmName, utf8);
        // WM_CLASS: the instance (the executable's name) and the class, each ended by a null.
        const QByteArray windowClass = property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        const QByteArray windowInstance = windowClass.left(windowClass.indexOf('\0'));
        // A window matches by title alone, or by WM_CLASS instance when the executable name is
        // non-empty. With an empty executable, only the title can match.
        if (title != program.displayName && (instance.isEmpty() || windowInstance != instance))
            continue;

        // Mapping an iconified window restores it; the window manager then gives it the focus.
        xcb_map_window(c, window);
        // With a window manager, the raise is asked of it through _NET_ACTIVE_WINDOW, because a
        // client restacking itself may be ignored. Otherwise the window is raised and focused
        // directly.
        if (managed && activeWindow != XCB_ATOM_NONE) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = activeWindow;
            event.data.data32[0] = 2; // asked for by the user, through a pager-like tool
            event.data.data32[1] = XCB_CURRENT_TIME;
            // Sent to the root with the substructure masks, so that the window manager, which
            // selects redirect there, receives it.
            xcb_send_event(c, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char *>(&event));
        } else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        }
        // Requests are buffered, so they are flushed before returning. Only the first matching
        // window is raised.
        xcb_flush(c);
        return true;
    }
    return false;
#else
    Q_UNUSED(program);
    return false;
#endif
}

bool StartProgram(const QString &path, const QStringList &arguments)
{
    // The working directory is the started program's own folder.
    return os::TerminationSignals::startDetached(path, arguments, QFileInfo(path).absolutePath());
}
