// The Diagnostics page's Download Settings (save), Upload Settings (restore) and firmware
// upgrade cut at every exchange as a user meets them, on the shown main window against the
// simulated bus: the sensor falling silent, answering "?" to one command, or the window's close
// box clicked in the middle of one. After each run the file is the old one or a whole new one,
// every parameter of the sensor holds its old value or the file's (after an upgrade: the one the
// new firmware gave it), the sensor runs its old firmware or the new one, and what the window
// said is what happened.

#include "CloseBox.h"
#include "ShippedWindow.h"
#include "../firmware/FirmwareFiles.h"

#include "configfile/ConfigurationTransfer.h"
#include "configfile/ConfigurationValues.h"
#include "history/HistoryStore.h"
#include "link/ui/InputHoldFilter.h"
#include "sim/VirtualSensor.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Where a sweep cuts a procedure at exchange k (counted from 1 at the click): the sensor silent
// from k on; "?" to k alone, which the sensor does not carry out; or the window's close box
// clicked while k waits for its reply, the close question answered "stop now" or "wait".
enum class Cut { None, Silent, Refused, CloseStop, CloseWait };

QString cutAt(Cut cut, int k)
{
    static const char* const names[] = {"uncut", "silent from", "\"?\" at", "closed (stop) at", "closed (wait) at"};
    return QStringLiteral("%1 exchange %2").arg(QString::fromLatin1(names[int(cut)])).arg(k);
}

bool closes(Cut cut) { return cut == Cut::CloseStop || cut == Cut::CloseWait; }

// Counts the exchanges the bus carries from its making and cuts the one at k.
class Cutter {
public:
    Cutter(ShippedWindow& w, Cut cut, int k) : w_(w), cut_(cut), k_(k)
    {
        // Replies take a moment: a close clicked as a command arrives lands inside its exchange.
        w.f.bus.setReplyLatencyMs(20);
        if (closes(cut)) {
            w.f.main.messages().setAnswerProvider([this](const QString& text, MessageButtons buttons) {
                w_.f.messages << text;
                if (text.contains(QStringLiteral("still being written"))) {
                    writtenAtQuestion = int(framesStartingWith(w_.f.bus, "W ").size());
                    return cut_ == Cut::CloseWait ? FrmMessages::Answer::Yes : FrmMessages::Answer::No;
                }
                return buttons == MessageButtons::Ok ? FrmMessages::Answer::Ok : FrmMessages::Answer::Yes;
            });
        }
        w.f.bus.clearReceived();
        handled(0);
        connection_ = QObject::connect(&w.f.bus, &sim::SimBus::frameHandled, [this] { handled(++exchanges); });
    }
    ~Cutter() { QObject::disconnect(connection_); }
    Cutter(const Cutter&) = delete;
    Cutter& operator=(const Cutter&) = delete;

    int exchanges = 0;
    int writtenAtQuestion = -1;  // the writes the sensor had heard when the close question came

private:
    void handled(int count)
    {
        switch (cut_) {
        case Cut::None: break;
        case Cut::Silent:
            if (count == k_ - 1)
                w_.f.bus.setSensorFaults(1, sim::FaultSet{.silence = true});
            break;
        case Cut::Refused:
            if (count == k_ - 1 || count == k_)
                w_.f.bus.setSensorFaults(1, sim::FaultSet{.refuse = count == k_ - 1});
            break;
        case Cut::CloseStop:
        case Cut::CloseWait:
            if (count == k_) {
                Clock& clock = Clock::current();
                clock.schedule(clock.nowMs() + 1, [this] { clickCloseBox(&w_.f.main); });
            }
            break;
        }
    }

    ShippedWindow& w_;
    Cut cut_;
    int k_;
    QMetaObject::Connection connection_;
};

// Every parameter of the simulated sensor.
QMap<int, QByteArray> parametersOf(sim::VirtualSensor& sensor)
{
    QMap<int, QByteArray> values;
    for (int n = 0; n < 256; ++n) {
        if (sensor.parameters().has(n))
            values.insert(n, sensor.parameters().value(n));
    }
    return values;
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using Check = std::function<void(ShippedWindow&, Cut, int k, const Cutter&)>;

// Runs the procedure behind the button once for each cut at each exchange k up to total, the
// window prepared before and checked after each run. The sensor's faults pass with the run, so
// one window serves a whole sweep of them; a close ends the program, so each gets its own.
void sweep(const QString& sensors, std::initializer_list<Cut> cuts, int total, QPushButton* ShippedWindow::*button,
           const std::function<void(ShippedWindow&)>& prepare, const Check& check)
{
    for (const Cut cut : cuts) {
        std::unique_ptr<ShippedWindow> w;
        for (int k = 1; k <= total; ++k) {
            if (!w || closes(cut)) {
                w.reset();
                w = std::make_unique<ShippedWindow>(sensors, 0);
                QVERIFY(w->ready());
            } else {
                w->f.bus.setSensorFaults(1, sim::FaultSet{});
                w->f.clock.clock.advance(3000);
            }
            prepare(*w);
            Cutter cutter(*w, cut, k);
            QVERIFY(w->click((*w).*button));
            check(*w, cut, k, cutter);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

const QString Type45 = QStringLiteral("1:45");
const QString Type89 = QStringLiteral("1:89:Q8900017:Mixer 2");

// The Diagnostics page at the upgrade level, the firmware file chosen, the sensor's smoothing
// times set away from the factory values that the new firmware puts back.
struct UpgradeSetup {
    static inline const QList<int> Resets{7, 14};
    QMap<int, QByteArray> before;      // every parameter as the upgrade finds it
    QMap<int, QByteArray> resetTo;     // what the new firmware gives the reset ones

    void prepare(ShippedWindow& w)
    {
        w.dialogs.path = writeFile(w.files, QStringLiteral("sensors.fw"), firmwareContainer(ThreeImageIndex, threeImages()));
        w.f.main.pages().firmware().setFileDialogs(&w.dialogs);
        for (const char* key : {"Key_5", "Key_9", "Key_3", "Key_8"}) {  // 6, 0, 4, 9
            auto* button = w.f.find<QPushButton>(QString::fromLatin1(key));
            QVERIFY2(button, key);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(w.f.find<QPushButton>("CmdUpgrade")->isVisible());
        sim::VirtualSensor& sensor = *w.f.bus.sensorAt(1);
        for (int p : Resets) {
            sensor.parameters().resetToFactory(p);
            resetTo.insert(p, sensor.parameters().value(p));
        }
        sensor.parameters().set(7, "5.00");
        sensor.parameters().set(14, "5.0");
        sensor.parameters().store();
        sensor.setUpgradeResets(Resets);
        before = parametersOf(sensor);
        for (int p : Resets)
            QVERIFY(before.value(p) != resetTo.value(p));
    }
};

// A fresh window on the sensor of type 89, prepared for the upgrade; none when that failed.
std::unique_ptr<ShippedWindow> upgradeWindow(UpgradeSetup& setup)
{
    auto w = std::make_unique<ShippedWindow>(Type89, 0);
    if (!w->ready())
        return nullptr;
    setup.prepare(*w);
    return QTest::currentTestFailed() ? nullptr : std::move(w);
}

// CmdUpgrade clicked, the upgrade run to its end, or the program's.
bool upgrade(ShippedWindow& w)
{
    w.f.messages.clear();
    QTest::mouseClick(w.f.find<QPushButton>("CmdUpgrade"), Qt::LeftButton);
    const bool ended = w.f.clock.clock.runUntil(
        [&] { return w.f.exits > 0 || (!w.f.messages.isEmpty() && !w.f.main.pages().firmware().running()); }, 1200000);
    w.f.clock.clock.advance(3000);
    return ended;
}

QString label(ShippedWindow& w, const char* name) { return w.f.find<QLabel>(QString::fromLatin1(name))->text(); }

}  // namespace

class TestInterruptedWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A close during a procedure is served as the program serves it.
        InputHoldFilter::install();
    }

    // A save reads only: a close waits for it. Whatever the cut, the file is the old one byte
    // for byte or a whole new one, an incomplete one only beside it, and the message says which.
    void saveCutAtEachExchangeLeavesTheOldFileOrAWholeNewOne()
    {
        QByteArray old;
        int total = 0;
        // The sensor's high output limit moves after the old file: a new file differs from it.
        const auto moved = [](ShippedWindow& w) {
            return w.f.bus.sensorAt(1)->parameters().write(8, "30") == sim::ParameterStore::WriteResult::Written;
        };
        {
            ShippedWindow w(Type45, 0);
            QVERIFY(w.ready());
            QVERIFY(w.click(w.download));
            old = w.file();
            QVERIFY(old.startsWith("\xFF\xFE#"));
            QVERIFY(moved(w));
            Cutter count(w, Cut::None, 0);
            QVERIFY(w.click(w.download));
            total = count.exchanges;
            QVERIFY(w.file() != old);
            QVERIFY(total > 30);
        }
        const auto check = [&](ShippedWindow& w, Cut cut, int k, const Cutter&) {
            const QString where = cutAt(cut, k);
            const QByteArray now = w.file();
            const bool beside = QFile::exists(IncompleteFilePath(w.dialogs.path));
            const QString said = w.f.messages.value(w.f.messages.size() - 1);
            if (said.startsWith(QStringLiteral("Sensor Q4505070 at address 1 saved to "))) {
                // A "?" where some types lack the value is an answer: a whole file, that value empty.
                QVERIFY2(cut != Cut::Silent, qPrintable(where));
                QVERIFY2(now != old && !beside, qPrintable(where));
                const FileLanguages languages(w.f.configPath());
                QVERIFY2(ReadConfigurationFile(now, languages.textsOf()).ok, qPrintable(where));
            } else {
                QVERIFY2(said.startsWith(QStringLiteral("Download incomplete Please Retry\n")), qPrintable(where + u' ' + said));
                QVERIFY2(now == old && beside, qPrintable(where));
            }
            QCOMPARE(w.f.exits, closes(cut) ? 1 : 0);
        };
        sweep(Type45, {Cut::Silent, Cut::Refused, Cut::CloseStop}, total, &ShippedWindow::download,
              [&](ShippedWindow& w) {
                  QVERIFY(moved(w));
                  QVERIFY(put(w.dialogs.path, old));
                  QFile::remove(IncompleteFilePath(w.dialogs.path));
              },
              check);
    }

    // A restore of a file that differs from the sensor in several values, cut at each of its
    // exchanges: every parameter holds its old value or the file's, and what the window says
    // is what happened.
    void restoreCutAtEachExchangeLeavesEveryParameterOldOrAsTheFileHasIt()
    {
        QByteArray file;
        QMap<int, QByteArray> asFile;
        {
            ShippedWindow w(Type89, 0);
            QVERIFY(w.ready());
            QVERIFY(w.click(w.download));
            file = w.file();
            asFile = parametersOf(*w.f.bus.sensorAt(1));
        }
        // The sensor as saved, since changed in values written early, midway and late.
        const QList<std::pair<int, QByteArray>> changes{{1, "1.5000"}, {8, "30.00"},  {12, "0.0200"},
                                                        {16, "2"},     {21, "30.00"}, {57, "0.6000"}};
        QMap<int, QByteArray> before;
        const auto prepare = [&](ShippedWindow& w) {
            QVERIFY(put(w.dialogs.path, file));
            sim::ParameterStore& parameters = w.f.bus.sensorAt(1)->parameters();
            for (auto it = asFile.cbegin(); it != asFile.cend(); ++it) {
                if (parameters.value(it.key()) != *it)
                    parameters.set(it.key(), *it);
            }
            for (const auto& [parameter, value] : changes)
                QVERIFY(parameters.write(parameter, value) == sim::ParameterStore::WriteResult::Written);
            before = parametersOf(*w.f.bus.sensorAt(1));
        };
        int total = 0;
        int planned = 0;  // the writes of the whole restore
        {
            ShippedWindow w(Type89, 0);
            QVERIFY(w.ready());
            prepare(w);
            Cutter count(w, Cut::None, 0);
            QVERIFY(w.click(w.upload));
            total = count.exchanges;
            planned = int(framesStartingWith(w.f.bus, "W ").size());
            QCOMPARE(parametersOf(*w.f.bus.sensorAt(1)), asFile);
            QVERIFY2(w.f.messages.last().contains(QStringLiteral(" values written from "))
                         && !w.f.messages.last().startsWith(QStringLiteral("Upload Failed")),
                     qPrintable(w.f.messages.last()));
        }
        QVERIFY(total > 60);

        const auto check = [&](ShippedWindow& w, Cut cut, int k, const Cutter& cutter) {
            const QString where = cutAt(cut, k);
            const QMap<int, QByteArray> after = parametersOf(*w.f.bus.sensorAt(1));
            bool settingsAsFile = true;
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                const QByteArray now = after.value(it.key());
                QVERIFY2(now == *it || now == asFile.value(it.key()),
                         qPrintable(where + QStringLiteral(": parameter %1 holds %2").arg(it.key()).arg(QString::fromLatin1(now))));
                settingsAsFile = settingsAsFile && (now == asFile.value(it.key()) || IsMeasuredParameter(it.key()));
            }
            QCOMPARE(w.f.exits, closes(cut) ? 1 : 0);
            // A refused identification names no sensor in the history.
            for (const SeenSensor& seen : w.f.main.history()->sensors())
                QVERIFY2(seen.identity == QLatin1String("Q8900017"), qPrintable(where + u' ' + seen.identity));
            const QStringList said = w.f.messages;
            const auto question = std::find_if(said.cbegin(), said.cend(), [](const QString& m) {
                return m.contains(QStringLiteral("still being written"));
            });
            // Stopped: the question said how many values had gone out (a mixture only between
            // the first write and the last), and nothing followed it. A close that came as the
            // restore ended found nothing to stop.
            if (cut == Cut::CloseStop && question != said.cend()) {
                QVERIFY2(question + 1 == said.cend(), qPrintable(where + u' ' + said.join(u'|')));
                const int written = cutter.writtenAtQuestion;
                const QString left = written == 0 ? QStringLiteral("Nothing has been written to it yet; it keeps all its old settings.")
                                     : written == planned
                                         ? QStringLiteral("All %1 values have been written.").arg(written)
                                         : QStringLiteral("%1 of %2 values have been written so far;").arg(written).arg(planned);
                QVERIFY2(question->contains(left), qPrintable(where + u' ' + *question));
                if (written == 0)
                    QVERIFY2(after == before, qPrintable(where));
                return;
            }
            const QString last = said.value(said.size() - 1);
            const bool failed = last.startsWith(QStringLiteral("Upload Failed Please Retry\n"));
            const bool noSensor = last == QStringLiteral("Sensor 1 is not responding");
            const bool restored = !failed && !noSensor && last.contains(QRegularExpression(QStringLiteral(" values? written from ")));
            QVERIFY2(failed || noSensor || restored, qPrintable(where + u' ' + last));
            if (noSensor)
                QVERIFY2(after == before, qPrintable(where));
            // Said to be restored: every setting is as the file has it.
            if (restored)
                QVERIFY2(settingsAsFile, qPrintable(where + u' ' + last));
            if (cut == Cut::CloseWait)
                QVERIFY2(restored, qPrintable(where + u' ' + said.join(u'|')));
        };
        sweep(Type89, {Cut::Silent, Cut::Refused, Cut::CloseStop, Cut::CloseWait}, total, &ShippedWindow::upload, prepare,
              check);
    }

    // A firmware upgrade, the question to write the old settings back answered yes. Every run
    // needs a fresh window and takes the whole upgrade's time, so it is cut where one step
    // gives way to another (the first and last three exchanges of the readings, the blocks and
    // the writing back), at every third exchange between, and at every 128th block: the blocks
    // are one step repeated 512 times, the readings one read repeated. The upgrade procedure
    // itself is cut at every exchange in the firmware tests.
    void upgradeCutAtEachExchangeLeavesOldOrNewFirmwareAndEveryParameterOldOrAsTheNewFirmwareSetIt()
    {
        const QByteArray OldFirmware = "QX0089 v1.12";
        const QByteArray NewFirmware = "QX0089 v1.13";
        const QString leftFirmware = QStringLiteral("The sensor is then left without complete firmware: upgrade it again before use.");
        const QString leftNothing = QStringLiteral("Nothing has been written to it yet; it keeps all its old settings.");
        const QString leftNewFirmware = QStringLiteral("All of the new firmware has then been sent, but configuration values it "
                                                       "changed may not have their old values back");
        const QString incomplete = QStringLiteral("The sensor now lacks complete firmware and cannot measure.");
        QList<bool> isBlock;  // by exchange, from 1
        {
            UpgradeSetup setup;
            const auto w = upgradeWindow(setup);
            QVERIFY(w);
            isBlock << false;
            QObject::connect(&w->f.bus, &sim::SimBus::frameHandled,
                             [&](const QByteArray& command) { isBlock << command.contains("P\x12"); });
            Cutter count(*w, Cut::None, 0);
            QVERIFY(upgrade(*w));
            QCOMPARE(w->f.bus.sensorAt(1)->firmwareText(), NewFirmware);
            QCOMPARE(parametersOf(*w->f.bus.sensorAt(1)), setup.before);
            QCOMPARE(label(*w, "LblVersionNumber"), QString::fromLatin1(NewFirmware + ' '));
            QCOMPARE(label(*w, "LblUpgradeStatus"), QString());
            QCOMPARE(isBlock.count(true), 512);
            QCOMPARE(isBlock.size(), count.exchanges + 1);
        }
        const int firstBlock = int(isBlock.indexOf(true));
        const int lastBlock = int(isBlock.lastIndexOf(true));
        QList<int> cuts;
        const int last = int(isBlock.size()) - 1;
        for (int k = 1; k <= last; ++k) {
            const bool nearAnEdge = k <= 3 || k > last - 3 || (k >= firstBlock - 3 && k < firstBlock + 3)
                || (k > lastBlock - 3 && k <= lastBlock + 3);
            if (nearAnEdge || (isBlock.at(k) ? (k - firstBlock) % 128 == 0 : k % 3 == 0))
                cuts << k;
        }

        for (const Cut cut : {Cut::Silent, Cut::Refused, Cut::CloseStop, Cut::CloseWait}) {
            for (const int k : cuts) {
                const QString where = cutAt(cut, k);
                UpgradeSetup setup;
                const auto w = upgradeWindow(setup);
                QVERIFY(w);
                sim::VirtualSensor& sensor = *w->f.bus.sensorAt(1);
                Cutter cutter(*w, cut, k);
                QVERIFY2(upgrade(*w), qPrintable(where));

                const QMap<int, QByteArray> after = parametersOf(sensor);
                bool allOld = true;
                for (auto it = setup.before.cbegin(); it != setup.before.cend(); ++it) {
                    const QByteArray now = after.value(it.key());
                    QVERIFY2(now == *it || (setup.resetTo.contains(it.key()) && now == setup.resetTo.value(it.key())),
                             qPrintable(where + QStringLiteral(": parameter %1 holds %2").arg(it.key()).arg(QString::fromLatin1(now))));
                    allOld = allOld && now == *it;
                }
                const QByteArray runs = sensor.firmwareText();
                QVERIFY2(runs == OldFirmware || runs == NewFirmware, qPrintable(where + u' ' + QString::fromLatin1(runs)));
                const int received = sensor.firmware().blocksReceived();
                const bool partial = runs == OldFirmware && received > 0 && received < 512;

                QCOMPARE(w->f.exits, closes(cut) ? 1 : 0);
                const QStringList said = w->f.messages;
                const auto question = std::find_if(said.cbegin(), said.cend(), [](const QString& m) {
                    return m.contains(QStringLiteral("still being written"));
                });
                if (closes(cut) && k >= firstBlock && k <= lastBlock)
                    QVERIFY2(question != said.cend(), qPrintable(where + u' ' + said.join(u'|')));
                // Stopped: the question said what the sensor is left with, and so it is; in the
                // blocks, without complete firmware.
                if (cut == Cut::CloseStop && question != said.cend()) {
                    const QString state = QStringLiteral("%1: %2 blocks, %3 ").arg(where).arg(received).arg(QString::fromLatin1(runs));
                    if (question->contains(leftNothing))
                        QVERIFY2(runs == OldFirmware && received == 0 && allOld, qPrintable(state + *question));
                    else if (question->contains(leftFirmware))
                        QVERIFY2(partial, qPrintable(state + *question));
                    else
                        // The restart takes the whole image in: it then runs the new firmware.
                        QVERIFY2(question->contains(leftNewFirmware) && (received == 512 || runs == NewFirmware),
                                 qPrintable(state + *question));
                    // The close is served once its exchange has ended: after the last block
                    // the whole image is in.
                    if (k >= firstBlock && k < lastBlock)
                        QVERIFY2(question->contains(leftFirmware), qPrintable(state + *question));
                }
                // Waited for: the whole upgrade with the old settings back, or, closed before
                // the first block, nothing sent.
                if (cut == Cut::CloseWait)
                    QVERIFY2(allOld && (runs == NewFirmware || received == 0),
                             qPrintable(where + QStringLiteral(": %1 blocks, %2").arg(received).arg(QString::fromLatin1(runs))));
                if (closes(cut))
                    continue;

                // What the page shows once the upgrade has ended.
                const QString status = label(*w, "LblUpgradeStatus");
                const QString version = label(*w, "LblVersionNumber");
                const bool success = status.isEmpty() && version == QString::fromLatin1(NewFirmware + ' ');
                if (success)
                    QVERIFY2(runs == NewFirmware && allOld, qPrintable(where + QStringLiteral(": said upgraded, runs %1").arg(QString::fromLatin1(runs))));
                else
                    QVERIFY2(!status.isEmpty(), qPrintable(where + QStringLiteral(": nothing said, version ") + version));
                if (partial)
                    QVERIFY2(status.contains(incomplete), qPrintable(where + u' ' + status));
            }
        }
    }
};

QTEST_MAIN(TestInterruptedWindow)
#include "tst_interruptedwindow.moc"
