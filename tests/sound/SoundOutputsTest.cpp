// SPDX-License-Identifier: MIT
// The count of audio outputs comes from the desktop's sound player in its own time; it
// reaches only the receivers still there when it comes.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "Sound.h"

TEST(SoundOutputsTest, CountReachesOnlyReceiversStillThere) {
    // No server listens at this address: the player finds none and counts 0 outputs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    auto player = MakeDesktopSoundPlayer({"Pazuno", "org.example.pazuno", {}, nullptr});
    player->Open();

    std::vector<std::string> told;
    QEventLoop staying;
    // A caller that gave up waiting before the count came, as a dialog closed early would.
    auto leaving = std::make_unique<QObject>();
    player->WhenOutputsFound(leaving.get(), [&told, gone = leaving.get()](int count) {
        told.push_back("leaving " + std::to_string(count) + " " + gone->objectName().toStdString());
    });
    player->WhenOutputsFound(&staying, [&](int count) {
        told.push_back("staying " + std::to_string(count));
        staying.quit();
    });
    leaving.reset();
    QTimer::singleShot(10000, &staying, &QEventLoop::quit);
    staying.exec();
    EXPECT_EQ(told, std::vector<std::string>{"staying 0"});

    player.reset();
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}
