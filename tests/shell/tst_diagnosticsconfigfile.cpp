// The Diagnostics page's Download Settings and Upload Settings buttons driven as a user does,
// on the shown main window against the simulated bus, with the shipped language texts: the
// file the save leaves, the progress bar at its steps in place of the buttons, a sensor's own
// file restored onto it for every simulated type (in English and German), the comparison and
// the summary that say what was done, the Configuration page's lock, an address where no
// sensor answers, and a save whose sensor falls silent at each of its exchanges. The procedures
// themselves are tested in tests/configfile.

#include "ChosenFiles.h"
#include "history/HistoryStore.h"
#include "MainWindowFixture.h"

#include "language/ShippedData.h"
#include "pagoline/core/Pagoline.h"
#include "shell/MainMenu.h"
#include "shell/pages/core/AccessLevels.h"
#include "shell/pages/core/PagesCore.h"
#include "sim/VirtualSensor.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// A main window on the shipped config.ini in the given language, the Diagnostics page shown
// and its buttons ready.
struct ShippedWindow {
    MainWindowFixture f;
    ChosenFiles dialogs;
    QTemporaryDir files;
    QPushButton* download = nullptr;
    QPushButton* upload = nullptr;

    ShippedWindow(const QString& sensors, int language) : f(QByteArray(), sensors, false)
    {
        QFile::copy(QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")), f.configPath());
        QFile::setPermissions(f.configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dialogs.path = files.filePath(QStringLiteral("sensor.txt"));
        f.main.pages().setConfigurationFiles(&dialogs, [this] { return f.texts.language(); });
        f.main.load();
        f.main.menu().item(QStringLiteral("mnuLanguage%1").arg(language + 1))->trigger();
        f.main.show();
        f.main.mainTab().setTab(2);
        download = f.find<QPushButton>("CmdDownload");
        upload = f.find<QPushButton>("UploadButton");
    }
    bool ready() { return f.clock.clock.runUntil([&] { return download->isEnabled() && download->isVisible(); }, 20000); }
    bool click(QPushButton* button)
    {
        f.messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        return f.clock.clock.runUntil([&] { return button->isVisible(); }, 120000);
    }
    [[nodiscard]] QString text(const char* key) const { return f.texts.text(QString::fromLatin1(key)); }
    [[nodiscard]] QByteArray file() const
    {
        QFile file(dialogs.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

class TestDiagnosticsConfigFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void progressBarTakesTheButtonsPlace()
    {
        ShippedWindow w(QStringLiteral("1:89:Q8900017:Mixer 2"), 0);
        QVERIFY(w.ready());
        auto* saveBar = w.f.find<QProgressBar>("ProgressBar1");
        // The bar takes the buttons' place; the page's columns stay where they were.
        const QStringList others{QStringLiteral("CmdOutputTest"), QStringLiteral("FrameFreq"), QStringLiteral("FrameStatus"),
                                 QStringLiteral("cmdResonator"), QStringLiteral("CmdLogOut_0")};
        const auto places = [&] {
            QList<QRect> out;
            for (const QString& name : others)
                out << w.f.find<QWidget>(name)->geometry();
            return out;
        };
        const QList<QRect> before = places();
        const QRect buttons = w.download->geometry().united(w.upload->geometry());
        QList<QRect> during;
        QRect bar;
        QList<int> steps;
        bool barShown = false;
        connect(saveBar, &QProgressBar::valueChanged, this, [&](int v) {
            steps << v;
            barShown = barShown || (saveBar->isVisible() && !w.download->isVisible() && !w.upload->isVisible());
            if (v == 50) {
                during = places();
                bar = saveBar->geometry();
            }
        });
        QVERIFY(w.click(w.download));
        QVERIFY(barShown);
        QVERIFY(!saveBar->isVisible());
        QVERIFY(w.download->isEnabled());
        QCOMPARE(w.dialogs.proposed, QStringList{QStringLiteral("Q8900017.txt")});
        QVERIFY(w.dialogs.folders.first().endsWith(QStringLiteral("/Dunmere")));
        QCOMPARE(steps, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
        QCOMPARE(during, before);
        QCOMPARE(bar, buttons);
        const QByteArray bytes = w.file();
        QVERIFY(bytes.startsWith("\xFF\xFE#"));
        QVERIFY(bytes.endsWith(QByteArray("\x03\0\r\0\n\0", 6)));
        // The save says what it did.
        QCOMPARE(w.f.messages, QStringList{QStringLiteral("Sensor Q8900017 at address 1 saved to ") + w.dialogs.path});
    }

    void ownFileRestoresCleanlyOntoEveryType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("language");
        for (const int type : {45, 48, 63, 70, 77, 89})
            QTest::addRow("type %d, English", type) << type << 0;
        for (const int type : {45, 89})
            QTest::addRow("type %d, German", type) << type << 1;
    }
    void ownFileRestoresCleanlyOntoEveryType()
    {
        QFETCH(int, type);
        QFETCH(int, language);
        ShippedWindow w(QStringLiteral("1:%1:Q1234567:Line 4").arg(type), language);
        QVERIFY(w.ready());
        QVERIFY(w.click(w.download));
        QCOMPARE(w.f.messages.size(), 1);
        QVERIFY2(!w.f.messages.first().startsWith(QStringLiteral("Download incomplete")), qPrintable(w.f.messages.first()));

        // The high output limit and a list setting change; the restore names them and puts them back.
        sim::VirtualSensor* sensor = w.f.bus.sensorAt(1);
        const QByteArray high = sensor->parameters().value(8);
        const QByteArray slew = sensor->parameters().value(16);
        QVERIFY(sensor->parameters().write(8, "30") == sim::ParameterStore::WriteResult::Written);
        QVERIFY(sensor->parameters().write(16, slew.toInt() == 2 ? "1" : "2") == sim::ParameterStore::WriteResult::Written);
        w.f.nextAnswer = FrmMessages::Answer::Yes;
        QVERIFY(w.click(w.upload));
        QVERIFY(!w.f.find<QProgressBar>("UploadProgress")->isVisible());
        QCOMPARE(w.f.messages.size(), 2);
        const QString differ = language == 0 ? QStringLiteral("2 values differ: ") : QStringLiteral("2 Werte weichen ab: ");
        QVERIFY2(w.f.messages.first().startsWith(differ), qPrintable(w.f.messages.first()));
        QVERIFY2(w.f.messages.first().contains(w.text("LangSlew") + QStringLiteral(" +")), qPrintable(w.f.messages.first()));
        const QString written = language == 0 ? QStringLiteral(" values written from ") : QStringLiteral(" Werte aus ");
        QVERIFY2(w.f.messages.last().contains(written), qPrintable(w.f.messages.last()));
        QVERIFY2(!w.f.messages.last().contains(QStringLiteral("Upload Failed")), qPrintable(w.f.messages.last()));
        QCOMPARE(sensor->parameters().value(8).toDouble(), high.toDouble());
        QCOMPARE(sensor->parameters().value(16).toInt(), slew.toInt());
        QVERIFY(w.f.main.requests().FullRefreshRequest);
        // Read before and after: the configuration after the restore is the history's newest.
        const QList<Snapshot> stored = w.f.main.history()->snapshots(QStringLiteral("Q1234567"));
        QVERIFY(stored.size() >= 2);
        QCOMPARE(stored[0].procedure, Procedure::Restore);
        QCOMPARE(stored[0].values.value(8).toDouble(), high.toDouble());
        QCOMPARE(stored[1].procedure, Procedure::Restore);
        QCOMPARE(stored[1].values.value(8).toDouble(), 30.0);
    }

    void lockedConfigurationPageKeepsItsValues()
    {
        ShippedWindow w(QStringLiteral("1:89:Q8900017:Mixer 2"), 0);
        QVERIFY(w.ready());
        QVERIFY(w.click(w.download));
        sim::VirtualSensor* sensor = w.f.bus.sensorAt(1);
        QVERIFY(sensor->parameters().write(8, "30") == sim::ParameterStore::WriteResult::Written);
        w.f.main.pages().accessLevels().setStoredConfigurationLock(true);
        QVERIFY(w.f.main.pages().accessLevels().configurationLocked());
        w.f.bus.clearReceived();
        QVERIFY(w.click(w.upload));
        QCOMPARE(sensor->parameters().value(8).toDouble(), 30.0);
        for (const sim::ReceivedFrame& frame : w.f.bus.received())
            QVERIFY2(!frame.payload.startsWith("W 8 ") && !frame.payload.startsWith("W 3 "), frame.payload.constData());
        QVERIFY2(w.f.messages.last().contains(QStringLiteral("High % (the Configuration page is locked)")),
                 qPrintable(w.f.messages.last()));
    }

    void noSensorAtTheAddressGetsNothing()
    {
        ShippedWindow w(QStringLiteral("1:45"), 0);
        QVERIFY(w.ready());
        QVERIFY(w.click(w.download));
        w.f.bus.setSensorFaults(1, sim::FaultSet{.silence = true});
        w.f.bus.clearReceived();
        QVERIFY(w.click(w.upload));
        for (const sim::ReceivedFrame& frame : w.f.bus.received())
            QVERIFY2(!frame.payload.startsWith("W "), frame.payload.constData());
        QCOMPARE(w.f.messages, QStringList{QStringLiteral("Sensor 1 is not responding")});
    }

    void saveFallingSilentAtEachExchangeKeepsTheOldFile()
    {
        ShippedWindow w(QStringLiteral("1:45"), 0);
        QVERIFY(w.ready());
        int exchanges = 0;
        int silentFrom = -1;
        connect(&w.f.bus, &sim::SimBus::frameHandled, this, [&] {
            if (++exchanges == silentFrom)
                w.f.bus.setSensorFaults(1, sim::FaultSet{.silence = true});
        });
        QVERIFY(w.click(w.download));
        const int total = exchanges;
        QVERIFY(total > 30);
        const QByteArray old = w.file();
        for (silentFrom = 1; silentFrom < total; ++silentFrom) {
            exchanges = 0;
            QVERIFY(w.click(w.download));
            const QString where = QStringLiteral("silent from exchange %1").arg(silentFrom);
            QVERIFY2(w.file() == old, qPrintable(where));
            QVERIFY2(w.f.messages.last().startsWith(QStringLiteral("Download incomplete Please Retry\n")), qPrintable(where));
            QVERIFY2(QFile::exists(w.dialogs.path + QStringLiteral(".incomplete")), qPrintable(where));
            w.f.bus.setSensorFaults(1, sim::FaultSet{});
            w.f.clock.clock.advance(3000);
        }
    }
};

QTEST_MAIN(TestDiagnosticsConfigFile)
#include "tst_diagnosticsconfigfile.moc"
