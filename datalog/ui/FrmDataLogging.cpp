// The data window's logging: the interval list, the ticked readings, Start and Stop, the log
// timer's flushes, the questions about lines the file could not take, and the CSV export.

#include "FrmData.h"

#include "datalog/CsvExport.h"
#include "link/Clock.h"
#include "link/DebugLog.h"
#include "link/FileDialogs.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "sensor/SensorModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

namespace dunmere {

namespace {

// Indexed by the number of rows in use, limited to 0 to 6. With 4 rows the list starts at 3 s and
// offers 3, 5, 10 and 60.
constexpr int FirstRate[] = {1, 1, 1, 2, 3, 5, 5};  // by the number of rows in use
constexpr int Rates[] = {1, 2, 3, 5, 10, 60};

// A name without an extension is a text file.
QString logFileName(QString path)
{
    // For example "log" becomes "log.txt" and "a.dat" stays as it is. An empty path (cancelled)
    // stays empty, and so does a path ending in a slash.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !path.endsWith(u'/'))
        path += QStringLiteral(".txt");
    return path;
}

bool flushFailed(DataLog::FlushOutcome outcome)
{
    // A first failure and a repeated one both count as failed.
    return outcome == DataLog::FlushOutcome::Failed || outcome == DataLog::FlushOutcome::FailedAgain;
}

const QString LogFilter = QStringLiteral("(*.txt)|*.txt");
const QString CsvFilter = QStringLiteral("(*.csv)|*.csv");

}  // namespace

// ---- the interval and the ticked readings

void FrmData::fillRateList()
{
    // The first rate is also the list's first entry, so the interval matches the selection at
    // index 0.
    const int rows = int(acquisition_.rows().size());
    const int first = FirstRate[qBound(0, rows, 6)];
    filling_ = true;
    ListLogRate->clear();
    for (int seconds : Rates) {
        if (seconds >= first)
            ListLogRate->addItem(t("LangEvery") + QLatin1Char(' ') + QString::number(seconds) + QLatin1Char(' ') + t("LangSeconds"),
                                 seconds);
    }
    ListLogRate->setCurrentIndex(0);
    filling_ = false;
    acquisition_.IntervalSeconds = first;
}

void FrmData::selectRateOf(int seconds)
{
    filling_ = true;
    // A number of seconds that is not in the list leaves the selection as it was.
    const int index = ListLogRate->findData(seconds);
    if (index >= 0)
        ListLogRate->setCurrentIndex(index);
    filling_ = false;
}

void FrmData::onListLogRate(int position)
{
    if (filling_)
        return;
    // Changing the rate clears the trend, so a refusal puts the list back to the interval still in
    // use.
    if (askClearTrend()) {
        acquisition_.IntervalSeconds = ListLogRate->itemData(position).toInt();
        state_.restartTrend();
        if (state_.passMayStartNow())
            trendTimer_.start(0);
    } else {
        selectRateOf(acquisition_.IntervalSeconds);
    }
}

void FrmData::onCheckReading(int k)
{
    // Ticking a raw reading unticks and locks readings 0 to BrixReading. Outside a raw log, an
    // attempt to untick reading 0 ticks it again.
    const bool rawTicked = CheckReading[RawReading1]->isChecked() || CheckReading[RawReading2]->isChecked();
    if ((k == RawReading1 || k == RawReading2) && CheckReading[k]->isChecked()) {
        for (int i = 0; i <= BrixReading; ++i) {
            CheckReading[i]->setChecked(false);
            CheckReading[i]->setEnabled(false);
        }
    } else if (!rawTicked && k == 0) {
        // Reading 0 stays in every log that is not a raw one.
        CheckReading[0]->setChecked(true);
    }
    if (!state_.turnInProgress())
        syncTicked();
}

// ---- the log file

QString FrmData::documentsFolder() const
{
    // The folder is created when it is missing.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Dunmere"));
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString FrmData::chooseFile(const QString& title, const QString& proposedName, const QString& filter)
{
    // Without dialogs the answer is always empty, which counts as cancelled. The title is cleared
    // afterwards, so a later dialog does not keep it.
    if (!ctx_.dialogs)
        return {};
    ctx_.dialogs->setTitle(title);
    const QString path = ctx_.dialogs->saveFile(documentsFolder(), proposedName, filter);
    ctx_.dialogs->setTitle({});
    return path;
}

void FrmData::onCmdLog()
{
    if (log_.active())
        CloseLogFile();
    else
        OpenLogFile();
}

void FrmData::setLoggingControlsEnabled(bool enabled)
{
    // While a log runs everything is locked. On unlocking, a raw graph leaves only its own raw box
    // free and normal graphs free readings 0 to BrixReading; the rate list is free only for normal
    // graphs.
    ListGraph->setEnabled(enabled);
    ListLogRate->setEnabled(enabled && !IsRawReading(readingAtPosition(GraphChoice)));
    const bool raw = IsRawReading(readingAtPosition(GraphChoice));
    for (int k = 0; k < ReadingCount; ++k) {
        // Unlocking gives back the state the graph choice sets.
        const bool free = raw ? readingAtPosition(GraphChoice) == k : k <= BrixReading;
        CheckReading[k]->setEnabled(enabled && free);
    }
}

void FrmData::OpenLogFile()
{
    // The header is written with the ticked set that syncTicked has just brought up to date. The
    // controls lock only when the header is written.
    const QString path = logFileName(chooseFile(t("LangLogging"), QStringLiteral("Dunmere-Log"), LogFilter));
    if (!path.isEmpty()) {
        log_.setPath(path);
        syncTicked();
        LogHeaderSetup setup;
        setup.sensors = headerFacts_;
        setup.ticked = acquisition_.ticked;
        setup.readingNames = readingNames_;
        setup.intervalSeconds = acquisition_.IntervalSeconds;
        setup.identification = ctx_.identification;
        setup.start = QDateTime::currentDateTime();
        if (log_.WriteLogHeader(setup) == DataLog::HeaderOutcome::Written) {
            if (!logTimer_.isActive())
                logTimer_.start();
            CmdLog->setText(t("LangStop"));
            LblLog->setText(t("LangLogging") + QLatin1Char(' ') + t("LangTime") + QLatin1Char(':'));
            setLoggingControlsEnabled(false);
        }
    }
    // The next sample falls due now, whether a log was opened or not.
    acquisition_.NextDue = Clock::current().nowMs();
    if (state_.passMayStartNow())
        trendTimer_.start(0);
}

QString FrmData::fileErrorText() const
{
    return t("LangFile") + QLatin1Char(' ') + t("LangError") + QStringLiteral(" - ") + t("LangLogging");
}

void FrmData::CloseLogFile()
{
    // A failed close keeps the lines and the log running, so a later Stop tries again.
    if (flushFailed(log_.CloseLogFile())) {
        // The lines stay collected and logging goes on: Stop again once the file can be written.
        LblLog->setText(t("LangFile") + QLatin1Char(' ') + t("LangError"));
        ctx_.messages.show(fileErrorText(), MessageButtons::Ok);
        return;
    }
    loggingStopped();
}

void FrmData::loggingStopped()
{
    logTimer_.stop();
    CmdLog->setText(t("LangStart"));
    LblLog->clear();
    LblLogTime->clear();
    setLoggingControlsEnabled(true);
}

bool FrmData::finishLog()
{
    if (!log_.active())
        return true;
    // A question is open already (the window's own close while the program closes): that
    // answer decides.
    if (settling_)
        return false;
    settling_ = true;
    // No flush of the timer's own while the user is asked.
    logTimer_.stop();
    const bool finished = settlePendingLines();
    settling_ = false;
    if (finished)
        loggingStopped();
    else
        logTimer_.start();
    return finished;
}

bool FrmData::settlePendingLines()
{
    // Each failed close asks in turn: write again (loop), save to another file (true on success,
    // loop on cancel or failure), discard (true). A final no keeps the log and returns false.
    while (flushFailed(log_.CloseLogFile())) {
        // The user sees what the questions are about.
        LblLog->setText(fileErrorText());
        if (!ctx_.link.state().ProgramClosing)
            show();
        const QString writeAgain = fileErrorText() + QStringLiteral(": ") + QDir::toNativeSeparators(log_.path())
            + QStringLiteral(" - ") + t("LangWrite") + QLatin1Char('?');
        if (ctx_.messages.show(writeAgain, MessageButtons::YesNo))
            continue;
        if (ctx_.messages.show(t("LangDownload") + QLatin1Char('?'), MessageButtons::YesNo)) {
            const QString other = logFileName(chooseFile(t("LangLogging"), QStringLiteral("Dunmere-Log"), LogFilter));
            if (!other.isEmpty() && log_.WritePendingTo(other))
                return true;
            continue;
        }
        const QString discard =
            t("LangLogging") + QLatin1Char(' ') + t("LangData") + QStringLiteral(" - ") + t("LangDelete") + QLatin1Char('?');
        if (ctx_.messages.show(discard, MessageButtons::YesNo)) {
            log_.discardPending();
            return true;
        }
        return false;
    }
    return true;
}

void FrmData::closeLogAtExit()
{
    // After finishLog() only a program that is closing still finds lines here, and nobody
    // can be asked any more.
    if (log_.active() && flushFailed(log_.CloseLogFile()))
        DebugLog(QStringLiteral("Log lines not written at exit: ") + log_.path(), 10);
}

void FrmData::onLogTimer()
{
    // The state object decides whether this tick flushed, and only an actual outcome reaches the
    // label.
    if (const auto outcome = state_.logTimerTick())
        showFlushOutcome(*outcome);
}

void FrmData::showFlushOutcome(DataLog::FlushOutcome outcome)
{
    switch (outcome) {
    case DataLog::FlushOutcome::Failed:
        LblLog->setText(t("LangFile") + QLatin1Char(' ') + t("LangError") + QStringLiteral(" - ") + t("LangLogging"));
        break;
    case DataLog::FlushOutcome::Recovered:
        LblLog->setText(t("LangFile") + QLatin1Char(' ') + t("LangWritten") + QStringLiteral(" - ") + t("LangLogging") + QLatin1Char(' ')
                        + t("LangTime") + QLatin1Char(':'));
        break;
    case DataLog::FlushOutcome::Nothing:
    case DataLog::FlushOutcome::Written:
    // A repeated failure leaves the error already shown as it is, and a normal write leaves the
    // logging label as it is.
    case DataLog::FlushOutcome::FailedAgain:
        break;
    }
}

// ---- the CSV export

void FrmData::exportCsv()
{
    const QString path = chooseFile(CmdExportCsv->text(), QStringLiteral("Dunmere-Trend.csv"), CsvFilter);
    if (path.isEmpty())
        return;
    // An existing file is replaced only when the user answers yes.
    if (QFileInfo::exists(path)
        && !ctx_.messages.show(t("LangReplace") + QDir::toNativeSeparators(path) + QLatin1Char('?'), MessageButtons::YesNo))
        return;
    QList<CsvSensor> sensors;
    // Each row address is paired with its name from the sensor table, in the acquisition's row
    // order.
    for (int address : acquisition_.rows())
        sensors << CsvSensor{address, ctx_.sensors.SensorTable[address].Name};
    QString error;
    // The detailed error goes to the debug log; the user sees only a general file error.
    if (!WriteCsvFile(path, TrendCsv(acquisition_.trend(), sensors, readingNames_), error)) {
        DebugLog(QStringLiteral("CSV export failed: ") + error, 10);
        ctx_.messages.show(t("LangFile") + QLatin1Char(' ') + t("LangError"), MessageButtons::Ok);
    }
}

}  // namespace dunmere
