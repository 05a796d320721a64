// SPDX-License-Identifier: MIT
// Where the game finds the files it hands to the desktop.
#pragma once

#include <QString>
#include <QStringList>

// The first existing <workingDir>/<fileName> or <programDir>/../<subdir>/<fileName>;
// empty when neither exists. The working folder first, as a game unpacked and started in
// place expects; then the installed tree, for a game started from a desktop menu, whose
// working folder is the user's home. Folders are arguments: a test points them at a built
// or installed tree.
QString FindGameFile(const QString& fileName, const QString& workingDir, const QString& programDir,
                     const QString& subdir);
// The folders FindGameFile looks in, in its order.
QStringList GameFileFolders(const QString& workingDir, const QString& programDir,
                            const QString& subdir);

// "NAME.wav" for a sound name such as "snd_ok", in the installed data folder.
QString SoundFilePath(const QString& name, const QString& workingDir, const QString& programDir);
// The folders SoundFilePath looks in, for a sound player that looks for itself.
QStringList SoundFolders(const QString& workingDir, const QString& programDir);
// A document such as "readme.htm", in the installed data folder beside the sounds.
QString DocumentPath(const QString& name, const QString& workingDir, const QString& programDir);
