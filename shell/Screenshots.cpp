/*
 * Drives the running main window through its pages, menus and helper windows and saves a PNG of
 * each with write, which files every path under written_ or failed_. Waits go through
 * Clock::current().waitUntil. A never-true predicate lets the full time pass so the readings can
 * fill in. A predicate on a window's presence waits for it to open or close, up to a deadline. The
 * calibration and adapter pictures use stores and lists built in QTemporaryDir folders that are
 * removed when their method returns. Each method puts back the tab, access and window state it
 * changed.
 */
#include "Screenshots.h"

#include "FrmHelp.h"
#include "FrmMain.h"
#include "FrmMessages.h"
#include "MainMenu.h"
#include "SensorPage.h"
#include "datalog/ui/FrmData.h"
#include "datalog/ui/FrmResonator.h"
#include "shell/pages/core/PagesCore.h"

#include "calibration/CalibrationNumbers.h"
#include "calibration/CalibrationStore.h"
#include "ethernet/EthernetFunctions.h"
#include "ethernet/ui/EthernetWindows.h"
#include "ethernet/ui/FrmAddEthernetAdapter.h"
#include "ethernet/ui/FrmEthernetSetup.h"
#include "ethernet/ui/FrmIPSearchActive.h"
#include "history/ui/FrmHistory.h"
#include "language/LanguageTexts.h"
#include "link/Clock.h"
#include "link/LocalAddresses.h"
#include "link/ui/FrmBus.h"
#include "pagoline/core/Pagoline.h"

#include <QAction>
#include <array>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

namespace dunmere {

namespace {

// Waits in the Clock's milliseconds: a page filling, the trend collecting points, and the
// resonator window updating.
constexpr int PageSettleMs = 3000;
constexpr int TrendSettleMs = 8000;
constexpr int ResonatorSettleMs = 2000;
// Indexed by tab number 0 to 3 for the file names, for example tab 2 gives main-2-diagnostics.
const char* const pageNames[] = {"sensor", "configuration", "diagnostics", "advanced"};

// The main window as the adapter windows see it, for pictures only: nothing it is asked
// reaches the program's menus or connection.
class PictureHost final : public EthernetWindowHost {
public:
    PictureHost(QWidget& main, QString adapter) : main_(main), adapter_(std::move(adapter)) {}
    QWidget* mainWindow() override { return &main_; }
    void rebuildMenus() override {}
    void adapterListClosed() override {}
    // Reports no current adapter, as 0, and ignores every request to rebuild or connect.
    int currentAdapter() const override { return 0; }
    QString adapterInUse() const override { return adapter_; }
    void connectToAdapter(int) override {}
    void showSensorPage() override {}

private:
    QWidget& main_;
    QString adapter_;
};

// Runs the event queue three times, so events posted while handling earlier ones are also handled
// before a grab.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A store of its own in folder with one calibration of a few ticked points (date, unscaled,
// lab value), finished by fill; empty when it could not be made.
QString pictureStore(const QTemporaryDir& folder, CalibrationKind kind, const QString& name,
                     std::initializer_list<std::array<const char*, 3>> points,
                     const std::function<void(CalibrationRecord&)>& fill)
{
    // The store file lives in the caller's temporary folder, so the path is only valid while that
    // folder exists.
    const QString path = folder.filePath(CalibrationStoreFileName(kind));
    const TextSource& texts = LanguageTexts::program();
    CalibrationStore store(kind);
    // The store must be newly created and the record added; a file that already existed is not
    // used.
    if (store.open(path) != CalibrationStore::OpenResult::Created || !store.add(name, texts).done())
        return {};
    // The record is copied, edited and saved back whole.
    CalibrationRecord r = *store.record(name);
    size_t row = 0;
    // Each point becomes a ticked row of date, unscaled value and lab value, so {"3 May", "38",
    // "5.2"} fills the row's first column with "3 May".
    for (const auto& p : points)
        r.rows[row++] = {true, QString::fromLatin1(p[0]), WithSystemSeparator(QString::fromLatin1(p[1])),
                         WithSystemSeparator(QString::fromLatin1(p[2]))};
    fill(r);
    // An empty path tells the caller to skip the picture.
    return store.save(r, texts).done() ? path : QString();
}

void letTimePass(int ms)
{
    auto& clock = Clock::current();
    // The predicate is never true, so this always waits until the deadline.
    clock.waitUntil([] { return false; }, clock.nowMs() + ms);
}

}  // namespace

// Creates the folder and any missing parents; the result is not checked, so a failure shows up as
// failed writes.
Screenshots::Screenshots(const QString& folder) : folder_(folder) { QDir().mkpath(folder_); }

bool Screenshots::write(QWidget& window, const QString& name)
{
    // Pending layout and paint events are handled first so the grab shows the finished window; for
    // example, the name "help" becomes folder/help.png.
    settle();
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    const bool ok = window.grab().save(path, "PNG");
    (ok ? written_ : failed_) << path;
    return ok;
}

void Screenshots::writeMainWindow(FrmMain& main)
{
    Pagoline& tabs = main.mainTab();
    // The shown tab, Advanced's visibility and the tabs per row are saved here and put back after
    // the loop.
    const short shown = tabs.Tab();
    const bool advancedVisible = tabs.TabVisible(3);
    const short tabsPerRow = tabs.TabsPerRow();
    for (short tab = 0; tab < 4; ++tab) {
        // The Advanced page is hidden below the full access level; shown for its own picture
        // as the full level shows it, four tabs to the row.
        const bool enabled = tabs.TabEnabled(tab);
        if (tab == 3) {
            tabs.setTabVisible(3, true);
            tabs.setTabsPerRow(4);
        }
        // Each tab is enabled only for its picture, then given back its own enabled state.
        tabs.setTabEnabled(tab, true);
        tabs.setTab(tab);
        // Let a few ticks fill the page from the sensors.
        auto& clock = Clock::current();
        clock.waitUntil([] { return false; }, clock.nowMs() + PageSettleMs);
        write(main, QStringLiteral("main-%1-%2").arg(tab).arg(QString::fromLatin1(pageNames[tab])));
        // Returning to the shown tab after each picture leaves the window as it was if a later
        // step stops early.
        tabs.setTab(shown);
        tabs.setTabEnabled(tab, enabled);
    }
    tabs.setTabVisible(3, advancedVisible);
    tabs.setTabsPerRow(tabsPerRow);
    tabs.setTab(shown);

    writeEthernetWindows(main);

    // The help window is opened through its menu action, as a click would open it; a missing item
    // or window just skips the picture.
    if (QAction* help = main.menu().item(QStringLiteral("mnuHelp")))
        help->trigger();
    if (FrmHelp* window = main.helpWindow()) {
        write(*window, QStringLiteral("help"));
        window->close();
    }
    // The windows of the bus counters and of the sensor history, as their menu entries open them.
    if (QAction* bus = main.menu().item(QStringLiteral("mnuBusHealth")))
        bus->trigger();
    if (FrmBus* window = main.busWindow()) {
        write(*window, QStringLiteral("frmbus"));
        window->close();
    }
    if (QAction* history = main.menu().item(QStringLiteral("mnuHistory")))
        history->trigger();
    if (FrmHistory* window = main.historyWindow()) {
        write(*window, QStringLiteral("frmhistory"));
        window->close();
    }
    writeDataWindow(main);
    writeResonatorWindow(main);
}

void Screenshots::writeDataWindow(FrmMain& main)
{
    QPushButton* trend = main.sensorPage().CmdTrend();
    // A trend button that is hidden or disabled means no data window picture.
    if (!trend->isVisible() || !trend->isEnabled())
        return;
    trend->click();
    auto& clock = Clock::current();
    // Returns as soon as the data window exists, or after PageSettleMs without it.
    clock.waitUntil([&main] { return main.dataWindow() != nullptr; }, clock.nowMs() + PageSettleMs);
    if (FrmData* data = main.dataWindow()) {
        // The trend collects points for TrendSettleMs, and UpdateGraph then redraws it before the
        // grab.
        letTimePass(TrendSettleMs);
        data->UpdateGraph();
        write(*data, QStringLiteral("frmdata"));
        data->close();
        // Waits until the data window is gone or the main window is visible again.
        clock.waitUntil([&main] { return main.dataWindow() == nullptr || main.isVisible(); }, clock.nowMs() + PageSettleMs);
    }
}

void Screenshots::writeResonatorWindow(FrmMain& main)
{
    // Without a sensor there is nothing for the resonator window to show, so both the login and
    // the picture are skipped.
    if (main.noSensorFound())
        return;
    // The window is offered at the full access level: the code 8251 on the keypad (Key(i)
    // enters the digit i + 1), and log out again afterwards.
    PagesCore& pages = main.pages();
    for (int key : {7, 1, 4, 0})
        pages.buttonClicked(QStringLiteral("Key_%1").arg(key));
    pages.buttonClicked(QStringLiteral("cmdResonator"));
    if (FrmResonator* window = main.resonatorWindow()) {
        letTimePass(ResonatorSettleMs);
        write(*window, QStringLiteral("frmresonator"));
        window->close();
    }
    // Logs out whether or not the window opened.
    pages.buttonClicked(QStringLiteral("CmdLogOut_0"));
}

void Screenshots::writeCalibrationWindows(FrmMain& main)
{
    writeMoistureWindows(main);
    writeBrixWindows(main);
}

void Screenshots::writeMoistureWindows(FrmMain& main)
{
    // The folder and its store are removed at the end of the method, after closeCalibrationWindow
    // has closed the window on it.
    QTemporaryDir folder;
    const QString path = pictureStore(folder, CalibrationKind::Moisture, QStringLiteral("Sand"),
                                      {{"3 May", "38", "5.2"}, {"4 May", "45", "7.9"}, {"5 May", "52", "9.1"}, {"6 May", "41", "6.6"}},
                                      [](CalibrationRecord&) {});
    if (path.isEmpty())
        return;
    CalibrationWindow* window = main.openCalibrationWindowOn(CalibrationKind::Moisture, path);
    if (!window)
        return;
    letTimePass(PageSettleMs);
    write(*window, QStringLiteral("frmcalm"));
    // The calculator is found by object name among the window's children; three weights are typed
    // and calculated so the picture shows a result.
    if (auto* calc = window->findChild<QPushButton*>(QStringLiteral("CmdMoistureCalc"))) {
        calc->click();
        if (auto* calculator = window->findChild<QWidget*>(QStringLiteral("FrmMoisture"))) {
            const char* const weights[][2] = {{"TextA", "0.25"}, {"TextB", "1.30"}, {"TextC", "1.21"}};
            for (const auto& w : weights)
                if (auto* box = calculator->findChild<QLineEdit*>(QString::fromLatin1(w[0])))
                    box->setText(WithSystemSeparator(QString::fromLatin1(w[1])));
            if (auto* button = calculator->findChild<QPushButton*>(QStringLiteral("CmdCalculate")))
                button->click();
            write(*calculator, QStringLiteral("frmmoisture"));
        }
    }
    closeCalibrationWindow(main);
}

void Screenshots::writeBrixWindows(FrmMain& main)
{
    QTemporaryDir folder;
    const QString path = pictureStore(folder, CalibrationKind::Brix, QStringLiteral("Molasses"),
                                      {{"3 May", "55", "93.1"}, {"4 May", "70", "88.0"}, {"5 May", "82", "82.5"}, {"6 May", "90", "74.8"}},
                                      [](CalibrationRecord& r) {
                                          r.aValue = NumberText(100.8);
                                          r.bValue = NumberText(0.16);
                                          r.cValue = NumberText(0.17);
                                          r.ssd = NumberText(-2.4);
                                      });
    if (path.isEmpty())
        return;
    CalibrationWindow* window = main.openCalibrationWindowOn(CalibrationKind::Brix, path);
    if (!window)
        return;
    letTimePass(PageSettleMs);
    write(*window, QStringLiteral("frmcalbrix"));
    if (auto* bestFit = window->findChild<QPushButton*>(QStringLiteral("BtnBestFit"))) {
        bestFit->click();
        if (auto* starting = window->findChild<QWidget*>(QStringLiteral("FrmStartingPoint"))) {
            settle();
            write(*starting, QStringLiteral("frmstartingpoint"));
            starting->close();
        }
    }
    // The Brix window's button is also named CmdMoistureCalc; here it opens FrmSeedPointCalc.
    if (auto* seed = window->findChild<QPushButton*>(QStringLiteral("CmdMoistureCalc"))) {
        seed->click();
        if (auto* calculator = window->findChild<QWidget*>(QStringLiteral("FrmSeedPointCalc"))) {
            if (auto* button = calculator->findChild<QPushButton*>(QStringLiteral("BtnSeedPointCalc")))
                button->click();
            settle();
            write(*calculator, QStringLiteral("frmseedpointcalc"));
            calculator->close();
        }
    }
    closeCalibrationWindow(main);
}

void Screenshots::closeCalibrationWindow(FrmMain& main)
{
    // Closes the window, then waits up to PageSettleMs until the main window reports none, so the
    // next calibration window opens on a clear state.
    if (CalibrationWindow* window = main.calibrationWindow())
        window->close();
    auto& clock = Clock::current();
    clock.waitUntil([&main] { return main.calibrationWindow() == nullptr; }, clock.nowMs() + PageSettleMs);
}

void Screenshots::writeEthernetWindows(FrmMain& main)
{
    // Only supplies a file path for the adapter database; it is removed with the folder at the end
    // of the method.
    QTemporaryDir store;
    EthernetAdapters list;
    // The first local address, or the loopback address when there is none.
    const QString local = LocalAddresses().value(0, QStringLiteral("127.0.0.1"));
    // Three entries on a list of the method's own, so the windows show rows without touching the
    // user's list.
    list.Add(true, 1, 10001, QStringLiteral("192.168.0.20"), QStringLiteral("192.168.0.20"), local,
             QStringLiteral("192.168.0.20:10001"));
    list.Add(true, 2, 10001, QStringLiteral("192.168.0.21"), QStringLiteral("192.168.0.21"), local,
             QStringLiteral("192.168.0.21:10001"));
    list.Add(false, -1, 4001, QStringLiteral("10.1.2.3"), QStringLiteral("10.1.2.3"), QStringLiteral("0.0.0.0"),
             QStringLiteral("10.1.2.3:4001"));
    // The set-up window reads the simulated adapter when there is one (its broadcast host).
    PictureHost host(main, BroadcastTargets().value(0));
    AdapterSocket socket;
    const bool closing = false;
    // The context refers to objects local to this method, so every window below is confined to it.
    const EthernetContext ctx{list, store.filePath(QStringLiteral("EthernetDB.mdb")), socket, &main.messages(),
                              LanguageTexts::program(), closing, host};

    {
        // Each window is built in its own block so it is destroyed before the next one is made.
        FrmAddEthernetAdapter add(ctx, &main);
        add.tbIPAddress()->setText(QStringLiteral("192.168.0.30"));
        add.tbPort()->setText(QStringLiteral("10001"));
        CentreOver(add, &main);
        add.show();
        write(add, QStringLiteral("frmaddethernetadapter"));
    }
    {
        FrmEditEthernetAdapters edit(ctx, &main);
        // The window is a stack object, so it must not delete itself on close; it is hidden
        // instead.
        edit.setAttribute(Qt::WA_DeleteOnClose, false);
        edit.show();
        edit.FillAdapterGrid();
        write(edit, QStringLiteral("frmeditethernetadapters"));
        edit.hide();
    }
    {
        // The search is not run; its start, progress text and end are driven directly for the
        // picture.
        FrmIPSearchActive search(ctx, nullptr);
        search.searchStarted();
        search.checkingAddress(QStringLiteral("Checking IP Address ") + local);
        write(search, QStringLiteral("frmipsearchactive"));
        search.searchEnded();
    }
    // The set-up window is pictured only when BroadcastTargets does not list 255.255.255.255.
    if (!BroadcastTargets().contains(QStringLiteral("255.255.255.255"))) {
        FrmEthernetSetup setup(ctx, &main);
        CentreOver(setup, &main);
        setup.show();
        setup.load();
        write(setup, QStringLiteral("frmethernetsetup"));
        setup.hide();
    }
    // The diagnostics window belongs to the main window, so it is hidden rather than closed.
    main.ethernetWindows().showDiagnostics();
    if (QWidget* diags = main.ethernetWindows().diagnosticsWindow()) {
        write(*diags, QStringLiteral("frmethernetdiags"));
        diags->hide();
    }
}

}  // namespace dunmere
