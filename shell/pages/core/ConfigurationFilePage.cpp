/*
 * Drives the Diagnostics page's Download and Upload buttons, which save the selected sensor's
 * configuration to a text file and restore one from a file. A click handler first swaps the two
 * buttons for a progress bar. Later, SaveConfigurationFromPage or RestoreConfigurationFromPage
 * asks for a file with a dialog titled by purpose and sensor. If a path comes back, it runs the
 * transfer inside a BusyScope, with a BarReport feeding the percentages to that bar. Both
 * functions then put the buttons back, whatever the outcome. FileTransferDropped puts both bars'
 * buttons back when a click is never served.
 */
#include "ConfigurationFilePage.h"

#include "SensorTypeAdaptation.h"
#include "configfile/ConfigurationTransfer.h"
#include "link/DataFolder.h"
#include "link/FileDialogs.h"

namespace dunmere {

namespace {

// The same filter is passed to both the save and the open dialog.
const QString Filter = QStringLiteral("(*.txt)|*.txt");

// Forwards each transfer percentage to one named bar: ProgressBar1 for a save, UploadProgress for
// a restore.
class BarReport final : public TransferReport {
public:
    BarReport(ControlModel& model, QString bar) : model_(model), bar_(std::move(bar)) {}
    void progress(int percent) override { model_.setValue(bar_, percent); }

private:
    ControlModel& model_;
    QString bar_;
};

// Calls host.busy(true) on construction and busy(false) on destruction, so the indicator clears on
// any exit from the enclosing block. A host without a busy callback is skipped, and copying is
// deleted so the off call happens once.
class BusyScope {
public:
    explicit BusyScope(const ConfigurationFileHost& host) : host_(host) { set(true); }
    ~BusyScope() { set(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    void set(bool on) const
    {
        if (host_.busy)
            host_.busy(on);
    }
    const ConfigurationFileHost& host_;
};

SavedSensor savedSensor(const PagesContext& ctx)
{
    return {ctx.sensor.address, ctx.sensor.identity, ctx.sensor.name, ctx.sensor.firmwareText, ctx.sensor.typeCode};
}

bool offersAnySmoothing(const PagesContext& ctx)
{
    return ctx.model.state(QStringLiteral("ListSmoothTime")).items.contains(QStringLiteral("Any"));
}

// Re-enables CmdDownload, which DownloadClicked disabled, and shows both buttons again. It also
// resets the named bar to 0 and hides it.
void showButtonsAgain(ControlModel& m, const char* bar)
{
    m.setEnabled(QStringLiteral("CmdDownload"), true);
    m.setValue(QString::fromLatin1(bar), 0);
    m.setVisible({"UploadButton", "CmdDownload"}, true);
    m.hide(QString::fromLatin1(bar));
}

// The file dialog, its title naming what it is for and the sensor.
QString chooseFile(const PagesContext& ctx, const ConfigurationFileHost& host, const char* purpose,
                   const std::function<QString()>& dialog)
{
    // Without dialogs the path is empty, so the caller skips the transfer and only puts the
    // buttons back.
    if (!host.dialogs)
        return {};
    host.dialogs->setTitle(ctx.tr(purpose) + QStringLiteral(" - ") + ctx.nameLine());
    const QString path = dialog();
    // Cleared afterwards so a later dialog does not carry this sensor's name.
    host.dialogs->setTitle({});
    return path;
}

}  // namespace

RestoreCheck RestoreCheckOf(const PagesContext& ctx)
{
    return {savedSensor(ctx), offersAnySmoothing(ctx)};
}

void DownloadClicked(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    m.setValue(QStringLiteral("ProgressBar1"), 0);
    m.show(QStringLiteral("ProgressBar1"));
    m.setEnabled(QStringLiteral("CmdDownload"), false);
    m.setVisible({"CmdDownload", "UploadButton"}, false);
}

void UploadClicked(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    m.setVisible({"UploadButton", "CmdDownload"}, false);
    m.setValue(QStringLiteral("UploadProgress"), 0);
    m.show(QStringLiteral("UploadProgress"));
}

void FileTransferDropped(PagesContext& ctx)
{
    showButtonsAgain(ctx.model, "ProgressBar1");
    showButtonsAgain(ctx.model, "UploadProgress");
}

void SaveConfigurationFromPage(PagesContext& ctx, const ConfigurationFileHost& host)
{
    const QString path = chooseFile(ctx, host, "LangDownload", [&] {
        return host.dialogs->saveFile(DocumentsFolder(), ctx.sensor.identity + QStringLiteral(".txt"), Filter);
    });
    if (!path.isEmpty()) {
        BusyScope busy(host);
        BarReport bar(ctx.model, QStringLiteral("ProgressBar1"));
        TransferEnvironment env{ctx.link, ctx.texts, host.languageNumber ? host.languageNumber() : 0, host.languageFile,
                                ctx.messages, &bar};
        // Handed to the save. Each call re-adapts the pages to the sensor type first, so
        // BrixSelected and the Any smoothing item are read from the adapted page.
        const auto adapt = [&ctx] {
            AdaptPagesToSensorType(ctx);
            return SensorLayout{ctx.type.BrixSelected, offersAnySmoothing(ctx)};
        };
        SaveSensorConfiguration(env, savedSensor(ctx), path, adapt, ConfigurationTimestamp());
    }
    // Runs even when the dialog was cancelled, so the buttons always return.
    showButtonsAgain(ctx.model, "ProgressBar1");
}

void RestoreConfigurationFromPage(PagesContext& ctx, const ConfigurationFileHost& host)
{
    const QString path = chooseFile(ctx, host, "LangUpload", [&] { return host.dialogs->openFile(DocumentsFolder(), Filter); });
    if (!path.isEmpty()) {
        BusyScope busy(host);
        BarReport bar(ctx.model, QStringLiteral("UploadProgress"));
        TransferEnvironment env{ctx.link, ctx.texts, host.languageNumber ? host.languageNumber() : 0, host.languageFile,
                                ctx.messages, &bar};
        // A missing callback counts as unlocked.
        const bool locked = host.configurationLocked && host.configurationLocked();
        RestoreSensorConfiguration(env, ctx.sensor.address, path, RestoreCheckOf(ctx), locked);
    }
    showButtonsAgain(ctx.model, "UploadProgress");
}

}  // namespace dunmere
