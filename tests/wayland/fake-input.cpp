// SPDX-License-Identifier: MIT
// A pointer and a touchscreen for KWin without input devices, through KWin's fake-input
// protocol, the one its remote desktop and input tools use:
//   pazuno-fake-input ACTION...   (see input-actions.h)
//   pazuno-fake-input --hold
// KWin takes absolute positions in the desktop's logical pixels. Each invocation is a
// fake device of its own, which KWin adds to the seat and removes when the program ends.
// A client sees a seat's pointer and touch only while the seat has them, and events sent
// before its toolkit has asked for them are lost to it: `--hold` keeps a device for as long
// as it runs, so that the seat keeps them between invocations.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"
#include "input-actions.h"

namespace {
const char kProgram[] = "pazuno-fake-input";
// Absolute motion came in version 3; touch in version 2.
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

class FakeInput : public InputDevice {
  public:
    explicit FakeInput(org_kde_kwin_fake_input* input) : input(input) {}
    void MoveTo(double x, double y) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    }
    void Button(uint32_t code, bool pressed) override {
        org_kde_kwin_fake_input_button(
            input, code,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    }
    bool HasTouch() const override { return true; }
    // One finger, down and up, each closed by a frame as a touchscreen's events are.
    void Tap(double x, double y) override {
        org_kde_kwin_fake_input_touch_down(input, 0, wl_fixed_from_double(x),
                                           wl_fixed_from_double(y));
        org_kde_kwin_fake_input_touch_frame(input);
        org_kde_kwin_fake_input_touch_up(input, 0);
        org_kde_kwin_fake_input_touch_frame(input);
    }

  private:
    org_kde_kwin_fake_input* input;
};

int Usage(const std::string& error) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s ACTION...\n       %s --hold\n"
                 "actions: move X Y, click X Y, right-click X Y, tap X Y\n",
                 kProgram, error.c_str(), kProgram, kProgram);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    const bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
    std::vector<Action> actions;
    std::string error;
    if (!hold && !ParseActions(argc, argv, 1, actions, error)) return Usage(error);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display (WAYLAND_DISPLAY)\n", kProgram);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.input) {
        std::fprintf(stderr, "%s: the compositor offers no fake input (version %u)\n", kProgram,
                     kAbsoluteMotion);
        wl_display_disconnect(display);
        return 1;
    }
    // KWin hands its input over only to a client that has asked for it.
    org_kde_kwin_fake_input_authenticate(globals.input, "pazuno tests", "plays the game");
    FakeInput device(globals.input);
    const int status =
        hold ? Hold(display, kProgram) : RunActions(display, device, actions, kProgram);
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_destroy(globals.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
