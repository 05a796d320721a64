// SPDX-License-Identifier: MIT
#include "TextFont.h"

#include <QStringList>

#include "Fonts.h"

QFont TextFont(int pixelHeight) {
    QFont font = GothicFont(pixelHeight);
    // A family list, not a substitution: the fallback's name stays the one the rest of the
    // game asks for, and whatever it maps to answers when the first face is missing.
    font.setFamilies(QStringList{TextFace, font.family()});
    return font;
}
