// SPDX-License-Identifier: MIT
// A pointer for KWin without input devices: KWin's fake-input protocol, the one its remote
// desktop and input tools use, driven by the commands of pointer-commands.h on standard
// input. KWin takes absolute positions in the desktop's own logical pixels, so the extent
// only bounds them. Standard input closed: the program ends.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "fake-input-client-protocol.h"
#include "pointer-commands.h"

namespace {
// Absolute motion came in version 3.
constexpr uint32_t kAbsoluteMotion = 3;

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
};

void Announce(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        version >= kAbsoluteMotion)
        globals->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kAbsoluteMotion));
}
void Withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {Announce, Withdraw};

class FakePointer : public PointerDevice {
  public:
    explicit FakePointer(org_kde_kwin_fake_input* input) : input(input) {}
    void MoveTo(double x, double y, double, double) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    }
    void Button(uint32_t code, bool pressed) override {
        org_kde_kwin_fake_input_button(
            input, code,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    }

  private:
    org_kde_kwin_fake_input* input;
};
}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake-pointer: no Wayland display (WAYLAND_DISPLAY)\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.input) {
        std::fprintf(stderr, "fake-pointer: the compositor offers no fake input (version %u)\n",
                     kAbsoluteMotion);
        return 1;
    }
    // KWin hands its input over only to a client that has asked for it.
    org_kde_kwin_fake_input_authenticate(globals.input, "pazuno tests", "plays the game");
    FakePointer pointer(globals.input);
    const int status = RunPointerCommands(display, pointer, std::cin, std::cout);
    wl_display_disconnect(display);
    return status;
}
