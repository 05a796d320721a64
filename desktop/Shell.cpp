// SPDX-License-Identifier: MIT
#include "Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "Lookup.h"

namespace {

// QDesktopServices starts the opener detached and never waits for it.
class DesktopShellOpener : public ShellOpener {
  public:
    void OpenUrl(const std::string& url) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    }

    void OpenDocument(const std::string& name) override {
        // Both folders are read at each call, so a changed working folder counts.
        // applicationDirPath() needs the application object to exist already.
        const QString path = DocumentPath(QString::fromStdString(name), QDir::currentPath(),
                                          QCoreApplication::applicationDirPath());
        // fromLocalFile, not the plain QUrl constructor, which would take a "#" in a path as the
        // start of a fragment.
        if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

}  // namespace

std::unique_ptr<ShellOpener> MakeDesktopShellOpener() {
    return std::make_unique<DesktopShellOpener>();
}
