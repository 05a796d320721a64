// SPDX-License-Identifier: MIT
// Values fixed when the game is built: where an installed game keeps its files, and the
// support page the Help menu opens.
#pragma once

#include <QString>

QString SupportUrl();
// Where the sounds and the manual are, relative to the installation prefix, e.g.
// "share/pazuno".
QString DataSubdir();
