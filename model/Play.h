// SPDX-License-Identifier: MIT
// The answers of the rules applied to each click and each tick once a board stands; the
// state they work on belongs to the game (Game.h).
#pragma once

inline constexpr int CompletedNumber = 101;
inline constexpr int FallBack = 3;

enum class MouseButton { Left, Right, Middle };

enum class ClickOutcome {
    Ignored,
    Correct,    // sounds "snd_ok"
    Wrong,      // sounds "snd_ng"
    Completed,  // the correct click on 100: "snd_ok", timer stops, Start is offered again
};
