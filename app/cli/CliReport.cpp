/*
 * Writes the bus's service report as a PDF. After the arguments are checked it opens the bus and
 * takes either the given addresses or the ones a search finds. It reads every sensor with its
 * progress on the progress line, writes the file, and prints one line and one JSON entry per
 * sensor. The status is a failure when nothing was found, the reading was cancelled, the file was
 * not written or any sensor was incomplete.
 */
#include "CliReport.h"

#include "CliInterrupt.h"
#include "CliSession.h"

#include "calibration/CalibrationStore.h"
#include "shell/report/core/BusReportReading.h"
#include "shell/report/core/ReportPdf.h"

#include <QJsonArray>
#include <QJsonObject>

namespace dunmere::cli {

namespace {

// Which sensor is being read, on the progress line; Ctrl-C ends the reading.
class Progress final : public ReportProgress {
public:
    Progress(const CliOutput& output, const TextSource& texts) : output_(output), texts_(texts) {}
    // index counts from zero and is shown from one, so index 0 of 3 sensors reads as 1 of 3.
    void readingSensor(int index, int count, int address) override
    {
        output_.progress().show(texts_.text(QStringLiteral("ReportReading")).arg(index + 1).arg(count).arg(address));
    }
    // Answers from the interrupt flag of the InterruptScope that runReport holds while the reading
    // runs.
    bool cancelled() override { return InterruptScope::interrupted(); }

private:
    const CliOutput& output_;
    const TextSource& texts_;
};

// The sensors the search found, in address order.
QList<int> foundAddresses(Session& s)
{
    QList<int> addresses;
    (void)s.search();
    // The search outcome above is not looked at; only the sensor table's FoundAddress entries
    // decide, scanned in ascending address order.
    for (int a = FirstBusAddress; a <= LastBusAddress; ++a) {
        if (s.model.SensorTable[a].FoundAddress != 0)
            addresses << a;
    }
    return addresses;
}

QString state(const SensorReport& r, const TextSource& texts)
{
    if (!r.answered)
        return texts.text(QStringLiteral("ReportNoAnswer"));
    if (r.missing.isEmpty())
        return texts.text(QStringLiteral("ReportComplete"));
    // Two missing values, for example, give the ReportValuesMissing text with 2, then "caption
    // (why), caption (why)".
    QStringList named;
    for (const ReportLine& m : r.missing)
        named << m.caption + QStringLiteral(" (") + m.text + QLatin1Char(')');
    return texts.text(QStringLiteral("ReportValuesMissing")).arg(r.missing.size()) + QStringLiteral(": ")
         + named.join(QStringLiteral(", "));
}

// The calibration entry is an empty string when the sensor has no calibration, and changes is a
// count of rows.
QJsonObject sensorJson(const SensorReport& r, const TextSource& texts)
{
    QJsonArray missing;
    for (const ReportLine& m : r.missing)
        missing.append(QJsonObject{{QStringLiteral("caption"), m.caption}, {QStringLiteral("why"), m.text}});
    return {{QStringLiteral("address"), r.address},     {QStringLiteral("answered"), r.answered},
            {QStringLiteral("identity"), r.identity},   {QStringLiteral("name"), r.name},
            {QStringLiteral("firmware"), r.firmware},   {QStringLiteral("type"), r.typeCode},
            {QStringLiteral("complete"), r.complete()}, {QStringLiteral("missing"), missing},
            {QStringLiteral("calibration"), r.calibration ? r.calibration->heading : QString()},
            {QStringLiteral("changes"), int(r.changes.rows.size())},
            {QStringLiteral("state"), state(r, texts)}};
}

}  // namespace

int runReport(Session& s, const QStringList& arguments)
{
    QStringList args = arguments;
    // Taken out first, so --since may stand anywhere; what remains is FILE and then the addresses.
    const QString since = takeOption(args, QStringLiteral("--since"));
    if (args.isEmpty())
        throw UsageError(QStringLiteral("report needs FILE"));
    const QString file = args.takeFirst();
    QList<int> addresses;
    for (const QString& a : args) {
        const int address = parseAddress(a);
        // A repeated address is read once, in the place where it was first given; a bad one throws
        // UsageError before the bus is opened.
        if (!addresses.contains(address))
            addresses << address;
    }
    // The visit: the changes of the day unless told otherwise.
    const QDateTime from = since.isEmpty() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : parseDate(since, false, QStringLiteral("--since"));
    int status = ExitOk;
    if (!s.open(status))
        return status;
    s.output.set(QStringLiteral("file"), file);
    // Set to false first, so every early failure below still reports that nothing was written.
    s.output.set(QStringLiteral("written"), false);
    if (addresses.isEmpty())
        addresses = foundAddresses(s);
    if (addresses.isEmpty()) {
        s.output.error(s.texts.text(QStringLiteral("ReportNoSensors")));
        return ExitFailure;
    }
    ReportEnvironment env{s.link, s.texts, s.texts.language(), editionType(), &s.messages, s.busChoice.text(),
                          CalibrationStorePath(CalibrationKind::Moisture), CalibrationStorePath(CalibrationKind::Brix),
                          &s.history, from, QDateTime::currentDateTime()};
    Progress progress(s.output, s.texts);
    const auto report = [&] {
        // The scope is held only while ReadBusReport runs, not while the PDF is written.
        const InterruptScope interrupt;
        return ReadBusReport(env, addresses, progress);
    }();
    s.output.progress().clear();
    // An empty result is taken as a cancelled reading.
    if (!report) {
        s.output.error(s.texts.text(QStringLiteral("ReportCancelled")));
        return ExitFailure;
    }
    s.output.progress().show(s.texts.text(QStringLiteral("ReportWriting")));
    const PdfOutcome written = WriteReportPdf(*report, s.texts, s.texts.language(), file, ReportPageSize(QLocale::system()));
    s.output.progress().clear();
    bool complete = true;
    s.output.set(QStringLiteral("sensors"), QJsonArray());
    // The lines and JSON entries are given even when the file then turns out not to be written.
    for (const SensorReport& r : report->sensors) {
        complete = complete && r.complete();
        s.output.line(QStringLiteral("%1\t%2\t%3\t%4").arg(r.address).arg(r.identity, r.name, state(r, s.texts)));
        s.output.append(QStringLiteral("sensors"), sensorJson(r, s.texts));
    }
    if (!written.written) {
        s.output.error(s.texts.text(QStringLiteral("ReportFileError")).arg(file, written.error));
        return ExitFailure;
    }
    s.output.set(QStringLiteral("written"), true);
    s.output.line(s.texts.text(QStringLiteral("ReportSaved")).arg(file));
    // Why the status says so: the sensors the report could not read whole.
    for (const SensorReport& r : report->sensors) {
        if (!r.complete())
            s.output.noteError(QStringLiteral("%1 %2: %3").arg(s.texts.text(QStringLiteral("LangAddress"))).arg(r.address).arg(state(r, s.texts)));
    }
    // A written report still ends in a failure when any sensor was incomplete.
    return complete ? ExitOk : ExitFailure;
}

}  // namespace dunmere::cli
