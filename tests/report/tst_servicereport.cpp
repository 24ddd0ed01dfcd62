// The service report made on the simulated bus on the virtual clock, as its reader gets it:
// pdftotext of the PDF holds every sensor's identity and name and its values under the pages'
// captions, in English and in Japanese; every page renders with something on it and the
// calibration page with its points and fitted line; the changes sent during the session are
// listed. A sensor that falls silent at any exchange of its reading gives a report that names
// the values not read and never shows a failure value; a cancel at any step gives no report;
// a report that cannot be written leaves nothing behind.

#include "ReportFiles.h"
#include "VirtualClockFixture.h"

#include "calibration/BrixFit.h"
#include "calibration/CalibrationStore.h"
#include "calibration/MoistureFit.h"
#include "configfile/ConfigurationValues.h"
#include "configfile/RestorePlan.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "language/LanguageSectionTexts.h"
#include "language/ShippedData.h"
#include "link/Link.h"
#include "shell/report/core/BusReportReading.h"
#include "shell/report/core/ReportPdf.h"
#include "sensor/SensorBus.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Reads one language's section of the shipped config.ini. The number is passed through unchanged;
// the data rows below use 0 for English, 9 for Japanese and 8 for Russian.
LanguageSectionTexts shippedTexts(int language)
{
    return LanguageSectionTexts(language, QDir(ShippedDataFolder()).filePath(QStringLiteral("config.ini")));
}

// Counts the sensors read; cancels at the k-th question (never with 0).
class Steps final : public ReportProgress {
public:
    // With the default of 0, cancelled() never matches, because the first question already raises
    // the count to 1, so the read runs to its end. With k it returns true only on the k-th
    // question.
    explicit Steps(int cancelAt = 0) : cancelAt_(cancelAt) {}
    // Records the address of each sensor as its reading starts, in the order the sensors are read.
    void readingSensor(int, int, int address) override { addresses << address; }
    bool cancelled() override { return ++asked_ == cancelAt_; }
    QList<int> addresses;

private:
    int cancelAt_;
    int asked_ = 0;
};

// Two sensors, the first with a stored calibration it holds and a change sent to it during
// the session; the link records into a history of the test's own.
struct Bus {
    // Declared first, so the virtual clock exists before every later member is built and outlives
    // them all.
    VirtualClockScope clock;
    // Holds the history database, both calibration stores and any PDF a test writes. All of it
    // goes when the fixture does.
    QTemporaryDir dir;
    sim::SimBus bus;
    sim::SimTransport transport{bus, Transport::Kind::Serial};
    Link link;
    HistoryStore history{dir.filePath(QStringLiteral("history.db")), {}};
    LanguageSectionTexts english = shippedTexts(0);
    // The recorder names changes with the English texts and reports "COM1" as the port, the same
    // port the report environment is given.
    HistoryRecorder recorder{history, &english, [] { return QStringLiteral("COM1"); }};
    QString calibrationStore = dir.filePath(QStringLiteral("calibdb.mdb"));
    QString brixStore = dir.filePath(QStringLiteral("brixcalibdb.mdb"));
    // One minute before construction. The identification and the write the constructor sends
    // therefore fall inside the window the report covers, which ends at the current virtual time.
    QDateTime sessionStart = QDateTime::currentDateTime().addSecs(-60);

    // The steps run in this order: the sensors are added, the transport is attached, the recorder
    // starts observing, the calibration is stored, and only then are the two commands sent. That
    // makes the identification and the W8 write of "17.5" the changes recorded for the session.
    Bus()
    {
        (void)history.open();
        for (const auto& [address, type, identity, name] :
             {std::tuple{1, 89, "Q8900017", "Mixer 2"}, std::tuple{5, 45, "Q4509122", "Belt feed"}}) {
            sim::SensorSetup setup;
            setup.address = address;
            setup.typeCode = type;
            setup.identity = identity;
            setup.name = name;
            bus.addSensor(setup);
        }
        link.setTransport(&transport);
        SetLinkObserver(link, &recorder);
        // storeCalibration writes the coefficients straight into the virtual sensor rather than
        // through the link, so the recorder does not list them as changes of the session.
        storeCalibration();
        (void)link.SendCommand(1, SensorBus::IdentificationCommand());
        (void)link.WriteParameter(1, QStringLiteral("W8"), QStringLiteral("17.5"), QStringLiteral("W8"));
    }
    // recorder is declared after link, so it is destroyed first. The observer is detached in the
    // destructor body, which runs before any member goes, so the link is not left pointing at a
    // destroyed recorder.
    ~Bus() { SetLinkObserver(link, nullptr); }

    // "Sand": four points, fitted as the window fits them; the sensor holds its line.
    void storeCalibration()
    {
        // Four enabled rows, each holding a date and a value pair; the third row pairs 50 with
        // 7.4, which the PDF test finds on one line. The fit's B and C texts go both into the
        // record and into the sensor's parameters 2 and 3, so the stored calibration and the
        // sensor's line agree.
        CalibrationRecord r = NewCalibrationRecord(CalibrationKind::Moisture, QStringLiteral("Sand"));
        const char* points[][3] = {{"2026-12-01", "20", "2.5"}, {"2026-12-02", "35", "5.1"}, {"2026-12-03", "50", "7.4"},
                                   {"2026-12-04", "65", "10.2"}};
        for (int i = 0; i < 4; ++i)
            r.rows[size_t(i)] = {true, QString::fromLatin1(points[i][0]), QString::fromLatin1(points[i][1]),
                                 QString::fromLatin1(points[i][2])};
        const MoistureFit fit = FitMoistureCalibration(r.rows, -1, r.rules);
        r.bValue = fit.bText();
        r.cValue = fit.cText();
        CalibrationStore store(CalibrationKind::Moisture);
        // The store file must not exist yet: open has to report Created, which the fixture's fresh
        // temporary folder ensures.
        QVERIFY(store.open(calibrationStore) == CalibrationStore::OpenResult::Created);
        QVERIFY(store.add(r.ID, english).done());
        QVERIFY(store.save(r, english).done());
        sim::VirtualSensor* s = bus.sensorAt(1);
        (void)s->writeParameter(2, r.bValue.toLatin1());
        (void)s->writeParameter(3, r.cValue.toLatin1());
    }

    // A Brix sensor at address 3, its output on Brix, holding the coefficients of "Syrup".
    void addBrixSensor()
    {
        // The record's A, B, C and SSD are read back, trimmed, from the sensor's parameters 25 to
        // 28, so the record holds whatever the sensor holds. brixCalibrationWithItsCurve expects
        // these to be 101, 0.15, 0.17 and -2.5. Parameter 6 is set to "7", which puts the output
        // on Brix.
        sim::SensorSetup setup;
        setup.address = 3;
        setup.typeCode = 48;
        setup.identity = "Q4800301";
        setup.name = "Evaporator";
        sim::VirtualSensor* s = bus.addSensor(setup);
        (void)s->writeParameter(6, "7");
        CalibrationRecord r = NewCalibrationRecord(CalibrationKind::Brix, QStringLiteral("Syrup"));
        r.aValue = QString::fromLatin1(s->readParameter(25).trimmed());
        r.bValue = QString::fromLatin1(s->readParameter(26).trimmed());
        r.cValue = QString::fromLatin1(s->readParameter(27).trimmed());
        r.ssd = QString::fromLatin1(s->readParameter(28).trimmed());
        // The Brix points carry no date: the second field of each row is an empty string.
        const char* points[][2] = {{"20", "62.1"}, {"30", "60.2"}, {"40", "57.9"}, {"50", "55.3"}};
        for (int i = 0; i < 4; ++i)
            r.rows[size_t(i)] = {true, QString(), QString::fromLatin1(points[i][0]), QString::fromLatin1(points[i][1])};
        CalibrationStore store(CalibrationKind::Brix);
        QVERIFY(store.open(brixStore) == CalibrationStore::OpenResult::Created);
        QVERIFY(store.add(r.ID, english).done());
        QVERIFY(store.save(r, english).done());
    }

    ReportEnvironment environment(const TextSource& texts, int language)
    {
        // The window the environment covers runs from sessionStart to the current virtual time.
        // The 0 and nullptr are passed through as they are.
        return ReportEnvironment{link,   texts,          language,     0,       nullptr, QStringLiteral("COM1"),
                                 calibrationStore, brixStore, &history, sessionStart, QDateTime::currentDateTime()};
    }

    // Silent from the sensor's k-th exchange on (1: from the first).
    void silentFrom(int address, int k)
    {
        // The counter is shared through a shared_ptr so the connected lambda keeps it after
        // silentFrom returns. With k of 1 or less the sensor is silenced at once. Otherwise every
        // frame the bus handles raises the counter, on any address, and the sensor is silenced
        // when k-1 frames have passed. Example: k=3 silences it after the second frame, so the
        // third exchange gets no reply. Since the counter only rises, the silence is applied once.
        auto heard = std::make_shared<int>(0);
        const auto silence = [this, address] {
            sim::FaultSet silent;
            silent.silence = true;
            bus.setSensorFaults(address, silent);
        };
        if (k <= 1)
            silence();
        // The bus is the connection's context, so the connection ends when the bus is destroyed.
        QObject::connect(&bus, &sim::SimBus::frameHandled, &bus, [heard, k, silence](const QByteArray&, const auto&) {
            if (++*heard == k - 1)
                silence();
        });
    }
};

}  // namespace

class TestServiceReport : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsTheSensorsUnderTheirCaptions_data();
    void pdfHoldsTheSensorsUnderTheirCaptions();
    void everyPageRendersAndTheGraphIsDrawn();
    void brixCalibrationWithItsCurve();
    void silentPartWayNamesWhatWasNotRead();
    void cancelAtAnyStepGivesNoReport();
    void unwritableFileIsNotMade();
    void paperFollowsTheLocale();
};

// Three languages, with the Japanese and Russian captions checked against the same shipped file as
// the English ones.
void TestServiceReport::pdfHoldsTheSensorsUnderTheirCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Japanese") << 9;
    QTest::newRow("Russian") << 8;
}

void TestServiceReport::pdfHoldsTheSensorsUnderTheirCaptions()
{
    QFETCH(int, language);
    Bus b;
    const LanguageSectionTexts texts = shippedTexts(language);
    ReportEnvironment env = b.environment(texts, language);
    Steps steps;
    // The Steps object confirms that both sensors were read, in the order given.
    const auto report = ReadBusReport(env, {1, 5}, steps);
    QVERIFY(report);
    QCOMPARE(steps.addresses, (QList<int>{1, 5}));
    const QString pdf = b.dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(WriteReportPdf(*report, texts, language, pdf, QPageSize::A4).written);
    const QString text = PdfText(pdf);

    // The identities and names come from the constructor's sensor setup; "QX0089 v1.12" is the
    // firmware text the report is expected to hold.
    for (const char* fact : {"Q8900017", "Mixer 2", "Q4509122", "Belt feed", "QX0089 v1.12"})
        QVERIFY2(text.contains(QString::fromLatin1(fact)), fact);
    QVERIFY(text.contains(texts.text(QStringLiteral("ReportTitle"))));
    // Values beside their captions: the output type, the high limit as written in the session.
    const auto valueBeside = [&](const QString& caption, const QString& value) {
        const QString line = LineWith(text, caption);
        return line.contains(value) ? QString() : caption + QStringLiteral(" / ") + value + QStringLiteral(": ") + line;
    };
    QString wrong = valueBeside(ValueLabel(FileValueById(4), texts), QStringLiteral("4-20mA"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The constructor wrote "17.5" during the session, so the value is expected as "17.50" beside
    // the caption of file value 7.
    wrong = valueBeside(ValueLabel(FileValueById(7), texts), QStringLiteral("17.50"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(text.contains(texts.text(QStringLiteral("LangConfiguration"))));
    QVERIFY(text.contains(texts.text(QStringLiteral("LangDiagnostics"))));
    QVERIFY(text.contains(texts.text(QStringLiteral("LangStatus0a"))));
    // The calibration the first sensor holds, with its residuals; the change of the session.
    QVERIFY(text.contains(texts.text(QStringLiteral("ReportStoredCalibration")).arg(QStringLiteral("Sand"),
                                                                                     texts.text(QStringLiteral("LangMoisture")))));
    QVERIFY(text.contains(texts.text(QStringLiteral("ReportResidual"))));
    // A point row: the line that holds the third point's date also holds its value, 7.4.
    QVERIFY(LineWith(text, QStringLiteral("2026-12-03")).contains(QStringLiteral("7.4")));
    // The session's write of 17.5 is listed on some line of the report.
    QVERIFY(!LineWith(text, QStringLiteral("17.5")).isEmpty());
    QVERIFY(text.contains(texts.text(QStringLiteral("ReportNoCalibration"))));  // the second sensor's
    // The failure value must appear nowhere in the text, neither as a value nor inside one.
    QVERIFY(!text.contains(QStringLiteral("-99")));
}

// Pixels are counted per kind. "Ink" is any pixel with a lightness below 200, and every page needs
// more than 500 of them. The fitted line is looked for as strongly blue pixels and the points as
// strongly red ones; both counts run over all pages together.
void TestServiceReport::everyPageRendersAndTheGraphIsDrawn()
{
    Bus b;
    ReportEnvironment env = b.environment(b.english, 0);
    Steps steps;
    const auto report = ReadBusReport(env, {1, 5}, steps);
    QVERIFY(report);
    const QString pdf = b.dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(WriteReportPdf(*report, b.english, 0, pdf, QPageSize::A4).written);
    QTemporaryDir pictures;
    const QList<QImage> pages = PdfPages(pdf, pictures.path());
    // With two sensors read, the report needs a title page plus a page per sensor, so at least
    // three pages.
    QVERIFY2(pages.size() >= 3, "a title page and at least a page per sensor");
    int curve = 0, points = 0;
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const QImage page = pages[n].convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                ink += c.lightness() < 200 ? 1 : 0;
                curve += c.blue() > 150 && c.red() < 90 && c.green() < 120 ? 1 : 0;
                points += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        QVERIFY2(ink > 500, qPrintable(QStringLiteral("page %1 is empty").arg(n + 1)));
    }
    QVERIFY2(curve > 20, "the fitted line is drawn");
    QVERIFY2(points > 10, "the points are drawn");
}

void TestServiceReport::brixCalibrationWithItsCurve()
{
    Bus b;
    b.addBrixSensor();
    ReportEnvironment env = b.environment(b.english, 0);
    Steps steps;
    // Only the Brix sensor at address 3 is read, so sensors.at(0) is that sensor.
    const auto report = ReadBusReport(env, {3}, steps);
    QVERIFY(report);
    const SensorReport& s = report->sensors.at(0);
    QVERIFY(s.complete());
    QVERIFY2(s.calibration, qPrintable(s.calibrationNote));
    QCOMPARE(s.calibration->heading, QStringLiteral("Stored calibration \"Syrup\" (Brix)"));
    QCOMPARE(s.calibration->points.size(), 4);
    QCOMPARE(s.calibration->residuals.rows.size(), 4);
    // The curve is the model of the stored coefficients over the points.
    QVERIFY(s.calibration->curve.size() > 10);
    // Every point of the drawn curve must equal BrixModel at its x, using the coefficients the
    // sensor holds, to within 1e-9.
    for (const QPointF& p : s.calibration->curve)
        QVERIFY(qAbs(p.y() - BrixModel(p.x(), {101, 0.15, 0.17, -2.5})) < 1e-9);
    const QString pdf = b.dir.filePath(QStringLiteral("brix.pdf"));
    // Letter paper is used here. The A coefficient is expected with two decimals, 101.00, on the
    // line holding its caption.
    QVERIFY(WriteReportPdf(*report, b.english, 0, pdf, QPageSize::Letter).written);
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Brix A")));
    QVERIFY(LineWith(text, QStringLiteral("Brix A")).contains(QStringLiteral("101.00")));
}

void TestServiceReport::silentPartWayNamesWhatWasNotRead()
{
    // Exchanges of the first sensor's whole reading, counted once without a fault.
    int exchanges = 0;
    {
        Bus b;
        ReportEnvironment env = b.environment(b.english, 0);
        const qsizetype before = b.bus.received().size();
        Steps steps;
        QVERIFY(ReadBusReport(env, {1}, steps));
        exchanges = int(b.bus.received().size() - before);
    }
    // Over 30 exchanges, so the loop below cuts the reading at more than 30 different places.
    QVERIFY(exchanges > 30);
    for (int k = 1; k <= exchanges; ++k) {
        Bus b;
        b.silentFrom(1, k);
        ReportEnvironment env = b.environment(b.english, 0);
        Steps steps;
        const auto report = ReadBusReport(env, {1, 5}, steps);
        QVERIFY(report);
        const SensorReport& silent = report->sensors.at(0);
        const QString where = QStringLiteral("silent from exchange %1").arg(k);
        QVERIFY2(!silent.complete(), qPrintable(where));
        // Either the sensor never answered at all, or the report names at least one value that was
        // not read.
        QVERIFY2(!silent.answered || !silent.missing.isEmpty(), qPrintable(where));
        // Neither section may hold the failure value, "?" or any text containing "-99".
        for (const QList<ReportGroup>* section : {&silent.configuration, &silent.diagnostics}) {
            for (const ReportGroup& g : *section) {
                for (const ReportLine& line : g.lines)
                    QVERIFY2(line.text != QLatin1String("-99") && line.text != QLatin1String("?")
                                 && !line.text.contains(QStringLiteral("-99")),
                             qPrintable(where + QStringLiteral(": ") + line.caption + QStringLiteral(" = ") + line.text));
            }
        }
        // The other sensor is read whole.
        QVERIFY2(report->sensors.at(1).complete(), qPrintable(where));
        // Only at the midway cut is the PDF written and checked.
        if (k == exchanges / 2) {
            const QString pdf = b.dir.filePath(QStringLiteral("partial.pdf"));
            QVERIFY(WriteReportPdf(*report, b.english, 0, pdf, QPageSize::A4).written);
            const QString text = PdfText(pdf);
            QVERIFY(text.contains(b.english.text(QStringLiteral("ReportMissing"))));
            // The text from the missing-values heading on. Each missing value's first two words
            // must share a line with the no-reply reason, so a caption that wraps still matches.
            const QString list = text.mid(text.indexOf(b.english.text(QStringLiteral("ReportMissing"))));
            for (const ReportLine& m : silent.missing)
                // A long caption may wrap: its first words stand beside the reason.
                QVERIFY2(LineWith(list, m.caption.section(QLatin1Char(' '), 0, 1)).contains(b.english.text(QStringLiteral("ReportNoReply"))),
                         qPrintable(m.caption));
            QVERIFY(!text.contains(QStringLiteral("-99")));
        }
    }
}

void TestServiceReport::cancelAtAnyStepGivesNoReport()
{
    // Cancels at the first question, then the second, and so on, until a run finishes with a
    // report because it asked fewer than k questions. The loop has no upper bound and ends only
    // there. Every earlier run gave no report, and the finishing k above 6 shows that at least six
    // questions were asked.
    for (int k = 1;; ++k) {
        Bus b;
        ReportEnvironment env = b.environment(b.english, 0);
        Steps steps(k);
        const auto report = ReadBusReport(env, {1, 5}, steps);
        if (report) {
            QVERIFY2(k > 6, "every step of two sensors asks");
            break;
        }
    }
}

void TestServiceReport::unwritableFileIsNotMade()
{
    Bus b;
    BusReport report;
    report.title = QStringLiteral("Service report");
    QTemporaryDir folder;
    // The "gone" subfolder does not exist, so the write fails. It must return an error text and
    // leave the temporary folder empty, with no folder and no partial file.
    const QString path = folder.filePath(QStringLiteral("gone/report.pdf"));
    const PdfOutcome outcome = WriteReportPdf(report, b.english, 0, path, QPageSize::A4);
    QVERIFY(!outcome.written);
    QVERIFY(!outcome.error.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestServiceReport::paperFollowsTheLocale()
{
    // United States English gives Letter; Germany and Japan give A4.
    QCOMPARE(ReportPageSize(QLocale(QLocale::English, QLocale::UnitedStates)), QPageSize::Letter);
    QCOMPARE(ReportPageSize(QLocale(QLocale::German, QLocale::Germany)), QPageSize::A4);
    QCOMPARE(ReportPageSize(QLocale(QLocale::Japanese, QLocale::Japan)), QPageSize::A4);
}

QTEST_MAIN(TestServiceReport)
#include "tst_servicereport.moc"
