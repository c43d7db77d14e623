#include "platform/WindowFinder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform
{

namespace
{

bool ownWindowExists(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible() && w->windowTitle() == title)
            return true;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->title() == title)
            return true;
    return false;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A window name: UTF-8 when the property says so, otherwise Latin-1 (the type of a plain WM_NAME).
QString textProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t utf8String)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int size = xcb_get_property_value_length(reply.get());
    return reply->type == utf8String ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

// Whether a window's _NET_WM_NAME or WM_NAME is exactly the title. Every name is asked for first and
// the answers collected after: one round trip instead of one per window.
bool anyNamed(xcb_connection_t* c, const std::vector<xcb_window_t>& windows, const QString& title,
              xcb_atom_t netWmName, xcb_atom_t utf8String)
{
    std::vector<xcb_get_property_cookie_t> netNames, names;
    for (xcb_window_t w : windows) {
        netNames.push_back(netWmName != XCB_ATOM_NONE && utf8String != XCB_ATOM_NONE
                               ? xcb_get_property(c, 0, w, netWmName, utf8String, 0, 1024)
                               : xcb_get_property_cookie_t{0});
        names.push_back(xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024));
    }
    // Every reply is collected, also after a match: xcb keeps unclaimed replies until they are.
    bool found = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (netNames[i].sequence != 0 && textProperty(c, netNames[i], utf8String) == title)
            found = true;
        if (textProperty(c, names[i], utf8String) == title)
            found = true;
    }
    return found;
}

// The children of each window, in one round trip.
std::vector<xcb_window_t> childrenOf(xcb_connection_t* c, const std::vector<xcb_window_t>& parents)
{
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t w : parents)
        cookies.push_back(xcb_query_tree(c, w));
    std::vector<xcb_window_t> children;
    for (const auto cookie : cookies) {
        XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, cookie, nullptr));
        if (!reply)
            continue;
        const xcb_window_t* ids = xcb_query_tree_children(reply.get());
        children.insert(children.end(), ids, ids + xcb_query_tree_children_length(reply.get()));
    }
    return children;
}

} // namespace

bool X11WindowExists(xcb_connection_t* c, const QString& title)
{
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8String = atom(c, "UTF8_STRING");

    std::vector<xcb_window_t> roots, clients;
    bool listed = false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        roots.push_back(it.data->root);
        if (clientList == XCB_ATOM_NONE)
            continue;
        const auto cookie = xcb_get_property(c, 0, it.data->root, clientList, XCB_ATOM_WINDOW, 0, 65536);
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
        if (!reply || reply->format != 32)
            continue;
        listed = true;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        clients.insert(clients.end(), ids, ids + count);
    }
    if (listed && anyNamed(c, clients, title, netWmName, utf8String))
        return true;

    // Without a window manager's list (no window manager, or one that keeps none) the top-level
    // windows are the root's children; a window manager that puts a frame around each window has
    // the window one level further down.
    const std::vector<xcb_window_t> topLevel = childrenOf(c, roots);
    if (anyNamed(c, topLevel, title, netWmName, utf8String))
        return true;
    return anyNamed(c, childrenOf(c, topLevel), title, netWmName, utf8String);
}

namespace
{

// A window of another program in this program's X session.
bool x11WindowExists(const QString& title)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return X11WindowExists(x11 ? x11->connection() : nullptr, title);
}

} // namespace

bool WindowExists(const QString& title)
{
    if (ownWindowExists(title))
        return true;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11WindowExists(title);
    return false;
}

} // namespace platform
