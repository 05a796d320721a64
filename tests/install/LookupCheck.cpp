// SPDX-License-Identifier: MIT
// Asks the game's own file lookups, as a program in PROGRAM_DIR started from an
// unrelated working folder, where its sounds and manual are; each answer must be the
// file in PROGRAM_DIR/../<data folder>, where the install (or the build tree's
// mirror of it) put them.
//   pazuno_lookup_check PROGRAM_DIR EMPTY_WORKING_DIR
#include <QDir>
#include <QString>
#include <cstdio>

#include "BuildSettings.h"
#include "Lookup.h"

namespace {

bool Expect(const QString& what, const QString& found, const QString& expected) {
    if (found == expected) return true;
    std::fprintf(stderr, "%s: found \"%s\", expected \"%s\"\n", qPrintable(what), qPrintable(found),
                 qPrintable(expected));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR EMPTY_WORKING_DIR\n", argv[0]);
        return 2;
    }
    const QString programDir = QString::fromLocal8Bit(argv[1]);
    const QString workingDir = QString::fromLocal8Bit(argv[2]);
    const QDir prefix(QDir::cleanPath(programDir + QStringLiteral("/..")));
    bool ok = true;
    for (const char* name : {"snd_ok", "snd_ng", "snd_help"}) {
        const QString sound = QString::fromLatin1(name);
        ok &= Expect(sound, SoundFilePath(sound, workingDir, programDir),
                     prefix.filePath(DataSubdir() + QLatin1Char('/') + sound + ".wav"));
    }
    const QString manual = QStringLiteral("readme.htm");
    ok &= Expect(manual, DocumentPath(manual, workingDir, programDir),
                 prefix.filePath(DataSubdir() + QLatin1Char('/') + manual));
    return ok ? 0 : 1;
}
