/*
 * Reads each sensor on a list into a BusReport for the service report. For each address,
 * readSensor identifies the sensor, works out its layout, reads its values and its status
 * parameter, then looks up the stored calibration it holds and its recorded changes. Reading files
 * each value under the caption of its page frame, in the configuration or diagnostics section, and
 * lists every value it could not read with the reason. Between steps the cancel flag of the
 * progress object and the link's closing state are checked, and either stops the whole report with
 * no result.
 */
#include "BusReportReading.h"

#include "calibration/BrixFit.h"
#include "calibration/BrixPoints.h"
#include "calibration/CalibrationNotebook.h"
#include "calibration/CalibrationNumbers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/MoistureFit.h"
#include "configfile/ConfigurationLines.h"
#include "configfile/ConfigurationValues.h"
#include "configfile/RestorePlan.h"
#include "configfile/SensorValues.h"
#include "history/HistoryStore.h"
#include "history/HistoryTexts.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "link/ProgramVersion.h"
#include "shell/pages/core/SensorFileLayout.h"

#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <functional>

namespace dunmere {

namespace {

constexpr const char* TimeFormat = "yyyy-MM-dd HH:mm";

QString t(const TextSource& texts, const char* key) { return texts.text(QString::fromLatin1(key)); }

// Where each value stands on the pages: the caption of its frame, and whether the frame is on
// the Diagnostics page. The coefficients (0-3) stand in the calibration frame, named apart.
struct Placement {
    int id;
    const char* frame;
    bool diagnostics;
};

// Table order is report order. add() opens a new group only when the frame differs from the
// previous one, so ids that share a frame must stay next to each other or the frame heading
// repeats.
constexpr Placement placements[] = {
    {4, "{LangAnalogue} {LangOutput}", false},
    {5, "{LangAnalogue} {LangOutput}", false},
    {6, "{LangAnalogue} {LangOutput}", false},
    {7, "{LangAnalogue} {LangOutput}", false},
    {8, "{LangAnalogue} {LangOutput}", false},
    {11, "{LangAnalogue} {LangOutput}", false},
    {12, "{LangAnalogue} {LangOutput}", false},
    {13, "{LangAnalogue} {LangOutput}", false},
    {14, "{LangAnalogue} {LangOutput}", false},
    {9, "{LangDigital} {LangInput}/{LangOutput}", false},
    {10, "{LangDigital} {LangInput}/{LangOutput}", false},
    {15, "{LangAveraging}", false},
    {16, "{LangAveraging}", false},
    {17, "{LangSigProc}", false},
    {18, "{LangSigProc}", false},
    {DspValue, "{LangSigProc}", false},
    {Mode1Value, "{LangMeasurementMode}", false},
    {Mode2Value, "{LangMeasurementMode}", false},
    {ArmValue, "{LangCorraneArmType}", false},
    {19, "{LangTemperature}", true},
    {20, "{LangTemperature}", true},
    {21, "{LangTemperature}", true},
    {22, "{LangFreqAndAmp}", true},
    {23, "{LangFreqAndAmp}", true},
    {24, "{LangTempComp} {LangCoeff}", true},
    {25, "{LangTempComp} {LangCoeff}", true},
    {26, "{LangTempComp} {LangCoeff}", true},
    {AmpElectronicsValue, "{LangTempComp} {LangCoeff}", true},
    {AmpResonatorValue, "{LangTempComp} {LangCoeff}", true},
    {AmpMaterialValue, "{LangTempComp} {LangCoeff}", true},
    {27, "{LangTemperature} {LangExtremes}", true},
    {28, "{LangTemperature} {LangExtremes}", true},
    {29, "{LangFactory}", true},
    {30, "{LangFactory}", true},
    {AmpWaterValue, "{LangFactory}", true},
    {AmpAirValue, "{LangFactory}", true},
};

// The status flags the Diagnostics page shows, by their position in parameter 69's reply.
struct StatusFlag {
    int position;
    const char* key;
};
// Positions are one-based character positions in the reply text.
constexpr StatusFlag statusFlags[] = {{1, "LangStatus0b"}, {7, "LangStatus4"}, {8, "LangStatus7"},
                                      {9, "LangStatus5"},  {11, "LangStatus6"}};

QString absenceText(Absence why, const TextSource& texts)
{
    switch (why) {
    case Absence::Refused: return t(texts, "ReportRefused");
    case Absence::Unfit: return t(texts, "ReportUnfit");
    // Every other absence, NoReply included, is reported as no reply.
    default: return t(texts, "ReportNoReply");
    }
}

class Reading {
public:
    Reading(ReportEnvironment& env, SensorReport& report) : env_(env), report_(report) {}

    // A value under its frame's caption, or, when it could not be read, why in its place and
    // in the list of missing values. A value the sensor does not have is left out.
    void add(QList<ReportGroup>& section, const QString& frame, const QString& caption, const QString& text,
             std::optional<Absence> failure = std::nullopt)
    {
        QString shown = text;
        // A failed value shows the not-read text with its reason and is also added to the report's
        // missing list.
        if (failure) {
            const QString why = absenceText(*failure, env_.texts);
            shown = t(env_.texts, "ReportNotRead") + QStringLiteral(" (") + why + QLatin1Char(')');
            report_.missing.append({caption, why});
        }
        // A line joins the last group when that group has the same frame caption.
        if (section.isEmpty() || section.last().caption != frame)
            section.append({frame, {}});
        section.last().lines.append({caption, shown});
    }

    void values(const SensorValues& values)
    {
        const TextSource& texts = env_.texts;
        // The coefficient frame is captioned Brix or material calibration, depending on which
        // coefficients the values hold.
        const QString coefficients =
            values.brixCoefficients ? ComposeText("Brix {LangCoeff}", texts) : t(texts, "LangMatCal");
        for (int id = 0; id <= MaxCoefficientId; ++id)
            addValue(values, id, coefficients, report_.configuration);
        for (const Placement& p : placements)
            addValue(values, p.id, ComposeText(p.frame, texts), p.diagnostics ? report_.diagnostics : report_.configuration);
    }

    void status(const TypedValue& reply)
    {
        const QString caption = t(env_.texts, "LangStatus");
        // Failure is recorded as a missing status. An absent reply adds nothing.
        if (reply.failed()) {
            add(report_.diagnostics, caption, caption, {}, reply.absence);
            return;
        }
        if (!reply.present())
            return;
        QStringList set;
        for (const StatusFlag& f : statusFlags) {
            // For a reply such as "10000001000", positions 1 and 8 are '1', so LangStatus0b and
            // LangStatus7 are listed. Positions beyond the reply's length are skipped, and with no
            // flag set LangStatus0a is shown.
            if (f.position <= reply.text.size() && reply.text.at(f.position - 1) == QLatin1Char('1'))
                set << t(env_.texts, f.key);
        }
        add(report_.diagnostics, caption, caption, set.isEmpty() ? t(env_.texts, "LangStatus0a") : set.join(QStringLiteral(", ")));
    }

private:
    void addValue(const SensorValues& values, int id, const QString& frame, QList<ReportGroup>& section)
    {
        const auto it = values.values.constFind(id);
        // Ids not in the values, or marked NotOnSensor, produce no line at all.
        if (it == values.values.constEnd() || it->absence == Absence::NotOnSensor)
            return;
        const QString caption = RestoredLabel(id, values.brixCoefficients, env_.texts);
        // A value that is neither failed nor present adds no line.
        if (it->failed())
            add(section, frame, caption, {}, it->absence);
        else if (it->present())
            add(section, frame, caption, ValueText(FileValueById(id), *it, env_.texts));
    }

    ReportEnvironment& env_;
    SensorReport& report_;
};

// ---- the stored calibration

std::optional<double> storedNumber(const QString& text)
{
    bool ok = false;
    const double value = CalibrationValue(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The same number as the sensor holds it: the sensor keeps four decimals.
bool sameCoefficient(const QString& stored, const TypedValue& held)
{
    const auto a = storedNumber(stored);
    const auto b = held.present() ? NumberOf(held.text) : std::nullopt;
    // Within half of the fourth decimal: stored "1.23456" and held "1.2346" differ by 0.00004 and
    // match.
    return a && b && std::abs(*a - *b) < 0.00005;
}

bool holds(const CalibrationRecord& r, const SensorValues& values, CalibrationKind kind)
{
    // An id missing from the values becomes NotInFile, which is not present, so that coefficient
    // never matches.
    const auto held = [&](int id) { return values.values.value(id, TypedValue::missing(Absence::NotInFile)); };
    // A moisture record is compared on ids 1 and 2 only. A Brix record is compared on all four,
    // ssd included.
    if (kind == CalibrationKind::Moisture)
        return sameCoefficient(r.bValue, held(1)) && sameCoefficient(r.cValue, held(2));
    return sameCoefficient(r.aValue, held(0)) && sameCoefficient(r.bValue, held(1)) && sameCoefficient(r.cValue, held(2))
        && sameCoefficient(r.ssd, held(3));
}

// The curve over the points' unscaled range and a little beyond.
QList<QPointF> sampled(const QList<QPointF>& points, const std::function<double(double)>& f)
{
    if (points.isEmpty())
        return {};
    double low = points.first().x(), high = low;
    for (const QPointF& p : points) {
        low = std::min(low, p.x());
        high = std::max(high, p.x());
    }
    // For points from 100 to 300 the margin is 20, giving 80 to 320. A single point at 0.5 gets
    // the minimum margin of 1 and a lower end clamped to 0, giving 0 to 1.5. Each curve has 61
    // samples.
    const double margin = std::max(1.0, (high - low) * 0.1);
    low = std::max(0.0, low - margin);
    high += margin;
    constexpr int steps = 60;
    QList<QPointF> curve;
    for (int i = 0; i <= steps; ++i) {
        const double x = low + (high - low) * i / steps;
        curve.append({x, f(x)});
    }
    return curve;
}

ReportCalibration calibrationReport(const CalibrationRecord& r, CalibrationKind kind, const TextSource& texts)
{
    ReportCalibration c;
    const bool brix = kind == CalibrationKind::Brix;
    c.heading = t(texts, "ReportStoredCalibration").arg(r.ID, brix ? QStringLiteral("Brix") : t(texts, "LangMoisture"));
    const QString stored[] = {r.aValue, r.bValue, r.cValue, r.ssd};
    // Brix lists from id 0 and moisture from id 1. Empty stored coefficients are skipped.
    for (int id = brix ? 0 : 1; id <= MaxCoefficientId; ++id) {
        if (!stored[id].isEmpty())
            c.coefficients.append({RestoredLabel(id, brix, texts), stored[id]});
    }
    c.xCaption = t(texts, "LangUnscaled");
    c.yCaption = brix ? QStringLiteral("Brix") : t(texts, "LangMoisture") + QStringLiteral(" %");

    std::function<double(double)> curve;
    CalibrationNotebook notebook;
    if (brix) {
        // With unreadable coefficient texts, a Brix calibration gets no notebook, points or curve,
        // but its coefficients are still listed.
        if (const auto k = CoefficientsFromTexts({r.aValue, r.bValue, r.cValue, r.ssd})) {
            notebook = BrixNotebook(r.rows, *k);
            curve = [k = *k](double u) { return BrixModel(u, k); };
        }
    } else {
        const MoistureFit fit = FitMoistureCalibration(r.rows, -1, r.rules);
        notebook = MoistureNotebook(fit);
        // A moisture curve is drawn only when the fit produced a line, as B·u + C.
        if (fit.result.hasLine)
            curve = [b = fit.result.B, c = fit.result.C](double u) { return b * u + c; };
    }
    c.residuals.header = QStringList{t(texts, "ReportPoint"), t(texts, "ReportDate"), c.xCaption, t(texts, "LangLab"),
                                     t(texts, "ReportFitted"), t(texts, "ReportResidual")};
    for (const NotebookEntry& e : notebook.entries) {
        const CalibrationRow& row = r.rows.at(size_t(e.row));
        // Each notebook entry points back to its stored row. An unscaled text that does not parse
        // plots at 0.
        c.points.append({storedNumber(row.unscaled).value_or(0), e.lab});
        c.residuals.rows.append({QString::number(e.row + 1), row.date, row.unscaled, row.lab,
                                 CalibrationNotebook::valueText(e.fitted), CalibrationNotebook::valueText(e.residual)});
    }
    // Without points the sampled curve is empty.
    if (curve)
        c.curve = sampled(c.points, curve);
    return c;
}

// The first stored calibration, in the store's order, whose coefficients the sensor holds.
void findCalibration(const ReportEnvironment& env, const SensorValues& values, SensorReport& report)
{
    const CalibrationKind kind = values.brixCoefficients ? CalibrationKind::Brix : CalibrationKind::Moisture;
    const QString path = kind == CalibrationKind::Brix ? env.brixStore : env.moistureStore;
    // The note stays until a matching record clears it.
    report.calibrationNote = t(env.texts, "ReportNoCalibration");
    // Without a coefficient section or a store path, the note stays "no calibration".
    if (!values.coefficientSection || path.isEmpty())
        return;
    // Brix needs ids 0 to 2 and moisture ids 1 to 2 to be readable before the store is searched.
    // Otherwise the calibration is marked unknown.
    for (int id = kind == CalibrationKind::Brix ? 0 : 1; id <= 2; ++id) {
        if (!values.values.value(id).present()) {
            report.calibrationNote = t(env.texts, "ReportCalibrationUnknown");
            return;
        }
    }
    CalibrationStore store(kind);
    // A store that does not open leaves the "no calibration" note.
    if (store.open(path, false) != CalibrationStore::OpenResult::Opened)
        return;
    for (const CalibrationRecord& r : store.records()) {
        if (holds(r, values, kind)) {
            report.calibration = calibrationReport(r, kind, env.texts);
            report.calibrationNote.clear();
            return;
        }
    }
}

void findChanges(const ReportEnvironment& env, SensorReport& report)
{
    const TextSource& texts = env.texts;
    report.changesNote = t(texts, "ReportNoChanges");
    // Without a history store or a sensor identity, the report keeps the "no changes" note and an
    // empty table.
    if (!env.history || report.identity.isEmpty())
        return;
    QList<ChangeRow> rows = env.history->changes(report.identity, env.since);
    // Read as a record of the visit: oldest first.
    std::reverse(rows.begin(), rows.end());
    report.changes.header = QStringList{HistoryText(texts, QStringLiteral("HistoryTime")),
                                        HistoryText(texts, QStringLiteral("HistoryParameter")),
                                        HistoryText(texts, QStringLiteral("HistoryBefore")),
                                        HistoryText(texts, QStringLiteral("HistorySent")),
                                        HistoryText(texts, QStringLiteral("HistoryOutcome"))};
    for (const ChangeRow& c : rows) {
        // Only the local time of day is shown. The date appears in the facts.
        report.changes.rows.append({c.time.toLocalTime().toString(QStringLiteral("HH:mm:ss")), c.caption, c.before, c.sent,
                                    ReplyStateText(c.state, texts)});
    }
    if (!report.changes.isEmpty())
        report.changesNote.clear();
}

bool closing(const ReportEnvironment& env) { return env.link.state().ProgramClosing; }

SensorReport readSensor(ReportEnvironment& env, int address, ReportProgress& progress, bool& stopped)
{
    SensorReport report;
    report.address = address;
    // A sensor that cannot be identified is reported with its address alone, and the next sensor
    // is read.
    const auto sensor = IdentifySensorForFile(env.link, address);
    if (!sensor)
        return report;
    report.answered = true;
    report.identity = sensor->identity;
    report.name = sensor->name;
    // A firmware read that failed is kept as an empty text and listed as missing below.
    report.firmware = sensor->firmwareText == FailureText ? QString() : sensor->firmwareText;
    report.typeCode = sensor->typeCode;
    Reading reading(env, report);
    if (report.firmware.isEmpty())
        reading.add(report.configuration, t(env.texts, "LangFirmware"), t(env.texts, "LangFirmware"), {}, Absence::NoReply);
    // stopped is assigned inside the condition, so ReadBusReport learns of the stop and drops the
    // whole report.
    if ((stopped = progress.cancelled() || closing(env)))
        return report;
    const SensorLayout layout = SensorLayoutOf(env.link, env.texts, env.messages, env.editionType, *sensor);
    if ((stopped = progress.cancelled() || closing(env)))
        return report;
    const SensorValues values = ReadSensorValues(env.link, *sensor, layout, env.language);
    // Values cut short also stop the report, even without a cancel.
    if ((stopped = progress.cancelled() || closing(env) || values.cutShort))
        return report;
    reading.values(values);
    // A sensor that fell silent is not asked again.
    const bool silent = std::any_of(values.values.cbegin(), values.values.cend(),
                                    [](const TypedValue& v) { return v.absence == Absence::NoReply; });
    // Parameter 69 supplies the status flags.
    reading.status(silent ? TypedValue::missing(Absence::NoReply) : ReadTypedParameter(env.link, address, 69));
    findCalibration(env, values, report);
    findChanges(env, report);
    return report;
}

}  // namespace

QList<ReportLine> ReportFacts(const ReportEnvironment& env)
{
    const TextSource& texts = env.texts;
    QList<ReportLine> facts{
        {t(texts, "ReportMade"), env.now.toLocalTime().toString(QString::fromLatin1(TimeFormat))},
        {t(texts, "ReportComputer"), QSysInfo::machineHostName()},
        {t(texts, "ReportBus"), env.bus},
        {t(texts, "ReportProgram"), QStringLiteral("Dunmere ") + ProgramVersionText},
        {t(texts, "LangLanguage"), texts.text(QStringLiteral("Lang"))},
    };
    // The since line appears only when a start time was given.
    if (env.since.isValid())
        facts.append({t(texts, "ReportSince"), env.since.toLocalTime().toString(QString::fromLatin1(TimeFormat))});
    return facts;
}

std::optional<BusReport> ReadBusReport(ReportEnvironment& env, const QList<int>& addresses, ReportProgress& progress)
{
    BusReport report;
    report.title = t(env.texts, "ReportTitle");
    report.facts = ReportFacts(env);
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        // The check comes before each sensor's progress update, so a cancel between sensors ends
        // the report before the next one is named.
        if (progress.cancelled() || closing(env))
            return std::nullopt;
        progress.readingSensor(int(i), int(addresses.size()), addresses[i]);
        bool stopped = false;
        report.sensors.append(readSensor(env, addresses[i], progress, stopped));
        // A stop discards the sensors already read. Only a complete pass returns a report.
        if (stopped)
            return std::nullopt;
    }
    return report;
}

}  // namespace dunmere
