/*
 * Connects the page's firmware controls to the upgrade procedure. FirmwareGroup owns a
 * FirmwareUpgrade and receives its progress through the UpgradeReport overrides: status text, the
 * cancel button, yes/no questions and the restore offer. A click only disables the long-running
 * buttons. The task timer then calls chooseFile and serve in that order, and serve turns the
 * buttons back on whatever the outcome. Only a successful upgrade copies the firmware text, type
 * code and version back from the SensorRecord that the upgrade filled in.
 */
#include "FirmwareGroup.h"

#include "PageControls.h"
#include "link/FileDialogs.h"
#include "sensor/SensorRecord.h"

namespace dunmere {

FirmwareGroup::FirmwareGroup(PagesContext& ctx) : ctx_(ctx), upgrade_(ctx.link, ctx.texts, *this) {}

FirmwareGroup::~FirmwareGroup() = default;

void FirmwareGroup::setLongRunningButtons(bool on)
{
    // UploadButton too: a restore between two blocks would talk to a sensor half upgraded.
    ctx_.model.setEnabled({"CmdOutputTest", "CmdLogOut_0", "CmdLogOut_1", "cmdAutoCal", "cmdFactoryUpdate", "CmdCoeffUpdate",
                    "cmdAir", "cmdWater", "CmdDownload", "UploadButton"},
                   on);
    // cmdResonator also stays off in demonstration mode, so passing true enables it only outside
    // demonstration.
    ctx_.model.setEnabled({"cmdResonator"}, on && !ctx_.demonstration);
}

void FirmwareGroup::upgradeClicked() { setLongRunningButtons(false); }

void FirmwareGroup::upgradeDropped()
{
    setLongRunningButtons(true);
    // CmdUpgrade is not in the long-running list, so the dropped request has to re-enable it on
    // its own.
    ctx_.model.setEnabled(QStringLiteral("CmdUpgrade"), true);
}

void FirmwareGroup::cancelClicked()
{
    upgrade_.cancel();
    ctx_.model.hide(QStringLiteral("CmdUpgradeCancel"));
}

void FirmwareGroup::keepButtonsOff()
{
    // Page entries turn these buttons on again, so they are switched off once more only while a
    // transfer is running.
    if (running())
        setLongRunningButtons(false);
}

QString FirmwareGroup::chooseFile()
{
    // Without dialogs the empty path is returned, which the caller treats like a cancelled dialog.
    if (!dialogs_)
        return {};
    // The dialog says which sensor the firmware goes to.
    dialogs_->setTitle(ctx_.tr("LangUpgrade") + QStringLiteral(" - ") + ctx_.nameLine());
    const QString path = upgrade_.ChooseFirmwareFile(*dialogs_);
    // The title is cleared afterwards so that later dialogs don't carry the upgrade caption.
    dialogs_->setTitle({});
    return path;
}

bool FirmwareGroup::serve(const QString& fileName)
{
    // This is a working copy: the upgrade rewrites its fields, and ctx.sensor takes them over only
    // on success, so a failed upgrade leaves the stored sensor data untouched.
    SensorRecord record;
    record.FirmwareText = ctx_.sensor.firmwareText;
    record.TypeCode = ctx_.sensor.typeCode;
    record.FirmwareVersion = ctx_.sensor.firmwareVersion;
    const UpgradeResult result = upgrade_.SelectFirmwareImage(fileName, record, ctx_.sensor.address, ctx_.editionType);
    if (result.succeeded) {
        // New firmware whose settings may not be the old ones is no plain success.
        const char* unsure = result.configurationIncomplete ? "FirmwareConfigurationUnread"
                             : result.restoreFailed         ? "FirmwareNotRestored"
                                                            : nullptr;
        if (unsure) {
            const QString shown = ctx_.model.text(QStringLiteral("LblUpgradeStatus"));
            // The warning is appended on a new line under whatever the status label already shows.
            // An unread configuration takes precedence over a failed restore.
            status((shown.isEmpty() ? QString() : shown + QLatin1Char('\n')) + ctx_.tr(unsure));
        }
        ctx_.sensor.firmwareText = record.FirmwareText;
        ctx_.sensor.typeCode = record.TypeCode;
        ctx_.sensor.firmwareVersion = record.FirmwareVersion;
        ctx_.model.setText(QStringLiteral("LblVersionNumber"), record.FirmwareText + QLatin1Char(' '));
        ctx_.model.setText(QStringLiteral("LblChecksum"), result.checksum);
    }
    // Runs after success and after failure alike, ending the disabled period that upgradeClicked
    // began.
    setLongRunningButtons(true);
    return result.succeeded;
}

void FirmwareGroup::status(const QString& text) { ctx_.model.setText(QStringLiteral("LblUpgradeStatus"), text); }

void FirmwareGroup::cancellable(bool on)
{
    ControlModel& m = ctx_.model;
    m.setVisible(QStringLiteral("CmdUpgradeCancel"), on);
    m.setEnabled(QStringLiteral("CmdUpgradeCancel"), on);
    // A log-out during the transfer took the upgrade level away: the button stays hidden.
    const bool upgradeLevel = m.visible(QStringLiteral("CmdLogOut_0")) || !m.visible(QStringLiteral("FramePW"));
    m.setVisible(QStringLiteral("CmdUpgrade"), !on && upgradeLevel);
    // Enabled state follows only the transfer, independent of the visibility decided above.
    m.setEnabled(QStringLiteral("CmdUpgrade"), !on);
}

bool FirmwareGroup::confirm(const QString& question)
{
    // Without a message window no one could have said yes.
    if (!ctx_.messages || ctx_.closing())
        return false;
    // The sensor's name line and a blank line come first, so the user sees which sensor is
    // affected. The show result is the answer.
    return ctx_.messages->show(ctx_.nameLine() + QStringLiteral("\n\n") + question, MessageButtons::YesNo);
}

bool FirmwareGroup::askRestore(const QList<ConfigurationChange>& changes)
{
    if (!ctx_.messages || ctx_.closing())
        return false;
    QString text = ctx_.nameLine() + QStringLiteral("\n") + ctx_.tr("LangConfiguration") + QStringLiteral(" (")
                   + ctx_.tr("LangUpgrade") + QStringLiteral("):");
    bool restorable = false;
    // Every change is listed, and writing back is offered if at least one of them can be restored.
    for (const ConfigurationChange& change : changes) {
        text += QStringLiteral("\n") + KeptConfiguration::describe(change);
        restorable = restorable || change.restorable;
    }
    // When nothing can be restored, the list is shown with only an Ok button and false is
    // returned, so nothing is written.
    if (!restorable) {
        ctx_.messages->show(text, MessageButtons::Ok);
        return false;
    }
    text += QStringLiteral("\n\n") + ctx_.tr("LangWrite") + QLatin1Char(' ') + ctx_.tr("LangExisting") + QLatin1Char(' ')
            + ctx_.tr("LangConfiguration") + QStringLiteral("? ") + ctx_.tr("LangConfirmation");
    return ctx_.messages->show(text, MessageButtons::YesNo);
}

}  // namespace dunmere
