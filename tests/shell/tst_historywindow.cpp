// The sensor history as a user meets it in the real main window on the simulated bus and the
// virtual clock: a Configuration page write and a calibration write made with clicks leave
// their rows (value before, value sent, reply, procedure); the History window opened from the
// Sensor page shows them newest first and filters them; it compares a stored configuration
// with the sensor now and restores it after the same confirmation as a configuration file's
// restore, sending exactly the values that differ (the sensor read again afterwards), or nothing
// when the user cancels. A damaged history.db is set aside at start-up, reported, and the
// program goes on.

#include "MainWindowFixture.h"

#include "calibration/ui/FrmCalM.h"
#include "history/HistoryStore.h"
#include "history/SnapshotValues.h"
#include "history/ui/FrmHistory.h"
#include "pagoline/core/Pagoline.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

template <class W>
W* in(QWidget* window, const QString& name)
{
    return window->findChild<W*>(name);
}

QList<QByteArray> writesHeard(const sim::SimBus& bus)
{
    QList<QByteArray> found;
    for (const sim::ReceivedFrame& frame : bus.received()) {
        if (frame.payload.startsWith('W'))
            found << frame.payload;
    }
    return found;
}

// The window's changes table, row by row: parameter cell, before, sent, procedure.
QList<QStringList> changeTable(QWidget* w)
{
    auto* table = in<QTableWidget>(w, QStringLiteral("TableChanges"));
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << QStringList{table->item(r, 2)->text(), table->item(r, 3)->text(), table->item(r, 4)->text(),
                            table->item(r, 7)->text()};
    return rows;
}

// Loads the window on one type-89 sensor, fills the Configuration page and writes it with a
// changed slew rate, as a user does.
void writeThePage(MainWindowFixture& f)
{
    f.main.load();
    f.main.show();
    f.main.mainTab().setTab(1);
    auto* write = f.find<QPushButton>("CmdConfigWrite");
    QVERIFY(f.clock.clock.runUntil([&] { return write->isEnabled(); }, 10'000));
    auto* slew = f.find<QComboBox>("ListSlewPlus");
    // Chosen with the keyboard, as a user does: the next item, or the one before at the end.
    slew->setFocus();
    QTest::keyClick(slew, slew->currentIndex() + 1 < slew->count() ? Qt::Key_Down : Qt::Key_Up);
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f.clock.clock.runUntil([&] { return write->isEnabled(); }, 30'000));
    f.main.mainTab().setTab(0);
    f.clock.clock.advance(1000);
}

FrmHistory* openHistory(MainWindowFixture& f)
{
    QTest::mouseClick(f.find<QPushButton>("CmdHistory"), Qt::LeftButton);
    FrmHistory* w = f.main.historyWindow();
    return w && w->isVisible() ? w : nullptr;
}

}  // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void pageWriteIsRecordedAndShown();
    void calibrationWriteIsRecorded();
    void restoreSendsTheDifferingValuesOnceConfirmed();
    void damagedStoreIsSetAsideAndTheProgramGoesOn();
};

void TestHistoryWindow::pageWriteIsRecordedAndShown()
{
    MainWindowFixture f("NumLangs=1\r\n", QStringLiteral("1:89:AB123456:Belt"));
    writeThePage(f);
    FrmHistory* w = openHistory(f);
    QVERIFY(w);
    QCOMPARE(w->identity(), QStringLiteral("AB123456"));
    const QList<QStringList> rows = changeTable(w);
    QVERIFY(rows.size() >= 3);
    // Newest first: the confirmation after the store, the store, then the page's writes.
    QCOMPARE(rows[0][3], QStringLiteral("Configuration page"));
    QCOMPARE(rows[0][2], QStringLiteral("A14"));
    QCOMPARE(rows[1][2], QStringLiteral("A1"));
    QStringList slewRow;
    for (const QStringList& row : rows) {
        if (row[0].startsWith(QStringLiteral("16 ")))
            slewRow = row;
    }
    QVERIFY(!slewRow.isEmpty());
    QVERIFY2(slewRow[1] != slewRow[2], "the value before is the one read, the value sent the one chosen");
    const QList<QByteArray> written = writesHeard(f.bus);
    QCOMPARE(rows.size() - 2, written.size());  // every W frame has its row

    // The filter by parameter leaves the slew row alone.
    auto* parameter = in<QComboBox>(w, QStringLiteral("ListParameter"));
    const int slewItem = parameter->findText(slewRow[0]);
    QVERIFY(slewItem > 0);
    parameter->setCurrentIndex(slewItem);
    QCOMPARE(changeTable(w), (QList<QStringList>{slewRow}));
}

void TestHistoryWindow::calibrationWriteIsRecorded()
{
    MainWindowFixture f("NumLangs=1\r\nLanguage=0\r\n", QStringLiteral("1:89:AB123456:Belt"));
    f.main.load();
    f.main.mainTab().setTab(1);
    auto* calibrate = f.find<QPushButton>("CmdCalibrate");
    QVERIFY(f.clock.clock.runUntil([&] { return calibrate->isEnabled() && calibrate->isVisible(); }, 10000));
    const QString bBefore = *RecordedValue(2, QString::fromLatin1(f.bus.sensorAt(1)->readParameter(2)));
    QTest::mouseClick(calibrate, Qt::LeftButton);
    QVERIFY(f.clock.clock.runUntil([&] { return f.main.calibrationWindow() != nullptr; }, 2000));
    auto* w = qobject_cast<FrmCalM*>(f.main.calibrationWindow());
    QVERIFY(w);
    QTest::keyClicks(in<QLineEdit>(w, "TextNew"), QStringLiteral("Sand"));
    QTest::mouseClick(in<QPushButton>(w, "CmdNewOK"), Qt::LeftButton);
    const char* points[][2] = {{"38", "5.2"}, {"52", "9.1"}, {"45", "7.9"}};
    for (int row = 0; row < 3; ++row) {
        const QString n = QString::number(row);
        QTest::keyClicks(in<QLineEdit>(w, "TextCalUS_" + n), QString::fromLatin1(points[row][0]));
        QTest::keyClicks(in<QLineEdit>(w, "TextCalM_" + n), QString::fromLatin1(points[row][1]));
        auto* tick = in<QCheckBox>(w, "CalCheck_" + n);
        QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(4, tick->height() / 2));
    }
    f.clock.clock.advance(1000);
    QTest::mouseClick(in<QPushButton>(w, "CmdWrite"), Qt::LeftButton);
    f.clock.clock.advance(1000);
    w->close();

    QList<ChangeRow> calibration;
    for (const ChangeRow& c : f.main.history()->changes(QStringLiteral("AB123456"))) {
        if (c.procedure == Procedure::CalibrationWrite)
            calibration.prepend(c);
    }
    QCOMPARE(calibration.size(), 4);  // W1, W2, W3 and the store
    QCOMPARE(calibration[1].parameter, 2);
    QCOMPARE(calibration[1].sent, QStringLiteral("0.2786"));
    QCOMPARE(calibration[1].before, bBefore);
    QCOMPARE(calibration[1].state, ReplyState::Answered);
    QCOMPARE(calibration[3].sent, QStringLiteral("A1"));
}

void TestHistoryWindow::restoreSendsTheDifferingValuesOnceConfirmed()
{
    MainWindowFixture f("NumLangs=1\r\n", QStringLiteral("1:89:AB123456:Belt"));
    writeThePage(f);
    FrmHistory* w = openHistory(f);
    QVERIFY(w);
    in<QTabWidget>(w, QStringLiteral("TabHistory"))->setCurrentIndex(1);
    auto* snapshots = in<QTableWidget>(w, QStringLiteral("TableSnapshots"));
    QVERIFY(snapshots->rowCount() >= 2);
    // The oldest: the page as it was filled, before the write.
    const int oldest = snapshots->rowCount() - 1;
    QTest::mouseClick(snapshots->viewport(), Qt::LeftButton, {}, snapshots->visualItemRect(snapshots->item(oldest, 0)).center());
    QCOMPARE(in<QComboBox>(w, QStringLiteral("ListCompareA"))->currentIndex(), oldest);

    // Compared with the sensor now: the slew rate the write changed.
    QTest::mouseClick(in<QPushButton>(w, QStringLiteral("CmdCompare")), Qt::LeftButton);
    auto* differences = in<QTableWidget>(w, QStringLiteral("TableDifferences"));
    QCOMPARE(differences->rowCount(), 1);
    QVERIFY(differences->item(0, 0)->text().startsWith(QStringLiteral("16 ")));

    // Cancelled at the confirmation: nothing is sent.
    f.bus.clearReceived();
    f.nextAnswer = FrmMessages::Answer::No;
    QTest::mouseClick(in<QPushButton>(w, QStringLiteral("CmdRestore")), Qt::LeftButton);
    QVERIFY(writesHeard(f.bus).isEmpty());

    f.messages.clear();
    f.nextAnswer = FrmMessages::Answer::Yes;
    // The reads of the sensor for the comparisons may have stored a configuration since.
    auto* chosen = in<QComboBox>(w, QStringLiteral("ListCompareA"));
    chosen->setCurrentIndex(chosen->count() - 1);
    QTest::mouseClick(in<QPushButton>(w, QStringLiteral("CmdRestore")), Qt::LeftButton);
    const QList<QByteArray> written = writesHeard(f.bus);
    QCOMPARE(written.size(), 1);
    QVERIFY(written[0].startsWith("W 16 "));
    QVERIFY(f.messages.value(0).startsWith(QStringLiteral("1 value differs: ")));
    QVERIFY2(f.messages.last().startsWith(QStringLiteral("1 value written from ")), qPrintable(f.messages.last()));
    QCOMPARE(changeTable(w).value(0).value(3), QStringLiteral("Restore from history"));
    // The sensor read again after the restore: that configuration is the newest listed.
    auto* snapshotsNow = in<QTableWidget>(w, QStringLiteral("TableSnapshots"));
    QCOMPARE(snapshotsNow->item(0, 1)->text(), QStringLiteral("Restore from history"));
    QCOMPARE(f.main.history()->snapshots(QStringLiteral("AB123456")).first().values.value(16),
             QString::fromLatin1(f.bus.sensorAt(1)->readParameter(16)));
}

void TestHistoryWindow::damagedStoreIsSetAsideAndTheProgramGoesOn()
{
    MainWindowFixture f("NumLangs=1\r\n", QStringLiteral("1:89:AB123456:Belt"));
    {
        QFile damaged(f.folder() + QStringLiteral("history.db"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("not a database at all\n").repeated(100));
    }
    writeThePage(f);
    QVERIFY(f.main.history()->usable());
    QVERIFY(QFileInfo::exists(f.main.history()->setAsidePath()));
    QCOMPARE(f.messages.filter(QStringLiteral("could not be used")).size(), 1);
    QVERIFY(!f.main.history()->changes(QStringLiteral("AB123456")).isEmpty());
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
