// SPDX-License-Identifier: MIT
// The actions of the tests' input clients, one invocation each, given as arguments:
//   move X Y          the pointer to X, Y (the desktop's logical pixels, fractions allowed)
//   click X Y         there, then the left button down and up
//   right-click X Y   the same with the right button
//   tap X Y           a finger down at X, Y and lifted (where the device has touch)
// An input device of a compositor without real ones is an InputDevice; RunActions sends the
// actions to it, each followed by a round trip, so that when the program ends the
// compositor has passed every event on to the window under the pointer.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

struct Action {
    enum Kind { kMove, kClick, kRightClick, kTap } kind;
    double x, y;
};

// The actions of argv[first..argc), or an error message for arguments they are not.
bool ParseActions(int argc, char** argv, int first, std::vector<Action>& actions,
                  std::string& error);

class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual void MoveTo(double x, double y) = 0;
    // A Linux button code (BTN_LEFT …) down or up.
    virtual void Button(uint32_t code, bool pressed) = 0;
    // Whether Tap works; a device without touch leaves both false.
    virtual bool HasTouch() const { return false; }
    virtual void Tap(double, double) {}
};

// Sends the actions; returns 0, or 1 with a message on standard error when the compositor
// went away or an action cannot be done by this device.
int RunActions(wl_display* display, InputDevice& device, const std::vector<Action>& actions,
               const char* program);

// Blocks until the compositor ends the connection or the program is killed: a device kept
// for the whole session (see the programs' --hold).
int Hold(wl_display* display, const char* program);
