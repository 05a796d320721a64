// SPDX-License-Identifier: MIT
// The player's tests run beside an application object: the player hands its news to the
// thread that made it through Qt's queued calls.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
