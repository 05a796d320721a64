// SPDX-License-Identifier: MIT
// Times what a player sees on an X server, to the millisecond, where xdotool and import
// are too coarse (they poll every half second, or grab the whole screen):
//   pazuno-xprobe launch TIMEOUT_MS PROGRAM [ARG...]
//     starts PROGRAM and prints "window ID MS PID": its first top-level window mapped, the
//     milliseconds from the start until then, and the program's process id. Needs a screen without
//     a window manager, whose top-level windows are the root's own children. The program keeps
//     running.
//   pazuno-xprobe painted TIMEOUT_MS PROGRAM [ARG...]
//     the same, then waits for the window's first frame and prints "window ID MAPPED_MS
//     PAINTED_MS PID": painted is when the menu bar's texts and the window's background are
//     on the screen (see Painted).
//   pazuno-xprobe clicks WINDOW X Y W H TIMEOUT_MS
//     reads lines "w X Y" (click and wait) or "c X Y" (click only) in WINDOW's pixels, or
//     "s MS 0" (pause);
//     for "w" it prints the milliseconds from the button's release until the rectangle
//     X,Y,W,H of WINDOW shows something else than before the click, or "timeout".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

struct Started {
    Window window = 0;
    double mappedMs = 0;
    pid_t pid = 0;
};

// Starts the program and waits for its first top-level window to be mapped.
bool Start(Display* display, int timeoutMs, char** argv, Clock::time_point& start,
           Started& started) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    start = Clock::now();
    if (posix_spawnp(&started.pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::cerr << "cannot start " << argv[0] << "\n";
        return false;
    }
    while (MillisecondsSince(start) < timeoutMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                started.window = event.xmap.window;
                started.mappedMs = MillisecondsSince(start);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Whether the toolkit's first frame is on the screen: the top rows (the menu bar) show
// text, a colour of their own beside their background, and a corner at the bottom left
// shows that background too. A window is mapped before it is painted, and shows the
// server's black (what was beneath) until then. Only these strips are read, so that
// asking every millisecond does not keep the server from the program's own requests.
bool Painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    const int w = attributes.width;
    const int h = attributes.height;
    constexpr int MenuRows = 18;
    constexpr int Corner = 4;
    if (w < 2 * Corner || h < MenuRows + Corner) return false;
    XImage* menu = XGetImage(display, window, 0, 0, w, MenuRows, AllPlanes, ZPixmap);
    XImage* corner = XGetImage(display, window, 0, h - Corner, Corner, Corner, AllPlanes, ZPixmap);
    bool painted = false;
    if (menu && corner) {
        // The bar's background is its most common colour; text is more than a few pixels
        // of any other.
        std::map<unsigned long, int> counts;
        for (int j = 0; j < MenuRows; ++j)
            for (int i = 0; i < w; ++i) ++counts[XGetPixel(menu, i, j)];
        const auto background = std::max_element(
            counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
        const int ink = w * MenuRows - background->second;
        bool cornerIsBackground = true;
        for (int j = 0; j < Corner; ++j)
            for (int i = 0; i < Corner; ++i)
                cornerIsBackground &= XGetPixel(corner, i, j) == background->first;
        painted = ink >= 20 && cornerIsBackground;
    }
    if (menu) XDestroyImage(menu);
    if (corner) XDestroyImage(corner);
    return painted;
}

// "window W MAPPED_MS PID", or with `untilPainted` "window W MAPPED_MS PAINTED_MS PID".
int Launch(Display* display, int timeoutMs, char** argv, bool untilPainted) {
    Clock::time_point start;
    Started started;
    if (!Start(display, timeoutMs, argv, start, started)) {
        std::printf("timeout\n");
        return 1;
    }
    if (!untilPainted) {
        std::printf("window %lu %.1f %d\n", started.window, started.mappedMs,
                    static_cast<int>(started.pid));
        return 0;
    }
    while (MillisecondsSince(start) < timeoutMs) {
        if (Painted(display, started.window)) {
            std::printf("window %lu %.1f %.1f %d\n", started.window, started.mappedMs,
                        MillisecondsSince(start), static_cast<int>(started.pid));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf("timeout\n");
    return 1;
}

std::vector<unsigned long> Grab(Display* display, Window window, int x, int y, int w, int h) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(XGetPixel(image, i, j));
    XDestroyImage(image);
    return pixels;
}

int Clicks(Display* display, Window window, int x, int y, int w, int h, int timeoutMs) {
    std::string kind;
    int cx, cy;
    while (std::cin >> kind >> cx >> cy) {
        if (kind == "s") {
            std::this_thread::sleep_for(std::chrono::milliseconds(cx));
            continue;
        }
        const auto before = Grab(display, window, x, y, w, h);
        int rootX, rootY;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), cx, cy, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XSync(display, False);
        // A moment between the move and the press, as a hand gives: pressed at once, the
        // toolkit may still place the press at the old position.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        const auto clicked = Clock::now();
        if (kind != "w") continue;
        bool changed = false;
        while (MillisecondsSince(clicked) < timeoutMs) {
            if (Grab(display, window, x, y, w, h) != before) {
                changed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (changed)
            std::printf("%.1f\n", MillisecondsSince(clicked));
        else
            std::printf("timeout\n");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "no X display\n";
        return 1;
    }
    int status = 2;
    if (argc >= 4 && std::strcmp(argv[1], "launch") == 0)
        status = Launch(display, std::atoi(argv[2]), argv + 3, false);
    else if (argc >= 4 && std::strcmp(argv[1], "painted") == 0)
        status = Launch(display, std::atoi(argv[2]), argv + 3, true);
    else if (argc == 8 && std::strcmp(argv[1], "clicks") == 0)
        status =
            Clicks(display, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]),
                   std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
    else
        std::cerr << "usage: pazuno-xprobe launch TIMEOUT_MS PROGRAM [ARG...]\n"
                     "       pazuno-xprobe painted TIMEOUT_MS PROGRAM [ARG...]\n"
                     "       pazuno-xprobe clicks WINDOW X Y W H TIMEOUT_MS\n";
    XCloseDisplay(display);
    return status;
}
