/*
 * Tests the title search over a raw X11 connection on a private display, started through Xvfb.
 * Windows are made directly with xcb, at chosen depths and with chosen name properties, and the
 * search runs on the same connection. With no window manager there, the search has to walk the
 * window tree itself. Where the display cannot be started, the test is skipped.
 */
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <cstring>
#include <xcb/xcb.h>

#include "platform/WindowFinder.h"

using platform::X11WindowExists;

namespace
{

// An X display of the test's own with no window manager, so no client list: the display a listener's
// "Proverka" window may sit on without a desktop around it.
class BareDisplay
{
public:
    // Every step that fails returns early with connection_ null, so callers must check
    // connection() before they use anything else.
    BareDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // The server picks a free display number and writes it to the descriptor named.
        server_.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("320x240x24")});
        if (!server_.waitForStarted(5000))
            return;
        QByteArray number;
        // The number can arrive in parts, so reading goes on until the line break; stopping early
        // could take "1" for "12". A wait that brings nothing within 10 seconds ends the loop.
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.contains('\n'))
            return;
        // "12" and a line break become ":12", the form in which X names a local display.
        const QByteArray display = ':' + number.trimmed();
        connection_ = xcb_connect(display.constData(), nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the failed connection still has to be released.
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    // Closes the connection while the server still runs, then stops the server and waits up to 5
    // seconds for it to end.
    ~BareDisplay()
    {
        if (connection_)
            xcb_disconnect(connection_);
        server_.terminate();
        server_.waitForFinished(5000);
    }
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The parent decides how deep the window lies. The window is never mapped, so these tests
    // expect it to be found by its name alone. The request is only queued here; the flush in
    // name() sends it.
    xcb_window_t makeWindow(xcb_window_t parent)
    {
        const xcb_window_t w = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet, as may be the case on
        // a bare display.
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        // xcb hands the reply over to the caller, who has to free it; free accepts the null of a
        // failed request.
        std::free(reply);
        return a;
    }

    void name(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& text)
    {
        // Format 8 means single bytes, so the length is the byte count of the encoded text, not
        // its number of characters.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                            static_cast<uint32_t>(text.size()), text.constData());
        xcb_flush(connection_);
    }

private:
    QProcess server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

} // namespace

TEST(WindowFinderX11, FindsAWindowOfAnotherProgramWithoutAWindowManagersList)
{
    BareDisplay display;
    if (!display.connection())
        GTEST_SKIP() << "no Xvfb to start a display of the test's own";
    xcb_connection_t* c = display.connection();
    const QString title = QStringLiteral("Proverka");
    const xcb_atom_t utf8 = display.atom("UTF8_STRING");
    const xcb_atom_t netWmName = display.atom("_NET_WM_NAME");
    EXPECT_FALSE(X11WindowExists(c, title));

    // A top-level window is a child of the root, InFrame lies one level below that and
    // TwoFramesDown two. The first two are to be found, the third is not, so a control with the
    // same text is not taken for a window.
    enum class Place { TopLevel, InFrame, TwoFramesDown };
    const struct {
        const char* what;
        Place place;
        xcb_atom_t property, type;
        QByteArray name;
        bool found;
    } cases[] = {
        {"WM_NAME of a top-level window", Place::TopLevel, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Proverka", true},
        {"_NET_WM_NAME of a top-level window", Place::TopLevel, netWmName, utf8, "Proverka", true},
        {"a window inside a frame", Place::InFrame, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Proverka", true},
        {"the title with a blank after it", Place::TopLevel, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Proverka ",
         false},
        {"another case", Place::TopLevel, netWmName, utf8, "proverka", false},
        {"a control inside a window's frame and window", Place::TwoFramesDown, XCB_ATOM_WM_NAME,
         XCB_ATOM_STRING, "Proverka", false},
    };
    for (const auto& k : cases) {
        xcb_window_t top = display.makeWindow(display.root());
        xcb_window_t named = top;
        if (k.place != Place::TopLevel)
            named = display.makeWindow(top);
        // For the deepest case the chain is root, top, a middle window, then the named one.
        if (k.place == Place::TwoFramesDown)
            named = display.makeWindow(named);
        display.name(named, k.property, k.type, k.name);
        EXPECT_EQ(X11WindowExists(c, title), k.found) << k.what;

        // Destroying the top window takes its descendants along, so the next case starts with none
        // of them left.
        xcb_destroy_window(c, top);
        xcb_flush(c);
        EXPECT_FALSE(X11WindowExists(c, title)) << k.what << ", destroyed";
    }

    // A name in Cyrillic is read as UTF-8.
    const xcb_window_t w = display.makeWindow(display.root());
    display.name(w, netWmName, utf8, QStringLiteral("Проверка").toUtf8());
    EXPECT_TRUE(X11WindowExists(c, QStringLiteral("Проверка")));
}

TEST(WindowFinderX11, ABrokenConnectionFindsNothing)
{
    // With no connection at all the answer is a plain false.
    EXPECT_FALSE(X11WindowExists(nullptr, QStringLiteral("Proverka")));
}
