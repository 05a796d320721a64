// SPDX-License-Identifier: MIT
#include "Application.h"

#include <QIcon>
#include <QMessageBox>

// Resources compiled into the static ui library are only linked when something refers
// to them. (Q_INIT_RESOURCE may not stand inside a namespace.)
static void InitResources() { Q_INIT_RESOURCE(pazuno); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InitResources();
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pazuno-32.png")));
    setDesktopFileName(QStringLiteral(PAZUNO_APP_ID));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

void ShowException(const std::exception& e) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    QString::fromUtf8(e.what()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        ShowException(e);
        return 1;
    }
}
