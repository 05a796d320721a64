// SPDX-License-Identifier: MIT
// A pointer for a wlroots compositor (sway) without input devices: one virtual pointer
// device, kept for the whole run, driven by the commands of pointer-commands.h on standard
// input. Standard input closed: the device goes away and the program ends.
#include <wayland-client.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "pointer-commands.h"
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
uint32_t Steps(double v) { return static_cast<uint32_t>(std::lround(v * kSteps)); }

class VirtualPointer : public PointerDevice {
  public:
    explicit VirtualPointer(zwlr_virtual_pointer_v1* pointer) : pointer(pointer) {}
    ~VirtualPointer() override { zwlr_virtual_pointer_v1_destroy(pointer); }
    void MoveTo(double x, double y, double w, double h) override {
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
};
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
    int status = 0;
    {
        VirtualPointer pointer(
            zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat));
        if (wl_display_roundtrip(display) < 0) return 1;
        status = RunPointerCommands(display, pointer, std::cin, std::cout);
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
