// SPDX-License-Identifier: MIT
// A pointer for a wlroots compositor (sway) without input devices, through the wlroots
// virtual-pointer protocol:
//   pazuno-virtual-pointer --extent W H ACTION...   (see input-actions.h)
//   pazuno-virtual-pointer --hold
// Positions are in the output layout's logical pixels, W by H its whole extent. Each
// invocation makes a device of its own, sends its actions and ends.
// A client sees a seat's pointer only while the seat has one: the first device the seat
// gets makes the window's toolkit ask for its wl_pointer, and events sent before it has
// one are lost to it. `--hold` keeps a device for as long as it runs, so that the seat
// never loses its pointer between invocations; the harness starts it with the compositor.
#include <wayland-client.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "input-actions.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {
const char kProgram[] = "pazuno-virtual-pointer";

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void Withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {Announce, Withdraw};

uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Positions go to the compositor as whole numbers over the extent; this many steps per
// logical pixel keep a quarter or a third of a pixel where it was asked for.
constexpr double kSteps = 256;
uint32_t Steps(double v) { return static_cast<uint32_t>(std::lround(v * kSteps)); }

// Every event is closed by a frame: clients gather a pointer's events until the frame and
// act on none before it.
class VirtualPointer : public InputDevice {
  public:
    VirtualPointer(zwlr_virtual_pointer_v1* pointer, double w, double h)
        : pointer(pointer), w(w), h(h) {}
    ~VirtualPointer() override { zwlr_virtual_pointer_v1_destroy(pointer); }
    void MoveTo(double x, double y) override {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), Steps(x), Steps(y), Steps(w),
                                                Steps(h));
        zwlr_virtual_pointer_v1_frame(pointer);
    }
    void Button(uint32_t code, bool pressed) override {
        zwlr_virtual_pointer_v1_button(
            pointer, NowMs(), code,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    }

  private:
    zwlr_virtual_pointer_v1* pointer;
    double w, h;
};

int Usage(const std::string& error) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s --extent W H ACTION...\n       %s --hold\n"
                 "actions: move X Y, click X Y, right-click X Y\n",
                 kProgram, error.c_str(), kProgram, kProgram);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    const bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
    double w = 0, h = 0;
    std::vector<Action> actions;
    if (!hold) {
        if (argc < 4 || std::strcmp(argv[1], "--extent") != 0) return Usage("no --extent W H");
        w = std::atof(argv[2]);
        h = std::atof(argv[3]);
        std::string error;
        if (w <= 0 || h <= 0) return Usage("the extent wants a width and a height");
        if (!ParseActions(argc, argv, 4, actions, error)) return Usage(error);
        for (const Action& action : actions)
            if (action.x > w || action.y > h) return Usage("a point outside the extent");
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display (WAYLAND_DISPLAY)\n", kProgram);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "%s: the compositor offers no virtual pointers\n", kProgram);
        wl_display_disconnect(display);
        return 1;
    }
    int status = 0;
    {
        VirtualPointer pointer(
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat),
            w, h);
        status = hold ? Hold(display, kProgram) : RunActions(display, pointer, actions, kProgram);
    }
    // The device's end reaches the compositor before the connection closes.
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat) wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
