// The Diagnostics page's firmware group as a user drives it in the main window, on the
// simulated bus and the virtual clock: the upgrade level typed on the keypad, CmdUpgrade, the
// file chosen through the file dialog seam, the question naming the image answered in the
// message window, the reading before the first block with its progress and Cancel, the
// progress text advancing, the version label showing the new firmware and a word when it is
// not the version the file names; a tab switch and cancel during the transfer; closing the
// window in the middle of it. The transfer's rules themselves are tested in the firmware tests.

#include "ChosenFiles.h"
#include "MainWindowFixture.h"
#include "../firmware/FirmwareFiles.h"

#include "pagoline/core/Pagoline.h"
#include "shell/pages/core/PagesCore.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

const QByteArray UpgradeTexts = "LangUpgrade=en-Upgrade\r\nLangProgress=en-Progress\r\nLangUpgradeWait=en-UpgradeWait\r\n"
                                "LangRequestFirmware=en-RequestFirmware\r\nLangWritten=en-Written\r\n"
                                "LangCancelled=en-Cancelled\r\nLangWorking=en-Working\r\nLangFile=en-File\r\n"
                                "LangSensor=en-Sensor\r\nLangNotResponding=en-NotResponding\r\n";

const QString NothingSent = QStringLiteral("Nothing was sent: the sensor keeps its firmware.");

// A user watching the screen: looks every 50 ms of clock time and acts once, when what it
// waits for shows.
struct Watcher {
    std::function<bool()> seen;
    std::function<void()> act;
    bool acted = false;
    void start()
    {
        auto& clock = Clock::current();
        clock.schedule(clock.nowMs() + 50, [this] {
            if (seen()) {
                acted = true;
                act();
            } else {
                start();
            }
        });
    }
};

FrmMessages* shownMessage()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* message = qobject_cast<FrmMessages*>(window); message && message->isVisible())
            return message;
    }
    return nullptr;
}

struct UpgradeWindow {
    MainWindowFixture f{"NumLangs=1\r\n", QStringLiteral("1:89")};
    QTemporaryDir files;
    ChosenFiles dialogs;
    QStringList statusTexts;  // LblUpgradeStatus as it changed

    explicit UpgradeWindow(const QByteArray& file = firmwareContainer(ThreeImageIndex, threeImages()))
    {
        QFile config(f.configPath());
        config.open(QIODevice::ReadWrite);
        QByteArray text = config.readAll();
        text.replace("[Language1]", UpgradeTexts + "[Language1]");
        config.resize(0);
        config.write(text);
        config.close();
        dialogs.path = writeFile(files, QStringLiteral("sensors.fw"), file);
        f.main.pages().firmware().setFileDialogs(&dialogs);
        auto* status = f.find<QLabel>(QStringLiteral("LblUpgradeStatus"));
        QObject::connect(&f.main.pages().model(), &ControlModel::changed, &f.main, [this, status](const QString& name) {
            if (name == QLatin1String("LblUpgradeStatus") && (statusTexts.isEmpty() || statusTexts.last() != status->text()))
                statusTexts << status->text();
        });
        f.main.load();
        f.main.mainTab().setTab(2);
        f.clock.clock.advance(3000);  // the entered page's full refresh
        for (const char* key : {"Key_5", "Key_9", "Key_3", "Key_8"})  // 6, 0, 4, 9
            QTest::mouseClick(button(key), Qt::LeftButton);
    }

    QPushButton* button(const char* name) const { return f.find<QPushButton>(QString::fromLatin1(name)); }
    QString label(const char* name) const { return f.find<QLabel>(QString::fromLatin1(name))->text(); }

    [[nodiscard]] int blocksSent() const
    {
        int n = 0;
        for (const auto& frame : f.bus.received())
            n += frame.payload.startsWith("P\x12");
        return n;
    }
    [[nodiscard]] bool restartSent() const
    {
        for (const auto& frame : f.bus.received())
            if (frame.payload.startsWith("P\x13"))
                return true;
        return false;
    }
    // Runs fn once the progress text first shows percent.
    void at(const QString& percent, std::function<void()> fn)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(&f.main.pages().model(), &ControlModel::changed, &f.main, [this, percent, fn, done](const QString& name) {
            if (*done || name != QLatin1String("LblUpgradeStatus") || !statusTexts.last().endsWith(QStringLiteral(": ") + percent))
                return;
            *done = true;
            auto& clock = Clock::current();
            clock.schedule(clock.nowMs() + 1, fn);
        });
    }
};

}  // namespace

class TstFirmwareGroup : public QObject {
    Q_OBJECT
    QTemporaryDir home;
private slots:
    void initTestCase()
    {
        // The configuration folder lies under the documents folder: this test's own.
        qputenv("HOME", home.path().toLocal8Bit());
    }

    void upgradeFromTheDiagnosticsPage()
    {
        UpgradeWindow w;
        QPushButton* upgrade = w.button("CmdUpgrade");
        QVERIFY(upgrade->isVisible());
        QVERIFY(upgrade->isEnabled());
        int framesAtQuestion = -1;
        w.f.main.messages().setAnswerProvider([&](const QString& text, MessageButtons) {
            w.f.messages << text;
            framesAtQuestion = w.blocksSent() + int(w.f.bus.received().size());
            return FrmMessages::Answer::Yes;
        });
        w.f.bus.clearReceived();
        QTest::mouseClick(upgrade, Qt::LeftButton);
        QVERIFY(!w.button("CmdOutputTest")->isEnabled());
        QVERIFY(!w.button("cmdWater")->isEnabled());

        w.f.clock.clock.runUntil([&] { return w.label("LblVersionNumber") == QLatin1String("QX0089 v1.13 "); }, 600000);
        QCOMPARE(w.label("LblVersionNumber"), QStringLiteral("QX0089 v1.13 "));
        QCOMPARE(w.label("LblChecksum"), QString::fromLatin1(w.f.bus.sensorAt(1)->checksumText()));
        QCOMPARE(w.label("LblUpgradeStatus"), QString());
        QCOMPARE(w.f.main.sensorModel().SensorTable[1].FirmwareText, QStringLiteral("QX0089 v1.13"));
        QCOMPARE(w.blocksSent(), 512);

        // Asked once, before anything went to the sensor, naming the sensor, the image and its
        // version, the file and the firmware it replaces.
        QCOMPARE(w.f.messages.size(), 1);
        QCOMPARE(framesAtQuestion, 0);
        const QString& question = w.f.messages.first();
        QVERIFY2(question.startsWith(w.f.main.pages().context().nameLine()), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("Write the firmware QX0089 v1.13 (image 2 of the file sensors.fw) into this "
                                                  "sensor? It now runs QX0089 v1.12.")),
                 qPrintable(question));

        QCOMPARE(w.dialogs.filters.value(0), QStringLiteral("Firmware upgrades|*"));
        QCOMPARE(w.dialogs.folders.value(0), home.path() + QStringLiteral("/Documents/Dunmere"));

        // The progress text advanced percent by percent, then the restart and read-back.
        QList<int> percents;
        static const QRegularExpression progress(QStringLiteral("^en-Upgrade en-Progress: (\\d+)%$"));
        for (const QString& text : std::as_const(w.statusTexts)) {
            const auto m = progress.match(text);
            if (m.hasMatch())
                percents << m.captured(1).toInt();
        }
        QCOMPARE(percents.size(), 101);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        const qsizetype wait = w.statusTexts.indexOf(QStringLiteral("en-UpgradeWait"));
        QVERIFY(wait > 0);
        QCOMPARE(w.statusTexts.mid(wait, 3),
                 (QStringList{"en-UpgradeWait", "en-RequestFirmware", "en-Upgrade en-Written"}));
        // The configuration read before the first block and after the restart, read by read.
        for (const char* when : {"before", "after"}) {
            for (int read : {0, 17, 33}) {
                const QString text = QStringLiteral("Reading the configuration %1 the upgrade: %2 of 34")
                                         .arg(QLatin1String(when))
                                         .arg(read);
                QVERIFY2(w.statusTexts.contains(text), qPrintable(text));
            }
        }
        QVERIFY(w.statusTexts.indexOf(QStringLiteral("Reading the configuration before the upgrade: 33 of 34"))
                < w.statusTexts.indexOf(QStringLiteral("en-Upgrade en-Progress: 0%")));

        QVERIFY(upgrade->isVisible() && upgrade->isEnabled());
        QVERIFY(!w.button("CmdUpgradeCancel")->isVisible());
        QVERIFY(w.button("CmdOutputTest")->isEnabled());
        QVERIFY(w.button("cmdWater")->isEnabled());
    }

    void restoreQuestionWritesTheOldValuesBack()
    {
        UpgradeWindow w;
        sim::VirtualSensor* sensor = w.f.bus.sensorAt(1);
        sensor->parameters().set(14, "4");
        sensor->parameters().store();
        sensor->setUpgradeResets({14});
        w.f.messages.clear();
        w.f.nextAnswer = FrmMessages::Answer::Yes;
        QTest::mouseClick(w.button("CmdUpgrade"), Qt::LeftButton);
        w.f.clock.clock.runUntil([&] { return w.f.messages.size() == 2; }, 600000);
        QCOMPARE(w.f.messages.size(), 2);
        const QStringList lines = w.f.messages.last().split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral("14 smoothing time: 4 -> 2")), qPrintable(w.f.messages.first()));
        w.f.clock.clock.advance(3000);
        QCOMPARE(sensor->parameters().value(14), QByteArray("4"));
        QCOMPARE(w.label("LblVersionNumber"), QStringLiteral("QX0089 v1.13 "));
    }

    void tabSwitchAndCancelDuringTheTransfer()
    {
        UpgradeWindow w;
        bool cancelShown = false;
        bool buttonsOff = false;
        w.at(QStringLiteral("30%"), [&] {
            cancelShown = w.button("CmdUpgradeCancel")->isVisible() && !w.button("CmdUpgrade")->isVisible();
            w.f.main.mainTab().setTab(0);
            w.f.main.mainTab().setTab(2);
            buttonsOff = !w.button("CmdOutputTest")->isEnabled() && !w.button("cmdWater")->isEnabled()
                         && !w.button("CmdDownload")->isEnabled() && !w.button("UploadButton")->isEnabled()
                         && !w.button("CmdLogOut_0")->isEnabled();
            QTest::mouseClick(w.button("CmdUpgradeCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(w.button("CmdUpgrade"), Qt::LeftButton);
        w.f.clock.clock.runUntil([&] { return w.label("LblUpgradeStatus").startsWith(QLatin1String("en-Upgrade en-Cancelled")); },
                                 600000);
        QVERIFY(cancelShown);
        QVERIFY(buttonsOff);
        // Not a harmless "cancelled": the sensor lacks complete firmware, and the page says
        // what to do.
        QCOMPARE(w.label("LblUpgradeStatus"),
                 QStringLiteral("en-Upgrade en-Cancelled\nThe sensor now lacks complete firmware and cannot measure. Start "
                                "the upgrade again with the same file and let it run to the end."));
        QVERIFY(w.blocksSent() > 150 && w.blocksSent() < 160);
        QVERIFY(!w.restartSent());
        QCOMPARE(w.label("LblVersionNumber"), QStringLiteral("QX0089 v1.12 "));
        QVERIFY(!w.button("CmdUpgradeCancel")->isVisible());
        QVERIFY(w.button("CmdUpgrade")->isVisible());
        QVERIFY(w.f.main.taskTimer().isActive());
    }

    // The question and the reading before the first block as a user meets them with a slow
    // sensor: the message window's own buttons clicked, Cancel clicked while the reading runs,
    // a sensor that falls silent ending it at its first unanswered read.
    void theQuestionAndTheReadingBeforeTheFirstBlock_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("cancelAtRead");  // -1: no cancel
        QTest::addColumn<bool>("silent");       // the sensor falls silent once the reading runs
        QTest::addColumn<QString>("status");
        QTest::newRow("no to the question") << false << -1 << false << "en-Upgrade en-Cancelled\n" + NothingSent;
        QTest::newRow("cancel during the reading") << true << 5 << false << "en-Upgrade en-Cancelled\n" + NothingSent;
        QTest::newRow("sensor silent during the reading") << true << -1 << true << "en-Sensor 1 en-NotResponding\n" + NothingSent;
    }
    void theQuestionAndTheReadingBeforeTheFirstBlock()
    {
        QFETCH(bool, yes);
        QFETCH(int, cancelAtRead);
        QFETCH(bool, silent);
        QFETCH(QString, status);
        UpgradeWindow w;
        w.f.bus.setReplyLatencyMs(250);
        w.f.main.messages().setAnswerProvider({});
        QString question;
        bool cancelShownWhileAsked = true;
        Watcher answer{[] { return shownMessage() != nullptr; },
                       [&] {
                           FrmMessages* message = shownMessage();
                           question = message->findChild<QLabel*>(QStringLiteral("messagelabel"))->text();
                           cancelShownWhileAsked = w.button("CmdUpgradeCancel")->isVisible();
                           QTest::mouseClick(message->findChild<QPushButton*>(yes ? QStringLiteral("QuiButton1") : QStringLiteral("QuiButton2")),
                                             Qt::LeftButton);
                       }};
        answer.start();
        const QString reading = QStringLiteral("Reading the configuration before the upgrade: %1 of 34");
        int framesAtCancel = -1;
        Watcher cancel{[&] { return w.label("LblUpgradeStatus") == reading.arg(cancelAtRead); },
                       [&] {
                           QVERIFY(w.button("CmdUpgradeCancel")->isVisible() && w.button("CmdUpgradeCancel")->isEnabled());
                           QVERIFY(!w.button("CmdUpgrade")->isVisible());
                           framesAtCancel = int(w.f.bus.received().size());
                           QTest::mouseClick(w.button("CmdUpgradeCancel"), Qt::LeftButton);
                       }};
        if (cancelAtRead >= 0)
            cancel.start();
        Watcher fallSilent{[&] { return w.label("LblUpgradeStatus") == reading.arg(3); },
                           [&] { QVERIFY(w.f.bus.setSensorFaults(1, sim::FaultSet{.silence = true})); }};
        if (silent)
            fallSilent.start();

        w.f.bus.clearReceived();
        QTest::mouseClick(w.button("CmdUpgrade"), Qt::LeftButton);
        const qint64 start = w.f.clock.clock.nowMs();
        QVERIFY(w.f.clock.clock.runUntil([&] { return w.label("LblUpgradeStatus") == status; }, 600000));

        QVERIFY(answer.acted);
        QVERIFY2(question.contains(QStringLiteral("QX0089 v1.13 (image 2 of the file sensors.fw)")), qPrintable(question));
        QVERIFY(!cancelShownWhileAsked);
        QCOMPARE(w.blocksSent(), 0);
        if (!yes)
            QVERIFY(w.f.bus.received().isEmpty());
        if (cancelAtRead >= 0) {
            QVERIFY(cancel.acted);
            // At most the read under way when Cancel was clicked.
            QVERIFY2(w.f.bus.received().size() <= framesAtCancel + 1, qPrintable(QString::number(w.f.bus.received().size())));
        }
        if (silent) {
            QVERIFY(fallSilent.acted);
            // One read's three tries, not minutes of time-outs.
            QVERIFY2(w.f.clock.clock.nowMs() - start < 20000, qPrintable(QString::number(w.f.clock.clock.nowMs() - start)));
        }
        QVERIFY(!w.button("CmdUpgradeCancel")->isVisible());
        QVERIFY(w.button("CmdUpgrade")->isVisible() && w.button("CmdUpgrade")->isEnabled());
        QVERIFY(w.button("CmdOutputTest")->isEnabled());
        QCOMPARE(w.label("LblVersionNumber"), QStringLiteral("QX0089 v1.12 "));
    }

    // The sensor reports another version than the file names for the image: the page says so
    // instead of leaving the user to notice the version label.
    void aVersionOtherThanTheFileNamesIsSaid()
    {
        UpgradeWindow w(firmwareContainer("=QX0089 v1.14#01@", {firmwareImage(1, "QX0089 v1.13")}));
        QTest::mouseClick(w.button("CmdUpgrade"), Qt::LeftButton);
        QVERIFY(w.f.clock.clock.runUntil([&] { return w.label("LblVersionNumber") == QLatin1String("QX0089 v1.13 "); }, 600000));
        w.f.clock.clock.advance(3000);
        QCOMPARE(w.label("LblUpgradeStatus"),
                 QStringLiteral("The sensor now reports QX0089 v1.13, but the file names version 1.14 for this image. Check "
                                "the file and the sensor's firmware version before use."));
    }

    void closingDuringTheTransferStopsAndExits()
    {
        UpgradeWindow w;
        int blocksAtClose = -1;
        w.at(QStringLiteral("20%"), [&] {
            blocksAtClose = w.blocksSent();
            w.f.main.close();
        });
        QTest::mouseClick(w.button("CmdUpgrade"), Qt::LeftButton);
        w.f.clock.clock.runUntil([&] { return w.f.exits > 0; }, 600000);
        QCOMPARE(w.f.exits, 1);
        QVERIFY(w.f.main.exited());
        QCOMPARE(w.blocksSent(), blocksAtClose);
        QVERIFY(!w.restartSent());
    }
};

QTEST_MAIN(TstFirmwareGroup)
#include "tst_firmwaregroup.moc"
