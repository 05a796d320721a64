// SPDX-License-Identifier: MIT
// The texts the main window shows, UTF-8, made from the numbers the model answers with.
// Plain C++, so that the manual's test can quote them in a build without the window.
#pragma once

#include <string>

inline constexpr const char* CongratulationText = "おめでとう！！！！！";
// The status once the board stands: padded, so that it wipes the countdown's tail.
inline constexpr const char* FirstTargetText = "1番をクリック！    ";
// Each for any number, so that the window can make room for the widest of them.
std::string TargetText(int number);        // "N番をクリック！"
std::string ElapsedText(int seconds);      // "N秒 経過"
std::string CountdownText(int remaining);  // "開始まで あとN  " while the board fills
// The status after a click: the next number to find, or the congratulation once
// `nextNumber` has passed 100.
std::string StatusText(int nextNumber);
