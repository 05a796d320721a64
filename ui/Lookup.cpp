// SPDX-License-Identifier: MIT
#include "Lookup.h"

#include <QDir>
#include <QFileInfo>

#include "BuildSettings.h"

QString FindGameFile(const QString& fileName, const QString& workingDir, const QString& programDir,
                     const QString& subdir) {
    const QString candidates[] = {
        QDir(workingDir).filePath(fileName),
        QDir(programDir).filePath(QStringLiteral("../") + subdir + QLatin1Char('/') + fileName),
    };
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile()) return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

QString SoundFilePath(const QString& name, const QString& workingDir, const QString& programDir) {
    return FindGameFile(name + QStringLiteral(".wav"), workingDir, programDir, DataSubdir());
}

QString DocumentPath(const QString& name, const QString& workingDir, const QString& programDir) {
    // With the game's data, not in the documentation folder: a game must work without
    // /usr/share/doc, which minimal systems leave out.
    return FindGameFile(name, workingDir, programDir, DataSubdir());
}
