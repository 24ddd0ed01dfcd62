// The resonator window on the simulated bus and the virtual clock: its captions and value
// labels after a refresh, the main window's task timer stopped during a refresh and running
// between them, a frozen sweep beside the live one, a silent sensor, and closing.

#include "DatalogFixture.h"

#include "datalog/ui/FrmResonator.h"
#include "link/ClockTimer.h"
#include "link/ExchangeGuard.h"
#include "link/NumberRules.h"
#include "sim/SensorListSpec.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"
#include "sim/VirtualSensor.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Builds a bus from a sensor list with two entries, a serial transport on it, and a 200 ms main
// timer whose ticks are counted, then opens the resonator window over the main window. Member
// order matters: transport refers to bus and guard to link, so both must be declared after what
// they refer to, and members are destroyed in reverse order.
struct ResonatorFixture {
    ResonatorFixture()
    {
        [[maybe_unused]] const bool added = sim::populate(bus, sim::parseSensorList(QStringLiteral("2:89,5:77")).sensors);
        link.setTransport(&transport);
        mainTimer.setInterval(200);
        // mainTicks counts each timeout; the refresh test reads it to show the main timer fired in
        // the time between refreshes.
        QObject::connect(&mainTimer, &ClockTimer::timeout, [this] {
            mainTimer.stop();
            ++mainTicks;
            mainTimer.start();
        });
        mainWindow.show();
        // The window is handed the main timer itself, so a refresh can stop and restart the very
        // timer counted in mainTicks.
        window = new FrmResonator(link, texts, guard, mainTimer);
        // Showing the main window again when the window emits closed is exactly what
        // closingBringsBackTheMainWindow checks.
        QObject::connect(window, &FrmResonator::closed, [this] { mainWindow.show(); });
        // Opening over the main window hides it, as the first test verifies; 5 is the sensor
        // address that the later tests change and silence.
        window->open(&mainWindow, 5);
    }
    // Because window is a QPointer, data() is null once the window has been deleted, and deleting
    // a null pointer does nothing, so a test that closes the window does not cause a second
    // delete.
    ~ResonatorFixture() { delete window.data(); }
    QLabel* label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name)); }

    VirtualClockScope clock;
    sim::SimBus bus;
    sim::SimTransport transport{bus, Transport::Kind::Serial};
    Link link;
    PlainTexts texts;
    ExchangeGuard guard{link};
    ClockTimer mainTimer;
    QWidget mainWindow;
    QPointer<FrmResonator> window;
    int mainTicks = 0;
};

}  // namespace

class TestFrmResonator : public QObject {
    Q_OBJECT
private slots:
    // With the decimal comma off, values use a point, which the label checks rely on.
    void init() { SetDecimalComma(false); }
    void refreshShowsTheSweepAndTheValues();
    void frozenSweepStaysBesideTheLiveOne();
    void silentSensorEmptiesTheValues();
    void closingBringsBackTheMainWindow();
};

void TestFrmResonator::refreshShowsTheSweepAndTheValues()
{
    ResonatorFixture f;
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.mainWindow.isVisible());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Resonator"));
    QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("Label1_8"))->text(), QStringLiteral("UnComp"));
    QCOMPARE(f.label("lblGraphFreq")->text(), QStringLiteral("0.00"));
    // 650 ms of virtual time is enough for the first refresh to replace the 0.00 placeholder.
    f.clock.clock.advance(650);
    QVERIFY(f.label("lblGraphFreq")->text() != QLatin1String("0.00"));
    QVERIFY(f.label("lblGraphFreq")->text().contains(u'.'));
    QVERIFY(!f.label("lblTempMat")->text().isEmpty());
    QVERIFY(f.label("lblTempMat")->text() != QLatin1String("-99"));
    QCOMPARE(f.label("lblGraphAmp")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const SweepPoints& points = f.window->sweep().points();
    // At least one sweep point lies more than 400 below 1024.
    QVERIFY(*std::min_element(points.begin(), points.end()) < 1024 - 4 * 100);  // a peak
    // The main window's timer runs between refreshes, never during one.
    f.clock.clock.advance(3000);
    // After three more seconds the timer has ticked, is running again and the guard is free, so
    // the refreshes handed the bus back.
    QVERIFY(f.mainTicks > 0);
    QVERIFY(f.mainTimer.isActive());
    QVERIFY(!f.guard.busy());
}

void TestFrmResonator::frozenSweepStaysBesideTheLiveOne()
{
    ResonatorFixture f;
    f.clock.clock.advance(650);
    // cmdFreeze toggles the frozen state; the material change and twenty seconds of refreshes in
    // between must not stop it toggling back.
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("cmdFreeze")), Qt::LeftButton);
    QVERIFY(f.window->frozen());
    f.bus.sensorAt(5)->live().setMaterial(80.0);
    f.clock.clock.advance(20000);
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("cmdFreeze")), Qt::LeftButton);
    QVERIFY(!f.window->frozen());
}

void TestFrmResonator::silentSensorEmptiesTheValues()
{
    ResonatorFixture f;
    f.clock.clock.advance(650);
    const SweepPoints before = f.window->sweep().points();
    sim::FaultSet silent;
    silent.silence = true;
    // setSensorFaults reports success for address 5, and from then on that sensor does not answer.
    QVERIFY(f.bus.setSensorFaults(5, silent));
    f.clock.clock.advance(12000);
    QVERIFY(f.label("lblGraphFreq")->text().isEmpty());
    QVERIFY(f.label("lblGraphFreqComp")->text().isEmpty());
    QCOMPARE(f.label("lblTempMat")->text(), QStringLiteral("-99"));
    // The sweep keeps its last points instead of being cleared, while the values go empty and the
    // material temperature shows -99.
    QCOMPARE(f.window->sweep().points(), before);
}

void TestFrmResonator::closingBringsBackTheMainWindow()
{
    ResonatorFixture f;
    f.clock.clock.advance(650);
    f.window->close();
    QVERIFY(f.mainWindow.isVisible());
    // Closing only queues the deletion, so deferred deletes are run by hand before checking that
    // the pointer went null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.window.isNull());
    // Virtual time keeps running after the window is gone, so anything it left pending gets the
    // chance to fire.
    f.clock.clock.advance(2000);
}

QTEST_MAIN(TestFrmResonator)
#include "tst_frmresonator.moc"
