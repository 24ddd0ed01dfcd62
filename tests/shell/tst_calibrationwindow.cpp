// The moisture calibration window opened from the real main window on the simulated bus:
// CmdCalibrate raises the request that the next tick serves (the main window hides and its
// timer stops), a calibration is made from typed points and written, and after the window
// has left the Configuration page shows the coefficients read back from the sensor. In
// demonstration mode the button opens the window at once, offline. In the Brix edition the
// button opens the Brix window: points typed, the best fit found from the starting-point
// window, written through the seed-point window, and read back on the Configuration page; the
// program closed during a best fit ends once the search has stopped, with the store as last
// saved. The windows' own behaviour is tested in tests/calibration/ui.

#include "MainWindowFixture.h"
#include "calibration/ui/FrmCalBrix.h"
#include "calibration/ui/FrmCalM.h"
#include "pagoline/core/Pagoline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

template <class W>
W* in(QWidget* window, const QString& name)
{
    return window->findChild<W*>(name);
}

void typePoint(QWidget* w, int row, const QString& unscaled, const QString& lab)
{
    const QString n = QString::number(row);
    QTest::keyClicks(in<QLineEdit>(w, "TextCalUS_" + n), unscaled);
    QTest::keyClicks(in<QLineEdit>(w, "TextCalM_" + n), lab);
    auto* tick = in<QCheckBox>(w, "CalCheck_" + n);
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(4, tick->height() / 2));
}

}  // namespace

class TestCalibrationWindow : public QObject {
    Q_OBJECT
private slots:
    void calibrateFromTheConfigurationPage();
    void demonstrationModeOpensAtOnce();
    void brixEditionCalibratesThroughTheBrixWindow();
    void closingTheProgramDuringABestFitEndsCleanly();
};

void TestCalibrationWindow::calibrateFromTheConfigurationPage()
{
    MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\n", QStringLiteral("1:89"));
    f.main.load();
    QVERIFY(!f.main.noSensorFound());
    f.main.mainTab().setTab(1);
    auto* calibrate = f.find<QPushButton>("CmdCalibrate");
    QVERIFY(f.clock.clock.runUntil([&] { return calibrate->isEnabled() && calibrate->isVisible(); }, 10000));
    QTest::mouseClick(calibrate, Qt::LeftButton);
    QVERIFY(f.clock.clock.runUntil([&] { return f.main.calibrationWindow() != nullptr; }, 2000));
    auto* w = qobject_cast<FrmCalM*>(f.main.calibrationWindow());
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!f.main.isVisible());
    QVERIFY(!f.main.taskTimer().isActive());

    QTest::keyClicks(in<QLineEdit>(w, "TextNew"), QStringLiteral("Sand"));
    QTest::mouseClick(in<QPushButton>(w, "CmdNewOK"), Qt::LeftButton);
    typePoint(w, 0, "38", "5.2");
    typePoint(w, 1, "52", "9.1");
    typePoint(w, 2, "45", "7.9");
    f.clock.clock.advance(1000);
    QCOMPARE(in<QLabel>(w, "LblCalB")->text(), QStringLiteral("0.2786"));
    QCOMPARE(in<QLabel>(w, "LblCalC")->text(), QStringLiteral("-5.1357"));
    QTest::mouseClick(in<QPushButton>(w, "CmdWrite"), Qt::LeftButton);
    f.clock.clock.advance(1000);
    QCOMPARE(in<QLabel>(w, "LblCurrentB")->text(), QStringLiteral("0.2786"));
    QVERIFY(!f.main.taskTimer().isActive());

    w->close();
    QVERIFY(f.main.isVisible());
    QVERIFY(f.clock.clock.runUntil([&] { return f.main.calibrationWindow() == nullptr; }, 2000));
    QVERIFY(f.main.taskTimer().isActive());
    // The Configuration page is filled again and shows what the sensor now holds.
    QVERIFY(f.clock.clock.runUntil([&] { return f.find<QLineEdit>("TextMB")->text() == QStringLiteral("0.2786"); }, 10000));
    QCOMPARE(f.find<QLineEdit>("TextMC")->text(), QStringLiteral("-5.1357"));
}

void TestCalibrationWindow::demonstrationModeOpensAtOnce()
{
    MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\n", QStringLiteral(""));
    f.main.load();
    QVERIFY(f.main.noSensorFound());
    f.main.mainTab().setTab(1);
    auto* calibrate = f.find<QPushButton>("CmdCalibrate");
    QVERIFY(calibrate->isEnabled());
    QTest::mouseClick(calibrate, Qt::LeftButton);
    auto* w = qobject_cast<FrmCalM*>(f.main.calibrationWindow());
    QVERIFY(w);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!in<QPushButton>(w, "CmdWrite")->isEnabled());
    QVERIFY(!in<QWidget>(w, "FrameSensor")->isEnabled());
    w->close();
    f.clock.clock.advance(1000);
    QVERIFY(!f.main.calibrationWindow());
    QVERIFY(f.main.isVisible());
    QVERIFY(!f.main.taskTimer().isActive());
}

// The Brix window opened from the Configuration page of the Brix edition, a calibration with
// four points made in it and its first tick done.
FrmCalBrix* openBrixWindowWithPoints(MainWindowFixture& f)
{
    f.main.load();
    f.main.mainTab().setTab(1);
    auto* calibrate = f.find<QPushButton>("CmdCalibrate");
    if (!f.clock.clock.runUntil([&] { return calibrate->isEnabled() && calibrate->isVisible(); }, 10000))
        return nullptr;
    QTest::mouseClick(calibrate, Qt::LeftButton);
    if (!f.clock.clock.runUntil([&] { return f.main.calibrationWindow() != nullptr; }, 2000))
        return nullptr;
    auto* w = qobject_cast<FrmCalBrix*>(f.main.calibrationWindow());
    if (!w)
        return nullptr;
    QTest::keyClicks(in<QLineEdit>(w, "TextNew"), QStringLiteral("Molasses"));
    QTest::mouseClick(in<QPushButton>(w, "CmdNewOK"), Qt::LeftButton);
    const char* const points[][2] = {{"55", "93.1"}, {"70", "88.0"}, {"82", "82.5"}, {"90", "74.8"}};
    for (int i = 0; i < 4; ++i)
        typePoint(w, i, QString::fromLatin1(points[i][0]), QString::fromLatin1(points[i][1]));
    f.clock.clock.advance(2000);
    return w;
}

void TestCalibrationWindow::brixEditionCalibratesThroughTheBrixWindow()
{
    MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\nType=1\r\n", QStringLiteral("1:48"));
    // Output 1 gives Brix: the Configuration page shows the Brix coefficients.
    (void)f.bus.sensorAt(1)->writeParameter(6, "7");
    FrmCalBrix* w = openBrixWindowWithPoints(f);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!f.main.isVisible());
    QVERIFY(!f.main.taskTimer().isActive());
    // Its own title, not the main window's.
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Dunmere - ")));
    QVERIFY(w->windowTitle() != f.main.windowTitle());
    QCOMPARE(in<QLabel>(w, "LblCurrentA")->text(), QStringLiteral("101.0000"));
    QVERIFY(!in<QLabel>(w, "LblFiltUS")->text().isEmpty());

    QTest::mouseClick(in<QPushButton>(w, "BtnBestFit"), Qt::LeftButton);
    auto* starting = w->findChild<QWidget*>(QStringLiteral("FrmStartingPoint"));
    QVERIFY(starting && starting->isVisible());
    QTest::mouseClick(in<QPushButton>(starting, "BtnCalBestFit"), Qt::LeftButton);
    const QString a = in<QLineEdit>(w, "lblCalA")->text();
    QVERIFY(a != QStringLiteral("101"));
    QVERIFY(f.main.calibrationWindow()->updateTimer().isActive());

    QTest::mouseClick(in<QPushButton>(w, "CmdMoistureCalc"), Qt::LeftButton);
    auto* seed = w->findChild<QWidget*>(QStringLiteral("FrmSeedPointCalc"));
    QVERIFY(seed);
    QTest::mouseClick(in<QPushButton>(seed, "Write_Button"), Qt::LeftButton);
    QVERIFY(f.messages.last().contains(QStringLiteral("en-Sensor ") + in<QComboBox>(w, "ListSensor")->currentText() + u'?'));
    f.clock.clock.advance(2000);
    QCOMPARE(in<QLabel>(w, "LblCurrentA")->text(), a);

    w->close();
    QVERIFY(f.clock.clock.runUntil([&] { return f.main.calibrationWindow() == nullptr; }, 3000));
    QVERIFY(f.main.isVisible());
    QVERIFY(f.main.taskTimer().isActive());
    QVERIFY(f.clock.clock.runUntil([&] { return f.find<QLineEdit>("TextBrixA")->text() == a; }, 10000));
}

void TestCalibrationWindow::closingTheProgramDuringABestFitEndsCleanly()
{
    MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\nType=1\r\n", QStringLiteral("1:48"));
    FrmCalBrix* w = openBrixWindowWithPoints(f);
    QVERIFY(w);
    const QString storePath = w->store().path();
    // The program is closed while the search waits for events.
    bool closed = false;
    connect(w->findChild<QProgressBar*>(QStringLiteral("PgsBrCaltime")), &QProgressBar::valueChanged, w, [&](int v) {
        if (v > 0 && !closed) {
            closed = true;
            QMetaObject::invokeMethod(&f.main, [&] { f.main.close(); }, Qt::QueuedConnection);
        }
    });
    QTest::mouseClick(in<QPushButton>(w, "BtnBestFit"), Qt::LeftButton);
    QTest::mouseClick(in<QPushButton>(w->findChild<QWidget*>(QStringLiteral("FrmStartingPoint")), "BtnCalBestFit"),
                      Qt::LeftButton);
    QVERIFY(closed);
    QCOMPARE(f.exits, 0);  // not under the search's feet
    QVERIFY(f.clock.clock.runUntil([&] { return f.exits == 1; }, 3000));
    QVERIFY(!f.main.calibrationWindow());
    // The store kept the calibration as last saved: the default start, not a half-done search.
    CalibrationStore store(CalibrationKind::Brix);
    QCOMPARE(store.open(storePath, false), CalibrationStore::OpenResult::Opened);
    QCOMPARE(store.record(QStringLiteral("Molasses"))->aValue, QStringLiteral("101"));
    QCOMPARE(store.record(QStringLiteral("Molasses"))->rows[3].lab, QStringLiteral("74.8"));
}

QTEST_MAIN(TestCalibrationWindow)
#include "tst_calibrationwindow.moc"
