// Access levels: the two codes and a wrong one, the level table's visibilities and MainTab's
// tab layout, log-out, the configuration lock stored in config.ini and when it bites, and the
// factory-reset question and its service. Captions of the keypad are the widgets' business.

#include "PagesFixture.h"
#include "link/Settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// The key that enters a digit: Key(i) is i + 1, Key(9) is 0.
void type(PagesCore& core, const QString& code)
{
    // Each character is turned into the keypad button for that digit, so "6049" clicks Key_5,
    // Key_9, Key_3, Key_8.
    for (const QChar c : code) {
        const int digit = c.digitValue();
        core.buttonClicked(QStringLiteral("Key_%1").arg(digit == 0 ? 9 : digit - 1));
    }
}

struct AccessFixture {
    // Every access test starts with a type-89 sensor at firmware 1.2 selected at address 1; the
    // factory-reset tests below rely on that type.
    AccessFixture() { page.select(89, 1.2); }
    // Visibility is read from the pages' ControlModel by widget name, not from any widget.
    bool visible(const char* name) { return page.model().visible(QString::fromLatin1(name)); }
    AccessLevels& access() { return page.core.accessLevels(); }

    PagesFixture page;
};

}  // namespace

class TstAccessLevels : public QObject {
    Q_OBJECT
private slots:
    void upgradeCodeThenFullCode();
    void wrongCodeAtTheUpgradeLevel();
    void digitsAreEvaluatedInFours();
    void resonatorStaysHiddenInDemonstration();
    void logOutReturnsToTheOperatorLevel();
    void configurationLockBitesAfterLogOut();
    void calibrationLockSparesTheFullLevel();
    void factoryResetAnsweredNo();
    void factoryResetAnsweredYesIsServedForType89();
    void factoryResetWithoutTheSensorsAcknowledgement();
};

void TstAccessLevels::upgradeCodeThenFullCode()
{
    AccessFixture f;
    // Counts layoutChanged over the whole test; the final check expects one emission per accepted
    // code, two in all.
    QSignalSpy layout(&f.access(), &AccessLevels::layoutChanged);
    // After the upgrade code the password frame stays, because the full level is not reached yet,
    // and its label is empty again once the group of four is accepted.
    type(f.page.core, QStringLiteral("6049"));
    QVERIFY(f.visible("CmdUpgrade"));
    QVERIFY(f.visible("CmdLogOut_0"));
    QVERIFY(f.visible("FramePW"));
    QVERIFY(!f.visible("chkDisableConfig"));
    QVERIFY(!f.access().advancedTabVisible());
    QCOMPARE(f.access().tabsPerRow(), 3);
    QVERIFY(f.page.model().text(QStringLiteral("LblPW")).isEmpty());

    // Filled before the full code so that the check below can see that reaching the full level
    // empties this box.
    f.page.model().setText(QStringLiteral("TextWaterFreq"), QStringLiteral("123"));
    type(f.page.core, QStringLiteral("8251"));
    QVERIFY(!f.visible("FramePW"));
    QVERIFY(f.visible("chkDisableConfig"));
    QVERIFY(f.visible("cmdEASettings"));
    QVERIFY(f.visible("cmdResonator"));
    QVERIFY(f.access().advancedTabVisible());
    QCOMPARE(f.access().tabsPerRow(), 4);
    QVERIFY(f.page.model().text(QStringLiteral("TextWaterFreq")).isEmpty());
    QCOMPARE(layout.count(), 2);
}

void TstAccessLevels::wrongCodeAtTheUpgradeLevel()
{
    AccessFixture f;
    type(f.page.core, QStringLiteral("6049"));
    // A wrong group typed at the upgrade level takes away the upgrade button but leaves the
    // log-out button.
    type(f.page.core, QStringLiteral("1234"));
    QVERIFY(!f.visible("CmdUpgrade"));
    QVERIFY(f.visible("CmdLogOut_0"));
    QVERIFY(f.visible("FramePW"));
    QCOMPARE(f.page.model().text(QStringLiteral("LblPW")), QStringLiteral("LangPassword LangInvalid"));
    // The next digit replaces the "invalid" text with one star for the one digit of the new group.
    type(f.page.core, QStringLiteral("8"));
    QCOMPARE(f.page.model().text(QStringLiteral("LblPW")), QStringLiteral("*"));
}

void TstAccessLevels::digitsAreEvaluatedInFours()
{
    AccessFixture f;
    // "18251" is the group 1825 (wrong), then 1 of a new group.
    type(f.page.core, QStringLiteral("18251"));
    QVERIFY(f.visible("FramePW"));
    QCOMPARE(f.page.model().text(QStringLiteral("LblPW")), QStringLiteral("*"));
    // These three digits complete the group "1" + "825" = "1825", which is wrong again, so the
    // frame stays.
    type(f.page.core, QStringLiteral("825"));
    QVERIFY(f.visible("FramePW"));
    type(f.page.core, QStringLiteral("8251"));
    QVERIFY(!f.visible("FramePW"));
}

void TstAccessLevels::resonatorStaysHiddenInDemonstration()
{
    AccessFixture f;
    // Demonstration mode is set before the full code is typed; the advanced tab still appears,
    // only the resonator button stays hidden.
    f.page.core.setDemonstration(true);
    type(f.page.core, QStringLiteral("8251"));
    QVERIFY(!f.visible("cmdResonator"));
    QVERIFY(f.access().advancedTabVisible());
}

void TstAccessLevels::logOutReturnsToTheOperatorLevel()
{
    AccessFixture f;
    type(f.page.core, QStringLiteral("8251"));
    // Logs out from the full level through CmdLogOut_1.
    f.page.core.buttonClicked(QStringLiteral("CmdLogOut_1"));
    QVERIFY(f.visible("FramePW"));
    for (const char* name : {"CmdLogOut_0", "CmdUpgrade", "chkDisableConfig", "cmdEASettings", "cmdResonator"})
        QVERIFY2(!f.visible(name), name);
    QVERIFY(!f.access().advancedTabVisible());
    QCOMPARE(f.access().tabsPerRow(), 3);
}

void TstAccessLevels::configurationLockBitesAfterLogOut()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    PagesFixture f;
    // A second PagesCore is built because the fixture's own core is given an empty path; this one
    // reads and writes the lock in the temporary config.ini.
    PagesCore core(f.link, f.texts, &f.messages, f.requests, ini);
    // Ticking the lock box is expected to rerun the page entry exactly once.
    QSignalSpy rerun(&core.accessLevels(), &AccessLevels::pageEntryRerun);
    type(core, QStringLiteral("8251"));
    core.checkClicked(QStringLiteral("chkDisableConfig"), true);
    QCOMPARE(rerun.count(), 1);
    QCOMPARE(ReadSetting(QStringLiteral("Settings"), QStringLiteral("DisableConfig"), ini), QStringLiteral("1"));

    // At the full level the lock does not bite: the write button shows and the output frame stays
    // enabled.
    core.configurationPageEntered();
    QVERIFY(core.model().visible(QStringLiteral("CmdConfigWrite")));
    QVERIFY(core.model().enabled(QStringLiteral("FrameOutput")));

    core.buttonClicked(QStringLiteral("CmdLogOut_1"));
    // The lock is applied on page entry, so the page is entered again after logging out before the
    // fields are checked.
    core.configurationPageEntered();
    QVERIFY(!core.model().visible(QStringLiteral("CmdConfigWrite")));
    QVERIFY(!core.model().enabled(QStringLiteral("FrameOutput")));
    QVERIFY(!core.model().enabled(QStringLiteral("TextMB")));

    // Only at the full level can the box be unticked, which stores "0".
    type(core, QStringLiteral("8251"));
    core.checkClicked(QStringLiteral("chkDisableConfig"), false);
    QCOMPARE(ReadSetting(QStringLiteral("Settings"), QStringLiteral("DisableConfig"), ini), QStringLiteral("0"));
}

void TstAccessLevels::calibrationLockSparesTheFullLevel()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    PagesFixture f;
    PagesCore core(f.link, f.texts, &f.messages, f.requests, ini);
    type(core, QStringLiteral("8251"));
    core.checkClicked(QStringLiteral("chkDisableCalib"), true);
    // The calibration lock also takes effect only on page entry, so each check below follows an
    // entry.
    core.configurationPageEntered();
    QVERIFY(core.model().enabled(QStringLiteral("CmdCalibrate")));
    core.buttonClicked(QStringLiteral("CmdLogOut_1"));
    core.configurationPageEntered();
    QVERIFY(!core.model().enabled(QStringLiteral("CmdCalibrate")));
    // Typing the full code again and re-entering enables calibration despite the lock that is
    // still set.
    type(core, QStringLiteral("8251"));
    core.configurationPageEntered();
    QVERIFY(core.model().enabled(QStringLiteral("CmdCalibrate")));
}

void TstAccessLevels::factoryResetAnsweredNo()
{
    AccessFixture f;
    // Enabled by hand so that the test can tell whether the click disables it.
    f.page.model().setEnabled(QStringLiteral("BtnFactoryReset"), true);
    f.page.messages.answer = false;
    f.page.core.buttonClicked(QStringLiteral("BtnFactoryReset"));
    // One question is asked, with Yes and No buttons; "No" leaves no request and the button
    // enabled.
    QCOMPARE(f.page.messages.shown, QStringList{QStringLiteral("LangFactoryReset. LangConfirmation")});
    QCOMPARE(f.page.messages.lastButtons, MessageButtons::YesNo);
    QVERIFY(!f.page.requests.FactoryResetRequest);
    QVERIFY(f.page.model().enabled(QStringLiteral("BtnFactoryReset")));
}

void TstAccessLevels::factoryResetAnsweredYesIsServedForType89()
{
    AccessFixture f;
    // Parameter 50 answers with a type-89 firmware string.
    f.page.sensor.parameters[50] = QStringLiteral("QX0089 v1.20");
    f.page.model().setEnabled(QStringLiteral("BtnFactoryReset"), true);
    f.page.core.buttonClicked(QStringLiteral("BtnFactoryReset"));
    // The click only raises the request and disables the button; the commands go out on the next
    // diagnostics tick.
    QVERIFY(f.page.requests.FactoryResetRequest);
    QVERIFY(!f.page.model().enabled(QStringLiteral("BtnFactoryReset")));

    // Cleared so that only the messages from the tick are compared.
    f.page.messages.shown.clear();
    f.page.core.runDiagnosticsTick();
    QVERIFY(!f.page.requests.FactoryResetRequest);
    // The tick clears the request, sends first the P command made of the character 0x16 and the
    // sensor's identity, ends with A14, reports the configuration as written and enables the
    // button again.
    QCOMPARE(f.page.sensor.received.first(), QStringLiteral("P") + QChar(0x16) + QStringLiteral("ID000001"));
    QCOMPARE(f.page.sensor.received.last(), QStringLiteral("A14"));
    QCOMPARE(f.page.messages.shown, QStringList{QStringLiteral("LangSensor LangConfiguration LangWritten")});
    QVERIFY(f.page.model().enabled(QStringLiteral("BtnFactoryReset")));
}

void TstAccessLevels::factoryResetWithoutTheSensorsAcknowledgement()
{
    AccessFixture f;
    // The sensor answers "?" to that first P command.
    f.page.sensor.replies[QStringLiteral("P") + QChar(0x16) + QStringLiteral("ID000001")] = {QStringLiteral("?")};
    // The request is raised directly, without the question.
    f.page.requests.FactoryResetRequest = true;
    f.page.core.runDiagnosticsTick();
    QCOMPARE(f.page.messages.shown, QStringList{QStringLiteral("LangCommsError")});
    // With no acknowledgement the tick reports a communication error and never sends A1.
    QVERIFY(!f.page.sensor.received.contains(QStringLiteral("A1")));
}

QTEST_GUILESS_MAIN(TstAccessLevels)
#include "tst_accesslevels.moc"
