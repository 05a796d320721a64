// SPDX-License-Identifier: MIT
#include "WindowTexts.h"

#include "Play.h"

// Builds the window's texts around a decimal number; StatusText gives the congratulation only for
// exactly CompletedNumber and the target text for any other.
std::string TargetText(int number) { return std::to_string(number) + "番をクリック！"; }

std::string ElapsedText(int seconds) { return std::to_string(seconds) + "秒 経過"; }

std::string CountdownText(int remaining) {
    return "開始まで あと" + std::to_string(remaining) + "  ";
}

std::string StatusText(int nextNumber) {
    return nextNumber == CompletedNumber ? CongratulationText : TargetText(nextNumber);
}
