// The trend graph's geometry: the scale boxes and their limits, the grid, the time labels,
// which values give a point, and where the newest sample stands in normal and raw mode.
// Painting itself is the window's test.

#include "datalog/TrendGraph.h"
#include "datalog/TrendStore.h"

#include <QTest>
#include <limits>

using namespace dunmere;

// Each slot checks one piece of geometry through free functions, with no widget shown. These are
// GetScale, GridInterval, GridLines, GridValues, TimeLabels, ValueY and CurveSegments. A slot
// ending in _data fills the table that the slot of the same name reads row by row.
class TestTrendGraph : public QObject {
    Q_OBJECT
private slots:
    void scaleBoxes_data();
    void scaleBoxes();
    void gridOfFiftyToMinusFive();
    void gridInterval_data();
    void gridInterval();
    void timeLabels_data();
    void timeLabels();
    void valueAtTheBottomIsNotDrawn();
    void newestSampleStandsAtTheRightEdge_data();
    void newestSampleStandsAtTheRightEdge();
    void gapsAreBridged();
    void readingAboveTheScaleRunsAlongTheTopMarked();
};

// The last two arguments that scaleBoxes gives GetScale, 30 and 2, are the scale kept when a box
// cannot be used. Numbers past the limits are clamped, 300 to 200 and -80 to -50, and the box then
// shows the clamped value. A bottom at or above the top lifts the top to bottom + 1, so 7 and 7
// give 8, and 5 and 9 give 10. Text, an empty box or 70000 leave the limits at 30 and 2 and the
// box text as typed.
void TestTrendGraph::scaleBoxes_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<int>("expectedBottom");
    QTest::addColumn<QString>("shownTop");
    QTest::addColumn<QString>("shownBottom");
    QTest::newRow("design values") << "50" << "-5" << 50 << -5 << "50" << "-5";
    QTest::newRow("top limited") << "300" << "0" << 200 << 0 << "200" << "0";
    QTest::newRow("bottom limited") << "10" << "-80" << 10 << -50 << "10" << "-50";
    QTest::newRow("bottom equals top") << "7" << "7" << 8 << 7 << "8" << "7";
    QTest::newRow("bottom above top") << "5" << "9" << 10 << 9 << "10" << "9";
    QTest::newRow("top not a number keeps the scale") << "abc" << "0" << 30 << 2 << "abc" << "0";
    QTest::newRow("bottom not a number keeps the scale") << "40" << "x" << 30 << 2 << "40" << "x";
    QTest::newRow("an empty box keeps the scale") << "" << "0" << 30 << 2 << "" << "0";
    QTest::newRow("beyond 16 bits keeps the scale") << "70000" << "0" << 30 << 2 << "70000" << "0";
}

void TestTrendGraph::scaleBoxes()
{
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    const TrendScale s = GetScale(top, bottom, 30, 2);
    QTEST(s.top, "expectedTop");
    QTEST(s.bottom, "expectedBottom");
    QTEST(s.topText, "shownTop");
    QTEST(s.bottomText, "shownBottom");
}

void TestTrendGraph::gridOfFiftyToMinusFive()
{
    const TrendScale s = GetScale(QStringLiteral("50"), QStringLiteral("-5"), 0, 0);
    // The range is top minus bottom, 50 - (-5) = 55, which lies in the band from 50 to 100 that
    // gives a grid step of 10. The last line, -273, lies above the top edge.
    QCOMPARE(s.range(), 55);
    QCOMPARE(GridInterval(s.range()), 10);
    const QList<int> lines = GridLines(s.range(), 10);
    // nearest(5.5) = 6 lines; y = 3000 - 100k x 3000/550.
    QCOMPARE(lines, (QList<int>{2455, 1909, 1364, 818, 273, -273}));
}

void TestTrendGraph::gridInterval_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("interval");
    // The pairs sit on both sides of each band edge: 4→1 and 5→2, 19→2 and 20→5, 49→5 and 50→10,
    // 100→10 and 101→20. Moving any threshold in GridInterval breaks exactly one pair.
    for (auto [range, interval] : {std::pair{1, 1}, {4, 1}, {5, 2}, {19, 2}, {20, 5}, {49, 5}, {50, 10}, {100, 10},
                                   {101, 20}, {250, 20}})
        QTest::addRow("%d", range) << range << interval;
}

void TestTrendGraph::gridInterval()
{
    QFETCH(int, range);
    QTEST(GridInterval(range), "interval");
}

void TestTrendGraph::timeLabels_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Every row fits left = max(0, elapsed - window) and right = max(elapsed, window). So 37 of
    // 100 gives 0 to 100, 412 of 100 gives 312 to 412, and the raw row 25 of 20 gives 5 to 25.
    QTest::newRow("not full, 1 s") << 37 << 100 << 0 << 100;
    QTest::newRow("not full, 5 s") << 120 << 500 << 0 << 500;
    QTest::newRow("just full") << 100 << 100 << 0 << 100;
    QTest::newRow("running on") << 412 << 100 << 312 << 412;
    QTest::newRow("raw") << 25 << 20 << 5 << 25;
}

void TestTrendGraph::timeLabels()
{
    QFETCH(int, elapsed);
    QFETCH(int, window);
    const auto [left, right] = TimeLabels(elapsed, window);
    QTEST(left, "left");
    QTEST(right, "right");
}

// ValueY maps onto 0 to 3000, with the top at y 0. It gives a point only strictly inside the
// scale. For example, -4.9 gives (50 + 4.9) × 3000 / 55 = 2994.5, rounded to 2995, and 22.5 gives
// 27.5 × 3000 / 55 = 1500. Values on either edge, below the bottom, or too big for an int give
// none.
void TestTrendGraph::valueAtTheBottomIsNotDrawn()
{
    const TrendScale s = GetScale(QStringLiteral("50"), QStringLiteral("-5"), 0, 0);
    QVERIFY(!ValueY(-5.0, s));   // y = 3000
    QVERIFY(!ValueY(-99.0, s));  // a failed poll
    QVERIFY(!ValueY(50.0, s));   // y = 0
    QCOMPARE(*ValueY(-4.9, s), 2995);
    QCOMPARE(*ValueY(22.5, s), 1500);
    // Readings beyond what an int holds, and no number at all, stay off the graph.
    for (const double huge : {3e9, -3e9, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        QVERIFY(!ValueY(huge, s));
}

void TestTrendGraph::newestSampleStandsAtTheRightEdge_data()
{
    QTest::addColumn<bool>("raw");
    QTest::newRow("normal") << false;
    QTest::newRow("raw") << true;
}

void TestTrendGraph::newestSampleStandsAtTheRightEdge()
{
    QFETCH(bool, raw);
    const TrendScale s = GetScale(QStringLiteral("50"), QStringLiteral("-5"), 0, 0);
    QList<QLine> segments;
    int samples = 0;
    if (raw) {
        RawStore store;
        for (int i = 0; i < 730; ++i)  // wrapped once and more
            store.append(i == 729 ? 40.0 : 10.0);
        samples = RawStore::Samples;
        // CurveSegments takes an accessor by index, the sample count and the store's write
        // position, so the same code draws from either store. The last value written, 40, must end
        // the last segment at the right edge, wherever the ring's write position stands after
        // wrapping.
        segments = CurveSegments([&](int i) { return store.at(i); }, samples, store.writePosition(), trendgraph::RawStep, s);
        QCOMPARE(segments.last().p2(), QPoint(4990, *ValueY(40.0, s)));
    } else {
        TrendStore store;
        for (int i = 0; i < 137; ++i) {
            // Only cell (0,0) is filled. Set writes the current slot and advance moves on, so the
            // 137th write, 40.00, is the newest.
            store.set(0, 0, i == 136 ? QStringLiteral("40.00") : QStringLiteral("10.00"));
            store.advance();
        }
        samples = TrendStore::Samples;
        segments = CurveSegments([&](int i) { return TrendStore::valueOf(store.cell(0, 0, i)); }, samples,
                                 store.writePosition(), trendgraph::NormalStep, s);
        QCOMPARE(segments.last().p2(), QPoint(4950, *ValueY(40.0, s)));
    }
    // The oldest drawn sample starts at x 10 in raw mode and 50 in normal mode, not at 0.
    QCOMPARE(segments.first().p1().x(), raw ? 10 : 50);
}

void TestTrendGraph::gapsAreBridged()
{
    const TrendScale s = GetScale(QStringLiteral("50"), QStringLiteral("-5"), 0, 0);
    TrendStore store;
    const QStringList cells = {QStringLiteral("10.0"), QStringLiteral("---"), NoTrendValue, QStringLiteral("20.0")};
    for (const QString& c : cells) {
        store.set(0, 7, c);
        store.advance();
    }
    // The unreadable "---" and NoTrendValue cells make no break in the curve. One segment runs
    // from the first sample at 4800 to the last at 4950, three places of 50 apart, with the
    // skipped cells in between.
    const QList<QLine> segments = CurveSegments([&](int i) { return TrendStore::valueOf(store.cell(0, 7, i)); },
                                                TrendStore::Samples, store.writePosition(), trendgraph::NormalStep, s);
    QCOMPARE(segments.size(), 1);
    QCOMPARE(segments[0].p1().x(), 4800);
    QCOMPARE(segments[0].p2().x(), 4950);
}

// A sensor reading 52 under the design scale (50 ... -5) is not hidden: its curve runs along
// the top edge, marked where it left the scale. Below the bottom nothing is drawn, as a failed
// poll's -99 lies there. The grid lines carry their values.
void TestTrendGraph::readingAboveTheScaleRunsAlongTheTopMarked()
{
    const TrendScale s = GetScale(QStringLiteral("50"), QStringLiteral("-5"), 0, 0);
    TrendStore store;
    const QStringList cells = {QStringLiteral("40.00"), QStringLiteral("52.00"), QStringLiteral("99999999999.00"),
                               QStringLiteral("45.00"), QStringLiteral("52.00"), QStringLiteral("-99.00")};
    for (const QString& c : cells) {
        store.set(0, 0, c);
        store.advance();
    }
    QList<QPoint> marks;
    const QList<QLine> segments = CurveSegments([&](int i) { return TrendStore::valueOf(store.cell(0, 0, i)); },
                                                TrendStore::Samples, store.writePosition(), trendgraph::NormalStep, s, &marks);
    // Six cells end at 4950, so the oldest sits five places of 50 back at 4700, which is 5000 - 50
    // × 6.
    const int first = 5000 - 50 * 6;
    // The -99 at 4950 gives no point, so the five drawn samples make four segments. They go from
    // 40 up to the top, along the top through 52 and the oversized value, down to 45, then up
    // again to 52.
    QCOMPARE(segments.size(), 4);
    QCOMPARE(segments[0], QLine(first, *ValueY(40.0, s), first + 50, 0));
    QCOMPARE(segments[1], QLine(first + 50, 0, first + 100, 0));
    QCOMPARE(segments[3].p2(), QPoint(first + 200, 0));
    // A mark falls only where the curve passes from on the scale to above it, at 4750 and 4900.
    // The oversized value follows a 52 already at the top, so it gets no mark.
    QCOMPARE(marks, (QList<QPoint>{{first + 50, 0}, {first + 200, 0}}));
    // With a step of 10 from the bottom, -5, the grid lines carry 5, 15 and so on up to 55. The 55
    // is the line above the top edge, the -273 in the grid test.
    QCOMPARE(GridValues(s, GridInterval(s.range())), (QList<int>{5, 15, 25, 35, 45, 55}));
}

QTEST_GUILESS_MAIN(TestTrendGraph)
#include "tst_trendgraph.moc"
