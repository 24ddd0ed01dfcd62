#pragma once
// A main window on the shipped config.ini in a chosen language, on the simulated bus and the
// virtual clock, its Diagnostics page shown with the Download and Upload Settings buttons, and
// the file dialogs answered with one file of the test's own.

#include "ChosenFiles.h"
#include "MainWindowFixture.h"

#include "language/ShippedData.h"
#include "shell/MainMenu.h"
#include "shell/pages/core/PagesCore.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace dunmere::test {

struct ShippedWindow {
    MainWindowFixture f;
    ChosenFiles dialogs;
    QTemporaryDir files;
    QPushButton* download = nullptr;
    QPushButton* upload = nullptr;

    ShippedWindow(const QString& sensors, int language) : f(QByteArray(), sensors, false)
    {
        QFile::copy(QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")), f.configPath());
        QFile::setPermissions(f.configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dialogs.path = files.filePath(QStringLiteral("sensor.txt"));
        f.main.pages().setConfigurationFiles(&dialogs, [this] { return f.texts.language(); });
        f.main.load();
        f.main.menu().item(QStringLiteral("mnuLanguage%1").arg(language + 1))->trigger();
        f.main.show();
        f.main.mainTab().setTab(2);
        download = f.find<QPushButton>("CmdDownload");
        upload = f.find<QPushButton>("UploadButton");
    }
    bool ready() { return f.clock.clock.runUntil([&] { return download->isEnabled() && download->isVisible(); }, 20000); }
    bool click(QPushButton* button)
    {
        f.messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // Back on show, or the program ended.
        return f.clock.clock.runUntil([&] { return button->isVisible() || f.exits > 0; }, 120000);
    }
    [[nodiscard]] QString text(const char* key) const { return f.texts.text(QString::fromLatin1(key)); }
    [[nodiscard]] QByteArray file() const
    {
        QFile file(dialogs.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
}  // namespace dunmere::test
