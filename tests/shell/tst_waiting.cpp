// The main window's procedures as a user meets them with a slow sensor: started by real clicks,
// and in the middle of their waits every other enabled button clicked, the tabs clicked, Esc
// and Enter pressed and the window's close box clicked. What the procedure sends must be what
// it sends undisturbed; the close asks, waits for the procedure or stops it, and then ends the
// program once.

#include "ChosenFiles.h"
#include "CloseBox.h"
#include "MainWindowFixture.h"
#include "../firmware/FirmwareFiles.h"

#include "datalog/ui/FrmData.h"
#include "link/InputHold.h"
#include "link/ui/InputHoldFilter.h"
#include "pagoline/core/Pagoline.h"
#include "shell/SessionEnd.h"
#include "shell/pages/core/PagesCore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace dunmere;
using namespace dunmere::test;

namespace {

constexpr int SlowReplyMs = 250;

QPoint tabPoint(const Pagoline& tabs, int tab)
{
    const CTab* item = tabs.TabList().Item(tab + 1);
    return item ? QPoint((item->ULx() + item->LRx()) / 2, (item->ULy() + item->LRy()) / 2) : QPoint(-1, -1);
}

void clickTab(MainWindowFixture& f, int tab)
{
    QTest::mouseClick(&f.main.mainTab(), Qt::LeftButton, {}, tabPoint(f.main.mainTab(), tab));
}

QList<QByteArray> payloads(const QList<sim::ReceivedFrame>& frames)
{
    QList<QByteArray> out;
    for (const sim::ReceivedFrame& frame : frames)
        out << QByteArray::number(frame.address) + ':' + frame.payload;
    return out;
}

// Everything a restless user reaches: every enabled button on show in every window but the
// procedure's own, the tabs, Esc and Enter.
void clickEverything(MainWindowFixture& f, const QString& own)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            if (button->isVisible() && button->isEnabled() && button->objectName() != own)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    for (int tab : {0, 1, 2})
        clickTab(f, tab);
    QTest::keyClick(&f.main, Qt::Key_Escape);
    QTest::keyClick(&f.main, Qt::Key_Return);
}

// One of the main window's procedures that write to the sensor.
struct WaitedProcedure {
    const char* name;
    bool writes;  // a close asks first
    int tab;
    const char* button;                          // what starts it
    std::function<void(MainWindowFixture&)> prepare;  // after load, before the page is entered
    std::function<bool(MainWindowFixture&)> done;     // it has ended
};

QTemporaryDir& files()
{
    static QTemporaryDir dir;
    return dir;
}

ChosenFiles& dialogs()
{
    static ChosenFiles chosen;
    return chosen;
}

const QByteArray UpgradeKeys[] = {"Key_5", "Key_9", "Key_3", "Key_8"};  // 6, 0, 4, 9: the upgrade level

QList<WaitedProcedure> procedures()
{
    auto buttonShown = [](const char* name) {
        return [name](MainWindowFixture& f) {
            auto* b = f.find<QPushButton>(QString::fromLatin1(name));
            return b->isVisible() && b->isEnabled();
        };
    };
    return {
        {"page write", true, 1, "CmdConfigWrite", {}, buttonShown("CmdConfigWrite")},
        {"restore", true, 2, "UploadButton",
         [](MainWindowFixture& f) {
             dialogs().path = files().filePath(QStringLiteral("saved.txt"));
             f.main.pages().setConfigurationFiles(&dialogs(), [] { return 0; });
             // The sensor's high output limit moved since the file was saved.
             (void)f.bus.sensorAt(1)->parameters().write(8, "30");
         },
         buttonShown("UploadButton")},
        {"upgrade", true, 2, "CmdUpgrade",
         [](MainWindowFixture& f) {
             dialogs().path = writeFile(files(), QStringLiteral("sensors.fw"), firmwareContainer(ThreeImageIndex, threeImages()));
             f.main.pages().firmware().setFileDialogs(&dialogs());
         },
         [](MainWindowFixture& f) {
             return f.find<QLabel>(QStringLiteral("LblVersionNumber"))->text() == QLatin1String("QX0089 v1.13 ");
         }},
        // Reads only; the boxes it fills are written by another button.
        {"water reference", false, 2, "cmdWater", {},
         [](MainWindowFixture& f) {
             const ControlModel& m = f.main.pages().model();
             return !m.visible(QStringLiteral("PbWaterProgress")) && !m.text(QStringLiteral("TextWaterFreq")).isEmpty();
         }},
    };
}

// The main window loaded on a slow sensor, the procedure's page entered and its button live.
struct Bench {
    explicit Bench(const WaitedProcedure& p) : procedure(p)
    {
        f.bus.setReplyLatencyMs(SlowReplyMs);
        if (p.prepare)
            p.prepare(f);
        f.main.load();
        f.main.show();
        f.clock.clock.advance(1000);
        clickTab(f, p.tab);
        if (QByteArray(p.button) == "CmdUpgrade") {
            f.clock.clock.advance(3000);
            for (const QByteArray& key : UpgradeKeys)
                QTest::mouseClick(f.find<QPushButton>(QString::fromLatin1(key)), Qt::LeftButton);
        }
        auto* start = button();
        f.clock.clock.runUntil([&] { return start->isVisible() && start->isEnabled(); }, 60'000);
        // The page's own ticks settle before the procedure.
        f.clock.clock.advance(3000);
    }

    [[nodiscard]] QPushButton* button() const { return f.find<QPushButton>(QString::fromLatin1(procedure.button)); }

    // Clicks the button, runs fn inside the procedure's first wait, and returns the frames sent
    // from the click until the procedure ended.
    QList<QByteArray> run(const std::function<void()>& fn)
    {
        f.bus.clearReceived();
        bool started = false;
        const QMetaObject::Connection watch = QObject::connect(&f.link, &Link::traffic, &f.main, [&](bool outgoing, const QByteArray&) {
            if (!outgoing || started || !InputHold::active())
                return;
            started = true;
            auto& clock = Clock::current();
            clock.schedule(clock.nowMs() + 1, fn);
        });
        QTest::mouseClick(button(), Qt::LeftButton);
        // The procedure's end shows as its button back, unless the close ended the program first.
        f.clock.clock.runUntil([&] { return f.exits > 0 || (started && procedure.done(f)); }, 900'000);
        QObject::disconnect(watch);
        return payloads(f.bus.received());
    }

    const WaitedProcedure& procedure;
    MainWindowFixture f{"NumLangs=1\r\n", QStringLiteral("1:89:Q8900017:Mixer 2")};
};

}  // namespace

class TstWaiting : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", home.path().toLocal8Bit());
        InputHoldFilter::install();
        // The restore's file: the sensor as it is, saved once.
        WaitedProcedure save{"save", false, 2, "CmdDownload", [](MainWindowFixture& f) {
                           dialogs().path = files().filePath(QStringLiteral("saved.txt"));
                           f.main.pages().setConfigurationFiles(&dialogs(), [] { return 0; });
                       },
                       [](MainWindowFixture& f) { return f.find<QPushButton>(QStringLiteral("CmdDownload"))->isVisible(); }};
        Bench b(save);
        b.run([] {});
        QVERIFY(QFileInfo::exists(dialogs().path));
    }

    // Clicks, keys and a close during the procedure change nothing it sends; the close asks
    // in the user's language, and with "wait" the program ends once, after the procedure.
    void aUsersClicksAndCloseDuringAProcedure_data()
    {
        QTest::addColumn<int>("row");
        const QList<WaitedProcedure> all = procedures();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void aUsersClicksAndCloseDuringAProcedure()
    {
        QFETCH(int, row);
        const WaitedProcedure p = procedures().at(row);
        QList<QByteArray> undisturbed;
        {
            Bench b(p);
            undisturbed = b.run([] {});
            QVERIFY2(!undisturbed.isEmpty(), "the procedure sent nothing");
        }
        Bench b(p);
        b.f.nextAnswer = FrmMessages::Answer::Yes;  // wait for it to finish
        bool visibleAfterClose = false;
        const QList<QByteArray> disturbed = b.run([&] {
            clickEverything(b.f, p.button == QByteArray("CmdUpgrade") ? QStringLiteral("CmdUpgradeCancel") : QString());
            clickCloseBox(&b.f.main);
            visibleAfterClose = b.f.main.isVisible();
        });
        QVERIFY(visibleAfterClose);
        b.f.clock.clock.runUntil([&] { return b.f.exits > 0; }, 10'000);
        QCOMPARE(b.f.exits, 1);
        // Only what the procedure sends undisturbed went out, and all of it.
        QCOMPARE(disturbed.mid(0, undisturbed.size()), undisturbed);
        const QList<QByteArray> after = disturbed.mid(undisturbed.size());
        QVERIFY2(after.isEmpty(), qPrintable(QString::fromLatin1(after.value(0))));
        const auto question = std::find_if(b.f.messages.cbegin(), b.f.messages.cend(), [](const QString& m) {
            return m.contains(QStringLiteral("still being written")) && m.contains(QStringLiteral("Mixer 2"));
        });
        QCOMPARE(question != b.f.messages.cend(), p.writes);
    }

    // "Stop now": the procedure ends at its next exchange, the question said what the sensor is
    // left with, and the program ends.
    void stoppingAWritingProcedureSaysWhatIsLeft_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("left");  // a pattern
        QTest::newRow("page write") << 0 << QStringLiteral("\\d+ of \\d+ values have been written so far");
        // Stopped while the sensor is identified, before any write.
        QTest::newRow("restore") << 1 << QStringLiteral("Nothing has been written to it yet");
        // Stopped while the configuration is read, before the first block: the firmware is whole.
        QTest::newRow("upgrade") << 2 << QStringLiteral("Nothing has been written to it yet");
    }
    void stoppingAWritingProcedureSaysWhatIsLeft()
    {
        QFETCH(int, row);
        QFETCH(QString, left);
        const WaitedProcedure p = procedures().at(row);
        Bench b(p);
        b.f.main.messages().setAnswerProvider([&b](const QString& text, MessageButtons buttons) {
            b.f.messages << text;
            if (text.contains(QStringLiteral("still being written")))
                return FrmMessages::Answer::No;
            return buttons == MessageButtons::Ok ? FrmMessages::Answer::Ok : FrmMessages::Answer::Yes;
        });
        int sentAtClose = -1;
        const QList<QByteArray> sent = b.run([&] {
            sentAtClose = int(b.f.bus.received().size());
            clickCloseBox(&b.f.main);
        });
        b.f.clock.clock.runUntil([&] { return b.f.exits > 0; }, 10'000);
        QCOMPARE(b.f.exits, 1);
        QVERIFY(!p.done(b.f) || b.f.main.exited());
        // At most the exchange under way when the user closed, then the one the question waited for.
        QVERIFY2(sent.size() <= sentAtClose + 1, qPrintable(QString::number(sent.size())));
        QVERIFY2(b.f.messages.join(u'|').contains(QRegularExpression(left)), qPrintable(b.f.messages.join(u'|')));
    }

    // SIGTERM in the middle of an upgrade: no question, the upgrade finishes, then the program
    // ends.
    void aSignalLetsTheUpgradeFinish()
    {
        const WaitedProcedure p = procedures().at(2);
        Bench b(p);
        b.f.bus.setReplyLatencyMs(3);
        const SessionEnd sessionEnd(b.f.main);
        b.run([] { ::raise(SIGTERM); });
        QVERIFY(p.done(b.f));
        b.f.clock.clock.runUntil([&] { return b.f.exits > 0; }, 10'000);
        QCOMPARE(b.f.exits, 1);
        for (const QString& message : std::as_const(b.f.messages))
            QVERIFY2(!message.contains(QStringLiteral("still being written")), qPrintable(message));
    }

    // A Restore clicked, then another sensor selected before a tick served it: no dialog opens
    // for the other sensor, and the page's buttons are back. A dialog that does open names its
    // sensor.
    void aRequestBelongsToTheSensorItWasMadeFor()
    {
        MainWindowFixture f("NumLangs=1\r\n", QStringLiteral("1:89:Q8900017:Mixer 2,2:45:Q4500002:Bin 7"));
        ChosenFiles chosen;
        chosen.path = files().filePath(QStringLiteral("saved.txt"));
        f.main.pages().setConfigurationFiles(&chosen, [] { return 0; });
        f.main.load();
        f.main.show();
        clickTab(f, 2);
        auto* upload = f.find<QPushButton>("UploadButton");
        QVERIFY(f.clock.clock.runUntil([&] { return upload->isVisible() && upload->isEnabled(); }, 30'000));
        QTest::mouseClick(upload, Qt::LeftButton);
        QVERIFY(!upload->isVisible());
        clickTab(f, 0);
        auto* row1 = f.find<QRadioButton>("OptSensor_1");
        QTest::mouseClick(row1, Qt::LeftButton, {}, QPoint(6, row1->height() / 2));
        f.clock.clock.advance(3000);
        QCOMPARE(f.main.sensorModel().CurrentAddress, 2);
        clickTab(f, 2);
        f.clock.clock.advance(5000);
        QVERIFY(chosen.folders.isEmpty());
        QVERIFY(upload->isVisible() && upload->isEnabled());

        QTest::mouseClick(f.find<QPushButton>("CmdDownload"), Qt::LeftButton);
        QVERIFY(f.clock.clock.runUntil([&] { return !chosen.titles.isEmpty(); }, 10'000));
        QVERIFY2(chosen.titles.first().contains(QStringLiteral("Bin 7")), qPrintable(chosen.titles.first()));
        QVERIFY(chosen.titles.first().contains(QStringLiteral("Q4500002")));
    }

    // A refresh after an operation takes a tab click and serves it after itself.
    void aTabClickDuringTheRefreshAfterARestoreIsServed()
    {
        const WaitedProcedure p = procedures().at(1);
        Bench b(p);
        b.run([] {});
        QVERIFY(p.done(b.f));
        // The page's full refresh comes with the next tick.
        b.f.main.requests().DiagnosticsTick = 5;
        bool clicked = false;
        QObject::connect(&b.f.link, &Link::traffic, &b.f.main, [&](bool outgoing, const QByteArray&) {
            if (!outgoing || std::exchange(clicked, true))
                return;
            auto& clock = Clock::current();
            clock.schedule(clock.nowMs() + 1, [&] { clickTab(b.f, 1); });
        });
        b.f.clock.clock.advance(10'000);
        QVERIFY(clicked);
        QCOMPARE(b.f.main.mainTab().Tab(), 1);
    }

    // Closing the data window while a turn waits on a silent sensor: the main window is back at
    // once, and the turn ends at its next exchange.
    void closingTheDataWindowMidTurnShowsTheMainWindowAtOnce()
    {
        MainWindowFixture f("NumLangs=1\r\n", QStringLiteral("1:89,2:77,5:45"));
        f.main.load();
        f.main.show();
        f.clock.clock.advance(1000);
        QTest::mouseClick(f.find<QPushButton>("CmdTrend"), Qt::LeftButton);
        QVERIFY(f.clock.clock.runUntil([&] { return f.main.dataWindow() && f.main.dataWindow()->isVisible(); }, 30'000));
        QPointer<FrmData> data = f.main.dataWindow();
        sim::FaultSet silent;
        silent.silence = true;
        for (int address : {1, 2, 5})
            QVERIFY(f.bus.setSensorFaults(address, silent));
        bool mainShownAtOnce = false;
        bool closed = false;
        QObject::connect(&f.link, &Link::traffic, &f.main, [&](bool outgoing, const QByteArray&) {
            if (!outgoing || closed || !InputHold::active())
                return;
            closed = true;
            auto& clock = Clock::current();
            clock.schedule(clock.nowMs() + 1, [&] {
                clickCloseBox(data);
                mainShownAtOnce = f.main.isVisible() && !data->isVisible();
            });
        });
        const qint64 start = f.clock.clock.nowMs();
        QVERIFY(f.clock.clock.runUntil([&] { return closed && f.main.taskTimer().isActive(); }, 120'000));
        QVERIFY(mainShownAtOnce);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!data);
        // One exchange with its tries, not the whole turn of three silent sensors.
        QVERIFY2(f.clock.clock.nowMs() - start < 15'000, qPrintable(QString::number(f.clock.clock.nowMs() - start)));
        QVERIFY(f.main.isVisible());
        QVERIFY(f.main.taskTimer().isActive());
    }
};

QTEST_MAIN(TstWaiting)
#include "tst_waiting.moc"
