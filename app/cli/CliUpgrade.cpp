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

#include <QTextStream>
#include <cstdio>

namespace dunmere::cli {

namespace {

constexpr int BarWidth = 40;

class ConsoleReport final : public UpgradeReport {
public:
    ConsoleReport(CliOutput& output, const TextSource& texts, bool restore)
        : output_(output),
          progressPrefix_(texts.text(QStringLiteral("LangUpgrade")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangProgress"))
                          + QStringLiteral(": ")),
          restore_(restore)
    {
    }
    void setUpgrade(FirmwareUpgrade* upgrade) { upgrade_ = upgrade; }
    [[nodiscard]] const QString& lastStatus() const { return last_; }

    void status(const QString& text) override
    {
        // Called before every block: the place where Ctrl-C becomes a cancel.
        if (InterruptScope::interrupted() && upgrade_)
            upgrade_->cancel();
        if (text.isEmpty() || text.startsWith(progressPrefix_) || text == last_)
            return;
        endBar();
        last_ = text;
        output_.line(text);
        output_.append(QStringLiteral("status"), text);
    }

    void progress(int blocksDone) override
    {
        const int filled = blocksDone * BarWidth / FirmwareBlockCount;
        std::fprintf(stderr, "\r[%s%s] %3d%% %3d/%d", QByteArray(filled, '#').constData(),
                     QByteArray(BarWidth - filled, '.').constData(), blocksDone * 100 / FirmwareBlockCount, blocksDone,
                     FirmwareBlockCount);
        std::fflush(stderr);
        barShown_ = true;
    }

    void sending(bool on) override
    {
        if (!on)
            endBar();
    }

    bool askRestore(const QList<ConfigurationChange>& changes) override
    {
        for (const ConfigurationChange& change : changes) {
            output_.line(QStringLiteral("changed: ") + KeptConfiguration::describe(change));
            output_.append(QStringLiteral("changed"), KeptConfiguration::describe(change));
        }
        return restore_;
    }

private:
    void endBar()
    {
        if (barShown_)
            std::fputc('\n', stderr);
        barShown_ = false;
    }

    CliOutput& output_;
    QString progressPrefix_;
    bool restore_;
    FirmwareUpgrade* upgrade_ = nullptr;
    QString last_;
    bool barShown_ = false;
};

bool confirmed(int address, const QString& firmwareText, const QString& file)
{
    return askYes(QStringLiteral("Upgrade the firmware of the sensor at %1 (%2) from %3?").arg(address).arg(firmwareText, file));
}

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
    record.FirmwareText = link.ReadParameter(options.address, 50);
    if (record.FirmwareText == FailureText) {
        output.error(QStringLiteral("no sensor answers at address %1").arg(options.address));
        return ExitFailure;
    }
    ParseFirmwareText(record);
    output.set(QStringLiteral("previousFirmware"), record.FirmwareText);
    if (!options.yes && !confirmed(options.address, record.FirmwareText, options.file)) {
        output.noteError(QStringLiteral("not confirmed; nothing was sent"));
        return ExitFailure;
    }

    ConsoleReport report(output, texts, options.restoreConfig);
    FirmwareUpgrade upgrade(link, texts, report);
    report.setUpgrade(&upgrade);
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
    if (result.configurationIncomplete) {
        output.error(QStringLiteral("the configuration could not be read whole; nothing was restored"));
        return ExitFailure;
    }
    if (!result.changes.isEmpty() && !options.restoreConfig)
        output.message(QStringLiteral("dunmere-cli: the new firmware changed %1 configuration values; --restore-config "
                                      "writes the old ones back")
                           .arg(result.changes.size()));
    if (options.restoreConfig && !result.changes.isEmpty() && !result.restored) {
        output.error(QStringLiteral("the old configuration values were not all written back"));
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace dunmere::cli
