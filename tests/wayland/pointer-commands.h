// SPDX-License-Identifier: MIT
// The command language of the tests' pointers, one command a line on standard input:
//   extent W H      positions below are in a frame W by H (the output layout, in logical
//                   pixels); needed before the first move
//   move X Y        the pointer to X, Y in that frame (fractions allowed)
//   press [B]       button B down: left (default), right or middle
//   release [B]     button B up
//   click [B]       down and up
// Each command is answered on standard output with "ok" once the compositor has handled
// it (a round trip), or "error: ..." for a line it does not understand; a caller waiting
// for the answer knows the events have been passed on to the window under the pointer.
// Each compositor's protocol for a pointer without a device is a PointerDevice.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <istream>
#include <ostream>

class PointerDevice {
  public:
    virtual ~PointerDevice() = default;
    // To X, Y of a frame W by H (the extent); the frame is checked to hold the point.
    virtual void MoveTo(double x, double y, double w, double h) = 0;
    // A Linux button code (BTN_LEFT …) down or up.
    virtual void Button(uint32_t code, bool pressed) = 0;
};

// Reads commands until the input ends. Returns 0 then, 1 when the compositor went away.
int RunPointerCommands(wl_display* display, PointerDevice& device, std::istream& in,
                       std::ostream& out);
