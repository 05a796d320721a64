// SPDX-License-Identifier: MIT
// The rules applied to each click and each tick once a board stands.
#pragma once

#include <string>

// 0 before the first game, 1..100 while playing, 101 once the game is complete.
extern int NextNumber;
// Table index of the figure of the last correct click, -1 for none.
extern int LastHitIndex;
extern int ElapsedSeconds;

inline constexpr int CompletedNumber = 101;
inline constexpr int FallBack = 3;

enum class MouseButton { Left, Right, Middle };

enum class ClickOutcome {
    Ignored,
    Correct,    // sounds "snd_ok"
    Wrong,      // sounds "snd_ng"
    Completed,  // the correct click on 100: "snd_ok", timer stops, Start is offered again
};

void BeginPlay();
// x, y in board pixels; points off the 480 by 420 board are ignored.
ClickOutcome ResolveClick(MouseButton button, int x, int y);
int Tick();

// Texts the window shows, UTF-8.
std::string StatusText();   // after a click: "N番をクリック！" or the congratulation
std::string ElapsedText();  // "N秒 経過"
// The same texts for any number, so the window can make room for the widest of them.
std::string TargetText(int number);    // "N番をクリック！"
std::string ElapsedText(int seconds);  // "N秒 経過"
inline constexpr const char* CongratulationText = "おめでとう！！！！！";
std::string CountdownText(int remaining);  // "開始まで あとN  " while the board fills
inline constexpr const char* FirstTargetText = "1番をクリック！    ";
