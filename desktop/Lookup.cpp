// SPDX-License-Identifier: MIT
#include "Lookup.h"

#include <QDir>
#include <QFileInfo>

#include "BuildSettings.h"

// Turns a file name into a clean absolute path by trying the folders of GameFileFolders in turn;
// the sound and document lookups go through the same search with the subfolder set to
// DataSubdir().
QString FindGameFile(const QString& fileName, const QString& workingDir, const QString& programDir,
                     const QString& subdir) {
    for (const QString& folder : GameFileFolders(workingDir, programDir, subdir)) {
        const QFileInfo info(QDir(folder).filePath(fileName));
        // isFile() passes over a directory of that name. cleanPath folds the ".." textually:
        // /usr/bin/../share/a.wav becomes /usr/share/a.wav.
        if (info.isFile()) return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

QStringList GameFileFolders(const QString& workingDir, const QString& programDir,
                            const QString& subdir) {
    // The second entry keeps its "..", so a caller that compares or shows these folders must clean
    // them itself.
    return {workingDir, QDir(programDir).filePath(QStringLiteral("../") + subdir)};
}

QString SoundFilePath(const QString& name, const QString& workingDir, const QString& programDir) {
    return FindGameFile(name + QStringLiteral(".wav"), workingDir, programDir, DataSubdir());
}

QStringList SoundFolders(const QString& workingDir, const QString& programDir) {
    return GameFileFolders(workingDir, programDir, DataSubdir());
}

QString DocumentPath(const QString& name, const QString& workingDir, const QString& programDir) {
    // With the game's data, not in the documentation folder: a game must work without
    // /usr/share/doc, which minimal systems leave out.
    return FindGameFile(name, workingDir, programDir, DataSubdir());
}
