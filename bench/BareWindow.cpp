// SPDX-License-Identifier: MIT
// The yardstick for the game's start-up: the least a Qt Widgets program with a window like
// the game's does, a main window with a menu bar and one label, shown at once.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.menuBar()->addMenu(QStringLiteral("GAME"))->addAction(QStringLiteral("Start"));
    window.setCentralWidget(new QLabel(QStringLiteral("1")));
    window.resize(632, 434);
    window.show();
    return app.exec();
}
