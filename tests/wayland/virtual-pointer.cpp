// SPDX-License-Identifier: MIT
// A pointer for a Wayland compositor without input devices: one virtual pointer device,
// kept for the whole run, driven by commands on standard input, one a line:
//   extent W H      positions below are in a frame W by H (the output layout, in logical
//                   pixels); needed before the first move
//   move X Y        the pointer to X, Y in that frame (fractions allowed)
//   press [B]       button B down: left (default), right or middle
//   release [B]     button B up
//   click [B]       down and up
// Each command is answered on standard output with "ok" once the compositor has handled
// it (a round trip), or "error: ..." for a line it does not understand; a caller waiting
// for the answer knows the events have been passed on to the window under the pointer.
// Standard input closed: the device goes away and the program ends.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {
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

bool ButtonCode(std::istringstream& words, uint32_t& code) {
    std::string name = "left";
    words >> name;
    if (name == "left")
        code = BTN_LEFT;
    else if (name == "right")
        code = BTN_RIGHT;
    else if (name == "middle")
        code = BTN_MIDDLE;
    else
        return false;
    return true;
}
}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual-pointer: no Wayland display (WAYLAND_DISPLAY)\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) return 1;

    double extentW = 0, extentH = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb.empty()) continue;
        std::string error;
        uint32_t button = 0;
        if (verb == "extent") {
            if (!(words >> extentW >> extentH) || extentW <= 0 || extentH <= 0)
                error = "extent wants a width and a height";
        } else if (verb == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y))
                error = "move wants x and y";
            else if (extentW <= 0)
                error = "no extent yet";
            else if (x < 0 || y < 0 || x > extentW || y > extentH)
                error = "outside the extent";
            else {
                zwlr_virtual_pointer_v1_motion_absolute(
                    pointer, NowMs(), static_cast<uint32_t>(std::lround(x * kSteps)),
                    static_cast<uint32_t>(std::lround(y * kSteps)),
                    static_cast<uint32_t>(std::lround(extentW * kSteps)),
                    static_cast<uint32_t>(std::lround(extentH * kSteps)));
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (verb == "press" || verb == "release" || verb == "click") {
            if (!ButtonCode(words, button)) {
                error = "unknown button";
            } else {
                if (verb != "release") {
                    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button,
                                                   WL_POINTER_BUTTON_STATE_PRESSED);
                    zwlr_virtual_pointer_v1_frame(pointer);
                }
                if (verb != "press") {
                    zwlr_virtual_pointer_v1_button(pointer, NowMs(), button,
                                                   WL_POINTER_BUTTON_STATE_RELEASED);
                    zwlr_virtual_pointer_v1_frame(pointer);
                }
            }
        } else {
            error = "unknown command '" + verb + "'";
        }
        // The round trip returns once the compositor has handled everything sent before it.
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "virtual-pointer: lost the compositor\n");
            return 1;
        }
        std::cout << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
