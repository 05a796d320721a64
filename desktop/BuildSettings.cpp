// SPDX-License-Identifier: MIT
#include "BuildSettings.h"

// Turns two build-defined macros, which must expand to string literals, into QStrings.
QString SupportUrl() { return QStringLiteral(PAZUNO_SUPPORT_URL); }
QString DataSubdir() { return QStringLiteral(PAZUNO_DATA_SUBDIR); }
