// SPDX-License-Identifier: MIT
#include "pointer-commands.h"

#include <linux/input-event-codes.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Reads pointer commands line by line, drives the device and answers. The extent outlives its line
// because later moves are checked against it and passed on with it. A refused command sends no
// pointer event, yet it still makes the round trip, and reading goes on.
bool ButtonCode(std::istringstream& words, uint32_t& code) {
    std::string name = "left";
    // With no word left the extraction fails before touching name, so a bare "press" keeps left.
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

int RunPointerCommands(wl_display* display, PointerDevice& device, std::istream& in,
                       std::ostream& out) {
    double extentW = 0, extentH = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        // A blank line gets no answer, so a caller must not wait for one.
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
            else
                device.MoveTo(x, y, extentW, extentH);
        } else if (verb == "press" || verb == "release" || verb == "click") {
            if (!ButtonCode(words, button)) {
                error = "unknown button";
            } else {
                // A press skips the second call and a release the first; a click makes both, down
                // before up.
                if (verb != "release") device.Button(button, true);
                if (verb != "press") device.Button(button, false);
            }
        } else {
            error = "unknown command '" + verb + "'";
        }
        // The round trip returns once the compositor has handled everything sent before it.
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "pointer: lost the compositor\n");
            return 1;
        }
        // endl flushes, so a caller reading through a pipe gets the answer at once.
        out << (error.empty() ? "ok" : "error: " + error) << std::endl;
    }
    return 0;
}
