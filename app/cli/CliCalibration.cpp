/*
 * Runs the command line's calibration commands. It fits moisture or Brix calibrations to a file of
 * points, lists, shows, exports or imports the calibration stores, writes a stored calibration to
 * a sensor, and starts or stops remote averaging. The Commands table is the single source for
 * names, usage, help and whether a bus is needed, and the public lookup functions read only from
 * it. RunCalibrationCommand sets the decimal separator first and then dispatches by name. The fit
 * commands read the file through readPointsFile into the grid, run the fit and print through
 * printValue and printRows, which write each value both as a text line and as a JSON entry. Bad
 * arguments are thrown as UsageError; other failures are reported on the output and return
 * ExitFailure.
 */
#include "CliCalibration.h"

#include "CliOptions.h"
#include "CliSession.h"

#include "calibration/BrixFit.h"
#include "calibration/BrixPoints.h"
#include "calibration/BrixSensorProcedures.h"
#include "calibration/CalibrationNotebook.h"
#include "calibration/CalibrationNumbers.h"
#include "calibration/CalibrationReport.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EarlierEditionStore.h"
#include "calibration/MoistureFit.h"
#include "link/Link.h"
#include "link/NumberRules.h"
#include "link/ProgramVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <optional>

namespace dunmere::cli {

namespace {

// One entry of the help and dispatch table; bus marks the commands that need a bus, which
// CalibrationCommandNeedsBus reports and CalibrationCommandHelp shows as a "BUS " before the
// usage.
struct CommandText {
    const char* name;
    const char* usage;
    const char* description;
    bool bus = false;
};

// CalibrationCommandUsages lists the commands in this order; only write-calibration and averaging
// set bus.
constexpr std::array<CommandText, 5> Commands{{
    {"fit-moisture", "fit-moisture FILE [--no-rules]",
     "Fits a moisture calibration to the points in FILE, one row per line as\n"
     "include;date;unscaled;lab (include 1/0, yes/no or true/false; a header line allowed;\n"
     "at most 20 rows; either decimal separator). Prints B, C and the status message as the\n"
     "calibration window shows them (the rules apply unless --no-rules), then per row its\n"
     "number, the fitted moisture and the residual (lab - fitted), TAB-separated, \"-\" for a\n"
     "row the fit did not use; a fourth field says \"unticked\" for a row whose values were\n"
     "refused and \"worst\" for a residual beyond twice the residual standard deviation.\n"
     "Exit status 1 for an invalid calibration.\n"
     "JSON: \"values\" (name, text) and \"rows\" (row, fitted, residual, mark)."},
    {"fit-brix", "fit-brix FILE [--start default|A,B,C,D]",
     "Runs the Brix best-fit search on the points in FILE (as for fit-moisture, lab Brix in\n"
     "the last field) from the default start (101, 0.15, 0.17, -2.5) or from A,B,C,D\n"
     "(decimal points). Prints A to D and the error figure as the Brix window shows them,\n"
     "then the rows as fit-moisture does, with the Brix the new coefficients give; a ticked\n"
     "row whose values are not numbers in 0...110 is \"unticked\", as the window does, and\n"
     "takes no part in the search.\n"
     "JSON: as fit-moisture."},
    {"calibrations", "calibrations list|show NAME|export FILE|import FILE [--brix]",
     "Works on the moisture calibration store calibdb.mdb in the data folder, or with --brix\n"
     "on brixcalibdb.mdb: list prints the names in the store's order, show prints one\n"
     "calibration column by column (\"column = value\"), export adds the report of every\n"
     "calibration to the end of FILE in the code page of the language, import brings\n"
     "calibrations over from the earlier Windows edition into the store (made when missing)\n"
     "in one transaction: FILE is the CSV that mdb-export (package mdbtools) writes of its\n"
     "table Calibration, or, with mdb-export installed, the .mdb file itself (the store's own\n"
     "calibdb.mdb is then kept as calibdb-windows.mdb). Rows that break the table's rules (no\n"
     "name, a name taken, more than 501, a text too long) are refused with a line each; exit\n"
     "status 1 when any was.\n"
     "JSON: store, and \"names\", or name and \"values\" (name, text), or file, or file and added."},
    {"write-calibration", "write-calibration ADDR --moisture NAME|--brix NAME [--yes] [--level-or-falling]",
     "Writes the stored calibration NAME to the sensor at ADDR as the calibration window does\n"
     "(moisture: \"W1\" 0.0000, B and C as the window's fit gives them for the stored points\n"
     "under the record's rules setting, and a given SSD; an invalid calibration is refused;\n"
     "Brix: A to D into parameters 25 to 28; then \"A1\") and reads it back: exit status 0\n"
     "only when the sensor holds what was written. Nothing is sent unless every value is a\n"
     "number. Without --yes it only prints what it would write. A moisture calibration\n"
     "stored without the rules whose slope B is 0 or negative is refused unless\n"
     "--level-or-falling confirms it as well.\n"
     "JSON: address, name, \"values\" (name, text: what is written, or read back) and written.",
     true},
    {"averaging", "averaging ADDR start|stop",
     "Starts (\"A3\") or stops (\"A2\") the remote averaging of the sensor at ADDR and prints its reply.\n"
     "JSON: address and reply.", true},
}};

// Exact-name linear search; nullptr for any other name, which is how IsCalibrationCommand and
// CalibrationCommandHelp tell a foreign command.
const CommandText* findCommand(const QString& name)
{
    for (const CommandText& c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Returns whether the text is a recognised include value and sets include from it, ignoring case
// and surrounding blanks: " Yes " gives true, "" is recognised and gives false, "2" is not
// recognised, so its line is not taken as a row.
bool parseInclude(const QString& text, bool& include)
{
    const QString t = text.trimmed().toLower();
    // An empty field counts as recognised, and include = !t.isEmpty() then makes it unticked.
    if (t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true") || t.isEmpty()) {
        include = !t.isEmpty();
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("no") || t == QLatin1String("false")) {
        include = false;
        return true;
    }
    return false;
}

// The grid as the file fills it; numbers take the system's separator, as the window would.
struct PointsFile {
    // A fixed grid of CalibrationRowCount rows, indexed from 0; rows from used onward keep their
    // default values.
    CalibrationRows rows;
    int used = 0;  // rows the file filled
};

// Throws UsageError when the file cannot be opened, when a line after the first is not a row, or
// when there are more rows than the grid holds. Blank lines are skipped but still counted, so the
// header may only be on the first physical line.
PointsFile readPointsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw UsageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    PointsFile points;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        bool include = false;
        // A row line needs exactly four ';' fields and a recognised include, so a date that holds
        // a ';' makes the line malformed.
        const bool rowLine = fields.size() == 4 && parseInclude(fields[0], include);
        if (!rowLine) {
            if (lineNumber == 1)
                continue;  // a header
            throw UsageError(QStringLiteral("%1 line %2: expected include;date;unscaled;lab").arg(path).arg(lineNumber));
        }
        // Checked before the row is filled, so the index never passes the grid; with all
        // CalibrationRowCount rows used, one more row line throws.
        if (points.used == CalibrationRowCount)
            throw UsageError(QStringLiteral("%1 holds more than %2 rows").arg(path).arg(CalibrationRowCount));
        CalibrationRow& row = points.rows[size_t(points.used++)];
        row.include = include;
        row.date = fields[1].trimmed();
        // Unscaled and lab values stay text here and are only parsed later by the fit, after
        // WithSystemSeparator has put them in the system's separator.
        row.unscaled = WithSystemSeparator(fields[2].trimmed());
        row.lab = WithSystemSeparator(fields[3].trimmed());
    }
    return points;
}

// "name = value"; JSON: an entry of "values".
void printValue(CliOutput& out, const QString& name, const QString& value)
{
    out.line(name + QStringLiteral(" = ") + value);
    out.append(QStringLiteral("values"), QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("text"), value}});
}

// JSON: "rows", each with row, fitted and residual (empty for a row the fit did not use) and
// the mark ("worst", "unticked" or empty).
void printRows(CliOutput& out, const PointsFile& points, const CalibrationNotebook& book,
               const std::function<bool(int)>& unticked)
{
    // Starts "rows" as an empty array so the JSON document has the key even for a file with no
    // rows.
    out.set(QStringLiteral("rows"), QJsonArray());
    for (int r = 0; r < points.used; ++r) {
        QStringList fields{QString::number(r + 1)};
        QString fitted, residual, mark;
        // entryForRow gives nothing for a row the fit did not use; the text line then shows "-"
        // twice, and the JSON fields stay empty strings.
        if (const auto entry = book.entryForRow(r)) {
            fitted = CalibrationNotebook::valueText(entry->fitted);
            residual = CalibrationNotebook::valueText(entry->residual);
            fields << fitted << residual;
        } else {
            fields << QStringLiteral("-") << QStringLiteral("-");
        }
        // "worst" takes precedence over "unticked", so a row carries at most one mark.
        if (r == book.worstRow)
            mark = QStringLiteral("worst");
        else if (unticked(r))
            mark = QStringLiteral("unticked");
        if (!mark.isEmpty())
            fields << mark;
        out.line(fields.join(QLatin1Char('\t')));
        out.append(QStringLiteral("rows"), QJsonObject{{QStringLiteral("row"), r + 1},
                                                       {QStringLiteral("fitted"), fitted},
                                                       {QStringLiteral("residual"), residual},
                                                       {QStringLiteral("mark"), mark}});
    }
}

// Takes FILE and at most one more argument, which must be --no-rules. The B, C and status values
// are printed under the window's label names.
int fitMoisture(CliOutput& out, const QStringList& args, const TextSource& texts)
{
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != QLatin1String("--no-rules")))
        throw UsageError(QStringLiteral("fit-moisture takes FILE and optionally --no-rules"));
    // The size check above makes a second argument always --no-rules, so rules apply only with one
    // argument.
    const bool rulesOn = args.size() == 1;
    const PointsFile points = readPointsFile(args[0]);
    const MoistureFit fit = FitMoistureCalibration(points.rows, -1, rulesOn);
    printValue(out, QStringLiteral("LblCalB"), fit.bText());
    printValue(out, QStringLiteral("LblCalC"), fit.cText());
    printValue(out, QStringLiteral("LblMatStatus"), MoistureFitMessage(fit.result, texts));
    printRows(out, points, MoistureNotebook(fit), [&](int r) { return fit.verdicts[size_t(r)].unticked; });
    // The invalid status makes the exit status 1 only with the rules on; with --no-rules the same
    // message is printed and the exit status is 0.
    if (rulesOn && fit.result.status == MoistureStatus::InvalidCalibration) {
        out.noteError(MoistureFitMessage(fit.result, texts));
        return ExitFailure;
    }
    return ExitOk;
}

// Accepts "default" or exactly four comma-separated numbers, read with a decimal point, so
// "101,0.15,0.17,-2.5" gives A=101, B=0.15, C=0.17, D=-2.5, and decimal commas cannot be used.
BrixCoefficients parseStart(const QString& text)
{
    if (text == QLatin1String("default"))
        return DefaultBrixStart();
    const QStringList parts = text.split(QLatin1Char(','));
    std::array<double, 4> values{};
    bool good = parts.size() == 4;
    // good both ends the loop at the first bad part and carries the verdict out of it.
    for (qsizetype i = 0; good && i < 4; ++i) {
        values[size_t(i)] = parts[i].trimmed().toDouble(&good);
        good = good && std::isfinite(values[size_t(i)]);
    }
    if (!good)
        throw UsageError(QStringLiteral("--start takes default or four numbers A,B,C,D with decimal points, not \"%1\"").arg(text));
    return {values[0], values[1], values[2], values[3]};
}

int fitBrix(CliOutput& out, const QStringList& args)
{
    BrixCoefficients start = DefaultBrixStart();
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A bare --start at the end falls through to the last branch and throws, since it starts
        // with '-'. Of several --start options the last wins, and a second path throws.
        if (args[i] == QLatin1String("--start") && i + 1 < args.size())
            start = parseStart(args[++i]);
        else if (args[i].startsWith(QLatin1String("--start=")))
            start = parseStart(args[i].mid(8));
        else if (path.isEmpty() && !args[i].startsWith(QLatin1Char('-')))
            path = args[i];
        else
            throw UsageError(QStringLiteral("fit-brix takes FILE and optionally --start default|A,B,C,D"));
    }
    if (path.isEmpty())
        throw UsageError(QStringLiteral("fit-brix needs FILE"));
    const PointsFile points = readPointsFile(path);
    // The rows the window would untick take no part in the search.
    const BrixPointSet collected = CollectBrixPoints(points.rows, -1);
    // The search runs on this copy with the window's verdicts applied; printRows still numbers the
    // file's own rows and takes the unticked marks from collected.
    const CalibrationRows rows = ApplyVerdicts(points.rows, collected);
    const BrixFitResult fit = BrixBestFit(rows, start);
    const BrixCoefficients& k = fit.coefficients;
    // Each coefficient is shown with four decimals, as the Brix window shows them.
    printValue(out, QStringLiteral("lblCalA"), FormatFixed(k.A, 4));
    printValue(out, QStringLiteral("lblCalB"), FormatFixed(k.B, 4));
    printValue(out, QStringLiteral("lblCalC"), FormatFixed(k.C, 4));
    printValue(out, QStringLiteral("lblCalcD"), FormatFixed(k.D, 4));
    printValue(out, QStringLiteral("LblErrorValue"), ShowBrixError(fit.error));
    printRows(out, points, BrixNotebook(rows, k), [&](int r) { return collected.verdicts[size_t(r)].unticked; });
    return ExitOk;
}

// Yes/no columns print as True or False; every other column prints its QVariant text.
QString columnText(const StoreColumn& c, const CalibrationRecord& r)
{
    const QVariant v = c.valueOf(r);
    if (c.type == ColumnType::YesNo)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// store and file are set first so the JSON names them on every failure below. The checks run in
// order: the source must be a file, an .mdb source needs mdb-export, and the store may not be an
// earlier-edition file unless it is the source itself.
int importCalibrations(CliOutput& out, const QString& file, CalibrationKind kind, const TextSource& texts)
{
    const QString storePath = CalibrationStorePath(kind);
    out.set(QStringLiteral("store"), storePath);
    out.set(QStringLiteral("file"), file);
    const QFileInfo source(file);
    if (!source.isFile()) {
        out.error(QStringLiteral("cannot read %1").arg(file));
        return ExitFailure;
    }
    const bool jet = IsJetFile(file);
    // canonicalFilePath resolves links, so another path to the store's own file still counts as
    // importing the store itself.
    const bool ownStore = jet && source.canonicalFilePath() == QFileInfo(storePath).canonicalFilePath();
    if (jet && MdbExportProgram().isEmpty()) {
        out.error(EarlierStoreMessage(file, kind, texts));
        return ExitFailure;
    }
    // An earlier-edition store is refused here unless that very file is being imported, so the CSV
    // is never written into it.
    if (!ownStore && IsJetFile(storePath)) {
        out.error(EarlierStoreMessage(storePath, kind, texts));
        return ExitFailure;
    }
    // Creates the data folder so the import can make the store when it is missing.
    QDir().mkpath(QFileInfo(storePath).path());
    BroughtOver result;
    if (ownStore) {
        result = BringOverEarlierStore(storePath, kind, texts);
    } else {
        QByteArray csv;
        if (jet) {
            const JetExport exported = ExportJetCalibrations(file);
            if (!exported.error.isEmpty()) {
                out.error(exported.error);
                return ExitFailure;
            }
            csv = exported.csv;
        } else {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                out.error(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
                return ExitFailure;
            }
            csv = f.readAll();
        }
        result = ImportCalibrationCsv(csv, storePath, kind, texts);
    }
    // Each refused row is printed as an error line, prefixed with the file name.
    for (const QString& line : result.lines)
        out.error(file + QStringLiteral(": ") + line);
    // A failed import prints no count.
    if (result.failed)
        return ExitFailure;
    printValue(out, QStringLiteral("added"), QString::number(result.added));
    // When some rows were refused and others added, the count is printed and the exit status is
    // still 1.
    return result.lines.isEmpty() ? ExitOk : ExitFailure;
}

int calibrations(CliOutput& out, const QStringList& allArgs, const TextSource& texts, int language)
{
    QStringList args = allArgs;
    // --brix may stand anywhere, and removeAll drops every copy before the subcommand is read.
    const bool brix = args.removeAll(QStringLiteral("--brix")) > 0;
    if (args.isEmpty())
        throw UsageError(QStringLiteral("calibrations needs list, show NAME, export FILE or import FILE"));
    const QString& what = args[0];
    // Each subcommand needs its exact argument count, so "list x" or "show" without NAME is a
    // usage error.
    const bool list = what == QLatin1String("list") && args.size() == 1;
    const bool show = what == QLatin1String("show") && args.size() == 2;
    const bool exportReport = what == QLatin1String("export") && args.size() == 2;
    const bool importFile = what == QLatin1String("import") && args.size() == 2;
    if (!list && !show && !exportReport && !importFile)
        throw UsageError(QStringLiteral("calibrations needs list, show NAME, export FILE or import FILE"));

    const CalibrationKind kind = brix ? CalibrationKind::Brix : CalibrationKind::Moisture;
    const QString path = CalibrationStorePath(kind);
    // Import runs before the store is opened, because it may have to create the store.
    if (importFile)
        return importCalibrations(out, args[1], kind, texts);
    CalibrationStore store(kind);
    // The command line only reads the store; it never makes one.
    switch (store.open(path, false)) {
    case CalibrationStore::OpenResult::Opened:
    case CalibrationStore::OpenResult::Created:
        break;
    case CalibrationStore::OpenResult::Missing:
        out.error(QStringLiteral("no calibration store at %1").arg(path));
        return ExitFailure;
    case CalibrationStore::OpenResult::NotAStore:
        // An earlier-edition file gets the message that explains it; any other file is reported
        // with the store's own error.
        if (IsJetFile(path))
            out.error(EarlierStoreMessage(path, kind, texts));
        else
            out.error(QStringLiteral("%1 is not a calibration store (%2); it was left as it is").arg(path, store.lastError()));
        return ExitFailure;
    }
    out.set(QStringLiteral("store"), path);
    if (list) {
        out.set(QStringLiteral("names"), QJsonArray());
        for (const QString& name : store.names()) {
            out.line(name);
            out.append(QStringLiteral("names"), name);
        }
        return ExitOk;
    }
    if (show) {
        const auto record = store.record(args[1]);
        if (!record) {
            out.error(QStringLiteral("no calibration named \"%1\"").arg(args[1]));
            return ExitFailure;
        }
        out.set(QStringLiteral("name"), args[1]);
        // The columns print in the order StoreColumns gives for the kind.
        for (const StoreColumn& c : StoreColumns(kind))
            printValue(out, c.name, columnText(c, *record));
        return ExitOk;
    }
    out.set(QStringLiteral("file"), args[1]);
    const ExportOutcome outcome = ExportCalibrations(store, args[1], texts, language, ProgramVersionText);
    // Any code other than Written is a failure, and the outcome's own message is reported.
    if (outcome.code != ExportOutcome::Code::Written) {
        out.error(outcome.message);
        return ExitFailure;
    }
    return ExitOk;
}

// Parses the arguments, reads the named record from the store, fits the moisture points anew and
// checks the result before anything else. Without --yes it prints what it would write; with --yes
// it opens the bus, writes, and prints the values read back.
int writeCalibration(Session& s)
{
    const QStringList& args = s.options.arguments;
    if (args.isEmpty())
        throw UsageError(QStringLiteral("write-calibration needs ADDR"));
    const int address = parseAddress(args[0]);
    std::optional<CalibrationKind> kind;
    QString name;
    bool yes = false;
    bool levelOrFalling = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Only the first --moisture or --brix is taken; a second reaches the last branch and
        // throws, because kind is already set.
        if ((args[i] == QLatin1String("--moisture") || args[i] == QLatin1String("--brix")) && i + 1 < args.size() && !kind) {
            kind = args[i] == QLatin1String("--brix") ? CalibrationKind::Brix : CalibrationKind::Moisture;
            name = args[++i];
        } else if (args[i] == QLatin1String("--yes")) {
            yes = true;
        } else if (args[i] == QLatin1String("--level-or-falling")) {
            levelOrFalling = true;
        } else {
            throw UsageError(QStringLiteral("write-calibration takes ADDR, --moisture NAME or --brix NAME, --yes and --level-or-falling"));
        }
    }
    if (!kind)
        throw UsageError(QStringLiteral("write-calibration needs --moisture NAME or --brix NAME"));
    CalibrationStore store(*kind);
    const QString path = CalibrationStorePath(*kind);
    // Only an existing store passes here; Missing, NotAStore and Created all end with exit status
    // 1.
    if (store.open(path, false) != CalibrationStore::OpenResult::Opened) {
        s.output.error(QStringLiteral("%1 cannot be read as a calibration store").arg(path));
        return ExitFailure;
    }
    const auto record = store.record(name);
    if (!record) {
        s.output.error(QStringLiteral("no calibration named \"%1\"").arg(name));
        return ExitFailure;
    }
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("name"), name);
    // written is set to false early, so the JSON carries it on each failure path below.
    s.output.set(QStringLiteral("written"), false);
    const bool brix = *kind == CalibrationKind::Brix;
    // The fourth Brix value comes from the record's ssd field, next to aValue, bValue and cValue.
    const std::array<QString, 4> brixValues{record->aValue, record->bValue, record->cValue, record->ssd};
    // B and C are what the window's fit gives for the stored points now, never a stored
    // result that may predate the last edit.
    const MoistureFit fit = FitMoistureCalibration(record->rows, -1, record->rules);
    // A fit without a line is refused as an invalid calibration, whatever the record's rules
    // setting.
    if (!brix && !fit.result.hasLine) {
        s.output.error(MoistureStatusMessage(MoistureStatus::InvalidCalibration, s.texts));
        return ExitFailure;
    }
    // Only a record stored without rules is checked for a level or falling slope, and it is
    // refused unless --level-or-falling was given.
    if (!brix && !record->rules && LevelOrFallingSlope(fit.bText()) && !levelOrFalling) {
        s.output.error(LevelOrFallingQuestion(fit.bText(), s.texts));
        s.output.error(QStringLiteral("nothing written; add --level-or-falling to write it all the same"));
        return ExitFailure;
    }
    // The dry run shows the parameters with their wire texts: W25 to W28 for Brix, and W1 to W3
    // for moisture, plus W4 only when an SSD is stored.
    if (!yes) {
        if (brix) {
            for (int i = 0; i < 4; ++i)
                printValue(s.output, QStringLiteral("W%1").arg(25 + i), WireNumber(brixValues[size_t(i)]));
        } else {
            printValue(s.output, QStringLiteral("W1"), QStringLiteral("0.0000"));
            printValue(s.output, QStringLiteral("W2"), WireNumber(fit.bText()));
            printValue(s.output, QStringLiteral("W3"), WireNumber(fit.cText()));
            if (!record->ssd.isEmpty())
                printValue(s.output, QStringLiteral("W4"), WireNumber(record->ssd));
        }
        s.output.message(QStringLiteral("nothing written; add --yes to write"));
        return ExitOk;
    }
    // The bus is opened only after every check, so a dry run or a refusal never touches it.
    if (const ExitStatus opened = s.bus.open(); opened != ExitOk)
        return opened;
    s.identifyForHistory(address);  // the rows of the writes name the sensor
    CalibrationWriteOutcome outcome;
    QString message;
    if (brix) {
        const BrixCalibrationWrite w = WriteBrixCalibration(s.link, address, brixValues, s.texts);
        // The read-back values are printed as R25 to R28 unless nothing was sent.
        for (int i = 0; i < 4 && w.outcome != CalibrationWriteOutcome::NotSent; ++i)
            printValue(s.output, QStringLiteral("R%1").arg(25 + i), w.readBack[size_t(i)]);
        outcome = w.outcome;
        message = w.message;
    } else {
        const CalibrationWrite w = WriteMoistureCalibration(s.link, address, fit.bText(), fit.cText(), record->ssd, s.texts);
        if (w.outcome != CalibrationWriteOutcome::NotSent) {
            printValue(s.output, QStringLiteral("LblCurrentB"), w.readBack.B);
            printValue(s.output, QStringLiteral("LblCurrentC"), w.readBack.C);
            printValue(s.output, QStringLiteral("LblCurrentSSD"), w.readBack.SSD);
        }
        outcome = w.outcome;
        message = w.message;
    }
    // Only the Written outcome counts; the outcome's message is then given as a message, and
    // otherwise as an error.
    const bool written = outcome == CalibrationWriteOutcome::Written;
    s.output.set(QStringLiteral("written"), written);
    if (written)
        s.output.message(message);
    else
        s.output.error(message);
    return written ? ExitOk : ExitFailure;
}

// Takes exactly ADDR and start or stop, checked before the bus opens; a reply equal to FailureText
// gives exit status 1.
int averaging(Session& s)
{
    const QStringList& args = s.options.arguments;
    if (args.size() != 2 || (args[1] != QLatin1String("start") && args[1] != QLatin1String("stop")))
        throw UsageError(QStringLiteral("averaging takes ADDR and start or stop"));
    const int address = parseAddress(args[0]);
    if (const ExitStatus opened = s.bus.open(); opened != ExitOk)
        return opened;
    s.identifyForHistory(address);
    const QString reply = SendAveraging(s.link, address, args[1] == QLatin1String("start"));
    s.output.reply(reply);
    s.output.set(QStringLiteral("address"), address);
    s.output.set(QStringLiteral("reply"), reply);
    return reply == FailureText ? ExitFailure : ExitOk;
}

}  // namespace

bool IsCalibrationCommand(const QString& command) { return findCommand(command) != nullptr; }

bool CalibrationCommandNeedsBus(const QString& command)
{
    const CommandText* c = findCommand(command);
    return c && c->bus;
}

QString CalibrationCommandHelp(const QString& command)
{
    const CommandText* c = findCommand(command);
    if (!c)
        return {};
    // A bus command gets a "BUS " before its usage, for example "Usage: dunmere-cli BUS averaging
    // ADDR start|stop".
    return QStringLiteral("Usage: dunmere-cli %1%2\n\n%3\n")
        .arg(c->bus ? QStringLiteral("BUS ") : QString(), QLatin1String(c->usage), QLatin1String(c->description));
}

QStringList CalibrationCommandUsages()
{
    QStringList usages;
    for (const CommandText& c : Commands)
        usages.append(QLatin1String(c.usage));
    return usages;
}

// The fit commands reach their functions by name, and any other name falls through to
// calibrations; this runs only for names in Commands.
int RunCalibrationCommand(Session& s)
{
    const Options& options = s.options;
    const QString& command = options.command;
    const QStringList& args = options.arguments;
    // Numbers read and shown as the calibration windows do on this system.
    SetDecimalComma(ProbeDecimalComma());
    if (command == QLatin1String("fit-moisture"))
        return fitMoisture(s.output, args, s.texts);
    if (command == QLatin1String("fit-brix"))
        return fitBrix(s.output, args);
    if (command == QLatin1String("write-calibration"))
        return writeCalibration(s);
    if (command == QLatin1String("averaging"))
        return averaging(s);
    return calibrations(s.output, args, s.texts, s.texts.language());
}

}  // namespace dunmere::cli
