// The Sensor page's rows as the model keeps them: ticking and unticking address boxes, the
// six-row limit, packing rows upwards with the selection following its sensor, and emptying
// everything before a search. No bus here; the search that ticks the boxes is in
// tst_SensorBus.

#include "sensor/SensorModel.h"

#include <QtTest>

using namespace dunmere;

namespace {

// Records each call the model makes on its report, so the tests can check which boxes were reset,
// each change in whether rows are in use, and how often the pages were adapted.
class RecordingReport final : public SensorPageReport {
public:
    void boxChanged(int box) override { boxes.append(box); }
    void rowsInUse(bool any) override { inUse.append(any); }
    void adaptPages() override { ++adapted; }
    QList<int> boxes;
    QList<bool> inUse;
    int adapted = 0;
};

// Sensors at the given addresses, identities "ID<address>", names "Name<address>".
void fillTable(SensorModel& model, const QList<int>& addresses)
{
    for (int a : addresses) {
        SensorRecord& r = model.SensorTable[a];
        r.FoundAddress = a;
        // The identity has the address padded to six digits, so address 3 gives "ID000003".
        r.Identity = QStringLiteral("ID%1").arg(a, 6, 10, QLatin1Char('0'));
        r.Name = QStringLiteral("Name%1").arg(a);
    }
}

void tick(SensorModel& model, const QList<int>& addresses)
{
    // The box index is the address minus one, so address 9 ticks box 8.
    for (int a : addresses)
        model.CheckBoxClicked(a - 1, true);
}

// Counts rows whose option is set; after any selection exactly one row should be marked.
int rowsMarked(const SensorModel& model)
{
    int marked = 0;
    for (int r = 0; r < SensorModel::RowCount; ++r)
        marked += model.row(r).optionSet ? 1 : 0;
    return marked;
}

}  // namespace

class TestSensorRows : public QObject {
    Q_OBJECT
private slots:
    void tickedBoxFillsFirstFreeRow();
    void seventhBoxUnticksItself();
    void untickingKeepsSelectionOnItsSensor_data();
    void untickingKeepsSelectionOnItsSensor();
    void untickingLastRowHidesTheLists();
    void removeSensorInfoEmptiesEverything();
};

void TestSensorRows::tickedBoxFillsFirstFreeRow()
{
    SensorModel model;
    RecordingReport report;
    model.setReport(&report);
    fillTable(model, {3, 9});
    // Ticking 9 before 3 shows that rows fill in the order the boxes are ticked, not in address
    // order.
    tick(model, {9, 3});
    QCOMPARE(model.SensorRowCount(), 2);
    QCOMPARE(model.SensorRows(0), 9);
    QCOMPARE(model.SensorRows(1), 3);
    // A row index past the last row reads as -1.
    QCOMPARE(model.SensorRows(6), -1);
    const auto& row = model.row(1);
    QCOMPARE(row.caption, QStringLiteral("ID000003"));
    QCOMPARE(row.name, QStringLiteral("Name3"));
    // The list item is the address minus one: address 3 gives item 2.
    QCOMPARE(row.listItem, 2);
    // Ticking shows the row but does not select it.
    QVERIFY(row.frameVisible && row.optionVisible && !row.optionSet);
    // The report hears "in use" once, for the first row only, not again for the second.
    QCOMPARE(report.inUse, QList<bool>{true});
}

void TestSensorRows::seventhBoxUnticksItself()
{
    SensorModel model;
    RecordingReport report;
    model.setReport(&report);
    fillTable(model, {1, 2, 3, 4, 5, 6, 7});
    tick(model, {1, 2, 3, 4, 5, 6});
    // Cleared so that only the refused tick is recorded below.
    report.boxes.clear();

    model.CheckBoxClicked(6, true);
    QVERIFY(!model.box(6).ticked);
    // The refused box is reported back so that the view unticks it.
    QCOMPARE(report.boxes, QList<int>{6});
    QCOMPARE(model.SensorRowCount(), 6);
    QCOMPARE(model.rowOf(7), -1);

    // Once a row is free the seventh sensor takes the last one.
    model.CheckBoxClicked(1, false);
    // Unticking address 2 packs rows 3 to 6 upwards into rows 1 to 4, which leaves row 5 free for
    // address 7.
    model.CheckBoxClicked(6, true);
    QVERIFY(model.box(6).ticked);
    QCOMPARE(model.SensorRows(5), 7);
    QCOMPARE(model.SensorRows(1), 3);
}

void TestSensorRows::untickingKeepsSelectionOnItsSensor_data()
{
    QTest::addColumn<int>("selected");        // row selected before
    QTest::addColumn<int>("untick");          // address unticked
    QTest::addColumn<int>("selectedAfter");   // SelectedRow after
    QTest::addColumn<int>("addressAfter");    // the sensor it shows
    QTest::addColumn<int>("adapted");
    // Rows hold addresses 1, 2, 3, 4.
    QTest::newRow("selected first row unticked") << 0 << 1 << 0 << 2 << 1;
    // When the selected row itself goes, the selection falls back to row 0, which holds address 1.
    QTest::newRow("selected middle row unticked") << 2 << 3 << 0 << 1 << 1;
    // Address 3 moves up from row 2 to row 1, and the selection follows it there.
    QTest::newRow("row above the selected one unticked") << 2 << 1 << 1 << 3 << 1;
    // Rows above the removed one keep their places, so the selection stays and the pages are not
    // adapted.
    QTest::newRow("row below the selected one unticked") << 1 << 4 << 1 << 2 << 0;
}

void TestSensorRows::untickingKeepsSelectionOnItsSensor()
{
    QFETCH(int, selected);
    QFETCH(int, untick);
    QFETCH(int, selectedAfter);
    QFETCH(int, addressAfter);
    QFETCH(int, adapted);
    SensorModel model;
    RecordingReport report;
    model.setReport(&report);
    fillTable(model, {1, 2, 3, 4});
    tick(model, {1, 2, 3, 4});
    // The selection is drawn before the untick so the test can see how it moves.
    model.drawSelection(selected);

    model.CheckBoxClicked(untick - 1, false);
    QCOMPARE(model.SensorRowCount(), 3);
    QCOMPARE(model.SelectedRow(), selectedAfter);
    QCOMPARE(model.selectedAddress(), addressAfter);
    QCOMPARE(rowsMarked(model), 1);
    QVERIFY(model.row(selectedAfter).optionSet);
    QCOMPARE(report.adapted, adapted);
    // With three rows left, the fourth row's frame is hidden.
    QVERIFY(!model.row(3).frameVisible);
    QCOMPARE(model.SensorRows(3), -1);
}

void TestSensorRows::untickingLastRowHidesTheLists()
{
    SensorModel model;
    RecordingReport report;
    model.setReport(&report);
    fillTable(model, {5});
    tick(model, {5});
    model.drawSelection(0);
    // Box 4 is address 5, the only ticked sensor.
    model.CheckBoxClicked(4, false);
    QCOMPARE(model.SensorRowCount(), 0);
    // Emptying the last row reports false, but the pages are not adapted.
    QCOMPARE(report.inUse, (QList<bool>{true, false}));
    QCOMPARE(report.adapted, 0);
    QCOMPARE(rowsMarked(model), 0);
}

void TestSensorRows::removeSensorInfoEmptiesEverything()
{
    SensorModel model;
    model.ShowDemonstrationRow();
    model.NoSensorFound = true;
    model.RemoveSensorInfo();
    QVERIFY(!model.row(0).frameVisible);
    QVERIFY(model.row(0).name.isEmpty());
    // Clearing the demonstration row resets its list item to LastListItem.
    QCOMPARE(model.row(0).listItem, SensorModel::LastListItem);

    fillTable(model, {2, 4});
    tick(model, {2, 4});
    // Box 9 and the readings on row 1 are changed first, so the checks below show that
    // RemoveSensorInfo resets them too.
    model.setBox(9, false, false);
    model.setReadings(1, LiveReading{QStringLiteral("1.00"), QStringLiteral("2.0")});
    model.RemoveSensorInfo();
    QCOMPARE(model.SensorRowCount(), 0);
    for (int r = 0; r < SensorModel::RowCount; ++r) {
        QCOMPARE(model.SensorRows(r), -1);
        QVERIFY(!model.row(r).frameVisible && !model.row(r).optionVisible);
        QVERIFY(model.row(r).reading.isEmpty());
    }
    for (int b = 0; b < SensorModel::BoxCount; ++b)
        QVERIFY(model.box(b).enabled && !model.box(b).ticked);
    // The sensor table is emptied as well: address 4's entry has FoundAddress back at 0.
    QCOMPARE(model.SensorTable[4].FoundAddress, 0);
}

QTEST_GUILESS_MAIN(TestSensorRows)
#include "tst_SensorRows.moc"
