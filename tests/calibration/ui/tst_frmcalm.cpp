// The moisture calibration window as a user drives it, on the virtual clock: offline on a new
// store (the first calibration, points typed in, the fit and its residuals once a second, the
// record saved, refused entries, duplicates, paging, deleting down to the first-calibration
// state), and with a scripted sensor (live values, the calibration read, remote averaging and
// the sensor list, averaging by the digital input, the write with its read-back check, a write
// refused for a missing value, the calibration lock, and a close deferred to the next tick).
// Not covered: the graph's pixels (its geometry is tested in the core) and the report dialog.

#include "CalibrationFixture.h"
#include "ChosenFiles.h"
#include "PagesFixture.h"
#include "WindowDriver.h"
#include "calibration/EarlierEditionStore.h"
#include "calibration/MoistureGraph.h"
#include "calibration/ui/FrmCalM.h"
#include "link/InputHold.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// The same bench as the Brix tests, with a 1000 ms tick, an optional calibration lock, and file
// dialogs answered by ChosenFiles.
struct Bench : WindowDriver {
    explicit Bench(bool withSensor, bool lock = false)
    {
        link.setTransport(&sensor.transport);
        link.setMessages(&messages);
        link.setTexts(&texts);
        // 2 and 3 are read as the present B and C ("0.20", "-3.00"). 64 and 65 fill the filtered
        // and averaged boxes ("41.50", "40.25"). 9 chooses how averaging is controlled, and 69 is
        // the status word used when 9 is "2".
        sensor.parameters = {{2, "0.2"}, {3, "-3"}, {4, "0"}, {9, "0"}, {64, "41.5"}, {65, "40.25"}, {69, "0000000"}};
        FrmCalM::Setup setup;
        if (withSensor)
            setup.sensors = {{QStringLiteral("Mixer"), 1}, {QStringLiteral("Bin"), 1}};
        setup.noSensor = !withSensor;
        setup.calibrationLock = lock;
        setup.storePath = dir.filePath(QStringLiteral("calibdb.mdb"));
        setup.programText = QStringLiteral("QX0068 v1.80");
        setup.fileDialogs = &dialogs;
        window = std::make_unique<FrmCalM>(link, texts, messages, setup);
    }

    QWidget* root() const override { return window.get(); }
    // One tick of the window's one-second timer.
    void tickOnce() { clock.clock.advance(1000); }

    // Same member order as the Brix bench: the clock outlives everything and the window is
    // destroyed first.
    VirtualClockScope clock;
    QTemporaryDir dir;
    FakeSensor sensor;
    Link link;
    CloseQuestionTexts texts;
    RecordingMessages messages;
    ChosenFiles dialogs;  // every save dialog cancelled unless a path is set
    std::unique_ptr<FrmCalM> window;
};

}  // namespace

class TestFrmCalM : public QObject {
    Q_OBJECT

private slots:
    void offlineFirstCalibrationFitsTypedPoints();
    void refusedEntriesDuplicatesPagingAndDelete();
    void sensorValuesAndCalibrationArePolled();
    void averagingStartsAndStopsAtTheNextTick();
    void digitalAveragingFollowsTheStatusWord_data();
    void digitalAveragingFollowsTheStatusWord();
    void writeSendsTheFitAndChecksTheReadBack_data();
    void writeSendsTheFitAndChecksTheReadBack();
    void writeWithAnInvalidSsdSendsNothing();
    void writeConfirmedInsideATickSendsWhatWasShown();
    void windowShowsBeforeItsFirstExchange();
    void writeQuestionNamesTheSensorWithoutItsPadding();
    void calibrationLockKeepsFilledRowsReadOnly();
    void closeIsServedByTheNextTick();
    void anEditJustBeforeClosingIsStoredWithItsFit();
    void closingWhileAveragingStopsTheAveraging();
    void levelOrFallingLineWithoutRulesIsAskedTwice_data();
    void levelOrFallingLineWithoutRulesIsAskedTwice();
    void writeShowsTheBusyPointer();
    void closingDuringAWriteAsksFirst_data();
    void closingDuringAWriteAsksFirst();
    void storeThatIsNotAStoreKeepsTheWindowShut();
    void storeOfTheEarlierEditionIsNamedAndLeftAsItIs();
    void reportNamedWithoutSuffixGetsTxt();
};

void TestFrmCalM::offlineFirstCalibrationFitsTypedPoints()
{
    Bench b(false);
    QVERIFY(b.window->open());
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    // The first-calibration state.
    QVERIFY(b.get<QGroupBox>("FrameNew")->isVisible());
    // There is no calibration to go back to yet, so cancelling a new name is not offered.
    QVERIFY(!b.get<QPushButton>("CmdNewCancel")->isEnabled());
    QVERIFY(!b.get<QGroupBox>("FrameSensor")->isEnabled());
    QVERIFY(!b.get<QPushButton>("CmdWrite")->isEnabled());
    QVERIFY(!b.get<QGroupBox>("FrameCal_0")->isVisible());

    b.createCalibration(QStringLiteral("Sand"));
    // Creating the first calibration fills the list with it, swaps the new-name frame for the
    // first page of rows, and turns the rules on.
    QCOMPARE(b.get<QComboBox>("ListCal")->count(), 1);
    QCOMPARE(b.get<QComboBox>("ListCal")->currentText(), QStringLiteral("Sand"));
    QVERIFY(!b.get<QGroupBox>("FrameNew")->isVisible());
    QVERIFY(b.get<QGroupBox>("FrameCal_0")->isVisible());
    QVERIFY(b.get<QCheckBox>("CheckRules")->isChecked());

    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    // The row is ticked as soon as both values are typed, before any tick of the timer.
    QVERIFY(b.tick(0)->isChecked());
    b.tickOnce();
    // With rules on, one point gives a line: 0.2186 * 40 - 3.744 = 5.0, the lab value, so the
    // residual is 0.00.
    QCOMPARE(b.label("LblCalB"), QStringLiteral("0.2186"));
    QCOMPARE(b.label("LblCalC"), QStringLiteral("-3.744"));
    QCOMPARE(b.label("LblMatStatus"), QStringLiteral("LangWarningAvg"));
    QCOMPARE(b.label("LblResidual_0"), QStringLiteral("0.00"));
    QVERIFY(!b.get<QPushButton>("CmdWrite")->isEnabled());  // no sensor: never
    QVERIFY(b.sensor.received.isEmpty());

    // The record holds what the window shows.
    const auto stored = b.window->store().record(QStringLiteral("Sand"));
    QVERIFY(stored);
    // B is stored as the text the window shows, with four decimals.
    QCOMPARE(stored->bValue, QStringLiteral("0.2186"));
    QCOMPARE(stored->rows[0], (CalibrationRow{true, QString(), QStringLiteral("40"), QStringLiteral("5")}));

    // Rules off: one point gives no line.
    QTest::mouseClick(b.get<QCheckBox>("CheckRules"), Qt::LeftButton, {}, QPoint(4, 8));
    QVERIFY(!b.get<QLabel>("LblDefCal")->isVisible());
    b.tickOnce();
    // Without rules, one point gives no line, so B and the status are left empty on the next tick.
    QCOMPARE(b.label("LblCalB"), QString());
    QCOMPARE(b.label("LblMatStatus"), QString());
}

void TestFrmCalM::refusedEntriesDuplicatesPagingAndDelete()
{
    Bench b(false);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    // 101 is above the limit and is refused (red text, "LangInvalid" tip); 100 is accepted.
    b.typePoint(0, QStringLiteral("101"), QStringLiteral("5"));
    b.typePoint(1, QStringLiteral("100"), QStringLiteral("7"));
    b.tickOnce();
    QVERIFY(!b.tick(0)->isChecked());
    QCOMPARE(b.box("TextCalUS", 0)->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(b.box("TextCalUS", 0)->toolTip(), QStringLiteral("LangInvalid"));
    QVERIFY(b.tick(1)->isChecked());

    // A name that differs only in case is the same name.
    b.click("CmdNew");
    QVERIFY(b.get<QPushButton>("CmdNewCancel")->isEnabled());
    b.createCalibration(QStringLiteral("SAND"));
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangCalGotID - SAND"));
    QCOMPARE(b.get<QComboBox>("ListCal")->count(), 1);
    b.click("CmdNewCancel");

    // CmdNP pages between FrameCal_0 and FrameCal_1 and changes its own caption to show the way
    // back.
    b.click("CmdNP");
    QVERIFY(b.get<QGroupBox>("FrameCal_1")->isVisible());
    QVERIFY(!b.get<QGroupBox>("FrameCal_0")->isVisible());
    QCOMPARE(b.get<QPushButton>("CmdNP")->text(), QStringLiteral("<<"));
    b.click("CmdNP");
    QVERIFY(b.get<QGroupBox>("FrameCal_0")->isVisible());

    // A declined question keeps the calibration. Deleting the last one brings back the
    // first-calibration state with cancel and delete disabled.
    b.messages.answer = false;
    b.click("CmdDeleteCal");
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangDelete LangCalibration?"));
    QCOMPARE(b.get<QComboBox>("ListCal")->count(), 1);
    b.messages.answer = true;
    b.click("CmdDeleteCal");
    QCOMPARE(b.get<QComboBox>("ListCal")->count(), 0);
    QVERIFY(b.get<QGroupBox>("FrameNew")->isVisible());
    QVERIFY(!b.get<QPushButton>("CmdNewCancel")->isEnabled());
    QVERIFY(!b.get<QPushButton>("CmdDeleteCal")->isEnabled());
}

void TestFrmCalM::sensorValuesAndCalibrationArePolled()
{
    Bench b(true);
    QVERIFY(b.window->open());
    QVERIFY(b.get<QGroupBox>("FrameSensor")->isEnabled());
    QCOMPARE(b.label("LblAddress"), QStringLiteral("1"));
    // Parameter 9 is read by open itself, before any tick.
    QVERIFY(b.sensor.wasRead(9));
    b.createCalibration(QStringLiteral("Sand"));
    b.tickOnce();
    QCOMPARE(b.get<QLineEdit>("TextFiltUS")->text(), QStringLiteral("41.50"));
    QCOMPARE(b.get<QLineEdit>("TextAvgUS")->text(), QStringLiteral("40.25"));
    QCOMPARE(b.label("LblCurrentB"), QStringLiteral("0.20"));
    QCOMPARE(b.label("LblCurrentC"), QStringLiteral("-3.00"));
    // The calibration is read once, not every second.
    b.sensor.received.clear();
    b.tickOnce();
    QVERIFY(b.sensor.wasRead(64));
    QVERIFY(!b.sensor.wasRead(2));
    // A silent sensor leaves empty texts and the polling goes on.
    b.sensor.silent = true;
    // The tick plus 3 * 2 * 1500 ms lets the silent reads run out; the boxes empty while the timer
    // keeps running.
    b.clock.clock.advance(1000 + 3 * 2 * 1500);
    QCOMPARE(b.get<QLineEdit>("TextFiltUS")->text(), QString());
    QVERIFY(b.window->updateTimer().isActive());
}

void TestFrmCalM::averagingStartsAndStopsAtTheNextTick()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    auto* list = b.get<QComboBox>("ListSensor");
    // CmdAvg is offered because parameter 9 is "0".
    QVERIFY(b.get<QPushButton>("CmdAvg")->isVisible());
    // The caption and the locked sensor list change at once, but A3 goes out only at the next
    // tick.
    b.click("CmdAvg");
    QCOMPARE(b.get<QPushButton>("CmdAvg")->text(), QStringLiteral("LangStop LangRemoteAvg"));
    QVERIFY(!list->isEnabled());
    QVERIFY(!b.sensor.received.contains(QStringLiteral("A3")));
    b.tickOnce();
    QVERIFY(b.sensor.received.contains(QStringLiteral("A3")));
    QCOMPARE(b.label("LblAvgHold"), QStringLiteral("LangAveraging"));
    QVERIFY(!list->isEnabled());
    b.tickOnce();
    QVERIFY(!list->isEnabled());
    // Stopping sends A2 at the next tick, shows "LangHold" and unlocks the list.
    b.click("CmdAvg");
    b.tickOnce();
    QVERIFY(b.sensor.received.contains(QStringLiteral("A2")));
    QCOMPARE(b.label("LblAvgHold"), QStringLiteral("LangHold"));
    QVERIFY(list->isEnabled());
}

void TestFrmCalM::digitalAveragingFollowsTheStatusWord_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shown");
    // A single "1" is padded before it is read, so the 1 does not land in the seventh digit and
    // the sensor holds.
    QTest::newRow("single digit 1, padded: hold") << "1" << "LangHold";
    QTest::newRow("7th digit 1: averaging") << "0000001" << "LangAvg";
    QTest::newRow("no reply: hold") << "?" << "LangHold";
}

void TestFrmCalM::digitalAveragingFollowsTheStatusWord()
{
    QFETCH(QString, status);
    QFETCH(QString, shown);
    Bench b(true);
    // Mode "2" hides CmdAvg and lets the seventh digit of status word 69 decide what LblAvgHold
    // shows.
    b.sensor.parameters[9] = QStringLiteral("2");
    b.sensor.parameters[69] = status;
    QVERIFY(b.window->open());
    QVERIFY(!b.get<QPushButton>("CmdAvg")->isVisible());
    b.createCalibration(QStringLiteral("Sand"));
    b.tickOnce();
    QCOMPARE(b.label("LblAvgHold"), shown);
}

void TestFrmCalM::writeSendsTheFitAndChecksTheReadBack_data()
{
    QTest::addColumn<QString>("ssd");
    QTest::addColumn<QString>("readBackB");  // empty: the sensor's own (what was written)
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("message");
    // With no SSD typed, W4 is left out. B and C go with four decimals (0.2186 and -3.744 from the
    // point 40/5).
    QTest::newRow("no SSD: no W4") << "" << "" << QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "A1"}
                                   << "LangSensor LangConfiguration LangWritten";
    // A typed SSD of 1.5 goes out as W4 with two decimals.
    QTest::newRow("with SSD") << "1.5" << "" << QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "W4 1.50", "A1"}
                              << "LangSensor LangConfiguration LangWritten";
    // The writes still go out; only the read of B back ("0.25" against 0.2186, or no answer) turns
    // the outcome into a comms error.
    QTest::newRow("read-back differs") << "" << "0.25" << QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "A1"} << "LangCommsError";
    QTest::newRow("read-back missing") << "" << "?" << QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "A1"} << "LangCommsError";
}

void TestFrmCalM::writeSendsTheFitAndChecksTheReadBack()
{
    QFETCH(QString, ssd);
    QFETCH(QString, readBackB);
    QFETCH(QStringList, sent);
    QFETCH(QString, message);
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    QTest::keyClicks(b.get<QLineEdit>("TextCurrentSSD"), ssd);
    b.tickOnce();
    QVERIFY(b.get<QPushButton>("CmdWrite")->isEnabled());
    if (!readBackB.isEmpty())
        b.sensor.replies[QStringLiteral("R2")] = {readBackB};
    b.sensor.received.clear();
    // The write is confirmed, the button is disabled, and the sending waits for the next tick; the
    // button is enabled again after it.
    b.click("CmdWrite");
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangWrite LangSensor Mixer?"));
    QVERIFY(!b.get<QPushButton>("CmdWrite")->isEnabled());
    QVERIFY(b.sensor.writesAndActions().isEmpty());  // the next tick writes
    b.tickOnce();
    QCOMPARE(b.sensor.writesAndActions(), sent);
    QCOMPARE(b.messages.shown.last(), message);
    QVERIFY(b.get<QPushButton>("CmdWrite")->isEnabled());
}

void TestFrmCalM::writeWithAnInvalidSsdSendsNothing()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    // An SSD that is not a number stops the whole write, so not even W1 goes out.
    QTest::keyClicks(b.get<QLineEdit>("TextCurrentSSD"), QStringLiteral("abc"));
    b.tickOnce();
    b.sensor.received.clear();
    b.click("CmdWrite");
    b.tickOnce();
    QVERIFY(b.sensor.writesAndActions().isEmpty());
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangInvalid SSD Value"));
}

void TestFrmCalM::writeConfirmedInsideATickSendsWhatWasShown()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.tickOnce();
    // A slow sensor: the tick's second read waits out its time-out, and the user types an
    // SSD and confirms the write meanwhile.
    b.sensor.silentFor = {QStringLiteral("R65")};
    b.sensor.received.clear();
    // 1100 ms on, the next tick is still waiting for R65; the SSD is typed and the write confirmed
    // during that wait.
    b.clock.clock.schedule(b.clock.clock.nowMs() + 1100, [&] {
        QVERIFY(b.sensor.received.contains(QStringLiteral("R65")));
        QTest::keyClicks(b.get<QLineEdit>("TextCurrentSSD"), QStringLiteral("2.5"));
        b.click("CmdWrite");
    });
    b.clock.clock.advance(20'000);
    // One W4 with the typed 2.50 and one W2 with the shown B: the write confirmed inside the tick
    // sends the values shown at confirmation, once each.
    QCOMPARE(b.sensor.sentWith(QStringLiteral("W4")), QStringList{QStringLiteral("W4 2.50")});
    QCOMPARE(b.sensor.sentWith(QStringLiteral("W2")), QStringList{QStringLiteral("W2 0.2186")});
}

void TestFrmCalM::windowShowsBeforeItsFirstExchange()
{
    Bench b(true);
    b.sensor.silent = true;
    bool shownAtFirstFrame = false;
    bool first = true;
    // Notes whether the window was visible when the first outgoing frame left; std::exchange turns
    // first to false so only that frame counts.
    connect(&b.link, &Link::traffic, this, [&](bool outgoing, const QByteArray&) {
        if (outgoing && std::exchange(first, false))
            shownAtFirstFrame = b.window->isVisible();
    });
    QVERIFY(b.window->open());
    // A frame went out even though the sensor is silent, and the window was already shown when it
    // did.
    QVERIFY(!first);
    QVERIFY(shownAtFirstFrame);
}

void TestFrmCalM::calibrationLockKeepsFilledRowsReadOnly()
{
    {
        // The first bench fills rows 0 to 4, closes, and lets a tick store them. Its temporary
        // directory is removed when the block ends, hence the copy.
        Bench first(false);
        QVERIFY(first.window->open());
        first.createCalibration(QStringLiteral("Sand"));
        for (int row = 0; row < 5; ++row)
            first.typePoint(row, QString::number(30 + row), QStringLiteral("5"));
        first.tickOnce();
        first.window->close();
        first.tickOnce();
        // The store of this bench goes with it; keep a copy for the second.
        QVERIFY(QFile::copy(first.dir.filePath("calibdb.mdb"), QDir::temp().filePath("tst_frmcalm_lock.mdb")));
    }
    Bench b(false, true);
    // Moved into the new bench's directory before open, so the locked window starts on the filled
    // store.
    QVERIFY(QFile::rename(QDir::temp().filePath("tst_frmcalm_lock.mdb"), b.dir.filePath("calibdb.mdb")));
    QVERIFY(b.window->open());
    // Under the lock the five filled rows are disabled, while empty rows, up to index 19, stay
    // editable.
    for (int row = 0; row < 5; ++row)
        QVERIFY(!b.box("TextCalUS", row)->isEnabled());
    QVERIFY(b.box("TextCalUS", 5)->isEnabled());
    QVERIFY(b.box("TextCalM", 19)->isEnabled());
}

void TestFrmCalM::closeIsServedByTheNextTick()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    QSignalSpy hidden(b.window.get(), &FrmCalM::hiddenForClose);
    QSignalSpy left(b.window.get(), &FrmCalM::left);
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.tickOnce();
    // The write is asked for, then the window is closed in the same moment. It hides at once, but
    // left waits for the next tick.
    b.click("CmdWrite");
    b.window->close();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(left.count(), 0);
    QVERIFY(!b.window->isVisible());
    b.tickOnce();
    // The write asked for before the close ran in that tick, then the window left.
    QVERIFY(b.sensor.received.contains(QStringLiteral("A1")));
    QCOMPARE(left.count(), 1);
    // The left signal carries true as its first argument here.
    QCOMPARE(left.first().first().toBool(), true);
    QVERIFY(!b.window->updateTimer().isActive());
    b.sensor.received.clear();
    // Five seconds after leaving, nothing more is sent: the timer was stopped.
    b.clock.clock.advance(5000);
    QVERIFY(b.sensor.received.isEmpty());
}

void TestFrmCalM::anEditJustBeforeClosingIsStoredWithItsFit()
{
    Bench b(false);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.tickOnce();
    // The fit before the edit: 0.2186 * 40 - 3.744 = 5.
    QCOMPARE(b.label("LblCalC"), QStringLiteral("-3.744"));
    // The moisture changed in the last second, then the window is closed.
    b.box("TextCalM", 0)->selectAll();
    QTest::keyClicks(b.box("TextCalM", 0), QStringLiteral("6"));
    b.window->close();
    b.tickOnce();
    const auto stored = b.window->store().record(QStringLiteral("Sand"));
    QVERIFY(stored);
    QCOMPARE(stored->rows[0].lab, QStringLiteral("6"));
    // The fit stored on close follows the edit: B stays 0.2186 and C becomes 6 - 8.744 = -2.744.
    QCOMPARE(stored->bValue, QStringLiteral("0.2186"));
    QCOMPARE(stored->cValue, QStringLiteral("-2.744"));
}

void TestFrmCalM::closingWhileAveragingStopsTheAveraging()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.click("CmdAvg");
    b.tickOnce();
    QVERIFY(b.sensor.received.contains(QStringLiteral("A3")));
    b.window->close();
    b.tickOnce();
    // The close stops the averaging with A2 as the last action sent.
    QCOMPARE(b.sensor.writesAndActions().last(), QStringLiteral("A2"));
}

void TestFrmCalM::levelOrFallingLineWithoutRulesIsAskedTwice_data()
{
    QTest::addColumn<QString>("secondLab");
    QTest::addColumn<bool>("secondAnswer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    // The second point at 50 is level (5), falling (3) or rising (7) against the first point 40/5.
    QTest::newRow("level, confirmed") << "5" << true << true << true;
    QTest::newRow("falling, refused") << "3" << false << true << false;
    QTest::newRow("rising: asked once") << "7" << false << false << true;
}

void TestFrmCalM::levelOrFallingLineWithoutRulesIsAskedTwice()
{
    QFETCH(QString, secondLab);
    QFETCH(bool, secondAnswer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    QTest::mouseClick(b.get<QCheckBox>("CheckRules"), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!b.get<QCheckBox>("CheckRules")->isChecked());
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.typePoint(1, QStringLiteral("50"), secondLab);
    b.tickOnce();
    // The answers are used in order: the write question first, then the question about a level or
    // falling line.
    b.messages.answers = {true, secondAnswer};
    b.messages.shown.clear();
    b.sensor.received.clear();
    b.click("CmdWrite");
    // A rising line asks only the write question; level or falling asks a second one, whose answer
    // decides whether A1 goes out.
    QCOMPARE(b.messages.shown.size(), asked ? 2 : 1);
    if (asked)
        QCOMPARE(b.messages.shown[1], QStringLiteral("B = ") + b.label("LblCalB") + QStringLiteral(": CalLevelOrFallingLine"));
    b.tickOnce();
    QCOMPARE(b.sensor.received.contains(QStringLiteral("A1")), written);
}

void TestFrmCalM::writeShowsTheBusyPointer()
{
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.tickOnce();
    QList<bool> busy;  // at each exchange of the write
    // Replaces the sensor's replies to record, at each W or A1 frame, whether the wait cursor is
    // the override cursor; replies still come from sensor.answer.
    b.sensor.transport.setResponder([&](const QByteArray& frame) {
        const QString command = QString::fromLatin1(HearCommand(frame).payload);
        if (command.startsWith(u'W') || command == QLatin1String("A1"))
            busy << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return frame::encodeReply(1, 2, b.sensor.answer(command).toLatin1());
    });
    b.click("CmdWrite");
    b.tickOnce();
    // Four exchanges: W1, W2 and W3 (no SSD, so no W4) and A1, all under the wait cursor, which is
    // gone afterwards.
    QCOMPARE(busy, (QList<bool>{true, true, true, true}));
    QVERIFY(!QApplication::overrideCursor());
}

// The user closes the window while B goes out: asked at the next exchange, "wait" writes the
// whole calibration; "stop" sends nothing more, not even the store, and the program goes on.
void TestFrmCalM::closingDuringAWriteAsksFirst_data()
{
    QTest::addColumn<bool>("finish");
    QTest::addColumn<QStringList>("sent");
    // "wait" finishes the write with A1. "stop" ends after W2, which was in progress when the
    // close came.
    QTest::newRow("wait for it") << true << QStringList{"W1 0.0000", "W2 0.2186", "W3 -3.744", "A1"};
    QTest::newRow("stop now") << false << QStringList{"W1 0.0000", "W2 0.2186"};
}

void TestFrmCalM::closingDuringAWriteAsksFirst()
{
    QFETCH(bool, finish);
    QFETCH(QStringList, sent);
    Bench b(true);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("5"));
    b.tickOnce();
    QSignalSpy left(b.window.get(), &FrmCalM::left);
    b.sensor.heard = [&](const QString& command) {
        if (command.startsWith(QLatin1String("W2")))
            InputHold::requestClose(b.window.get());  // what the close box does during a wait
    };
    // Every other question is confirmed; the "still being written" question is answered with
    // finish.
    b.messages.decide = [finish](const QString& text) { return !text.contains(QLatin1String("still being written")) || finish; };
    b.click("CmdWrite");
    b.sensor.received.clear();
    b.tickOnce();
    QCOMPARE(b.sensor.writesAndActions(), sent);
    const QStringList questions = b.messages.shown.filter(QStringLiteral("still being written"));
    // Two of the three values (W1, W2) were out; with no SSD there are three, and A1 is not
    // counted.
    QCOMPARE(questions, QStringList{QStringLiteral("LangAddress 1     Mixer: still being written. 2 of 3 written")});
    // Stopped, the question has said what is left; finished, the write's outcome is said.
    QCOMPARE(b.messages.shown.last(), finish ? QStringLiteral("LangSensor LangConfiguration LangWritten") : questions.first());
    b.tickOnce();
    QCOMPARE(left.count(), 1);
    QVERIFY(!b.window->isVisible());
    // Only the window closed: the link serves the rest of the program.
    QVERIFY(!b.link.state().ProgramClosing);
    QCOMPARE(b.link.ReadParameter(1, 64), QStringLiteral("41.5"));
}

void TestFrmCalM::storeThatIsNotAStoreKeepsTheWindowShut()
{
    Bench b(false);
    QFile f(b.dir.filePath("calibdb.mdb"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, but somebody's file");
    f.close();
    // QTest fails the test if this warning is not emitted, and keeps it out of the output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a calibration store")));
    QVERIFY(!b.window->open());
    // The only message is "LangCalib"; open returns false and the window stays hidden.
    QCOMPARE(b.messages.shown, QStringList{"LangCalib"});
    QVERIFY(!b.window->isVisible());
}

void TestFrmCalM::storeOfTheEarlierEditionIsNamedAndLeftAsItIs()
{
    Bench b(false);
    const QString path = b.dir.filePath(QStringLiteral("calibdb.mdb"));
    // The explicit length keeps the embedded zero bytes; the whole array is compared at the end to
    // prove the file was left untouched.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(1000, 'j');
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(jet);
    f.close();
    // Declining (or, without mdb-export, only being told) leaves the window shut.
    b.messages.answers = {false};
    QVERIFY(!b.window->open());
    QVERIFY(!b.window->isVisible());
    QCOMPARE(b.messages.shown.size(), 1);
    // Which message comes first depends on whether MdbExportProgram finds the export program on
    // this machine.
    if (MdbExportProgram().isEmpty()) {
        QCOMPARE(b.messages.shown.first(), EarlierStoreMessage(path, CalibrationKind::Moisture, b.texts));
    } else {
        QCOMPARE(b.messages.shown.first(), BringOverQuestion(path, b.texts));
        QCOMPARE(b.messages.asked.first(), MessageButtons::YesNo);
        // Agreeing on a file mdb-export cannot read: said so, and all stays as it was.
        b.messages.answers = {true};
        QVERIFY(!b.window->open());
        QVERIFY2(b.messages.shown.last().startsWith(QStringLiteral("CalBroughtOver: 0\nmdb-export")), qPrintable(b.messages.shown.last()));
        QVERIFY(!QFileInfo::exists(EarlierStoreAsideName(path)));
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), jet);
}

void TestFrmCalM::reportNamedWithoutSuffixGetsTxt()
{
    Bench b(false);
    QVERIFY(b.window->open());
    b.createCalibration(QStringLiteral("Sand"));
    // A path with no suffix; the report is written with ".txt" added and the bare name is never
    // created.
    b.dialogs.path = b.dir.filePath(QStringLiteral("sand report"));
    b.click("CmdSave");
    QCOMPARE(b.dialogs.filters, QStringList{"(*.txt)|*.txt"});
    QVERIFY(QFileInfo::exists(b.dir.filePath(QStringLiteral("sand report.txt"))));
    QVERIFY(!QFileInfo::exists(b.dir.filePath(QStringLiteral("sand report"))));
}

void TestFrmCalM::writeQuestionNamesTheSensorWithoutItsPadding()
{
    const KeyTexts texts;
    // The padded name is trimmed in the question; an all-blank name leaves the sensor unnamed.
    QCOMPARE(WriteSensorQuestion(texts, QStringLiteral("Mixer               ")), QStringLiteral("LangWrite LangSensor Mixer?"));
    QCOMPARE(WriteSensorQuestion(texts, QStringLiteral("                    ")), QStringLiteral("LangWrite LangSensor?"));
}

QTEST_MAIN(TestFrmCalM)
#include "tst_frmcalm.moc"
