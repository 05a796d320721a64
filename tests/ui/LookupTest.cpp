// SPDX-License-Identifier: MIT
// Where sounds and the manual are found: the working folder first, then the installed
// tree beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BuildSettings.h"
#include "Lookup.h"

namespace {
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
}  // namespace

TEST(LookupTest, WorkingFolderFirstThenInstalledTree) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString work = root.filePath(QStringLiteral("work"));
    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    const QString data = root.filePath(QStringLiteral("prefix/") + DataSubdir());
    QDir().mkpath(work);
    QDir().mkpath(bin);
    Touch(data + QStringLiteral("/snd_ok.wav"));
    Touch(data + QStringLiteral("/snd_ng.wav"));
    Touch(work + QStringLiteral("/snd_ng.wav"));
    Touch(data + QStringLiteral("/readme.htm"));
    Touch(root.filePath(QStringLiteral("prefix/share/doc/pazuno/guide.htm")));

    struct Case {
        QString found;
        QString expected;
    };
    const Case cases[] = {
        {SoundFilePath(QStringLiteral("snd_ok"), work, bin), data + QStringLiteral("/snd_ok.wav")},
        {SoundFilePath(QStringLiteral("snd_ng"), work, bin), work + QStringLiteral("/snd_ng.wav")},
        {SoundFilePath(QStringLiteral("snd_help"), work, bin), QString()},
        {DocumentPath(QStringLiteral("readme.htm"), work, bin),
         data + QStringLiteral("/readme.htm")},
        // A sound's name gets its ".wav": the manual beside it is no sound.
        {SoundFilePath(QStringLiteral("readme"), work, bin), QString()},
        // Not from the documentation folder, which minimal systems leave out.
        {DocumentPath(QStringLiteral("guide.htm"), work, bin), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found.toStdString(), QDir::cleanPath(c.expected).toStdString());

    Touch(work + QStringLiteral("/readme.htm"));
    EXPECT_EQ(DocumentPath(QStringLiteral("readme.htm"), work, bin),
              QDir::cleanPath(work + QStringLiteral("/readme.htm")));
}
