// The data window driven as a user drives it, on the simulated bus and the virtual clock:
// the rate list by rows in use, the raw graph question answered No, the time labels and the
// graph, pausing, a log started and stopped with CmdLog and read back, the CSV export (and the
// sampling that goes on while its file dialog is open) and closing back to the main window.

#include "ChosenFiles.h"
#include "DatalogFixture.h"
#include "ReadOnlyPath.h"
#include "Utf16Text.h"

#include "datalog/ui/FrmData.h"
#include "datalog/ui/TrendView.h"
#include "link/ExchangeGuard.h"
#include "link/NumberRules.h"
#include "sensor/SensorBus.h"
#include "sensor/SensorModel.h"
#include "sim/SensorListSpec.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Builds the simulated sensors from the list, runs a sensor search so the model holds them, then
// shows a main window and opens a data window over it. Log file dialogs answer with logPath and
// CSV dialogs with trend.csv in the same temporary folder.
struct WindowFixture {
    // beforeOpen: what the test sets up once the window is made and before it opens.
    explicit WindowFixture(const QString& sensors, const std::function<void(WindowFixture&)>& beforeOpen = {})
    {
        // The populate result and the search outcome are unused. The tests check what the window
        // shows instead.
        [[maybe_unused]] const bool added = sim::populate(bus, sim::parseSensorList(sensors).sensors);
        link.setTransport(&transport);
        link.setMessages(&messages);
        link.setTexts(&texts);
        SensorBus search(link, model, &messages, &texts);
        [[maybe_unused]] const auto outcome = search.SensorSearch();
        mainWindow.resize(300, 200);
        mainWindow.show();
        dialogs.pathFor = [this](const QString& name) {
            return name.endsWith(QLatin1String(".csv")) ? dir.filePath(QStringLiteral("trend.csv")) : logPath;
        };
        window = new FrmData(
            DataWindowContext{link, texts, messages, guard, model, false, false, QStringLiteral("QX0068 v1.80"), &dialogs});
        // Each exit is counted and shows the main window again, so tests can check both.
        QObject::connect(window, &FrmData::exited, [this] {
            ++exits;
            mainWindow.show();
        });
        // beforeOpen runs after the window exists but before open. Clock events it schedules fire
        // while the window reads its sensors.
        if (beforeOpen)
            beforeOpen(*this);
        window->open(&mainWindow);
    }
    // window is a QPointer. If the window already deleted itself, data() is null and the delete
    // does nothing.
    ~WindowFixture() { delete window.data(); }

    template <class W>
    W* find(const QString& name) const
    {
        return window->findChild<W*>(name);
    }
    // Advances the virtual clock, running every poll, tick and timer due within those
    // milliseconds.
    void pass(qint64 ms) { clock.clock.advance(ms); }
    // The list entry chosen as a user does.
    static void choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        // setCurrentIndex emits no activated signal, so it is emitted here as a user's choice
        // would emit it.
        emit list->activated(index);
    }

    VirtualClockScope clock;
    QTemporaryDir dir;
    // dir is declared before logPath, so it is constructed first and its path is valid here.
    QString logPath = dir.filePath(QStringLiteral("run.txt"));
    // A second temporary folder that stays writable while the first is locked.
    QTemporaryDir elsewhere;
    sim::SimBus bus;
    sim::SimTransport transport{bus, Transport::Kind::Serial};
    Link link;
    PlainTexts texts;
    RecordingMessages messages;
    ExchangeGuard guard{link};
    SensorModel model;
    ChosenFiles dialogs;
    QWidget mainWindow;
    QPointer<FrmData> window;
    int exits = 0;
};

// The elapsed seconds of every sample line in the files, in file order: the lines after each
// file's title row.
QList<double> sampleSeconds(const QStringList& paths)
{
    // Sample seconds from every file are gathered into one list, so lines split across a failed
    // file and a rescue file can be checked as one run.
    QList<double> seconds;
    for (const QString& path : paths) {
        QFile file(path);
        // A file never created, such as an unused rescue path, adds nothing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool samples = false;
        for (const QString& line : FromUtf16le(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (samples)
                seconds << line.split(u'\t').value(1).toDouble();
            // The flag is set only after the check, so the title row itself is never counted as a
            // sample.
            samples = samples || line.startsWith(QLatin1String("Time\tTime (Seconds)"));
        }
    }
    return seconds;
}

QStringList items(QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

}  // namespace

class TestFrmData : public QObject {
    Q_OBJECT
private slots:
    // The log dialog starts in the documents folder's Dunmere folder: this test's own.
    void initTestCase() { QVERIFY(home_.isValid() && qputenv("HOME", home_.path().toLocal8Bit())); }
    void init() { SetDecimalComma(false); }
    void rateListByRowsInUse_data();
    void rateListByRowsInUse();
    void openingShowsTheRowsAndHidesTheMainWindow();
    void openingShowsWhichSensorIsRead();
    void rowLabelsFollowTheGraphedReadingAtOnce();
    void rawGraphAnsweredNoKeepsTheStores();
    void rawGraphAnsweredYesTrendsRawSamples();
    void timeLabelsBeforeTheWindowIsFull();
    void rawAxisSpansItsSamplesAtEveryRate_data();
    void rawAxisSpansItsSamplesAtEveryRate();
    void pausedGraphKeepsItsPicture();
    void logStartedAndStoppedHasHeaderAndLinesForEveryRow();
    void failedFlushIsToldOnceAndLosesNothing();
    void exportCsvWritesTheTrend();
    void exportWhileLoggingHoldsEveryReading();
    void samplingGoesOnWhileTheExportDialogIsOpen();
    void closingRestoresTheMainWindow();
    void closingWithAnUnwritableLogAsksFirst_data();
    void closingWithAnUnwritableLogAsksFirst();

private:
    QTemporaryDir home_;
};

void TestFrmData::rateListByRowsInUse_data()
{
    QTest::addColumn<QString>("sensors");
    QTest::addColumn<QStringList>("rates");
    // One sensor is offered every rate from 1 s up. More rows drop the shortest rates: three start
    // at 2 s, four at 3 s and five at 5 s.
    QTest::newRow("one") << "1:89" << QStringList{"1", "2", "3", "5", "10", "60"};
    QTest::newRow("three") << "1:89,2:77,5:45" << QStringList{"2", "3", "5", "10", "60"};
    QTest::newRow("four") << "1:89,2:77,3:45,4:45" << QStringList{"3", "5", "10", "60"};
    QTest::newRow("five") << "1:89,2:77,3:45,4:45,6:45" << QStringList{"5", "10", "60"};
}

void TestFrmData::rateListByRowsInUse()
{
    QFETCH(QString, sensors);
    QFETCH(QStringList, rates);
    WindowFixture f(sensors);
    QStringList expected;
    for (const QString& r : rates)
        expected << QStringLiteral("Every %1 Seconds").arg(r);
    QCOMPARE(items(f.find<QComboBox>(QStringLiteral("ListLogRate"))), expected);
    // The interval in use is the first, shortest rate offered.
    QCOMPARE(f.window->acquisition().IntervalSeconds, rates.first().toInt());
}

void TestFrmData::openingShowsTheRowsAndHidesTheMainWindow()
{
    WindowFixture f(QStringLiteral("1:89:AAAA0001:Mixer,4:45"));
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.mainWindow.isVisible());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Trend Graph & Logging"));
    // The row label is the address, two spaces and the sensor's name.
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblSensor_0"))->text(), QStringLiteral("1  Mixer"));
    QVERIFY(f.find<QLabel>(QStringLiteral("LblSensor_1"))->isVisible());
    // Two sensors fill rows 0 and 1, so row 2 stays hidden.
    QVERIFY(!f.find<QLabel>(QStringLiteral("LblSensor_2"))->isVisible());
    // Brix and the second raw channel are not offered here.
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_8"))->isVisible());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_10"))->isVisible());
    // The graph list is expected to hold 9 entries.
    QCOMPARE(f.find<QComboBox>(QStringLiteral("ListGraph"))->count(), 9);
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_9"))->isEnabled());
    // After 1.5 s the first poll has answered and filled the value label.
    f.pass(1500);
    QVERIFY(f.find<QLabel>(QStringLiteral("LblSensorValue_0"))->isVisible());
    QVERIFY(!f.find<QLabel>(QStringLiteral("LblSensorValue_0"))->text().isEmpty());
}

// Reading the sensors' facts can take minutes on a slow bus: the window is there meanwhile and
// says which sensor it reads; a close asked meanwhile ends it once they are read.
void TestFrmData::openingShowsWhichSensorIsRead()
{
    QStringList seen;
    bool visible = false;
    WindowFixture f(QStringLiteral("1:89:AAAA0001:Mixer,4:45:AAAA0004:Belt"), [&](WindowFixture& w) {
        // Each reply takes 400 ms, so reading the two sensors' facts spans many of the 300 ms
        // checks.
        w.bus.setReplyLatencyMs(400);
        auto& clock = w.clock.clock;
        // About 40 checks on the virtual clock, up to 12 s, record each distinct status text in
        // the order it appeared.
        for (int at = 300; at < 12000; at += 300) {
            clock.schedule(clock.nowMs() + at, [&w, &seen, &visible] {
                // The window may be gone by the time a late check fires, and the QPointer is then
                // null.
                if (!w.window)
                    return;
                visible = visible || w.window->isVisible();
                const QString text = w.window->findChild<QLabel*>(QStringLiteral("LblLog"))->text();
                if (!text.isEmpty() && !seen.contains(text))
                    seen << text;
            });
        }
        // The close is asked after 1 s, while the first sensor's facts are still being read.
        clock.schedule(clock.nowMs() + 1000, [&w] { w.window->close(); });
    });
    QVERIFY(visible);
    // Both sensors must be announced, in order, with their position and the count, even though a
    // close was already asked.
    QCOMPARE(seen, (QStringList{QStringLiteral("Working - Sensor 1  Mixer (1/2)"), QStringLiteral("Working - Sensor 4  Belt (2/2)")}));
    QVERIFY(!f.window->isVisible());
    // The exit follows once the clock moves on, not at the moment the window hides.
    f.pass(100);
    QCOMPARE(f.exits, 1);
    QVERIFY(f.mainWindow.isVisible());
}

// Another reading chosen shows its latest values at once, not an interval (up to 60 s) later.
void TestFrmData::rowLabelsFollowTheGraphedReadingAtOnce()
{
    WindowFixture f(QStringLiteral("1:89,4:45"));
    f.pass(1500);
    const TrendStore& store = f.window->acquisition().trend();
    // The newest sample sits one slot behind the write position, wrapping around. A write position
    // of 0 gives Samples - 1.
    const int newest = (store.writePosition() + TrendStore::Samples - 1) % TrendStore::Samples;
    const int electronics = 5;
    // The two readings must differ, otherwise a label still showing reading 0 would pass.
    QVERIFY(store.cell(0, electronics, newest) != store.cell(0, 0, newest));
    WindowFixture::choose(f.find<QComboBox>(QStringLiteral("ListGraph")), electronics);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(f.find<QLabel>(QStringLiteral("LblSensorValue_%1").arg(row))->text(), store.cell(row, electronics, newest));
}

void TestFrmData::rawGraphAnsweredNoKeepsTheStores()
{
    WindowFixture f(QStringLiteral("1:89,2:77"));
    // 3.5 s gives at least three polls, so slot 1 holds a sample to compare later.
    f.pass(3500);
    const int position = f.window->acquisition().trend().writePosition();
    QVERIFY(position >= 3);
    const QString cell = f.window->acquisition().trend().cell(0, 0, 1);
    auto* graph = f.find<QComboBox>(QStringLiteral("ListGraph"));
    auto* rate = f.find<QComboBox>(QStringLiteral("ListLogRate"));
    WindowFixture::choose(graph, 3);
    // Every question is answered No from here on.
    f.messages.answer = false;
    // Index 8 is the raw reading. Choosing it asks first whether to clear the trend.
    WindowFixture::choose(graph, 8);  // Raw Unscaled
    QCOMPARE(f.messages.shown.last(), QStringLiteral("ClearTrend"));
    QCOMPARE(f.messages.lastButtons, MessageButtons::YesNo);
    // After No, the list returns to the reading chosen before, and the rate list stays usable.
    QCOMPARE(graph->currentIndex(), 3);
    QVERIFY(rate->isEnabled());
    f.pass(10);
    QVERIFY(!f.window->acquisition().rawMode());
    // The stored sample is unchanged and the write position has not gone back, so nothing was
    // cleared.
    QCOMPARE(f.window->acquisition().trend().cell(0, 0, 1), cell);
    QVERIFY(f.window->acquisition().trend().writePosition() >= position);
    QCOMPARE(f.window->acquisition().graphedReading, 3);
}

void TestFrmData::rawGraphAnsweredYesTrendsRawSamples()
{
    WindowFixture f(QStringLiteral("1:89,2:77"));
    f.pass(1500);
    // No answer is set in this test, so the clear-trend question takes the fixture's default
    // answer, and raw mode begins.
    WindowFixture::choose(f.find<QComboBox>(QStringLiteral("ListGraph")), 8);
    QVERIFY(f.window->acquisition().rawMode());
    QVERIFY(!f.find<QComboBox>(QStringLiteral("ListLogRate"))->isEnabled());
    // In raw mode only the raw flag is ticked, and the normal readings are unticked or disabled.
    QVERIFY(f.find<QCheckBox>(QStringLiteral("CheckReading_9"))->isChecked());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_0"))->isChecked());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_3"))->isEnabled());
    f.pass(3000);
    QVERIFY(f.window->acquisition().RawLatest(1));
    QVERIFY(!f.find<QLabel>(QStringLiteral("LblSensor_1"))->isVisible());
    // The raw graph's time labels span 20 s.
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime2"))->text().toInt() - f.find<QLabel>(QStringLiteral("LblTime1"))->text().toInt(), 20);
    // Back to a normal reading: the rate list returns, reading 0 is ticked again.
    WindowFixture::choose(f.find<QComboBox>(QStringLiteral("ListGraph")), 0);
    QVERIFY(f.find<QComboBox>(QStringLiteral("ListLogRate"))->isEnabled());
    QVERIFY(f.find<QCheckBox>(QStringLiteral("CheckReading_0"))->isChecked());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_9"))->isChecked());
}

// Raw samples come every 0.04 s whatever the rate list says: with any number of sensors and
// after any rate, the raw graph's labels and its pointer readout span the 20 s it shows.
void TestFrmData::rawAxisSpansItsSamplesAtEveryRate_data()
{
    QTest::addColumn<QString>("sensors");
    const QString all = QStringLiteral("1:89,2:77,3:45,4:45,5:45,6:45");
    for (int count = 1; count <= 6; ++count)
        QTest::addRow("%d sensors", count) << all.section(u',', 0, count - 1);
}
void TestFrmData::rawAxisSpansItsSamplesAtEveryRate()
{
    QFETCH(QString, sensors);
    WindowFixture f(sensors);
    auto* rates = f.find<QComboBox>(QStringLiteral("ListLogRate"));
    auto* left = f.find<QLabel>(QStringLiteral("LblTime1"));
    auto* right = f.find<QLabel>(QStringLiteral("LblTime2"));
    for (int rate = 0; rate < rates->count(); ++rate) {
        const QString where = rates->itemText(rate);
        // Each choice below, rate or graph, may ask to clear the trend, and every question is
        // answered Yes.
        f.messages.answer = true;
        WindowFixture::choose(rates, rate);
        f.pass(1500);
        WindowFixture::choose(f.find<QComboBox>(QStringLiteral("ListGraph")), 8);
        QVERIFY2(f.window->acquisition().rawMode(), qPrintable(where));
        f.pass(5000);
        // 5 s of raw samples do not fill the 20 s window yet, so the axis still starts at 0.
        QCOMPARE(left->text(), QStringLiteral("0"));
        QCOMPARE(right->text(), QStringLiteral("20"));
        f.pass(25000);
        // After 30 s in raw mode the window has scrolled: the left label has moved past 0 while
        // the span stays 20 s.
        QVERIFY2(left->text().toInt() > 0, qPrintable(where));
        QCOMPARE(right->text().toInt() - left->text().toInt(), 20);
        // The pointer readout reads times from the same span.
        const TrendPicture& picture = f.window->picture();
        // The pointer readout uses the picture's times, so they must span the same 20 s as the
        // labels.
        QCOMPARE(picture.timeRight - picture.timeLeft, 20);
        // Leaving raw mode here lets the next rate be chosen from the normal rate list.
        WindowFixture::choose(f.find<QComboBox>(QStringLiteral("ListGraph")), 0);
        QVERIFY2(!f.window->acquisition().rawMode(), qPrintable(where));
    }
}

void TestFrmData::timeLabelsBeforeTheWindowIsFull()
{
    WindowFixture f(QStringLiteral("1:89"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime1"))->text(), QStringLiteral("0"));
    // Before any sample the axis shows 0 to 100.
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime2"))->text(), QStringLiteral("100"));
    f.pass(30000);
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime1"))->text(), QStringLiteral("0"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime2"))->text(), QStringLiteral("100"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblInterval"))->text(), QStringLiteral("10"));
    // After 120 s in all, the axis has scrolled: the left label is above 0 and the span is still
    // 100.
    f.pass(90000);
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblTime2"))->text().toInt() - f.find<QLabel>(QStringLiteral("LblTime1"))->text().toInt(), 100);
    QVERIFY(f.find<QLabel>(QStringLiteral("LblTime1"))->text().toInt() > 0);
}

void TestFrmData::pausedGraphKeepsItsPicture()
{
    WindowFixture f(QStringLiteral("1:89"));
    f.pass(5500);
    auto* pause = f.find<QPushButton>(QStringLiteral("CmdPause"));
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(f.window->paused());
    // The first curve's points are kept to compare after the pause.
    const auto curve = f.window->picture().curves.value(0).second;
    QVERIFY(!curve.isEmpty());
    f.pass(5000);
    // While paused, 5 s of polls leave the picture untouched.
    QCOMPARE(f.window->picture().curves.value(0).second, curve);
    // Acquisition went on meanwhile.
    QVERIFY(f.window->acquisition().trend().writePosition() >= 10);
    auto* view = f.find<TrendView>(QStringLiteral("TrendBox"));
    QTest::mouseMove(view, QPoint(view->width() / 2, view->height() / 2));
    // The pointer label fills in only once the mouse move has been handled, so the check is
    // retried.
    QTRY_VERIFY(!f.find<QLabel>(QStringLiteral("LblPointer"))->text().isEmpty());
    // The middle of the 0 to 100 s axis reads 50 seconds.
    QVERIFY(f.find<QLabel>(QStringLiteral("LblPointer"))->text().contains(QLatin1String("50 Seconds")));
    QTest::mouseClick(pause, Qt::LeftButton);
    // Resuming redraws the graph with the samples taken while paused.
    QVERIFY(f.window->picture().curves.value(0).second != curve);
}

void TestFrmData::logStartedAndStoppedHasHeaderAndLinesForEveryRow()
{
    WindowFixture f(QStringLiteral("1:89:AAAA0001:Mixer,2:77:BBBB0002:Belt"));
    f.pass(1500);
    // Ticking reading 7 adds a Material Temperature column to each group, next to the reading
    // already ticked.
    QTest::mouseClick(f.find<QCheckBox>(QStringLiteral("CheckReading_7")), Qt::LeftButton);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    QCOMPARE(f.find<QPushButton>(QStringLiteral("CmdLog"))->text(), QStringLiteral("Stop"));
    // The log dialog proposes the name "Dunmere-Log", a .txt filter and a Dunmere folder that
    // already exists.
    QCOMPARE(f.dialogs.proposed.value(0), QStringLiteral("Dunmere-Log"));
    QCOMPARE(f.dialogs.filters.value(0), QStringLiteral("(*.txt)|*.txt"));
    QVERIFY(f.dialogs.folders.value(0).endsWith(QLatin1String("/Dunmere")));
    QVERIFY(QFileInfo(f.dialogs.folders.value(0)).isDir());
    QCOMPARE(f.find<QLabel>(QStringLiteral("LblLog"))->text(), QStringLiteral("Logging Time:"));
    // While logging, the graphed reading and the reading flags are locked.
    QVERIFY(!f.find<QComboBox>(QStringLiteral("ListGraph"))->isEnabled());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_3"))->isEnabled());
    f.pass(120000);
    QVERIFY(f.find<QLabel>(QStringLiteral("LblLogTime"))->text().startsWith(QLatin1String("0 h 1 m")));
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    QCOMPARE(f.find<QPushButton>(QStringLiteral("CmdLog"))->text(), QStringLiteral("Start"));
    // Stopping clears the elapsed-time label and unlocks the graph list.
    QVERIFY(f.find<QLabel>(QStringLiteral("LblLogTime"))->text().isEmpty());
    QVERIFY(f.find<QComboBox>(QStringLiteral("ListGraph"))->isEnabled());

    QFile file(f.logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Two minutes of flushes add lines but never a second mark.
    QCOMPARE(bytes.count(QByteArray("\xFF\xFE", 2)), 1);
    QString text;
    // Decodes the bytes as UTF-16LE, low byte first. An odd byte left at the end is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    text.remove(QChar(0xFEFF));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines[6], QStringLiteral("Address: \t1\t\t\t\tAddress: \t2\t\t\t\t"));
    QCOMPARE(lines[7], QStringLiteral("Sensor: \tMixer\t\t\t\tSensor: \tBelt\t\t\t\t"));
    QCOMPARE(lines[16], QStringLiteral("Time\tTime (Seconds)\tFiltered Unscaled\tMaterial Temperature °C\t\t"
                                       "Time\tTime (Seconds)\tFiltered Unscaled\tMaterial Temperature °C\t\t"));
    // Sample lines start after the title row. The last split piece, empty after the final CRLF, is
    // dropped.
    const QStringList samples = lines.mid(17, lines.size() - 18);
    // About one line a second for 120 s, give or take one at either end.
    QVERIFY2(samples.size() >= 119 && samples.size() <= 121, qPrintable(QString::number(samples.size())));
    for (const QString& line : samples)
        QCOMPARE(line.split(u'\t').size(), 11);
    // The first sample is at the start, 0.000 seconds.
    QCOMPARE(samples.first().split(u'\t').at(1), QStringLiteral("0.000"));
}

void TestFrmData::failedFlushIsToldOnceAndLosesNothing()
{
    WindowFixture f(QStringLiteral("1:89"));
    f.pass(1500);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    // A folder takes the log's name: the five-minute flush cannot write.
    QVERIFY(QFile::remove(f.logPath));
    QVERIFY(QDir().mkpath(f.logPath));
    // Just past the five-minute flush, which now fails.
    f.pass(5 * 60000 + 500);
    auto* lblLog = f.find<QLabel>(QStringLiteral("LblLog"));
    QCOMPARE(lblLog->text(), QStringLiteral("File Error - Logging"));
    // The failure shows only in the label and puts no message box in the way.
    QVERIFY(f.messages.shown.isEmpty());
    const int kept = int(f.window->log().buffer().count(QStringLiteral("\r\n")));
    // Five minutes at one line a second leaves at least 300 lines in the buffer.
    QVERIFY(kept >= 300);
    QVERIFY(QDir(f.logPath).removeRecursively());
    // The next five-minute flush finds the path writable and writes all kept lines.
    f.pass(5 * 60000);
    QCOMPARE(lblLog->text(), QStringLiteral("File Written - Logging Time:"));
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    QFile file(f.logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A fresh header, then every line since the failure: about one a second for ten minutes.
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    const QStringList lines = text.remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith(QLatin1String("#====")));
    // After empty lines are skipped, the test counts 15 header lines. The rest are samples.
    const qsizetype samples = lines.size() - 15;
    // About 600 lines, one a second for ten minutes, none lost and none doubled.
    QVERIFY2(samples >= 599 && samples <= 602, qPrintable(QString::number(samples)));
}

// A poll that failed (-99 in every field) leaves its cells empty, and an earlier export is
// replaced only when the user says so.
void TestFrmData::exportCsvWritesTheTrend()
{
    WindowFixture f(QStringLiteral("3:89:AAAA0003:Mixer"));
    f.pass(2500);
    // From here on every poll fails, so the later rows of the trend come from failed polls.
    f.bus.removeSensor(3);
    f.pass(30000);
    const QString path = f.dir.filePath(QStringLiteral("trend.csv"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export\r\n");
    earlier.close();
    // The question names the file in the platform's own path form.
    const QStringList question{QStringLiteral("Replace") + QDir::toNativeSeparators(path) + QLatin1Char('?')};
    auto exportNow = [&](bool replace) {
        f.messages.shown.clear();
        // Each export gets one answer, to the replace question.
        f.messages.answers = {replace};
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdExportCsv")), Qt::LeftButton);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Answering No leaves the earlier export as it was.
    QCOMPARE(exportNow(false), QStringLiteral("earlier export\r\n"));
    QCOMPARE(f.messages.shown, question);
    const QStringList lines = exportNow(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(f.messages.shown, question);
    QVERIFY(lines[0].contains(QLatin1String("3 Mixer - Filtered Unscaled")));
    // One title line plus one row per sample written, so no sample is lost or repeated.
    QCOMPARE(lines.size(), 1 + f.window->acquisition().trend().writePosition());
    // A time cell and eight reading cells.
    QCOMPARE(lines[1].split(u',').size(), 1 + 8);
    QVERIFY(!lines[1].section(u',', 1, 1).isEmpty());
    // After the sensor fell silent: no reading, so no number.
    QVERIFY(!lines.last().contains(QLatin1String("-99")));
    // A failed poll leaves all eight cells empty, so the row ends in seven commas.
    QCOMPARE(lines.last().section(u',', 1), QStringLiteral(",,,,,,,"));
}

// Logging asks for the ticked readings only in the log; the trend and its export keep the
// others.
void TestFrmData::exportWhileLoggingHoldsEveryReading()
{
    WindowFixture f(QStringLiteral("3:89:AAAA0003:Mixer"));
    f.pass(2500);
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_2"))->isChecked());
    QVERIFY(!f.find<QCheckBox>(QStringLiteral("CheckReading_7"))->isChecked());
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    // Logging may wait for the next sample to begin, so either state is accepted right after the
    // click.
    QVERIFY(f.window->log().Logging || f.window->log().LogStartPending);
    f.pass(10000);
    QVERIFY(f.window->log().Logging);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdExportCsv")), Qt::LeftButton);
    QFile file(f.dir.filePath(QStringLiteral("trend.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList title = lines.first().split(u',');
    // Columns are found by title, so their order is not assumed.
    const qsizetype second = title.indexOf(QStringLiteral("3 Mixer - Filtered Unscaled 2"));
    const qsizetype material = title.indexOf(QStringLiteral("3 Mixer - Material Temperature °C"));
    QVERIFY(second > 0 && material > 0);
    QVERIFY(lines.size() > 10);
    for (const QString& line : lines.mid(lines.size() - 5)) {
        const QStringList cells = line.split(u',');
        // The unticked readings are still filled in the latest export rows while logging runs.
        QVERIFY2(!cells.value(second).isEmpty() && !cells.value(material).isEmpty(), qPrintable(line));
    }
}

// The user takes half a minute over the export's file name: the graph and the log go on
// meanwhile, with no gap.
void TestFrmData::samplingGoesOnWhileTheExportDialogIsOpen()
{
    WindowFixture f(QStringLiteral("3:89"));
    f.pass(1500);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    f.pass(5000);
    const auto& trend = f.window->acquisition().trend();
    int samplesWhileOpen = -1;
    // The CSV dialog's call runs 30 s of the virtual clock before it answers, as a user would take
    // time over a file name.
    f.dialogs.pathFor = [&](const QString& name) {
        if (!name.endsWith(QLatin1String(".csv")))
            return f.logPath;
        const int before = trend.writePosition();
        f.pass(30000);
        // The count survives wrap-around. With before at Samples - 5 and the write position at 24
        // afterwards, (24 - (Samples - 5) + Samples) % Samples gives 29.
        samplesWhileOpen = (trend.writePosition() - before + TrendStore::Samples) % TrendStore::Samples;
        return f.dir.filePath(QStringLiteral("trend.csv"));
    };
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdExportCsv")), Qt::LeftButton);
    // At least 29 of about 30 polls ran while the dialog was open.
    QVERIFY2(samplesWhileOpen >= 29, qPrintable(QString::number(samplesWhileOpen)));
    f.pass(3000);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    // One line a second from start to stop, none missing.
    const QList<double> seconds = sampleSeconds({f.logPath});
    // 5 s, 30 s and 3 s of logging give at least 37 lines.
    QVERIFY(seconds.size() >= 37);
    for (qsizetype i = 1; i < seconds.size(); ++i)
        QVERIFY2(seconds[i] - seconds[i - 1] < 1.5, qPrintable(QStringLiteral("%1 after %2").arg(seconds[i]).arg(seconds[i - 1])));
}

void TestFrmData::closingRestoresTheMainWindow()
{
    WindowFixture f(QStringLiteral("1:89"));
    f.pass(1500);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    f.pass(2000);
    // Closing while logging must stop the log with a final flush.
    f.window->close();
    QVERIFY(!f.window->isVisible());
    f.pass(50);
    QCOMPARE(f.exits, 1);
    QVERIFY(f.mainWindow.isVisible());
    // The window deletes itself through a posted deferred delete. Delivering it here nulls the
    // QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.window.isNull());
    // Closing stopped the log with a final flush.
    QFile file(f.logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The final flush appended to the same file and added no second mark.
    QCOMPARE(file.readAll().count(QByteArray("\xFF\xFE", 2)), 1);
}

void TestFrmData::closingWithAnUnwritableLogAsksFirst_data()
{
    // The answers to: write again?, save to a file?, discard the lines?
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("discarded");
    QTest::addColumn<bool>("closes");
    // The first question's Yes unlocks the folder (see decide below), so the write succeeds.
    QTest::newRow("written again once the folder is writable") << QList<bool>{true} << false << true;
    // No to writing again, then Yes to saving elsewhere.
    QTest::newRow("saved to another file") << QList<bool>{false, true} << false << true;
    QTest::newRow("discarded on the user's word") << QList<bool>{false, false, true} << true << true;
    // Three Noes keep the lines and the window stays open.
    QTest::newRow("kept, the window with it") << QList<bool>{false, false, false} << false << false;
}

void TestFrmData::closingWithAnUnwritableLogAsksFirst()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, discarded);
    QFETCH(bool, closes);
    WindowFixture f(QStringLiteral("1:89"));
    f.pass(1500);
    QTest::mouseClick(f.find<QPushButton>(QStringLiteral("CmdLog")), Qt::LeftButton);
    f.pass(30000);
    const QString other = f.elsewhere.filePath(QStringLiteral("rescued.txt"));
    f.dialogs.pathFor = nullptr;
    f.dialogs.path = other;
    // Both the file and its folder are locked, so the log can neither be written nor replaced.
    ReadOnlyPath lockedLog(f.logPath);
    ReadOnlyPath lockedFolder(f.dir.path());
    // On a file system that ignores the lock the test cannot make the write fail.
    if (!lockedLog.locked())
        QSKIP("this file system cannot lock the log");
    f.messages.decide = [&](const QString& text) {
        // value(0) gives false once the answers run out, so any further question is answered No.
        const bool yes = answers.value(0);
        if (!answers.isEmpty())
            answers.removeFirst();
        // The folder is made writable while the first question is on show.
        if (yes && text.endsWith(QLatin1String(" - Write?"))) {
            lockedLog.release();
            lockedFolder.release();
        }
        return yes;
    };
    // Lines collected so far: about one a second over 30 s.
    const int collected = int(f.window->log().buffer().count(QStringLiteral("\r\n")));
    QVERIFY(collected >= 29);

    f.window->close();
    // The close runs its questions after the clock moves on.
    f.pass(50);
    QCOMPARE(f.messages.shown.value(0),
             QStringLiteral("File Error - Logging: ") + QDir::toNativeSeparators(f.logPath) + QStringLiteral(" - Write?"));
    // The first question expects a Yes or No answer.
    QCOMPARE(f.messages.asked.value(0), MessageButtons::YesNo);
    // The window exits only when the lines were written, saved or discarded.
    QCOMPARE(f.exits, closes ? 1 : 0);
    if (!closes) {
        // Still open and logging, the file error on show; Stop, or closing again, once the
        // folder is writable writes every line.
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.find<QPushButton>(QStringLiteral("CmdLog"))->text(), QStringLiteral("Stop"));
        QCOMPARE(f.find<QLabel>(QStringLiteral("LblLog"))->text(), QStringLiteral("File Error - Logging"));
        // The third question, whether to delete the logged data, was shown and answered No.
        QCOMPARE(f.messages.shown.value(2), QStringLiteral("Logging Data - Delete?"));
        // Logging goes on in the meantime and adds more lines to the buffer.
        f.pass(5000);
        lockedLog.release();
        lockedFolder.release();
        f.window->close();
        f.pass(50);
        QCOMPARE(f.exits, 1);
    }
    // Releasing again lets the files be read in every case, including after an earlier release.
    lockedLog.release();
    lockedFolder.release();
    if (discarded) {
        // Discarded lines appear in neither file.
        QVERIFY(sampleSeconds({f.logPath, other}).isEmpty());
        return;
    }
    // Every line once and in order: one a second from the first to the last, no gap, no repeat.
    const QList<double> seconds = sampleSeconds({f.logPath, other});
    QVERIFY2(seconds.size() >= collected, qPrintable(QString::number(seconds.size())));
    // The first line of all is the start, at 0 seconds.
    QCOMPARE(seconds.first(), 0.0);
    for (qsizetype i = 1; i < seconds.size(); ++i)
        QVERIFY2(qAbs(seconds[i] - seconds[i - 1] - 1.0) < 0.01, qPrintable(QString::number(seconds[i])));
    // The rescue file exists only when a second file dialog was shown, the first being the log's
    // own.
    QCOMPARE(QFileInfo::exists(other), f.dialogs.proposed.size() == 2);
}

QTEST_MAIN(TestFrmData)
#include "tst_frmdata.moc"
