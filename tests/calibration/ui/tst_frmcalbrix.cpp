// The Brix calibration window and its two helpers as a user drives them, on the virtual clock:
// opening with and without a sensor (the first read, the defaults offline, the write button of
// the seed-point window), the best fit started from the starting-point window with its progress
// and its result in the boxes and the store, a refused start from coefficients the sensor did
// not give, the write through the seed-point window, a cleared box of a ticked row, the rows'
// two Brix columns, and closing during a search. The curves and the seed-point arithmetic are
// tested in the core; the graph's pixels are not.

#include "CalibrationFixture.h"
#include "PagesFixture.h"
#include "WindowDriver.h"
#include "calibration/CalibrationNumbers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/ui/FrmCalBrix.h"
#include "link/NumberRules.h"
#include "link/InputHold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Each test builds its own bench: a fake sensor behind the link, a temporary directory for the
// store, and the virtual clock that drives the window's timer. The constructor body runs after all
// members exist, so it only wires them together and builds the window last.
struct Bench : WindowDriver {
    explicit Bench(bool withSensor)
    {
        // The link sends through the fake sensor's transport and asks its questions through the
        // recording messages, so each question lands in messages.shown and is answered from
        // messages.answer or messages.decide.
        link.setTransport(&sensor.transport);
        link.setMessages(&messages);
        link.setTexts(&texts);
        // Parameters 25 to 28 are read as the present coefficients and written back as W25 to W28
        // (100.5 shows as LblCurrentA "100.5000", -2 as LblCurrentSSD "-2.0000"); 64 is shown as
        // LblFiltUS "41.50".
        sensor.parameters = {{25, "100.5"}, {26, "0.2"}, {27, "0.16"}, {28, "-2"}, {64, "41.5"}};
        CalibrationWindowSetup setup;
        // With a sensor, one name at address 1, which LblAddress and the write question show;
        // without one, the sensor frame is disabled and the tests expect nothing to be sent.
        if (withSensor)
            setup.sensors = {{QStringLiteral("Evaporator"), 1}};
        setup.noSensor = !withSensor;
        // The store lives in the fresh temporary directory, so the window starts on a new, empty
        // store. recordWithoutFourCoefficients fills this same path before opening.
        setup.storePath = dir.filePath(QStringLiteral("brixcalibdb.mdb"));
        window = std::make_unique<FrmCalBrix>(link, texts, messages, setup);
    }

    QString text(const char* name) const { return get<QLineEdit>(QString::fromLatin1(name))->text(); }
    // Opens the window and waits until it is exposed so that clicks reach shown widgets, then
    // creates "Molasses" to leave the first-calibration state and show the grid.
    void open()
    {
        QVERIFY(window->open());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        createCalibration(QStringLiteral("Molasses"));
    }
    void typePoints()
    {
        // Unscaled value, then lab Brix; the lab value falls from 93.1 to 74.8 as unscaled rises.
        // Each is typed with the system separator so the entries stay valid when a test switches
        // to decimal comma.
        const char* const points[][2] = {{"55", "93.1"}, {"70", "88.0"}, {"82", "82.5"}, {"90", "74.8"}};
        for (int i = 0; i < 4; ++i)
            typePoint(i, WithSystemSeparator(QString::fromLatin1(points[i][0])), WithSystemSeparator(QString::fromLatin1(points[i][1])));
    }
    // Both helper windows are found by object name under the Brix window, so these return null
    // until a button opens them; the tests accept null or hidden after a close.
    QWidget* startingPoint() const { return window->findChild<QWidget*>(QStringLiteral("FrmStartingPoint")); }
    QWidget* seedPoint() const { return window->findChild<QWidget*>(QStringLiteral("FrmSeedPointCalc")); }
    // Every get, box and tick call of the driver searches under the Brix window.
    QWidget* root() const override { return window.get(); }
    // 2000 ms is the update timer's interval (checked in openingWithASensorReadsItsCoefficients),
    // so one call lets one tick run.
    void tickOnce() { clock.clock.advance(2000); }

    // Declared first: it is built before, and destroyed after, every member that uses the clock.
    VirtualClockScope clock;
    QTemporaryDir dir;
    FakeSensor sensor;
    Link link;
    CloseQuestionTexts texts;
    RecordingMessages messages;
    // Declared last: the window is destroyed first, while the link, sensor, texts and messages it
    // was given still exist.
    std::unique_ptr<FrmCalBrix> window;
};

}  // namespace

class TestFrmCalBrix : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so a row that turns on decimal comma
    // cannot leave it on for the tests that follow.
    void cleanup() { SetDecimalComma(false); }
    void openingWithoutASensorWorksOffline();
    void openingWithASensorReadsItsCoefficients();
    void bestFitFromTheStartingPointWindow();
    void startFromUnansweredCoefficientsIsRefused();
    void writeThroughTheSeedPointWindow();
    void seedPointWriteSendsWhatItShowed();
    void closingDuringAWriteCanStopIt();
    void clearedBoxOfATickedRowIsUntickedNotZero();
    void rowEntriesAndTheirBrixColumns_data();
    void rowEntriesAndTheirBrixColumns();
    void closingDuringASearchStopsIt();
    void recordWithoutFourCoefficientsIsJudgedByTheDefaultStart();
    void startingPointCancelledAndAxesNamed();
};

void TestFrmCalBrix::openingWithoutASensorWorksOffline()
{
    Bench b(false);
    QVERIFY(b.window->open());
    // The texts give back their keys, so titles and messages are compared as strings of key names.
    QCOMPARE(b.window->windowTitle(), QStringLiteral("Dunmere - LangBrix LangCalibration"));
    // The first-calibration state: no best fit, no paging.
    QVERIFY(b.get<QGroupBox>("FrameNew")->isVisible());
    QVERIFY(!b.get<QPushButton>("BtnBestFit")->isVisible());
    QVERIFY(!b.get<QPushButton>("CmdNP")->isVisible());
    QVERIFY(!b.get<QGroupBox>("FrameSensor")->isEnabled());
    b.createCalibration(QStringLiteral("Molasses"));
    QVERIFY(b.get<QPushButton>("BtnBestFit")->isVisible());
    // The default start fills the boxes: A 101 and D -2.5 here, with B 0.15 and C 0.17 as the
    // write test shows.
    QCOMPARE(b.text("lblCalA"), QStringLiteral("101"));
    QCOMPARE(b.text("lblCalcD"), QStringLiteral("-2.5"));

    b.typePoint(0, QStringLiteral("40"), QStringLiteral("97"));
    b.tickOnce();
    // The present labels show the default start; the Brix columns are computed with it.
    QCOMPARE(b.label("LblCurrentB"), QStringLiteral("0.15"));
    // The column is compared with the model's own result at two decimals rather than with a
    // literal, so only the window's use of the model is tested.
    QCOMPARE(b.box("ProbeBrix", 0)->text(), QString::number(BrixModel(40, DefaultBrixStart()), 'f', 2));
    // Offline, the present column and the new column both use the default start, so they match.
    QCOMPARE(b.box("NewProbeBrix", 0)->text(), b.box("ProbeBrix", 0)->text());
    QVERIFY(!b.label("LblErrorValue").isEmpty());
    QVERIFY(!b.label("LblResidual_0").isEmpty());
    QVERIFY(b.sensor.received.isEmpty());

    b.click("CmdMoistureCalc");
    QVERIFY(b.seedPoint() && b.seedPoint()->isVisible());
    // The seed-point window opens offline, but Write stays disabled without a sensor, while the
    // calculation itself is still offered.
    QVERIFY(!b.get<QPushButton>("Write_Button", b.seedPoint())->isEnabled());
    QVERIFY(b.get<QPushButton>("BtnSeedPointCalc", b.seedPoint())->isEnabled());
}

void TestFrmCalBrix::openingWithASensorReadsItsCoefficients()
{
    Bench b(true);
    b.open();
    QVERIFY(b.get<QGroupBox>("FrameSensor")->isEnabled());
    QCOMPARE(b.label("LblAddress"), QStringLiteral("1"));
    QVERIFY(b.sensor.received.isEmpty());  // the first tick reads
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("97"));
    b.tickOnce();
    // Present coefficients show four decimals and the filtered value shows two.
    QCOMPARE(b.label("LblCurrentA"), QStringLiteral("100.5000"));
    QCOMPARE(b.label("LblCurrentSSD"), QStringLiteral("-2.0000"));
    QCOMPARE(b.label("LblFiltUS"), QStringLiteral("41.50"));
    // The present column uses the sensor's coefficients (A 100.5, D -2) and the new column uses
    // the default start, so unlike offline the two differ.
    QCOMPARE(b.box("ProbeBrix", 0)->text(), QString::number(BrixModel(40, {100.5, 0.2, 0.16, -2}), 'f', 2));
    QCOMPARE(b.box("NewProbeBrix", 0)->text(), QString::number(BrixModel(40, DefaultBrixStart()), 'f', 2));
    QVERIFY(b.window->updateTimer().isActive());
    QCOMPARE(b.window->updateTimer().interval(), 2000);
}

void TestFrmCalBrix::bestFitFromTheStartingPointWindow()
{
    Bench b(false);
    b.open();
    b.typePoints();
    b.tickOnce();
    // Kept as text and compared as a number after the fit.
    const QString errorBefore = b.label("LblErrorValue");

    b.click("BtnBestFit");
    QWidget* starting = b.startingPoint();
    QVERIFY(starting && starting->isVisible());
    // The first option is selected when the starting-point window opens.
    QVERIFY(b.get<QRadioButton>("UseCoefficients_0", starting)->isChecked());
    // The progress advances while the search runs, and the window answers meanwhile.
    auto* progress = b.get<QProgressBar>("PgsBrCaltime");
    QList<int> seen;
    bool shownWhileRunning = false;
    // Records each progress value and whether the progress label was visible with BestFit hidden
    // at that moment. Both are true only if the window repaints while the search runs inside the
    // click.
    connect(progress, &QProgressBar::valueChanged, progress, [&](int v) {
        seen << v;
        shownWhileRunning = shownWhileRunning || (b.get<QLabel>("LblCalProgress")->isVisible() && !b.get<QPushButton>("BtnBestFit")->isVisible());
    });
    b.click("BtnCalBestFit", starting);
    // The click returns only after the search is over, and the starting-point window has closed by
    // then.
    QVERIFY(!b.startingPoint() || !b.startingPoint()->isVisible());
    QVERIFY(shownWhileRunning);
    QVERIFY(seen.size() > 10);
    // Every value except the final reset must be in ascending order; the last one is left out
    // because it drops back to 0.
    QVERIFY(std::is_sorted(seen.begin(), seen.end() - 1));
    QCOMPARE(seen.last(), 0);  // reset at the end
    QVERIFY(!progress->isVisible());
    QVERIFY(b.get<QPushButton>("BtnBestFit")->isVisible());

    // The result lands in the boxes with four decimals, in the store, and lowers the error.
    const BrixCoefficients found = b.window->currentSet();
    QCOMPARE(b.text("lblCalA"), QString::number(found.A, 'f', 4));
    QCOMPARE(b.text("lblCalcD"), QString::number(found.D, 'f', 4));
    QVERIFY(b.label("LblErrorValue").toDouble() < errorBefore.toDouble());
    // Row 2 was typed with unscaled 82, so its new Brix is the model at 82 with the fitted set.
    QCOMPARE(b.box("NewProbeBrix", 2)->text(), QString::number(BrixModel(82, found), 'f', 2));
    // The record holds the same strings the window shows, so a store written on close or on a tick
    // would still pass.
    const auto stored = b.window->store().record(QStringLiteral("Molasses"));
    QCOMPARE(stored->aValue, b.text("lblCalA"));
    QCOMPARE(stored->error, b.label("LblErrorValue"));
    QVERIFY(b.window->updateTimer().isActive());
}

void TestFrmCalBrix::startFromUnansweredCoefficientsIsRefused()
{
    Bench b(true);
    // The sensor leaves R26, the read of B, unanswered; the other reads succeed.
    b.sensor.silentFor = {QStringLiteral("R26")};
    b.open();
    b.typePoints();
    // The first tick, plus 3 * 2 * 1500 ms so the unanswered read can run out its waits;
    // LblCurrentB is then left empty.
    b.clock.clock.advance(2000 + 3 * 2 * 1500);
    QCOMPARE(b.label("LblCurrentB"), QString());
    b.click("BtnBestFit");
    // Option 1 starts from the sensor's present coefficients, and one of them is missing here. The
    // click lands on the radio indicator at (4, 8).
    QTest::mouseClick(b.get<QRadioButton>("UseCoefficients_1", b.startingPoint()), Qt::LeftButton, {}, QPoint(4, 8));
    b.click("BtnCalBestFit", b.startingPoint());
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangExistStart: LangInvalid. LangCommsError"));
    // Nothing ran: the boxes keep the default start, the choice stays open for another option.
    QCOMPARE(b.text("lblCalA"), QStringLiteral("101"));
    // A refused start keeps the starting-point window open, so the user can pick another option.
    QVERIFY(b.startingPoint()->isVisible());
}

void TestFrmCalBrix::writeThroughTheSeedPointWindow()
{
    Bench b(true);
    b.open();
    b.typePoints();
    b.tickOnce();
    b.click("CmdMoistureCalc");
    QWidget* seed = b.seedPoint();
    QVERIFY(seed);
    // Existing A is the sensor's 100.5 and new B is the default 0.15, both with four decimals.
    QCOMPARE(b.get<QLabel>("LblExistingCoeffA", seed)->text(), QStringLiteral("100.5000"));
    // As many decimals as go to the sensor.
    QCOMPARE(b.get<QLabel>("LblNewCoeffB", seed)->text(), QStringLiteral("0.1500"));
    b.click("BtnSeedPointCalc", seed);
    QVERIFY(!b.get<QLabel>("LblNewSeedpoint_0", seed)->text().isEmpty());
    // A seed point outside 0...110 disables the calculation and the write.
    auto* entry = b.get<QLineEdit>("TextCurrentSeedPoint", seed);
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("111"));
    QVERIFY(!b.get<QPushButton>("Write_Button", seed)->isEnabled());
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("80"));
    QVERIFY(b.get<QPushButton>("Write_Button", seed)->isEnabled());

    // Cancelled: nothing is written, the window closes all the same.
    b.messages.answer = false;
    b.click("Write_Button", seed);
    QCOMPARE(b.messages.shown.last(), QStringLiteral("LangWrite LangSensor Evaporator?"));
    QVERIFY(!b.seedPoint() || !b.seedPoint()->isVisible());
    b.tickOnce();
    QVERIFY(b.sensor.writesAndActions().isEmpty());

    b.messages.answer = true;
    // The seed-point window was closed by the cancelled write, so it is opened again before
    // confirming.
    b.click("CmdMoistureCalc");
    b.click("Write_Button", b.seedPoint());
    QVERIFY(b.sensor.writesAndActions().isEmpty());  // the next tick writes
    // BestFit stays disabled while the write waits for the next tick, and is enabled again once
    // the write has run.
    QVERIFY(!b.get<QPushButton>("BtnBestFit")->isEnabled());
    b.tickOnce();
    // The default start goes out with two decimals (101, 0.15, 0.17, -2.5), followed by the action
    // A1.
    QCOMPARE(b.sensor.writesAndActions(), (QStringList{"W25 101.00", "W26 0.15", "W27 0.17", "W28 -2.50", "A1"}));
    // After the write, the present label shows the value as written, with two decimals, instead of
    // the four-decimal form read at start.
    QCOMPARE(b.label("LblCurrentA"), QStringLiteral("101.00"));
    // The present column follows what the sensor now holds.
    QCOMPARE(b.box("ProbeBrix", 0)->text(), b.box("NewProbeBrix", 0)->text());
    QVERIFY(b.get<QPushButton>("BtnBestFit")->isEnabled());
}

void TestFrmCalBrix::seedPointWriteSendsWhatItShowed()
{
    Bench b(true);
    b.open();
    b.typePoints();
    b.tickOnce();
    b.click("CmdMoistureCalc");
    QWidget* seed = b.seedPoint();
    // The Brix window moves on (another calibration's coefficients) while the seed-point
    // window still shows the ones the user is about to confirm.
    auto* a = b.get<QLineEdit>("lblCalA");
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("99"));
    b.messages.answer = true;
    b.click("Write_Button", seed);
    b.tickOnce();
    QCOMPARE(b.sensor.sentWith(QStringLiteral("W25")), QStringList{QStringLiteral("W25 101.00")});
}

// The window closed while B goes out, and "stop" chosen: nothing more is sent, not even the
// store, the window leaves, and the program goes on.
void TestFrmCalBrix::closingDuringAWriteCanStopIt()
{
    Bench b(true);
    b.open();
    b.typePoints();
    b.tickOnce();
    b.click("CmdMoistureCalc");
    // Counts the left signal; closing during the write must emit it once, on the tick after the
    // question.
    QSignalSpy left(b.window.get(), &FrmCalBrix::left);
    // Sees each command the sensor hears; the close request arrives while W26 is being exchanged.
    b.sensor.heard = [&](const QString& command) {
        if (command.startsWith(QLatin1String("W26")))
            InputHold::requestClose(b.window.get());  // what the close box does during a wait
    };
    // Confirms every question except the "still being written" one, which is answered "stop".
    b.messages.decide = [](const QString& text) { return !text.contains(QLatin1String("still being written")); };
    b.click("Write_Button", b.seedPoint());
    // Cleared after the click, so writesAndActions holds only what the writing tick sends.
    b.sensor.received.clear();
    b.tickOnce();
    // W26 was already on its way when the close came, so it completes; neither W27, W28 nor A1
    // follows.
    QCOMPARE(b.sensor.writesAndActions(), (QStringList{"W25 101.00", "W26 0.15"}));
    QCOMPARE(b.messages.shown.filter(QStringLiteral("still being written")),
             QStringList{QStringLiteral("LangAddress 1     Evaporator: still being written. 2 of 4 written")});
    QVERIFY(b.messages.shown.last().contains(QLatin1String("still being written")));
    b.tickOnce();
    QCOMPARE(left.count(), 1);
    // Only the window left: the link is not closing the program and still answers a read of
    // parameter 64.
    QVERIFY(!b.link.state().ProgramClosing);
    QCOMPARE(b.link.ReadParameter(1, 64), QStringLiteral("41.5"));
}

void TestFrmCalBrix::clearedBoxOfATickedRowIsUntickedNotZero()
{
    Bench b(false);
    b.open();
    b.typePoints();
    b.tickOnce();
    QVERIFY(b.tick(1)->isChecked());
    // Backspace on the selected text empties the lab box; moving focus to row 2 then leaves the
    // edit as a user tabbing on would.
    b.box("TextCalM", 1)->setFocus();
    b.box("TextCalM", 1)->selectAll();
    QTest::keyClick(b.box("TextCalM", 1), Qt::Key_Backspace);
    b.box("TextCalUS", 2)->setFocus();
    b.tickOnce();
    QVERIFY(!b.tick(1)->isChecked());
    QCOMPARE(b.box("TextCalM", 1)->text(), QString());
    QVERIFY(b.tick(2)->isChecked());
    const auto stored = b.window->store().record(QStringLiteral("Molasses"));
    // The row is stored unticked with unscaled "70" kept and the lab field empty, not "0".
    QCOMPARE(stored->rows[1], (CalibrationRow{false, QString(), QStringLiteral("70"), QString()}));
}

void TestFrmCalBrix::rowEntriesAndTheirBrixColumns_data()
{
    // Each row gives the decimal mode, the text typed over the unscaled box, and whether the row
    // should stay accepted.
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a number") << false << "45.5" << true;
    // 111 is above the unscaled limit of 110.
    QTest::newRow("above 110") << false << "111" << false;
    // In comma mode a point is not taken as a separator, so "45.5" is refused.
    QTest::newRow("comma system, typed with a point") << true << "45.5" << false;
    QTest::newRow("comma system, typed with a comma") << true << "45,5" << true;
}

void TestFrmCalBrix::rowEntriesAndTheirBrixColumns()
{
    QFETCH(bool, comma);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Set before the bench is built, so the window and its number rules start in that mode;
    // cleanup switches it back.
    SetDecimalComma(comma);
    Bench b(false);
    b.open();
    // "40" and "97" have no separator, so they are valid in either mode.
    b.typePoint(0, QStringLiteral("40"), QStringLiteral("97"));
    b.tickOnce();
    QVERIFY(b.tick(0)->isChecked());
    b.box("TextCalUS", 0)->setFocus();
    b.box("TextCalUS", 0)->selectAll();
    QTest::keyClicks(b.box("TextCalUS", 0), typed);
    // Checked without a tick: the entry is judged as it is typed. Accepted keeps the tick and
    // black text; refused unticks, turns the text red and empties the new Brix.
    QCOMPARE(b.tick(0)->isChecked(), accepted);
    QCOMPARE(b.box("TextCalUS", 0)->palette().color(QPalette::Text), accepted ? QColor(Qt::black) : QColor(Qt::red));
    QCOMPARE(b.box("NewProbeBrix", 0)->text().isEmpty(), !accepted);
    if (accepted)
        QCOMPARE(b.box("NewProbeBrix", 0)->text(), WithSystemSeparator(QString::number(BrixModel(45.5, DefaultBrixStart()), 'f', 2)));
}

void TestFrmCalBrix::closingDuringASearchStopsIt()
{
    Bench b(true);
    b.open();
    b.typePoints();
    b.tickOnce();
    const auto before = b.window->store().record(QStringLiteral("Molasses"));
    // The same left signal, reached through the base class CalibrationWindow.
    QSignalSpy left(b.window.get(), &CalibrationWindow::left);
    // The close arrives while the search waits for events.
    auto* progress = b.get<QProgressBar>("PgsBrCaltime");
    // On the first positive progress value while the window is shown, a close is queued. It then
    // runs from the events the search processes, not inside the progress signal.
    connect(progress, &QProgressBar::valueChanged, b.window.get(), [&](int v) {
        if (v > 0 && b.window->isVisible())
            QMetaObject::invokeMethod(b.window.get(), [&] { b.window->close(); }, Qt::QueuedConnection);
    });
    b.click("BtnBestFit");
    b.sensor.received.clear();
    b.click("BtnCalBestFit", b.startingPoint());
    // When the click returns, the search has stopped and the window is no longer busy, yet it has
    // not left; leaving waits for the next tick.
    QVERIFY(!b.window->busy());
    QCOMPARE(left.count(), 0);
    // The stopped search left the calibration as it was; the next tick leaves.
    QCOMPARE(b.text("lblCalA"), QStringLiteral("101"));
    // The stopped search changed neither the A box nor the stored record.
    QCOMPARE(b.window->store().record(QStringLiteral("Molasses"))->aValue, before->aValue);
    b.tickOnce();
    QCOMPARE(left.count(), 1);
    QVERIFY(b.sensor.writesAndActions().isEmpty());
    b.sensor.received.clear();
    // 6000 ms covers three intervals of 2000 ms; no reads means the timer stopped when the window
    // left.
    b.clock.clock.advance(6000);
    QVERIFY(b.sensor.received.isEmpty());
}

void TestFrmCalBrix::recordWithoutFourCoefficientsIsJudgedByTheDefaultStart()
{
    Bench b(false);
    {
        CalibrationStore store(CalibrationKind::Brix);
        QVERIFY(store.open(b.dir.filePath(QStringLiteral("brixcalibdb.mdb"))) == CalibrationStore::OpenResult::Created);
        for (const char* name : {"Fitted", "Damaged"}) {
            QVERIFY(store.add(QString::fromLatin1(name), b.texts).done());
            CalibrationRecord r = *store.record(QString::fromLatin1(name));
            r.rows[0] = {true, QString(), QStringLiteral("40"), QStringLiteral("97")};
            // Compares the text against "Fitted"; comparing the two char pointers would not
            // compare their contents.
            if (name == QByteArray("Fitted"))
                r.aValue = QStringLiteral("99");
            else
                r.bValue = QStringLiteral("x");
            QVERIFY(store.save(r, b.texts).done());
        }
    }
    // The window opens on the first record, "Fitted", whose A is 99 and whose B, C and D were
    // never set.
    QVERIFY(b.window->open());
    b.tickOnce();
    CalibrationRows rows;
    rows[0] = {true, QString(), QStringLiteral("40"), QStringLiteral("97")};
    // The missing coefficients come from the default start, giving {99, 0.15, 0.17, -2.5} for the
    // row 40/97.
    QCOMPARE(b.label("LblErrorValue"), ShowBrixError(BrixSquaredError(rows, {99, 0.15, 0.17, -2.5})));
    auto* list = b.get<QComboBox>("ListCal");
    list->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is raised by hand, as a user's pick
    // would raise it.
    emit list->activated(1);
    b.tickOnce();
    // A B that is not a number makes the whole default start apply, and that error is also saved
    // into the Damaged record.
    const QString expected = ShowBrixError(BrixSquaredError(rows, DefaultBrixStart()));
    QCOMPARE(b.label("LblErrorValue"), expected);
    QCOMPARE(b.window->store().record(QStringLiteral("Damaged"))->error, expected);
}

void TestFrmCalBrix::startingPointCancelledAndAxesNamed()
{
    Bench b(false);
    b.open();
    b.typePoints();
    b.tickOnce();
    QCOMPARE(b.label("LblGraphUS"), QStringLiteral("↑ LangUnscaled"));
    QCOMPARE(b.label("LblGraphBrix"), QStringLiteral("LangBrix →"));
    b.click("BtnBestFit");
    QVERIFY(b.startingPoint() && b.startingPoint()->isVisible());
    b.click("BtnCancel", b.startingPoint());
    QVERIFY(!b.startingPoint()->isVisible());
    QVERIFY(b.get<QPushButton>("BtnBestFit")->isVisible());
    // Cancel leaves the default A of 101, and BestFit is shown again.
    QCOMPARE(b.text("lblCalA"), QStringLiteral("101"));  // no search ran
}

QTEST_MAIN(TestFrmCalBrix)
#include "tst_frmcalbrix.moc"
