/*
 * Parses and runs the upgrade command. parseUpgradeOptions checks the flags and the ADDR FILE
 * pair. runUpgrade first reads the sensor's firmware text, then runs FirmwareUpgrade with a
 * ConsoleReport as its report. ConsoleReport turns the upgrade's callbacks into output lines, JSON
 * entries and a progress bar, and cancels the upgrade once an interrupt has been seen. runUpgrade
 * turns the UpgradeResult into an exit status, checking failure, a differing version, an
 * incomplete configuration read and a failed restore, in that order.
 */
#include "CliUpgrade.h"

#include "CliInterrupt.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliPrompt.h"

#include "firmware/FirmwareContainer.h"
#include "firmware/FirmwareUpgrade.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "sensor/SensorRecord.h"

#include <csignal>

namespace dunmere::cli {

namespace {

constexpr int BarWidth = 40;

// Holds references to the output and the options, so it must not outlive them; until setUpgrade is
// called, an interrupt cancels nothing.
class ConsoleReport final : public UpgradeReport {
public:
    ConsoleReport(CliOutput& output, const TextSource& texts, const UpgradeOptions& options)
        : output_(output),
          progressPrefix_(texts.text(QStringLiteral("LangUpgrade")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangProgress"))
                          + QStringLiteral(": ")),
          options_(options)
    {
    }
    void setUpgrade(FirmwareUpgrade* upgrade) { upgrade_ = upgrade; }
    [[nodiscard]] const QString& lastStatus() const { return last_; }

    void status(const QString& text) override
    {
        // Called before every block: a place where Ctrl-C becomes a cancel.
        pollInterrupt();
        // Texts starting with the progress prefix are skipped, as progress() draws the bar. A
        // repeat of the last text is dropped, so last_ keeps the latest distinct status, which
        // runUpgrade reports as the failure reason.
        if (text.isEmpty() || text.startsWith(progressPrefix_) || text == last_)
            return;
        last_ = text;
        output_.line(text);
        output_.append(QStringLiteral("status"), text);
    }

    void progress(int blocksDone) override
    {
        // Integer arithmetic: halfway, when blocksDone * 2 equals FirmwareBlockCount, fills 20 of
        // the 40 places and shows 50%.
        const int filled = blocksDone * BarWidth / FirmwareBlockCount;
        output_.progress().show(QStringLiteral("[%1%2] %3% %4/%5")
                                    .arg(QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('.')))
                                    .arg(blocksDone * 100 / FirmwareBlockCount, 3)
                                    .arg(blocksDone, 3)
                                    .arg(FirmwareBlockCount));
    }

    void reading(const QString& text, int done, int total) override
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
        // Called before every read: so is Ctrl-C during the reading before the first block.
        pollInterrupt();
        output_.progress().show(text);
    }

    void cancellable(bool on) override
    {
        // Only turning cancelling off clears the bar; turning it on draws nothing until the next
        // progress or reading call.
        if (!on)
            output_.progress().clear();
    }

    bool confirm(const QString& question) override
    {
        if (options_.yes)
            return true;
        // Ctrl-C at the question ends the program, as before any other command's question.
        const auto previous = std::signal(SIGINT, SIG_DFL);
        const bool yes = askYes(QStringLiteral("Sensor at address %1: ").arg(options_.address) + question);
        std::signal(SIGINT, previous);
        return yes;
    }

    bool askRestore(const QList<ConfigurationChange>& changes) override
    {
        for (const ConfigurationChange& change : changes) {
            output_.line(QStringLiteral("changed: ") + KeptConfiguration::describe(change));
            output_.append(QStringLiteral("changed"), KeptConfiguration::describe(change));
        }
        // Every change is listed in both the text and the JSON output; whether the old values go
        // back depends only on --restore-config.
        return options_.restoreConfig;
    }

private:
    void pollInterrupt()
    {
        if (InterruptScope::interrupted() && upgrade_)
            upgrade_->cancel();
    }

    CliOutput& output_;
    QString progressPrefix_;
    const UpgradeOptions& options_;
    FirmwareUpgrade* upgrade_ = nullptr;
    QString last_;
};

}  // namespace

bool parseUpgradeOptions(const QStringList& args, UpgradeOptions& options, QString& error)
{
    QStringList positional;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--yes"))
            options.yes = true;
        else if (arg == QLatin1String("--restore-config"))
            options.restoreConfig = true;
        else if (arg.startsWith(QLatin1String("--")))
            return error = QStringLiteral("unknown upgrade option ") + arg, false;
        else
            positional << arg;
    }
    if (positional.size() != 2)
        return error = QStringLiteral("upgrade needs ADDR and FILE"), false;
    bool ok = false;
    options.address = positional[0].toInt(&ok);
    // Example: "0", "17" and "3a" are rejected; "16" is accepted.
    if (!ok || options.address < 1 || options.address > 16)
        return error = QStringLiteral("ADDR must be a whole number from 1 to 16, not \"%1\"").arg(positional[0]), false;
    options.file = positional[1];
    return true;
}

int runUpgrade(CliOutput& output, Link& link, const TextSource& texts, const UpgradeOptions& options, int editionType)
{
    output.set(QStringLiteral("address"), options.address);
    output.set(QStringLiteral("file"), options.file);
    output.set(QStringLiteral("upgraded"), false);
    SensorRecord record;
    // This read both shows that a sensor answers and fills the record passed to the image
    // selection; FailureText means no usable answer.
    record.FirmwareText = link.ReadParameter(options.address, 50);
    if (record.FirmwareText == FailureText) {
        output.error(QStringLiteral("no sensor answers at address %1").arg(options.address));
        return ExitFailure;
    }
    ParseFirmwareText(record);
    output.set(QStringLiteral("previousFirmware"), record.FirmwareText);

    ConsoleReport report(output, texts, options);
    FirmwareUpgrade upgrade(link, texts, report);
    report.setUpgrade(&upgrade);
    // The interrupt scope spans only the upgrade call and ends before any result is reported.
    const UpgradeResult result = [&] {
        const InterruptScope interrupt;
        return upgrade.SelectFirmwareImage(options.file, record, options.address, editionType);
    }();

    if (!result.succeeded) {
        // The status texts said why; the last of them is the reason.
        output.noteError(report.lastStatus().isEmpty() ? QStringLiteral("the upgrade failed") : report.lastStatus());
        return ExitFailure;
    }
    output.set(QStringLiteral("upgraded"), true);
    output.set(QStringLiteral("firmware"), record.FirmwareText);
    output.set(QStringLiteral("checksum"), result.checksum);
    output.line(record.FirmwareText + QLatin1Char('\t') + result.checksum);
    // Not the firmware the file was chosen for: the status line said so.
    if (result.versionDiffers) {
        output.noteError(report.lastStatus());
        return ExitFailure;
    }
    // Comes before the restore outcome because nothing was restored; its own exit status marks a
    // sensor upgraded but unchecked.
    if (result.configurationIncomplete) {
        output.error(QStringLiteral("the sensor runs the new firmware, but its configuration could not be read whole "
                                    "afterwards: nothing was restored. Do not upgrade again; check its configuration "
                                    "(diff-config) before it goes back into service"));
        return ExitUpgradedUnchecked;
    }
    // Without --restore-config the changes are only reported, and the exit status stays ExitOk.
    if (!result.changes.isEmpty() && !options.restoreConfig)
        output.message(QStringLiteral("dunmere-cli: the new firmware changed %1 configuration values; --restore-config "
                                      "writes the old ones back")
                           .arg(result.changes.size()));
    if (result.restoreFailed) {
        output.error(QStringLiteral("the old configuration values were not all written back"));
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace dunmere::cli
