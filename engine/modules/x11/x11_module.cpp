// The X11 module: finds another program's top-level window on the X
// display by its title and asks it to close. Loaded only when a run closes
// a window by its title, so ordinary runs start without Xlib.
#include "engine/end_commands.h"

#include <QString>

#include <vector>

// Xlib's macros (None, True, Bool, Status ...) come last, after every Qt
// header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvel {

namespace {

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;  // a window may go away while it is looked at
}

// The title of a window: _NET_WM_NAME (UTF-8), else WM_NAME.
QString windowTitle(Display *display, Window window, Atom netWmName, Atom utf8String)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (netWmName && utf8String
        && XGetWindowProperty(display, window, netWmName, 0, 65536, False, utf8String, &type, &format,
                              &count, &after, &data) == Success
        && data) {
        QString title;
        const bool found = type == utf8String && format == 8;
        if (found)
            title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
        XFree(data);
        if (found)
            return title;
    }
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return {};
    QString title;
    char **list = nullptr;
    int pieces = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &pieces) >= Success && list && pieces > 0)
        title = QString::fromUtf8(list[0]);
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return title;
}

// Every window below `window`, a few levels deep (top-level windows sit
// inside the window manager's frames).
void collectWindows(Display *display, Window window, int depth, std::vector<Window> &out)
{
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count && out.size() < 100000; ++i) {
        out.push_back(children[i]);
        if (depth < 3)
            collectWindows(display, children[i], depth + 1, out);
    }
    if (children)
        XFree(children);
}

// The programs' top-level windows: the window manager's client list, or
// else the windows of the tree.
std::vector<Window> topLevelWindows(Display *display)
{
    std::vector<Window> windows;
    const Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success
            && data) {
            if (type == XA_WINDOW && format == 32) {
                const auto *list = reinterpret_cast<const Window *>(data);
                windows.assign(list, list + count);
            }
            XFree(data);
        }
    }
    if (windows.empty())
        collectWindows(display, root, 0, windows);
    return windows;
}

bool supportsDeleteWindow(Display *display, Window window, Atom deleteWindow)
{
    Atom *protocols = nullptr;
    int count = 0;
    bool supported = false;
    if (XGetWMProtocols(display, window, &protocols, &count) && protocols) {
        for (int i = 0; i < count; ++i)
            supported = supported || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return supported;
}

// Asks the window to close: WM_DELETE_WINDOW when it takes that, else a
// close request to the window manager.
void requestClose(Display *display, Window window)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    if (supportsDeleteWindow(display, window, deleteWindow)) {
        event.xclient.message_type = protocols;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    } else {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // asked for by the user's tools
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
}

}  // namespace

}  // namespace orvel

extern "C" Q_DECL_EXPORT bool orvelCloseX11WindowTitled(const char *utf8Title)
{
    using namespace orvel;
    const QString title = QString::fromUtf8(utf8Title);
    const auto previousHandler = XSetErrorHandler(ignoreXErrors);
    Display *display = XOpenDisplay(nullptr);
    bool found = false;
    if (display) {
        const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
        for (const Window window : topLevelWindows(display)) {
            if (windowTitle(display, window, netWmName, utf8String) == title) {
                requestClose(display, window);
                found = true;
                break;
            }
        }
        XSync(display, False);
        XCloseDisplay(display);
    }
    XSetErrorHandler(previousHandler);
    return found;
}
