/*
 * Runs the access-code keypad, the access level it grants and the two lock check boxes. Key
 * presses collect four digits, and the entry is then compared with FullLevelCode and
 * UpgradeLevelCode. The matching level shows or hides its controls through the control model, and
 * layoutChanged reports whether the Advanced tab shows and how many tabs share a row. A lock click
 * stores the box in the model, reruns the page entry and writes the setting. RunFactoryReset sends
 * the reset to the selected sensor and stores its configuration.
 */
#include "AccessLevels.h"

#include "ConfigurationSnapshotCheck.h"
#include "DiagnosticsProcedures.h"
#include "link/LinkObserver.h"
#include "link/Settings.h"

namespace dunmere {

namespace {

// The section name for every setting written here.
const QString Settings = QStringLiteral("Settings");

}  // namespace

AccessLevels::AccessLevels(PagesContext& ctx, QString settingsPath, QObject* parent)
    : QObject(parent), ctx_(ctx), settingsPath_(std::move(settingsPath))
{
}

QString AccessLevels::invalidCodeText() const
{
    return ctx_.tr("LangPassword") + QLatin1Char(' ') + ctx_.tr("LangInvalid");
}

void AccessLevels::pressKey(int i)
{
    ControlModel& m = ctx_.model;
    const QString label = QStringLiteral("LblPW");
    // Key 9 enters 0 and keys 0 to 8 enter 1 to 9. Example: pressing keys 0, 1, 2 and 9 enters
    // 1230.
    const int digit = i == 9 ? 0 : i + 1;
    // An invalid-code message from the last attempt is cleared by the first key of the next one,
    // before its asterisk is added.
    if (m.text(label) == invalidCodeText())
        m.setText(label, QString());
    entered_ += QString::number(digit);
    m.setText(label, m.text(label) + QLatin1Char('*'));
    if (++digits_ < 4)
        return;
    if (entered_ == FullLevelCode)
        applyFullLevel();
    else if (entered_ == UpgradeLevelCode)
        applyUpgradeLevel();
    else
        applyWrongCode();
    // Reached after every fourth digit, whatever the outcome, so the next press starts a new code.
    digits_ = 0;
    entered_.clear();
}

void AccessLevels::applyFullLevel()
{
    ControlModel& m = ctx_.model;
    m.hide(QStringLiteral("FramePW"));
    m.setText(QStringLiteral("LblPW"), QString());
    m.setVisible({"CmdLogOut_0", "CmdUpgrade", "chkDisableConfig", "cmdEASettings"}, true);
    // At full level, cmdResonator shows only outside demonstration mode.
    m.setVisible(QStringLiteral("cmdResonator"), !ctx_.demonstration);
    for (const char* box : {"LblUpgradeStatus", "TextWaterFreq", "TextAirFreq", "TextWaterAmp", "TextAirAmp"})
        m.setText(QString::fromLatin1(box), QString());
    setAdvancedTab(true, 4);
}

void AccessLevels::applyUpgradeLevel()
{
    ControlModel& m = ctx_.model;
    m.show(QStringLiteral("FramePW"));
    m.setText(QStringLiteral("LblPW"), QString());
    m.setVisible({"CmdLogOut_0", "CmdUpgrade"}, true);
    // This level keeps the keypad visible and hides the configuration lock and cmdEASettings,
    // which the full level shows.
    m.setVisible({"chkDisableConfig", "cmdEASettings"}, false);
    setAdvancedTab(false, 3);
}

void AccessLevels::applyWrongCode()
{
    ControlModel& m = ctx_.model;
    m.setText(QStringLiteral("LblPW"), invalidCodeText());
    m.setVisible({"CmdUpgrade", "chkDisableConfig", "cmdEASettings"}, false);
    setAdvancedTab(false, 3);
}

void AccessLevels::logOut()
{
    ControlModel& m = ctx_.model;
    m.show(QStringLiteral("FramePW"));
    digits_ = 0;
    entered_.clear();
    m.setText(QStringLiteral("LblPW"), QString());
    m.setVisible({"cmdResonator", "CmdLogOut_0", "chkDisableConfig", "cmdEASettings", "CmdUpgrade"}, false);
    setAdvancedTab(false, 3);
}

void AccessLevels::setAdvancedTab(bool visible, int tabsPerRow)
{
    advancedTab_ = visible;
    tabsPerRow_ = tabsPerRow;
    emit layoutChanged();
}

bool AccessLevels::configurationLocked() const
{
    const QString box = QStringLiteral("chkDisableConfig");
    // The lock holds only while the box is ticked and hidden; a ticked box shown at full level
    // locks nothing.
    return ctx_.model.checked(box) && !ctx_.model.visible(box);
}

void AccessLevels::setStoredConfigurationLock(bool on)
{
    ctx_.model.setChecked(QStringLiteral("chkDisableConfig"), on);
}

void AccessLevels::configurationLockClicked(bool ticked)
{
    ctx_.model.setChecked(QStringLiteral("chkDisableConfig"), ticked);
    // The page entry reruns with the new tick before the setting file is written.
    emit pageEntryRerun();
    WriteSetting(Settings, QStringLiteral("DisableConfig"), ticked ? QStringLiteral("1") : QStringLiteral("0"),
                 settingsPath_);
}

void AccessLevels::calibrationLockClicked(bool ticked)
{
    ctx_.model.setChecked(QStringLiteral("chkDisableCalib"), ticked);
    emit pageEntryRerun();
    WriteSetting(Settings, QStringLiteral("DisableCalib"), ticked ? QStringLiteral("1") : QStringLiteral("0"),
                 settingsPath_);
}

bool AccessLevels::askFactoryReset()
{
    // Without a message box, or while the program closes, the answer is no and nothing is asked.
    if (!ctx_.messages || ctx_.closing())
        return false;
    const bool yes = ctx_.messages->show(ctx_.tr("LangFactoryReset") + QStringLiteral(". ") + ctx_.tr("LangConfirmation"),
                                         MessageButtons::YesNo);
    // On yes the button is disabled, and nothing here enables it again.
    if (yes)
        ctx_.model.setEnabled(QStringLiteral("BtnFactoryReset"), false);
    return yes;
}

bool RunFactoryReset(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::FactoryReset);
    const QString reply = ctx.link.SendCommand(ctx.sensor.address, PCommand(0x16) + ctx.sensor.identity);
    // A reply other than ! or a failed store-and-verify gives the same communications-error
    // message and returns false.
    if (reply != QStringLiteral("!") || !StoreAndVerifyConfiguration(ctx, true)) {
        ctx.message(ctx.tr("LangCommsError"));
        return false;
    }
    ctx.message(ctx.tr("LangSensor") + QLatin1Char(' ') + ctx.tr("LangConfiguration") + QLatin1Char(' ')
                + ctx.tr("LangWritten"));
    return true;
}

}  // namespace dunmere
