// The adapter windows driven as a user drives them: typing and clicking on shown windows with
// the event loop running, on the virtual clock, against adapters simulated on loopback. The
// main window is a stand-in that records what the windows ask of it; the main window's own
// wiring is tested with the main window.

#include "LoopbackNetwork.h"

#include "ethernet/EthernetAdapter.h"
#include "ethernet/EthernetFunctions.h"
#include "ethernet/ui/EthernetWindows.h"
#include "ethernet/ui/FrmAddEthernetAdapter.h"
#include "ethernet/ui/FrmEditEthernetAdapters.h"
#include "ethernet/ui/FrmEthernetDiags.h"
#include "ethernet/ui/FrmEthernetSetup.h"
#include "ethernet/ui/FrmIPSearchActive.h"
#include "link/Link.h"
#include "link/ui/InputHoldFilter.h"
#include "link/TransportSwitch.h"
#include "sim/AdapterConfigServer.h"

#include "CloseBox.h"
#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Implements EthernetWindowHost by counting menu rebuilds, list closings and sensor pages and by
// recording each position passed to connectToAdapter; tests set current and inUse beforehand to
// say what the windows will find.
class StandInMain final : public EthernetWindowHost {
public:
    // window is the parent of every dialog in these tests, and searches for child windows look
    // under it.
    QWidget* mainWindow() override { return &window; }
    void rebuildMenus() override { ++menuBuilds; }
    void adapterListClosed() override { ++listClosings; }
    int currentAdapter() const override { return current; }
    QString adapterInUse() const override { return inUse; }
    void connectToAdapter(int position) override { connected << position; }
    void showSensorPage() override { ++sensorPages; }

    QWidget window;
    int menuBuilds = 0;
    int listClosings = 0;
    int sensorPages = 0;
    int current = 0;
    QString inUse;
    QList<int> connected;
};

void addByHand(EthernetAdapters& list, const QString& address, int port)
{
    list.Add(false, -1, port, address, address, QStringLiteral("0.0.0.0"), AdapterKey(address, port));
}

// Finds a child widget by object name and type; it gives null when there is none, which makes the
// test fail at the point of use.
template <class W>
W* child(QWidget& window, const char* name)
{
    return window.findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

class TestEthernetWindows : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run, not before each test.
    void initTestCase() { InputHoldFilter::install(); }

    // Every test gets a new virtual clock, no store file, an empty list, no recorded messages and
    // Yes as the answer to confirmations.
    void init()
    {
        clock_ = std::make_unique<VirtualClockScope>();
        db_ = dir_.filePath(QStringLiteral("EthernetDB.mdb"));
        QFile::remove(db_);
        list_ = EthernetAdapters{};
        messages_.shown.clear();
        messages_.answerYes = true;
        host_ = std::make_unique<StandInMain>();
        host_->window.show();
        // The context is built last because it holds the list, path, socket, messages, texts,
        // closing flag and host, and all of these must already exist.
        ctx_ = std::make_unique<EthernetContext>(EthernetContext{list_, db_, socket_, &messages_, texts_, closing_, *host_});
    }
    void cleanup()
    {
        // Torn down in the reverse of init's order: the context goes first because it refers to
        // the host, and the clock goes last.
        ctx_.reset();
        host_.reset();
        clock_.reset();
    }

    void addWindowTakesAWholePortAndBuildsTheKeyFromIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        // An empty key means the window must refuse the input.
        QTest::addColumn<QString>("key");  // empty: refused
        QTest::newRow("plain") << "10.0.0.1" << "10001" << "10.0.0.1:10001";
        QTest::newRow("leading zero") << "10.0.0.1" << "010001" << "10.0.0.1:10001";
        QTest::newRow("decimal port") << "10.0.0.1" << "10001.0" << "";
        QTest::newRow("exponent port") << "10.0.0.1" << "1e10" << "";
        QTest::newRow("port 0") << "10.0.0.1" << "0" << "";
        QTest::newRow("two dots") << "10.0.1" << "10001" << "";
        QTest::newRow("leading zeros in the address") << "010.000.0.08" << "10001" << "10.0.0.8:10001";
        QTest::newRow("part above 255") << "10.0.0.256" << "10001" << "";
        QTest::newRow("no address") << "0.0.0.0" << "10001" << "";
        QTest::newRow("every host") << "255.255.255.255" << "10001" << "";
    }
    void addWindowTakesAWholePortAndBuildsTheKeyFromIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, key);
        FrmAddEthernetAdapter window(*ctx_, &host_->window);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("LangAddEthernetAdapter"));
        QTest::keyClicks(window.tbIPAddress(), address);
        QTest::keyClicks(window.tbPort(), port);
        QTest::mouseClick(window.btnOK(), Qt::LeftButton);
        // When input is refused there is exactly one message, the window stays open and the list
        // is untouched.
        if (key.isEmpty()) {
            QCOMPARE(messages_.shown, QStringList{"LangIncorrectIPAddressFormat"});
            QVERIFY(window.isVisible());
            QCOMPARE(list_.Count(), 0);
            return;
        }
        QVERIFY(!window.isVisible());
        QCOMPARE(list_.Count(), 1);
        QCOMPARE(list_.Item(1)->Key, key);
        QCOMPARE(list_.Item(1)->strLocalIPAddress, QStringLiteral("0.0.0.0"));
        EthernetAdapters stored;
        QVERIFY(stored.LoadFromDB(db_));
        QCOMPARE(stored.Item(1)->Key, key);
    }

    void addingAnExistingKeyLeavesOneEntry()
    {
        // Two windows, one after the other, enter the same address and port.
        for (int i = 0; i < 2; ++i) {
            FrmAddEthernetAdapter window(*ctx_, &host_->window);
            window.show();
            QTest::keyClicks(window.tbIPAddress(), QStringLiteral("10.0.0.1"));
            QTest::keyClicks(window.tbPort(), QStringLiteral("10001"));
            QTest::mouseClick(window.btnOK(), Qt::LeftButton);
        }
        QCOMPARE(list_.Count(), 1);
    }

    // A store that cannot be written, or could not even be read, is no dead end: the adapters
    // serve for the session, the user is told they are not saved and why, and a store that
    // could not be read is never written over.
    void storeThatCannotBeWrittenKeepsTheListForTheSession_data()
    {
        // readable says whether the store loads at all; the message prefix differs between the two
        // cases.
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << false << "EthernetListNotSavedUnread";
        QTest::newRow("refuses writes") << true << "EthernetListNotSaved";
    }
    void storeThatCannotBeWrittenKeepsTheListForTheSession()
    {
        QFETCH(bool, readable);
        QFETCH(QString, message);
        // In the readable case the load creates the store, then a trigger aborts every INSERT, so
        // reading works and saving fails.
        if (readable) {
            QVERIFY(list_.LoadFromDB(db_));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
            db.setDatabaseName(db_);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TRIGGER readOnly BEFORE INSERT ON EthernetAdapters "
                                                      "BEGIN SELECT RAISE(ABORT, 'the store is read-only'); END")));
            db.close();
            // The handle is emptied before removeDatabase so that no handle to the "lock"
            // connection is left.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("lock"));
        } else {
            QFile file(db_);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is closed when it goes out of scope at the end of this branch, before it is
            // read back below.
            file.write(QByteArray(4096, 'x'));
        }
        // The bytes taken here are compared at the end to show that nothing was written over the
        // store.
        const QByteArray before = [&] {
            QFile file(db_);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Loading fails for the damaged file and succeeds for the one with the trigger.
        QCOMPARE(list_.LoadFromDB(db_), readable);

        FrmAddEthernetAdapter window(*ctx_, &host_->window);
        window.show();
        QTest::keyClicks(window.tbIPAddress(), QStringLiteral("10.0.0.5"));
        QTest::keyClicks(window.tbPort(), QStringLiteral("10001"));
        QTest::mouseClick(window.btnOK(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(list_.Count(), 1);
        QCOMPARE(list_.Item(1)->Key, QStringLiteral("10.0.0.5:10001"));
        // Exactly one message is shown; only its prefix is checked because the rest gives the
        // reason.
        QCOMPARE(messages_.shown.size(), 1);
        QVERIFY2(messages_.shown.first().startsWith(message), qPrintable(messages_.shown.first()));

        // Closing the list window tries again, and says so again.
        auto* list = new FrmEditEthernetAdapters(*ctx_, &host_->window);
        list->show();
        QCOMPARE(list->grdEAList()->rowCount(), 1);
        list->close();
        // Closing saves again, fails again and shows a second message with the same prefix.
        QCOMPARE(messages_.shown.size(), 2);
        QVERIFY(messages_.shown.last().startsWith(message));
        QCOMPARE(host_->listClosings, 1);
        QFile file(db_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is byte-for-byte what it was: the damaged one was never overwritten, and the
        // trigger aborted the insert.
        QCOMPARE(file.readAll(), before);
    }

    void listWindowDeletesTheChosenRowAndSavesOnClose()
    {
        for (int i = 1; i <= 3; ++i)
            addByHand(list_, QStringLiteral("10.0.0.%1").arg(i), 10001);
        auto* window = new FrmEditEthernetAdapters(*ctx_, &host_->window);
        window->show();
        QTableWidget* grid = window->grdEAList();
        QCOMPARE(grid->rowCount(), 3);
        // Grid rows count from 0, so row 1 is the second entry; column 3 shows that it was added
        // by hand.
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("10.0.0.2"));
        QCOMPARE(grid->item(1, 3)->text(), QStringLiteral("LangManual"));
        // Delete and Reset stay disabled until a row is chosen.
        QVERIFY(!window->cmdDeleteEA()->isEnabled());
        QVERIFY(!window->cmdResetIP()->isEnabled());
        // The user answers No first: nothing goes.
        grid->selectRow(1);
        QVERIFY(window->cmdDeleteEA()->isEnabled());
        messages_.answerYes = false;
        QTest::mouseClick(window->cmdDeleteEA(), Qt::LeftButton);
        QCOMPARE(messages_.shown.last(), QStringLiteral("LangDoYouWishToDeleteAdapter 10.0.0.2?"));
        QCOMPARE(list_.Count(), 3);
        // After the answer No the grid is filled again, which clears the choice, so the row has to
        // be chosen again.
        QVERIFY(!window->cmdDeleteEA()->isEnabled());  // the grid was filled again
        grid->selectRow(1);
        messages_.answerYes = true;
        QTest::mouseClick(window->cmdDeleteEA(), Qt::LeftButton);
        QCOMPARE(list_.Count(), 2);
        QCOMPARE(list_.Item(2)->strIPAddress, QStringLiteral("10.0.0.3"));
        QCOMPARE(grid->rowCount(), 2);
        // Deleting does not save; the store is written only when the window closes.
        QVERIFY(!QFile::exists(db_));  // written when the window closes
        window->close();
        QCOMPARE(host_->listClosings, 1);
        EthernetAdapters stored;
        QVERIFY(stored.LoadFromDB(db_));
        QCOMPARE(stored.Count(), 2);
    }

    // An entry an older version stored with leading zeros still finds its adapter.
    void resetAsksTheAdapterAndFindsItAgain_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain") << "127.0.19.50";
        QTest::newRow("leading zero") << "127.0.19.050";
    }
    void resetAsksTheAdapterAndFindsItAgain()
    {
        QFETCH(QString, entry);
        sim::AdapterConfigServer adapter;
        QString error;
        QVERIFY(adapter.bind(QHostAddress(QStringLiteral("127.0.19.50")), AdapterProtocolPort, error));
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.50")});
        // The entry is stored as written, and in the second row it has a leading zero, while the
        // adapter itself is at 127.0.19.50.
        list_.Add(true, 1, 10001, entry, entry, QStringLiteral("127.0.0.1"), entry + QStringLiteral(":10001"));
        addByHand(list_, QStringLiteral("10.0.0.1"), 10001);
        auto* window = new FrmEditEthernetAdapters(*ctx_, &host_->window);
        window->show();
        window->grdEAList()->selectRow(0);
        QTest::mouseClick(window->cmdResetIP(), Qt::LeftButton);
        // The confirmation quotes the entry as it was stored, leading zero included.
        QCOMPARE(messages_.shown.first(), QStringLiteral("LangDoYouWishToResetAdapter %1?").arg(entry));
        // The adapter answered with its hardware address, took the reset, and the search that
        // followed found it again at the end of the list.
        QCOMPARE(list_.Count(), 2);
        QCOMPARE(list_.Item(1)->Key, QStringLiteral("10.0.0.1:10001"));
        QCOMPARE(list_.Item(2)->Key, QStringLiteral("127.0.19.50:10001"));
        QVERIFY(window->isVisible());
        QVERIFY(host_->window.isVisible());
        // Virtual time moves on 3100 ms before checking that the adapter now reports automatic
        // addressing.
        static_cast<VirtualClock&>(Clock::current()).advance(3100);
        QVERIFY(adapter.settings().automatic);
        window->close();
    }

    void searchWindowCancelEndsTheSearch()
    {
        ScriptedAdapter mute(QStringLiteral("127.0.19.51"));
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.51")});
        auto& clock = Clock::current();
        const qint64 start = clock.nowMs();
        bool seen = false;
        // At 2000 ms of virtual time, while the search is still running, the main window must be
        // hidden and the search window must show its texts; then Cancel is clicked.
        clock.schedule(start + 2000, [&] {
            auto* window = host_->window.findChild<FrmIPSearchActive*>();
            QVERIFY(window && window->isVisible());
            seen = !host_->window.isVisible() && window->messagelabel()->text() == QStringLiteral("LangEthernetSearchPleaseWait")
                   && window->messagelabel2()->text() == QStringLiteral("Checking IP Address 127.0.0.1")
                   && window->messagebutton()->text() == QStringLiteral("LangCancel");
            QTest::mouseClick(window->messagebutton(), Qt::LeftButton);
        });
        // run returns only when the search is over, and the callback above fires inside it.
        const SearchOutcome outcome = FrmIPSearchActive::run(*ctx_, nullptr);
        QVERIFY(seen);
        QVERIFY(outcome.cancelled);
        // Exactly 2000 ms have passed, so Cancel ends the search at once, with no further wait.
        QCOMPARE(clock.nowMs() - start, 2000);
        QVERIFY(host_->window.isVisible());
        // The store file exists after the search even though nothing was found.
        QVERIFY(QFile::exists(db_));
        QCOMPARE(messages_.shown, QStringList{"LangNoEAFound"});
    }

    // The list window closed, Delete and Reset clicked while a reset waits for a silent
    // adapter: the window stays until the reset is over (no handler of a freed window), nothing
    // else is removed, and the socket is not used twice.
    void listWindowHoldsStillWhileAResetWaits()
    {
        ScriptedAdapter mute(QStringLiteral("127.0.19.51"));
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.51")});
        list_.Add(true, 1, 10001, QStringLiteral("127.0.19.51"), QStringLiteral("127.0.19.51"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("127.0.19.51:10001"));
        addByHand(list_, QStringLiteral("127.0.19.60"), 10001);
        // The QPointer becomes null once the window is deleted, which is what the end of the test
        // checks.
        QPointer<FrmEditEthernetAdapters> window = new FrmEditEthernetAdapters(*ctx_, &host_->window);
        window->show();
        window->grdEAList()->selectRow(0);
        auto& clock = static_cast<VirtualClock&>(Clock::current());
        bool stillThere = false;
        // At 2000 ms the reset is still waiting; the callback chooses the other row, clicks Delete
        // and Reset, tries the close box, and runs anything due at this time.
        clock.schedule(clock.nowMs() + 2000, [&] {
            window->grdEAList()->selectRow(1);
            QTest::mouseClick(window->cmdDeleteEA(), Qt::LeftButton);
            QTest::mouseClick(window->cmdResetIP(), Qt::LeftButton);
            clickCloseBox(window);
            clock.advance(0);
            stillThere = window && window->isVisible();
        });
        // This click blocks until the reset is over; the scheduled callback runs inside it.
        QTest::mouseClick(window->cmdResetIP(), Qt::LeftButton);
        QVERIFY(stillThere);
        QCOMPARE(messages_.shown.first(), QStringLiteral("LangDoYouWishToResetAdapter 127.0.19.51?"));
        // The reset question was asked only once, so the second Reset click was ignored.
        QCOMPARE(messages_.shown.count(QStringLiteral("LangDoYouWishToResetAdapter 127.0.19.51?")), 1);
        // No delete question was shown and both entries remain.
        QVERIFY(!messages_.shown.join(u'|').contains(QStringLiteral("Delete")));
        QCOMPARE(list_.Count(), 2);
        // The close comes once the reset is over.
        clock.advance(10);
        QVERIFY(!window);
        QCOMPARE(host_->listClosings, 1);
    }

    // Esc on the search window cancels the search as its button does.
    void escOnTheSearchWindowCancelsTheSearch()
    {
        ScriptedAdapter mute(QStringLiteral("127.0.19.51"));
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.51")});
        auto& clock = Clock::current();
        const qint64 start = clock.nowMs();
        clock.schedule(start + 2000, [&] {
            auto* window = host_->window.findChild<FrmIPSearchActive*>();
            // The key goes straight to the search window, with no button involved.
            QTest::keyClick(window, Qt::Key_Escape);
        });
        const SearchOutcome outcome = FrmIPSearchActive::run(*ctx_, nullptr);
        QVERIFY(outcome.cancelled);
        QCOMPARE(clock.nowMs() - start, 2000);
        QVERIFY(host_->window.isVisible());
    }

    void searchWindowShowsItRunsAndTellsWhatItFound()
    {
        sim::AdapterConfigServer adapter;
        QString error;
        QVERIFY(adapter.bind(QHostAddress(QStringLiteral("127.0.19.55")), AdapterProtocolPort, error));
        LoopbackNetwork net({QStringLiteral("127.0.0.1")}, {QStringLiteral("127.0.19.55")});
        auto& clock = Clock::current();
        bool running = false;
        // At 100 ms the progress bar must be visible with a maximum of 0, which Qt draws as a busy
        // bar with no percentage.
        clock.schedule(clock.nowMs() + 100, [&] {
            auto* window = host_->window.findChild<FrmIPSearchActive*>();
            auto* bar = window ? window->findChild<QProgressBar*>(QStringLiteral("searchProgress")) : nullptr;
            running = bar && bar->isVisible() && bar->maximum() == 0;
        });
        const SearchOutcome outcome = FrmIPSearchActive::run(*ctx_, nullptr);
        QVERIFY(running);
        // One adapter was found, and the single message says so.
        QCOMPARE(outcome.found, 1);
        QCOMPARE(messages_.shown.size(), 1);
        QVERIFY(messages_.shown.first().startsWith(QStringLiteral("EthernetSearchFound")));
    }

    void setupWindowWritesAFixedAddressAndFollowsTheAdapter()
    {
        sim::AdapterConfigServer adapter;
        // A 3000 ms apply delay keeps the write going long enough to sample the progress half way
        // through.
        adapter.setApplyDelayMs(3000);
        QString error;
        QVERIFY(adapter.bind(QHostAddress(QStringLiteral("127.0.19.52")), AdapterProtocolPort, error));
        // Three entries, with the adapter's own entry at position 2; host_->current and inUse
        // point at it.
        for (const char* host : {"10.0.0.1", "127.0.19.52", "10.0.0.3"})
            list_.Add(true, 1, 10001, QString::fromLatin1(host), QString::fromLatin1(host), QStringLiteral("127.0.0.1"),
                      QString::fromLatin1(host) + QStringLiteral(":10001"));
        host_->current = 2;
        host_->inUse = QStringLiteral("127.0.19.52");
        FrmEthernetSetup window(*ctx_, &host_->window);
        window.show();
        // load asks the adapter in use for its settings and fills the labels and boxes.
        window.load();
        QCOMPARE(child<QLabel>(window, "lblCurrentIP")->text(), QStringLiteral("127.0.19.52"));
        QCOMPARE(child<QLabel>(window, "lblCurrentPort")->text(), QStringLiteral("10001"));
        QCOMPARE(child<QLabel>(window, "lblCurrentGateway")->text(), QStringLiteral("127.0.0.254"));
        QCOMPARE(child<QLabel>(window, "lblDHCPSetting")->text(), QStringLiteral("LangFixedIPAddress"));
        auto* fixed = child<QRadioButton>(window, "rbFixedIP");
        QVERIFY(fixed->isChecked());
        auto* address = child<QLineEdit>(window, "tbFixedIPAddress");
        auto* port = child<QLineEdit>(window, "tbPortNumber");
        QCOMPARE(address->text(), QStringLiteral("127.0.19.52"));
        QCOMPARE(port->text(), QStringLiteral("10001"));
        address->clear();
        // Typed with a leading zero: the adapter takes the part as decimal 53, and so must
        // everything that follows it there (Qt alone would read octal 43).
        QTest::keyClicks(address, QStringLiteral("127.0.19.053"));
        port->clear();
        QTest::keyClicks(port, QStringLiteral("10200"));

        // Half way through the wait the user tries the close box: the window stays.
        auto& clock = Clock::current();
        int shownProgress = -1;
        bool stayed = false;
        // At 3000 ms the progress must be between 30 and 70; the close attempt must leave the
        // window shown and the setup still busy.
        clock.schedule(clock.nowMs() + 3000, [&] {
            shownProgress = child<QProgressBar>(window, "pbSet")->isVisible() ? child<QProgressBar>(window, "pbSet")->value() : -1;
            window.close();
            stayed = window.isVisible() && !window.SetupIdle();
        });
        // The click returns only when the write and the follow-up are done.
        QTest::mouseClick(child<QPushButton>(window, "btnSet"), Qt::LeftButton);
        QVERIFY(shownProgress > 30 && shownProgress < 70);
        QVERIFY(stayed);
        QVERIFY(!child<QProgressBar>(window, "pbSet")->isVisible());
        QVERIFY(window.SetupIdle());
        // The adapter received part 53, not 43.
        QCOMPARE(adapter.settings().address, (std::array<quint8, 4>{127, 0, 19, 53}));
        QCOMPARE(address->text(), QStringLiteral("127.0.19.53"));
        QCOMPARE(child<QLabel>(window, "lblCurrentIP")->text(), QStringLiteral("127.0.19.53"));
        QCOMPARE(child<QLabel>(window, "lblCurrentPort")->text(), QStringLiteral("10200"));
        QCOMPARE(list_.Count(), 3);
        // The count is still 3: the old entry was removed and the adapter was added again at the
        // end under its new address and port.
        QCOMPARE(list_.Item(3)->Key, QStringLiteral("127.0.19.53:10200"));
        QCOMPARE(host_->menuBuilds, 1);
        // Menus are rebuilt once and the host is asked to connect to the new position 3.
        QCOMPARE(host_->connected, QList<int>{3});
        // The new-settings group is enabled again once the write is finished.
        QVERIFY(child<QGroupBox>(window, "FrNewSettings")->isEnabled());
        QVERIFY(messages_.shown.isEmpty());
        window.close();
        QVERIFY(!window.isVisible());
    }

    // An adapter already on automatic addressing opens with its values in the boxes, so
    // Write takes them as they stand (a new port, say) without a detour through Fixed.
    void setupWindowOfAnAutomaticAdapterCanWriteAtOnce()
    {
        sim::AdapterConfigServer adapter;
        adapter.setApplyDelayMs(1000);
        QString error;
        QVERIFY(adapter.bind(QHostAddress(QStringLiteral("127.0.19.54")), AdapterProtocolPort, error));
        // The simulator starts in automatic addressing before the window loads.
        sim::AdapterSettings automatic = adapter.settings();
        automatic.automatic = true;
        adapter.setSettings(automatic);
        host_->inUse = QStringLiteral("127.0.19.54");
        FrmEthernetSetup window(*ctx_, &host_->window);
        window.show();
        window.load();
        QVERIFY(child<QRadioButton>(window, "rbDHCP")->isChecked());
        auto* address = child<QLineEdit>(window, "tbFixedIPAddress");
        auto* port = child<QLineEdit>(window, "tbPortNumber");
        QCOMPARE(address->text(), QStringLiteral("127.0.19.54"));
        // In automatic mode the fixed address box is disabled while the port box stays editable.
        QVERIFY(!address->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "tbGateway")->text(), QStringLiteral("127.0.0.254"));
        QCOMPARE(port->text(), QStringLiteral("10001"));
        QVERIFY(port->isEnabled());
        port->clear();
        QTest::keyClicks(port, QStringLiteral("10300"));
        QTest::mouseClick(child<QPushButton>(window, "btnSet"), Qt::LeftButton);
        QVERIFY(messages_.shown.isEmpty());
        // A successful write closes the window and asks for a search, and the adapter keeps
        // automatic mode with the new port.
        QVERIFY(window.searchWanted());
        QVERIFY(!window.isVisible());
        QCOMPARE(adapter.settings().tcpPort, quint16(10300));
        QVERIFY(adapter.settings().automatic);
    }

    // The windows sized by their contents are wide enough for their whole titles.
    void titlesAreNotCut()
    {
        FrmAddEthernetAdapter add(*ctx_, &host_->window);
        FrmEthernetSetup setup(*ctx_, &host_->window);
        Link link;
        TransportState transport;
        FrmEthernetDiags diagnostics(link, transport, texts_, &host_->window);
        // Each window must be at least 100 px wider than its title measured in bold.
        for (QWidget* window : std::initializer_list<QWidget*>{&add, &setup, &diagnostics}) {
            window->show();
            QFont bold = window->font();
            bold.setBold(true);
            const int title = QFontMetrics(bold).horizontalAdvance(window->windowTitle());
            QVERIFY2(window->width() >= title + 100, qPrintable(window->windowTitle()));
            window->hide();
        }
    }

    void setupWindowWithoutAnAdapterSendsNothing()
    {
        // inUse is empty, so load has no adapter to ask; it shows one message and disables the
        // new-settings group.
        FrmEthernetSetup window(*ctx_, &host_->window);
        window.show();
        window.load();
        QCOMPARE(messages_.shown, QStringList{"LangCannotRetrieveConfiguration"});
        QVERIFY(!child<QGroupBox>(window, "FrNewSettings")->isEnabled());
        window.close();
        QVERIFY(!window.isVisible());
    }

    void diagnosticsWindowFollowsTheLink()
    {
        Link link;
        TransportState transport;
        auto* window = new FrmEthernetDiags(link, transport, texts_, &host_->window);
        window->show();
        auto value = [&](const char* name) { return child<QLabel>(*window, name)->text(); };
        // Values shown before any traffic: empty address, port 0, no time-outs.
        QCOMPARE(value("lblIPAddressDiag"), QString());
        QCOMPARE(value("lblPortNumDiag"), QStringLiteral("0"));
        QCOMPARE(value("lblTimeouts_1"), QStringLiteral("0"));
        QCOMPARE(value("lblMaxRTT_1"), QStringLiteral("0 ms"));
        QCOMPARE(value("lblConnectionTime_0"), QStringLiteral("LangConnectionTime"));
        QCOMPARE(window->windowTitle(), QStringLiteral("LangEthernetAdapter LangDiagnostics"));

        // A TCP exchange that gets no answer shows as a time-out at once.
        ScriptedTransport tcp(Transport::Kind::Tcp);
        link.setTransport(&tcp);
        link.state().IPMode = true;
        transport.RemoteHostText = QStringLiteral("127.0.0.1");
        transport.RemotePortValue = 10001;
        (void)link.ReadParameter(1, 3);
        QVERIFY(link.state().NetTimeouts > 0);
        // The label shows the same count that the link state holds.
        QCOMPARE(value("lblTimeouts_1"), QString::number(link.state().NetTimeouts));
        QCOMPARE(value("lblIPAddressDiag"), QStringLiteral("127.0.0.1"));
        QCOMPARE(value("lblPortNumDiag"), QStringLiteral("10001"));

        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
        // Qt hides a widget when its window flags change, so the visibility check shows that the
        // window is shown again after the toggle.
        window->chkAlwaysOnTop()->click();
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window->isVisible());
        window->chkAlwaysOnTop()->click();
        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
        // The window is deleted first, then the transport is cleared, because tcp is destroyed
        // before link at the end of the scope.
        delete window;
        link.setTransport(nullptr);
    }

private:
    std::unique_ptr<VirtualClockScope> clock_;
    QTemporaryDir dir_;
    QString db_;
    // One AdapterSocket serves every test of this object.
    AdapterSocket socket_;
    EthernetAdapters list_;
    RecordedMessages messages_;
    KeyTexts texts_;
    // Passed into the context by reference, so the windows see one shared flag.
    bool closing_ = false;
    std::unique_ptr<StandInMain> host_;
    std::unique_ptr<EthernetContext> ctx_;
};

// Widgets are shown here, so a full application object is needed.
QTEST_MAIN(TestEthernetWindows)
#include "tst_ethernetwindows.moc"
