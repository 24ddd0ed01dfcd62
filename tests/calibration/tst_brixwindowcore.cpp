// The core behind the Brix calibration window, without widgets: tracing a curve (its end at
// the Brix-0 crossing or at unscaled 30000), the seed-point calculation, the grid read as
// points with refused rows unticked and marked, the two Brix columns, the starting point of
// the search, and the window's tick on a scripted sensor (first read, polling, the write
// request, offline and closing). The drawing itself is tested with the window.

#include "CalibrationFixture.h"
#include "PagesFixture.h"
#include "calibration/BrixCalibrationState.h"
#include "calibration/BrixCurve.h"
#include "calibration/BrixPoints.h"
#include "calibration/SeedPoint.h"
#include "link/NumberRules.h"

#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Used both as the present and as the fresh coefficients in most checks below.
const BrixCoefficients Start = DefaultBrixStart();

// Rounds each coefficient to three decimals, e.g. 0.1666 becomes 0.167; used as the fresh set
// passed to the seed-point calculation.
BrixCoefficients roundedTo3(const BrixCoefficients& k)
{
    auto r = [](double v) { return std::round(v * 1000) / 1000; };
    return {r(k.A), r(k.B), r(k.C), r(k.D)};
}

// The link talks to a scripted sensor that answers parameters 25 to 28 with the four coefficients
// and 64 with the filtered unscaled value. The clock scope is declared first, so it exists before
// the sensor and link are built and outlives them.
struct SensorBench {
    SensorBench()
    {
        link.setTransport(&sensor.transport);
        sensor.parameters = {{25, "100.5"}, {26, "0.2"}, {27, "0.16"}, {28, "-2"}, {64, "41.5"}};
        state.address = 1;
    }
    VirtualClockScope clock;
    FakeSensor sensor;
    Link link;
    KeyTexts texts;
    BrixCalibrationState state;
    // The texts a write request sends; the sensor receives them rewritten to two decimals.
    const BrixTexts boxes{QStringLiteral("101"), QStringLiteral("0.15"), QStringLiteral("0.17"), QStringLiteral("-2.5")};
};

}  // namespace

class TestBrixWindowCore : public QObject {
    Q_OBJECT

private slots:
    // Several tests switch to a decimal comma; this puts the point back after each one.
    void cleanup() { SetDecimalComma(false); }

    void curveEndsAtTheCrossing();
    void curveThatNeverFallsToZeroStopsAt30000();
    void seedPoint_data();
    void seedPoint();
    void seedTextIsRewrittenWithTheSystemSeparator();
    void pointsOfTheGrid_data();
    void pointsOfTheGrid();
    void brixColumns_data();
    void brixColumns();
    void startingPoints();

    void firstReadOfflineShowsTheDefaults_data();
    void firstReadOfflineShowsTheDefaults();
    void ticksPollAndServeTheWriteRequest();
    void offlineAndClosingSendNothing();
};

void TestBrixWindowCore::curveEndsAtTheCrossing()
{
    const BrixCurve curve = TraceBrixCurve(Start, Start);
    QVERIFY(curve.crossed);
    // The trace stops at the first step whose Brix is 0 or less.
    QVERIFY(BrixModel(curve.endUnscaled, Start) <= 0);
    // With the check before, this places the end within 2 unscaled units after the crossing.
    QVERIFY(BrixModel(curve.endUnscaled - 2, Start) > 0);
    QVERIFY(!curve.segments.isEmpty());
    // Every segment starts inside the graph and follows the model.
    for (const QLineF& s : curve.segments) {
        // x holds Brix and y unscaled, as the check on p2 below shows.
        QVERIFY(s.p1().x() > 50 && s.p1().y() < 110);
        QCOMPARE(s.p2().x(), BrixModel(s.p2().y(), Start));
    }

}

void TestBrixWindowCore::curveThatNeverFallsToZeroStopsAt30000()
{
    const BrixCoefficients flat{101, 0.15, 0, 0};  // no growth, no square term: Brix stays near 101
    const BrixCurve curve = TraceBrixCurve(flat, Start);
    QVERIFY(!curve.crossed);
    QCOMPARE(curve.endUnscaled, 30000.0);
    // Only the part inside the graph is drawn: up to unscaled 110.
    QVERIFY(!curve.segments.isEmpty());
    // The trace runs on to 30000 but only the drawn part is kept, so the last segment starts below
    // unscaled 110.
    QVERIFY(curve.segments.last().p1().y() < 110);
}

void TestBrixWindowCore::seedPoint_data()
{
    QTest::addColumn<double>("seed");
    QTest::addColumn<double>("presentA");
    QTest::addColumn<double>("uStar");  // -1: not checked
    // -1 in the uStar column means only the scan's own properties are checked.
    QTest::newRow("80, equal coefficients") << 80.0 << 101.0 << -1.0;
    // With the seed above the present curve everywhere, u* is expected at 95 and the new seed text
    // is the fresh curve's Brix there.
    QTest::newRow("105 above the present curve everywhere") << 105.0 << 101.0 << 95.0;
}

void TestBrixWindowCore::seedPoint()
{
    QFETCH(double, seed);
    QFETCH(double, presentA);
    QFETCH(double, uStar);
    BrixCoefficients present = Start;
    present.A = presentA;
    const BrixCoefficients fresh = roundedTo3(Start);
    const SeedPointResult r = SeedPointCalc(QString::number(seed), present, fresh);
    QVERIFY(r.ok);
    if (uStar >= 0) {
        QCOMPARE(r.uStar, uStar);
        QCOMPARE(r.newSeedText, QString::number(BrixModel(95, fresh), 'f', 2));
    } else {
        // The present curve reads the seed at u*, to the 0.01 scan step.
        QVERIFY(BrixModel(r.uStar, present) >= seed);
        // u* is the last 0.01 step at which the present curve still reaches the seed.
        QVERIFY(BrixModel(r.uStar + 0.01, present) < seed);
        QVERIFY(std::abs(r.newSeedPoint - seed) < 0.02);
        QCOMPARE(r.newSeedText, QString::number(r.newSeedPoint, 'f', 2));
    }
}

void TestBrixWindowCore::seedTextIsRewrittenWithTheSystemSeparator()
{
    SetDecimalComma(true);
    // In comma mode the seed text typed with a point comes back written with a comma.
    const SeedPointResult r = SeedPointCalc(QStringLiteral("80.5"), Start, roundedTo3(Start));
    QCOMPARE(r.seedText, QStringLiteral("80,5"));
    QVERIFY(r.ok);
    QVERIFY(r.newSeedText.contains(u','));
    // 110 passes while 110,5 does not.
    QVERIFY(SeedPointAcceptable(QStringLiteral("110")));
    QVERIFY(!SeedPointAcceptable(QStringLiteral("110,5")));
    QVERIFY(!SeedPointAcceptable(QStringLiteral("abc")));
    QVERIFY(!SeedPointCalc(QStringLiteral("abc"), Start, Start).ok);
}

void TestBrixWindowCore::pointsOfTheGrid_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("pairs");   // unscaled/lab, "~" unticked
    QTest::addColumn<QList<int>>("points");   // rows that became points
    QTest::addColumn<QList<int>>("unticked");
    QTest::addColumn<QList<int>>("redLab");
    QTest::addColumn<QList<int>>("redUnscaled");
    // A leading "~" makes a row unticked in the grid; the verdict's unticked list holds only rows
    // the collection unticks itself.
    QTest::newRow("all good") << false << QStringList{"40/80", "50/70.5"} << QList<int>{0, 1} << QList<int>{}
                              << QList<int>{} << QList<int>{};
    QTest::newRow("cleared lab box: unticked, never a 0-Brix point")
        << false << QStringList{"40/", "50/70"} << QList<int>{1} << QList<int>{0} << QList<int>{} << QList<int>{};
    // "40/abc" and "30/-1" fail on the lab value, "111/70" on the unscaled value, and all three
    // are unticked; "~120/200" is already unticked, so it is neither a point nor marked.
    QTest::newRow("not numbers and out of range: unticked and red")
        << false << QStringList{"40/abc", "111/70", "30/-1", "~120/200"} << QList<int>{} << QList<int>{0, 1, 2}
        << QList<int>{0, 2} << QList<int>{1};
    // In comma mode the point-written "45.5" is refused as unscaled, while "45,5/80,5" becomes a
    // point.
    QTest::newRow("comma system: a point is refused")
        << true << QStringList{"45.5/80", "45,5/80,5"} << QList<int>{1} << QList<int>{0} << QList<int>{} << QList<int>{0};
}

void TestBrixWindowCore::pointsOfTheGrid()
{
    QFETCH(bool, comma);
    QFETCH(QStringList, pairs);
    QFETCH(QList<int>, points);
    QFETCH(QList<int>, unticked);
    QFETCH(QList<int>, redLab);
    QFETCH(QList<int>, redUnscaled);
    SetDecimalComma(comma);
    // Row 1 is passed as the highlighted row, so only a point from that row may be highlighted.
    const BrixPointSet set = CollectBrixPoints(Rows(pairs), 1);
    QList<int> rows;
    for (const BrixGraphPoint& p : set.points) {
        rows << p.row;
        QCOMPARE(p.highlighted, p.row == 1);
    }
    QCOMPARE(rows, points);
    // Every grid row is checked, so rows past the given pairs must be neither unticked nor marked.
    for (int i = 0; i < CalibrationRowCount; ++i) {
        const BrixRowVerdict& v = set.verdicts[size_t(i)];
        QCOMPARE(v.unticked, unticked.contains(i));
        QCOMPARE(v.lab == TextMark::Invalid, redLab.contains(i));
        QCOMPARE(v.unscaled == TextMark::Invalid, redUnscaled.contains(i));
    }
}

void TestBrixWindowCore::brixColumns_data()
{
    QTest::addColumn<QString>("unscaled");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("filled");
    const QStringList numbers{"101", "0.15", "0.17", "-2.5"};
    QTest::newRow("both") << "40" << numbers << true;
    QTest::newRow("above 110") << "111" << numbers << false;
    // One empty present coefficient leaves both columns empty.
    QTest::newRow("present label unanswered") << "40" << QStringList{"101", "", "0.17", "-2.5"} << false;
    QTest::newRow("not a number") << "x" << numbers << false;
}

void TestBrixWindowCore::brixColumns()
{
    QFETCH(QString, unscaled);
    QFETCH(QStringList, present);
    QFETCH(bool, filled);
    BrixCoefficients working = Start;
    // A different A makes the working column differ from the present one.
    working.A = 100;
    const BrixColumns c = BrixColumnsForRow(unscaled, {present[0], present[1], present[2], present[3]}, working);
    // The expected values use 40, the only unscaled value in the rows that fill.
    QCOMPARE(c.present, filled ? QString::number(BrixModel(40, Start), 'f', 2) : QString());
    QCOMPARE(c.working, filled ? QString::number(BrixModel(40, working), 'f', 2) : QString());
}

void TestBrixWindowCore::startingPoints()
{
    KeyTexts texts;
    const BrixCoefficients working{100, 1, 0.2, -3};
    const BrixTexts present{"100.5", "0.2", "0.16", "-2"};
    QCOMPARE(*StartingCoefficients(StartingOption::Default, present, working, texts).start, Start);
    QCOMPARE(*StartingCoefficients(StartingOption::Existing, present, working, texts).start,
             (BrixCoefficients{100.5, 0.2, 0.16, -2}));
    QCOMPARE(*StartingCoefficients(StartingOption::Previous, present, working, texts).start, working);
    // The sensor did not answer: its coefficients are no start.
    const StartingPoint refused = StartingCoefficients(StartingOption::Existing, {"100.5", "", "?", "-2"}, working, texts);
    QVERIFY(!refused.start);
    // The refusal is built from text keys; a blank or "?" coefficient counts as unanswered.
    QCOMPARE(refused.refusal, QStringLiteral("LangExistStart: LangInvalid. LangCommsError"));
}

void TestBrixWindowCore::firstReadOfflineShowsTheDefaults_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("point") << false << QStringList{"101", "0.15", "0.17", "-2.5"};
    QTest::newRow("comma") << true << QStringList{"101", "0,15", "0,17", "-2,5"};
}

void TestBrixWindowCore::firstReadOfflineShowsTheDefaults()
{
    QFETCH(bool, comma);
    QFETCH(QStringList, labels);
    SetDecimalComma(comma);
    SensorBench b;
    // Without a sensor the first tick shows the default coefficients, written with the system
    // separator, and sends nothing.
    b.state.noSensor = true;
    const BrixTickReport r = b.state.tick(b.link, b.texts, true);
    QVERIFY(r.firstRead);
    QCOMPARE(QStringList(r.presentLabels->begin(), r.presentLabels->end()), labels);
    QVERIFY(r.recompute);
    QVERIFY(b.sensor.received.isEmpty());
}

void TestBrixWindowCore::ticksPollAndServeTheWriteRequest()
{
    SensorBench b;
    BrixTickReport r = b.state.tick(b.link, b.texts, false);
    QVERIFY(r.firstRead);
    QCOMPARE(QStringList(r.presentLabels->begin(), r.presentLabels->end()),
             (QStringList{"100.5000", "0.2000", "0.1600", "-2.0000"}));
    QCOMPARE(*r.filteredUnscaled, QStringLiteral("41.50"));
    QVERIFY(!r.recompute);  // no stored calibration yet

    // Later ticks poll the filtered value only; the first read is not repeated.
    b.sensor.received.clear();
    r = b.state.tick(b.link, b.texts, true);
    QVERIFY(!r.firstRead && !r.presentLabels);
    // Later ticks poll parameter 64 only.
    QCOMPARE(b.sensor.received, QStringList{"R64"});
    QVERIFY(r.recompute);

    b.state.requestWrite(b.boxes);
    b.sensor.received.clear();
    r = b.state.tick(b.link, b.texts, true);
    // The write sends the four coefficients with two decimals followed by the action A1; the
    // labels then show the written values and the request is cleared.
    QCOMPARE(b.sensor.writesAndActions(), (QStringList{"W25 101.00", "W26 0.15", "W27 0.17", "W28 -2.50", "A1"}));
    QCOMPARE(r.write->outcome, CalibrationWriteOutcome::Written);
    QCOMPARE(QStringList(r.presentLabels->begin(), r.presentLabels->end()), (QStringList{"101.00", "0.15", "0.17", "-2.50"}));
    QVERIFY(!b.state.writeRequest);
}

void TestBrixWindowCore::offlineAndClosingSendNothing()
{
    SensorBench b;
    b.state.noSensor = true;
    b.state.requestWrite(b.boxes);
    // A write request is dropped at once when there is no sensor.
    QVERIFY(!b.state.writeRequest);

    SensorBench c;
    (void)c.state.tick(c.link, c.texts, true);
    c.state.opened = true;
    c.state.requestWrite(c.boxes);
    c.link.state().ProgramClosing = true;
    c.sensor.received.clear();
    // While the program is closing, the tick sends nothing and drops the pending write.
    const BrixTickReport r = c.state.tick(c.link, c.texts, true);
    QVERIFY(c.sensor.received.isEmpty());
    QVERIFY(!r.write);
    QVERIFY(!c.state.writeRequest);
    QVERIFY(!c.state.searchMayGoOn(true));

    // A close request is served by the next tick.
    c.link.state().ProgramClosing = false;
    QVERIFY(!c.state.closeRequested());
    QVERIFY(!c.state.searchMayGoOn(false));
    // The next tick after closing ends reports leave.
    QVERIFY(c.state.tick(c.link, c.texts, true).leave);
}

QTEST_GUILESS_MAIN(TestBrixWindowCore)
#include "tst_brixwindowcore.moc"
