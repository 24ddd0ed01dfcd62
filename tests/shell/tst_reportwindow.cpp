// The service report as a user makes it from the main window on the simulated bus and the
// virtual clock: the menu item asks for the file, a window names the sensor being read while
// the rest of the program takes no clicks, and the report lands in the file chosen; a Cancel
// clicked during the wait, or a close of the main window, ends the reading and leaves an
// earlier file of that name as it was.

#include "MainWindowFixture.h"

#include "ChosenFiles.h"
#include "ReportFiles.h"
#include "link/InputHold.h"
#include "link/ui/InputHoldFilter.h"
#include "shell/report/FrmReport.h"
#include "shell/MainMenu.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

struct ReportRun {
    MainWindowFixture f{"NumLangs=2\r\nLanguage=0\r\n"};
    ChosenFiles dialogs;
    QTemporaryDir files;
    QString path = files.filePath(QStringLiteral("visit.pdf"));

    explicit ReportRun(int language = 0)
    {
        dialogs.path = path;
        f.main.setReportFileDialogs(&dialogs);
        f.main.load();
        if (language > 0)
            f.main.menu().item(QStringLiteral("mnuLanguage%1").arg(language + 1))->trigger();
        f.main.show();
        (void)f.clock.clock.runUntil([&] { return f.main.sensorModel().SensorTable[5].FoundAddress != 0; }, 60'000);
        f.clock.clock.advance(1000);
    }

    // Clicks the menu item as a user does; during the reading, once it has begun, runs during().
    void clickReport(const std::function<void()>& during = {})
    {
        bool started = false;
        const QMetaObject::Connection watch = QObject::connect(&f.link, &Link::traffic, &f.main, [&](bool outgoing, const QByteArray&) {
            if (!outgoing || started || !FrmReport::current() || !during)
                return;
            started = true;
            auto& clock = Clock::current();
            clock.schedule(clock.nowMs() + 1, during);
        });
        QMenuBar* bar = f.main.menuBar();
        QAction* item = f.main.menu().item(QStringLiteral("mnuReport"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        QObject::disconnect(watch);
    }

    [[nodiscard]] QByteArray file() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", home.path().toLocal8Bit());
        InputHoldFilter::install();
    }

    void reportOfTheBusFromTheMenu()
    {
        ReportRun r;
        QStringList shown;
        bool searchTook = false;
        r.clickReport([&] {
            FrmReport* w = FrmReport::current();
            shown << w->findChild<QLabel*>(QStringLiteral("LblReportSensor"))->text();
            // The window takes no click while the sensors are read.
            QTest::mouseClick(r.f.find<QPushButton>(QStringLiteral("CmdSearch")), Qt::LeftButton);
            searchTook = r.f.main.sensorModel().SensorTable[5].FoundAddress == 0;
        });
        QCOMPARE(r.dialogs.filters, QStringList{QStringLiteral("(*.pdf)|*.pdf")});
        QCOMPARE(shown, QStringList{QStringLiteral("Reading sensor 1 of 3 (address 1)...")});
        QVERIFY(!searchTook);
        QVERIFY(!FrmReport::current() || !FrmReport::current()->isVisible());
        QVERIFY2(r.file().startsWith("%PDF"), qPrintable(r.f.messages.join(QLatin1Char('\n'))));
        QCOMPARE(r.f.messages.last(), QStringLiteral("The service report was saved as visit.pdf."));
        const QString text = PdfText(r.path);
        for (int address : {1, 2, 5}) {
            const SensorRecord& s = r.f.main.sensorModel().SensorTable[address];
            QVERIFY2(text.contains(s.Identity) && text.contains(s.Name), qPrintable(s.Identity));
        }
        QVERIFY(r.f.main.taskTimer().isActive());
    }

    void cancelOrCloseDuringTheWaitKeepsTheEarlierFile_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close of the main window") << true;
    }

    void cancelOrCloseDuringTheWaitKeepsTheEarlierFile()
    {
        QFETCH(bool, close);
        ReportRun r;
        QFile earlier(r.path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report of the last visit");
        earlier.close();
        r.clickReport([&] {
            if (close)
                r.f.main.close();
            else
                QTest::mouseClick(FrmReport::current()->findChild<QPushButton*>(QStringLiteral("CmdReportCancel")), Qt::LeftButton);
        });
        QCOMPARE(r.file(), QByteArray("the report of the last visit"));
        QCOMPARE(QDir(r.files.path()).entryList(QDir::Files), QStringList{QStringLiteral("visit.pdf")});
        if (close) {
            QVERIFY(r.f.clock.clock.runUntil([&] { return r.f.exits > 0; }, 10'000));
        } else {
            QCOMPARE(r.f.messages.last(), QStringLiteral("The report was cancelled. No file was written."));
            QVERIFY(r.f.main.taskTimer().isActive());
        }
    }

    void reportInGerman()
    {
        ReportRun r(1);
        r.clickReport();
        QVERIFY(r.file().startsWith("%PDF"));
        QCOMPARE(r.f.messages.last(), QStringLiteral("Der Servicebericht wurde als visit.pdf gespeichert."));
        QVERIFY(PdfText(r.path).contains(QStringLiteral("Servicebericht")));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
