// SPDX-License-Identifier: MIT
#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

std::thread ReadFontConfiguration() {
    // The configuration Qt's font database then takes is fontconfig's current one.
    return std::thread([] { FcInit(); });
}
