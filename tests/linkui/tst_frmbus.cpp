// The Bus window on the simulated serial bus, on the virtual clock, driven by clicks: the
// counters and hints refreshed each second and reset; the traffic paused, filtered by address,
// saved to a file and cleared; and the traffic's bound after an hour of polling.

#include "ChosenFiles.h"
#include "RecordingMessages.h"
#include "SimBench.h"
#include "link/BusMonitor.h"
#include "link/FrameLine.h"
#include "link/ui/FrmBus.h"
#include "link/ui/TrafficModel.h"
#include "sim/SimConsole.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere;

namespace {

// Each text is its key without "Lang"; the texts that take a value keep a place for it.
class Texts final : public TextSource {
public:
    QString text(const QString& key) const override
    {
        const bool takesValue = key.startsWith(QLatin1String("LangBusHint")) || key == QLatin1String("LangBusSaveFailed");
        return key.mid(4) + (takesValue ? QStringLiteral(" %1") : QString());
    }
};

struct Fixture {
    Fixture() : window(bench.link, texts, files, messages)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void poll(int rounds = 1)
    {
        for (int r = 0; r < rounds; ++r) {
            for (int a : {1, 2, 5})
                (void)bench.link.ReadParameter(a, 50);
        }
    }
    template <typename T> T* find(const char* name) { return window.findChild<T*>(QLatin1String(name)); }
    void click(const char* name)
    {
        auto* b = find<QPushButton>(name);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Picks an entry of the address filter as a user does from the keyboard: the list takes
    // the focus with a click, then an address is typed, or Home goes back to all addresses.
    void chooseFilter(const QString& address)
    {
        auto* combo = find<QComboBox>("ListFilter");
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        if (address.isEmpty())
            QTest::keyClick(combo, Qt::Key_Home);
        else
            QTest::keyClicks(combo, address);
        QCOMPARE(combo->currentIndex(), address.isEmpty() ? 0 : combo->findText(address));
    }
    QStringList shownColumn(int column)
    {
        auto* view = find<QTableView>("GridTraffic");
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            out << view->model()->index(row, column).data().toString();
        return out;
    }

    test::SimBench bench{Transport::Kind::Serial};
    Texts texts;
    test::ChosenFiles files;
    test::RecordingMessages messages;
    FrmBus window;
};

}  // namespace

class TestFrmBus : public QObject {
    Q_OBJECT

private slots:
    void countersAndHintsEachSecondAndReset()
    {
        Fixture f;
        QString error;
        QVERIFY(sim::applyFaultSpec(f.bench.bus, QStringLiteral("2:silence"), error));
        f.poll(3);
        auto* grid = f.find<QTableWidget>("GridCounters");
        auto* hints = f.find<QLabel>("lblHints");
        f.bench.clock.clock.advance(FrmBus::RefreshMs);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Timeouts"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2"));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("3"));  // exchanges
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("9"));  // three tries each, no reply
        QCOMPARE(grid->item(1, 10)->text(), QStringLiteral("-"));
        QCOMPARE(hints->text(), QStringLiteral("BusHintNoReplyAt 2"));
        f.click("CmdReset");
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(hints->text(), QStringLiteral("BusNoHints"));
    }

    void pauseFilterSaveAndClearByClicks()
    {
        Fixture f;
        QString error;
        QVERIFY(sim::applyFaultSpec(f.bench.bus, QStringLiteral("5:checksum"), error));
        f.poll();
        const int before = f.window.shownFrames();
        // Two frames a read at 1 and 2; three tries at 5, each with its damaged reply.
        QCOMPARE(before, 2 + 2 + 6);
        QVERIFY(f.shownColumn(TrafficModel::Fault).contains(QStringLiteral("BusMarkChecksum")));

        f.click("CmdPause");
        f.poll();
        QCOMPARE(f.window.shownFrames(), before);
        f.click("CmdPause");
        f.poll();
        QCOMPARE(f.window.shownFrames(), 2 * before);

        f.chooseFilter(QStringLiteral("5"));
        QCOMPARE(f.window.shownFrames(), 12);
        QCOMPARE(f.shownColumn(TrafficModel::Address), QStringList(12, QStringLiteral("5")));

        QTemporaryDir dir;
        f.files.path = dir.filePath(QStringLiteral("traffic.txt"));
        f.click("CmdSave");
        QCOMPARE(f.files.proposed, QStringList{QStringLiteral("traffic.txt")});
        QFile saved(f.files.path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QVERIFY(lines[0].contains(QStringLiteral(">  5   1  R50")));
        QVERIFY(lines[1].endsWith(QStringLiteral("  ! BusMarkChecksum")));
        QVERIFY(lines[2].endsWith(QStringLiteral("  ! BusMarkRetry")));
        QVERIFY(f.messages.shown.isEmpty());

        // A file that cannot be written is told, and nothing half-written is left.
        f.files.path = dir.filePath(QStringLiteral("no such folder/traffic.txt"));
        f.click("CmdSave");
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown[0].startsWith(QStringLiteral("BusSaveFailed ")));

        f.chooseFilter({});
        QCOMPARE(f.window.shownFrames(), 2 * before);
        f.click("CmdClear");
        QCOMPARE(f.window.shownFrames(), 0);
        f.poll();
        QCOMPARE(f.window.shownFrames(), before);
    }

    // Polled once a second for an hour: the traffic keeps its newest frames up to its bound.
    void trafficHoldsItsBoundAfterAnHour()
    {
        Fixture f;
        // Hidden, so that this measures what is kept rather than twenty thousand repaints: the
        // frames still come into the traffic view's model, filter and table.
        f.window.hide();
        auto& clock = f.bench.clock.clock;
        const qint64 start = clock.nowMs();
        for (int second = 1; second <= 3600; ++second) {
            f.poll();
            clock.advance(start + second * 1000 - clock.nowMs());
        }
        const TrafficModel& traffic = f.window.traffic();
        QCOMPARE(traffic.rowCount(), int(traffic.capacity()));
        QVERIFY(3600 * 6 > traffic.capacity());
        const BusFrame& last = traffic.frame(traffic.rowCount() - 1);
        QCOMPARE(last.address, 5);
        QVERIFY(!last.outgoing);
        QCOMPARE(f.bench.link.monitor().counters().address[5].exchanges, quint64(3600));
    }
};

QTEST_MAIN(TestFrmBus)
#include "tst_frmbus.moc"
