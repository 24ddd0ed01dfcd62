// The Diagnostics page's Download Settings and Upload Settings buttons driven as a user does,
// on the shown main window against the simulated bus, with the shipped language texts: the
// file the save leaves, the progress bar at its steps in place of the buttons, a sensor's own
// file restored onto it for every simulated type (in English and German), the comparison and
// the summary that say what was done, the Configuration page's lock and an address where no
// sensor answers. Both cut at each of their exchanges: tst_interruptedwindow. The procedures
// themselves are tested in tests/configfile.

#include "ShippedWindow.h"
#include "history/HistoryStore.h"

#include "pagoline/core/Pagoline.h"
#include "shell/pages/core/AccessLevels.h"
#include "sim/VirtualSensor.h"

#include <QProgressBar>
#include <QStandardPaths>

using namespace dunmere;
using namespace dunmere::test;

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
};

QTEST_MAIN(TestDiagnosticsConfigFile)
#include "tst_diagnosticsconfigfile.moc"
