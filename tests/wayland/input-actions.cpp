// SPDX-License-Identifier: MIT
#include "input-actions.h"

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns command-line words into a list of actions and plays that list on an input device.
// ParseActions only fills the list, reading coordinates through Number, and sends nothing.
// RunActions waits for the compositor after each action, while Hold sends no input and just keeps
// serving the connection.
bool Number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // Text without a number leaves end at text, and "12px" leaves it at the p; both are refused.
    return end != text && *end == '\0';
}

}  // namespace

bool ParseActions(int argc, char** argv, int first, std::vector<Action>& actions,
                  std::string& error) {
    for (int i = first; i < argc; i += 3) {
        const std::string verb = argv[i];
        Action action{};
        if (verb == "move")
            action.kind = Action::kMove;
        else if (verb == "click")
            action.kind = Action::kClick;
        else if (verb == "right-click")
            action.kind = Action::kRightClick;
        else if (verb == "tap")
            action.kind = Action::kTap;
        else {
            error = "unknown action '" + verb + "'";
            return false;
        }
        // The count is tested first so that argv is not read past its end: with first 1 and argc
        // 3, "move 5" gives 1 + 2 >= 3 and stops here.
        if (i + 2 >= argc || !Number(argv[i + 1], action.x) || !Number(argv[i + 2], action.y) ||
            action.x < 0 || action.y < 0) {
            error = verb + " wants a point X Y of the desktop";
            return false;
        }
        actions.push_back(action);
    }
    if (actions.empty()) error = "no action given";
    return !actions.empty();
}

int RunActions(wl_display* display, InputDevice& device, const std::vector<Action>& actions,
               const char* program) {
    for (const Action& action : actions) {
        if (action.kind == Action::kTap) {
            // Noticed only when the tap's turn comes, so the actions before it have already been
            // sent.
            if (!device.HasTouch()) {
                std::fprintf(stderr, "%s: this device has no touch\n", program);
                return 1;
            }
            device.Tap(action.x, action.y);
        } else {
            device.MoveTo(action.x, action.y);
            if (action.kind != Action::kMove) {
                const uint32_t button = action.kind == Action::kClick ? BTN_LEFT : BTN_RIGHT;
                device.Button(button, true);
                device.Button(button, false);
            }
        }
        // The round trip returns once the compositor has handled everything sent before it.
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "%s: lost the compositor\n", program);
            return 1;
        }
    }
    return 0;
}

int Hold(wl_display* display, const char* program) {
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "%s: lost the compositor\n", program);
        return 1;
    }
    std::printf("holding\n");
    // Flushed because stdout into a pipe is buffered and the loop below can run until the program
    // is killed.
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
