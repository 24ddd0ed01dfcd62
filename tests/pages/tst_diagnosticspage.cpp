// The Diagnostics and Advanced pages: status flags and their colours, the amplitude column of
// one-channel sensors, the averaging of the reference samples, a foreign measurement mode,
// the automatic calibration's end, the coefficient write with a bad box, and the buttons the
// page entry disables. The task timer's serving order is the main window's and tested there.

#include "PagesFixture.h"
#include "shell/pages/core/DiagnosticsProcedures.h"

#include <QTest>

using namespace dunmere;
using namespace dunmere::test;

namespace {

// Colour codes as model().colour() reports them; in the rows below Red marks a status flag that is
// set and Black one that is clear.
constexpr int Red = 0;
constexpr int Black = 5;

// Builds a sample reply of eight space-separated fields whose seventh and eighth are the frequency
// and amplitude MeasureReference shows, e.g. rawReply("12345.6", "2000") gives "1 2 3 4 5 6
// 12345.6 2000".
QString rawReply(const char* frequency, const char* amplitude)
{
    return QStringLiteral("1 2 3 4 5 6 %1 %2").arg(QLatin1String(frequency), QLatin1String(amplitude));
}

// Starts every test with texts applied and a sensor of the given type selected, its firmware text
// made from the type, so 45 gives "QX0045 v1.20"; adaptToSensorType runs after the selection so
// the pages match that type, which decides for instance whether amplitudes are read (45 not, 77
// yes).
struct DiagnosticsFixture : PagesFixture {
    explicit DiagnosticsFixture(int type, double version = 1.2)
    {
        core.applyTexts();
        select(type, version, QStringLiteral("QX00%1 v1.20").arg(type));
        core.adaptToSensorType();
    }
};

}  // namespace

class TstDiagnosticsPage : public QObject {
    Q_OBJECT
private slots:
    void statusFlags_data();
    void statusFlags();
    void emptyStatusReplyShowsEveryFlagClear();
    void oneChannelSensorShows99AndReadsNoAmplitudes();
    void twoChannelSensorReadsAmplitudes();
    void firstSampleTakenAsItStands();
    void secondSampleAveragesIn();
    void foreignMeasurementModeKeepsTheListLocked_data();
    void foreignMeasurementModeKeepsTheListLocked();
    void armTypeOnlyWritableWhenTheSensorNamedOne_data();
    void armTypeOnlyWritableWhenTheSensorNamedOne();
    void autoCalibrationFailureEndsAboutASecondAfterThePoll();
    void closingEndsTheAutoCalibrationAtOnce();
    void autoCalibrationRefused();
    void autoCalibrationCompleteStaysShownAfterTheRefresh();
    void coefficientWriteSkipsABadBox();
    void enteringFromAnotherPageDisablesTheWriteButtons();
    void advancedPageWrites_data();
    void advancedPageWrites();
};

// Each row gives the parameter-69 reply, the caption LblStatus_0 must then carry and the colours
// of the five shown flag labels; together the rows fix 1-based reply positions 1, 7, 8, 9 and 11
// to labels 0, 3, 4, 5 and 6, with position 10 shown nowhere.
void TstDiagnosticsPage::statusFlags_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("caption0");
    QTest::addColumn<QList<int>>("colours");  // LblStatus 0, 3, 4, 5, 6
    // LangStatus0b appears whenever the first position is set, LangStatus0a otherwise.
    QTest::newRow("first and seventh") << "1000001" << "LangStatus0b" << QList<int>{Red, Red, Black, Black, Black};
    QTest::newRow("eighth, ninth, eleventh") << "00000001101" << "LangStatus0a"
                                            << QList<int>{Black, Black, Red, Red, Red};
    QTest::newRow("tenth is not shown") << "0000000001" << "LangStatus0a"
                                       << QList<int>{Black, Black, Black, Black, Black};
    // A one-character reply sets only the first flag; the positions past its end read as clear.
    QTest::newRow("short reply") << "1" << "LangStatus0b" << QList<int>{Red, Black, Black, Black, Black};
}

void TstDiagnosticsPage::statusFlags()
{
    QFETCH(QString, reply);
    QFETCH(QString, caption0);
    QFETCH(QList<int>, colours);
    DiagnosticsFixture f(45);
    // The fake sensor answers the read of parameter 69 with the row's reply.
    f.sensor.parameters[69] = reply;
    RefreshDiagnostics(f.ctx(), 0);
    QCOMPARE(f.model().text(QStringLiteral("LblStatus_0")), caption0);
    const QStringList labels = {"LblStatus_0", "LblStatus_3", "LblStatus_4", "LblStatus_5", "LblStatus_6"};
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(f.model().colour(labels.at(i)), colours.at(i));
}

// The receiver accepts a reply frame without text; the flags must then read as clear, not from
// past the reply's end (a build with Qt's assertions on aborts there).
void TstDiagnosticsPage::emptyStatusReplyShowsEveryFlagClear()
{
    DiagnosticsFixture f(45);
    // STX, address 1 + 96, frame code 1, no text, ETX, checksum 0x61 ^ 0x40 ^ 0x41 = 0x60.
    const QByteArray emptyReply("\x02\x61\x40\x41\x03\x46\x40", 7);
    // Every request, whatever it asks, is answered with the empty frame.
    f.sensor.transport.setResponder([&](const QByteArray&) { return emptyReply; });
    RefreshDiagnostics(f.ctx(), 0);
    // With no text to read, the first flag counts as clear, hence the clear caption.
    QCOMPARE(f.model().text(QStringLiteral("LblStatus_0")), QStringLiteral("LangStatus0a"));
    for (const char* label : {"LblStatus_0", "LblStatus_3", "LblStatus_4", "LblStatus_5", "LblStatus_6"})
        QCOMPARE(f.model().colour(QString::fromLatin1(label)), Black);
}

void TstDiagnosticsPage::oneChannelSensorShows99AndReadsNoAmplitudes()
{
    DiagnosticsFixture f(45);
    // Read back as the electronics frequency coefficient and shown to two decimals on both pages.
    f.sensor.parameters[12] = QStringLiteral("0.5");
    RefreshDiagnostics(f.ctx(), 2);
    for (const char* label : {"LblElecAmpCoeff", "LblResAmpCoeff", "LblMatAmpCoeff", "lblAdvElecAmpCoeff",
                              "lblAdvResAmpCoeff", "lblAdvMatAmpCoeff"})
        QCOMPARE(f.model().text(QString::fromLatin1(label)), QStringLiteral("99"));
    // These are the amplitude parameters; a one-channel sensor must not be asked for any of them.
    for (int number : {39, 40, 57, 58, 59})
        QVERIFY2(!f.sensor.wasRead(number), qPrintable(QString::number(number)));
    QCOMPARE(f.model().text(QStringLiteral("LblElecFreqCoeff")), QStringLiteral("0.50"));
    QCOMPARE(f.model().text(QStringLiteral("lblAdvElecFreqCoeff")), QStringLiteral("0.50"));
}

void TstDiagnosticsPage::twoChannelSensorReadsAmplitudes()
{
    // Type 77 has the second channel, so the same refresh reads every amplitude parameter.
    DiagnosticsFixture f(77);
    f.sensor.parameters[57] = QStringLiteral("1.25");
    f.sensor.parameters[39] = QStringLiteral("2100");
    RefreshDiagnostics(f.ctx(), 2);
    QCOMPARE(f.model().text(QStringLiteral("LblElecAmpCoeff")), QStringLiteral("1.25"));
    // Parameter 39 feeds the low amplitude label, again with two decimals.
    QCOMPARE(f.model().text(QStringLiteral("LblDiagLowAmp")), QStringLiteral("2100.00"));
    for (int number : {39, 40, 57, 58, 59})
        QVERIFY(f.sensor.wasRead(number));
}

void TstDiagnosticsPage::firstSampleTakenAsItStands()
{
    DiagnosticsFixture f(77);
    // Parameter-command 11 is the sample request; the first reply is a real sample and the later
    // zero replies must not move the shown values.
    f.sensor.replies[PCommand(11)] = {rawReply("12345.6", "2000"), rawReply("0", "0")};
    MeasureReference(f.ctx(), Reference::Water);
    // A lone sample is shown in its own text, "12345.6", not reformatted to two decimals as the
    // averages are.
    QCOMPARE(f.model().text(QStringLiteral("TextWaterFreq")), QStringLiteral("12345.6"));
    QCOMPARE(f.model().text(QStringLiteral("TextWaterAmp")), QStringLiteral("2000"));
    // The measurement takes 50 samples; the progress bar ends at 50 and is hidden once done.
    QCOMPARE(f.sensor.received.count(PCommand(11)), 50);
    QCOMPARE(f.model().value(QStringLiteral("PbWaterProgress")), 50);
    QVERIFY(!f.model().visible(QStringLiteral("PbWaterProgress")));
}

void TstDiagnosticsPage::secondSampleAveragesIn()
{
    DiagnosticsFixture f(77);
    // The trailing "!" is an answer without a sample.
    f.sensor.replies[PCommand(11)] = {rawReply("12345.6", "2000"), rawReply("12370.6", "2100"), QStringLiteral("!")};
    MeasureReference(f.ctx(), Reference::Air);
    // (24 x first + second) / 25; zero samples and "!" change nothing.
    QCOMPARE(f.model().text(QStringLiteral("TextAirFreq")), QStringLiteral("12346.60"));
    // Worked through, the frequency is (24 x 12345.6 + 12370.6) / 25 = 12346.6 and the amplitude
    // (24 x 2000 + 2100) / 25 = 2004.
    QCOMPARE(f.model().text(QStringLiteral("TextAirAmp")), QStringLiteral("2004.00"));
    // An air measurement leaves the water fields untouched.
    QVERIFY(f.model().text(QStringLiteral("TextWaterFreq")).isEmpty());
}

// Each row gives the channel-one mode code in parameter 38, the list item it must select (-1: not
// checked), whether the list and its write button stay enabled, and the warning shown; codes 0, 2
// and 3 map to items 0, 1 and 2, while 1 and 4 have no item and lock the list.
void TstDiagnosticsPage::foreignMeasurementModeKeepsTheListLocked_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("warning");
    QTest::newRow("standard") << "0" << 0 << true << "LangMeasurementWarning";
    QTest::newRow("mode V") << "2" << 1 << true << "LangMeasurementWarning";
    QTest::newRow("mode E") << "3" << 2 << true << "LangMeasurementWarning";
    QTest::newRow("foreign 1") << "1" << -1 << false << "LangMeasurementPellory";
    QTest::newRow("foreign 4") << "4" << -1 << false << "LangMeasurementPellory";
}

void TstDiagnosticsPage::foreignMeasurementModeKeepsTheListLocked()
{
    QFETCH(QString, code);
    QFETCH(int, item);
    QFETCH(bool, writable);
    QFETCH(QString, warning);
    DiagnosticsFixture f(89);
    f.sensor.parameters[38] = code;
    // Channel two reads code 0, a listed mode, so its list stays enabled whatever channel one
    // holds.
    f.sensor.parameters[47] = QStringLiteral("0");
    RefreshDiagnostics(f.ctx(), 2);
    if (item >= 0)
        QCOMPARE(f.model().index(QStringLiteral("cbAdvMeasurementMode")), item);
    QCOMPARE(f.model().enabled(QStringLiteral("cbAdvMeasurementMode")), writable);
    QCOMPARE(f.model().enabled(QStringLiteral("cmdMeasurementModeWrite")), writable);
    QCOMPARE(f.model().text(QStringLiteral("lblMeasurementWarning")), warning);
    QVERIFY(f.model().enabled(QStringLiteral("cbAdvMeasurementMode2")));
}

// The reply 33 selects item 3 and 0 selects item 0, while silence or a code outside the list, such
// as 77, locks both the list and its write button.
void TstDiagnosticsPage::armTypeOnlyWritableWhenTheSensorNamedOne_data()
{
    QTest::addColumn<QString>("reply");  // empty: no answer
    QTest::addColumn<int>("item");       // -1: locked
    QTest::newRow("KVTA2 700mm") << "33" << 3;
    QTest::newRow("unused") << "0" << 0;
    QTest::newRow("no answer") << "" << -1;
    QTest::newRow("an arm this list lacks") << "77" << -1;
}

void TstDiagnosticsPage::armTypeOnlyWritableWhenTheSensorNamedOne()
{
    QFETCH(QString, reply);
    QFETCH(int, item);
    DiagnosticsFixture f(89);
    // The sensor named an arm when the pages adapted to it, so the frame shows.
    f.sensor.parameters[79] = QStringLiteral("33");
    f.core.adaptToSensorType();
    // An empty reply is played as a sensor that never answers the R79 read, not as an empty
    // answer.
    if (reply.isEmpty())
        f.sensor.silentFor << QStringLiteral("R79");
    else
        f.sensor.parameters[79] = reply;
    RefreshDiagnostics(f.ctx(), 2);
    const bool writable = item >= 0;
    QCOMPARE(f.model().enabled(QStringLiteral("cbCorraneArmType")), writable);
    QCOMPARE(f.model().enabled(QStringLiteral("cmdWriteCorraneArmType")), writable);
    if (writable)
        QCOMPARE(f.model().index(QStringLiteral("cbCorraneArmType")), item);
}

void TstDiagnosticsPage::autoCalibrationFailureEndsAboutASecondAfterThePoll()
{
    DiagnosticsFixture f(45);
    // The start command "A 5" is accepted with "!", and each "A 4" poll answers 2, a failure code
    // the status text then carries.
    f.sensor.replies[QStringLiteral("A 5")] = {QStringLiteral("!")};
    f.sensor.replies[QStringLiteral("A 4")] = {QStringLiteral("2")};
    // Cleared so the A 4 count covers this run only.
    f.sensor.received.clear();
    // Elapsed time is taken on the fixture's virtual clock, which the calibration's waits advance.
    const qint64 start = f.clock.clock.nowMs();
    RunAutoCalibration(f.ctx());
    const qint64 elapsed = f.clock.clock.nowMs() - start;
    QCOMPARE(f.model().text(QStringLiteral("TextAutoCal")), QStringLiteral("LangAutoCal LangFailed 2"));
    QCOMPARE(f.sensor.received.count(QStringLiteral("A 4")), 1);
    QVERIFY2(elapsed >= 5000 && elapsed < 5100, qPrintable(QString::number(elapsed)));  // 4 s start, 1 s after
    // The start button is enabled again once the run ends.
    QVERIFY(f.model().enabled(QStringLiteral("cmdAutoCal")));
}

void TstDiagnosticsPage::closingEndsTheAutoCalibrationAtOnce()
{
    DiagnosticsFixture f(45);
    f.sensor.replies[QStringLiteral("A 5")] = {QStringLiteral("!")};
    f.sensor.replies[QStringLiteral("A 4")] = {QStringLiteral("0")};  // never finishes
    const qint64 start = f.clock.clock.nowMs();
    // The link is blocked for closing 7 s in, while the calibration is still polling; the run must
    // then end within 1.5 s instead of polling on.
    f.clock.clock.schedule(start + 7000, [&] { f.link.blockForClosing(); });
    RunAutoCalibration(f.ctx());
    const qint64 elapsed = f.clock.clock.nowMs() - start;
    QVERIFY2(elapsed < 8500, qPrintable(QString::number(elapsed)));
}

void TstDiagnosticsPage::autoCalibrationRefused()
{
    DiagnosticsFixture f(45);
    // "?" refuses the start; the status shows LangACUA and no poll follows.
    f.sensor.replies[QStringLiteral("A 5")] = {QStringLiteral("?")};
    f.sensor.received.clear();
    RunAutoCalibration(f.ctx());
    QCOMPARE(f.model().text(QStringLiteral("TextAutoCal")), QStringLiteral("LangACUA"));
    QVERIFY(!f.sensor.received.contains(QStringLiteral("A 4")));
}

void TstDiagnosticsPage::autoCalibrationCompleteStaysShownAfterTheRefresh()
{
    DiagnosticsFixture f(45);
    f.sensor.replies[QStringLiteral("A 5")] = {QStringLiteral("!")};
    // The third poll reports completion; the refresh after it reads parameter 10, shown as the
    // advanced page's low frequency.
    f.sensor.replies[QStringLiteral("A 4")] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    f.sensor.parameters[10] = QStringLiteral("720.5");
    RunAutoCalibration(f.ctx());
    // The refresh must not overwrite the completion text.
    QCOMPARE(f.model().text(QStringLiteral("TextAutoCal")), QStringLiteral("LangACComplete"));
    QCOMPARE(f.model().text(QStringLiteral("lblAdvLowFreq")), QStringLiteral("720.50"));  // refreshed
    QVERIFY(f.model().enabled(QStringLiteral("cmdAutoCal")));
}

void TstDiagnosticsPage::coefficientWriteSkipsABadBox()
{
    DiagnosticsFixture f(45);
    // A box that does not parse is refused and named in the message, while valid boxes still go
    // out.
    f.model().setText(QStringLiteral("TextElecFreqCoeff"), QStringLiteral("abc"));
    f.model().setText(QStringLiteral("TextMatFreqCoeff"), QStringLiteral("-0.125"));
    f.sensor.received.clear();
    WriteCoefficients(f.ctx());
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown.first().endsWith(
        QStringLiteral("PageWriteRefusedHere\r    Electronics Temperature Frequency Coeff: PageWriteNotANumber")));
    // W12 is the write of the electronics frequency box, the same number RefreshDiagnostics reads
    // into LblElecFreqCoeff.
    QVERIFY(f.sensor.sentWith(QStringLiteral("W12")).isEmpty());
    const QStringList actions = f.sensor.writesAndActions();
    // The valid box is written first and A1 follows it.
    QCOMPARE(actions.mid(0, 2), (QStringList{QStringLiteral("W56 -0.125"), QStringLiteral("A1")}));
    // A written box is cleared afterwards.
    QVERIFY(f.model().text(QStringLiteral("TextMatFreqCoeff")).isEmpty());
    // With one box refused, the message does not report the coefficients written.
    QVERIFY(!f.messages.shown.first().contains(QStringLiteral("LangWritten")));
}

void TstDiagnosticsPage::enteringFromAnotherPageDisablesTheWriteButtons()
{
    DiagnosticsFixture f(89, 1.2);
    // A plain refresh enables the write buttons for type 89.
    RefreshDiagnostics(f.ctx(), 2);
    QVERIFY(f.model().enabled(QStringLiteral("cmdWater")));
    QVERIFY(f.model().enabled(QStringLiteral("BtnFactoryReset")));
    QVERIFY(f.model().enabled(QStringLiteral("CmdUpgrade")));

    // Entering with 3 changes nothing; entering with 1 requests a full refresh and locks every
    // write control listed below.
    f.core.diagnosticsPageEntered(3, {});
    QVERIFY(f.model().enabled(QStringLiteral("cmdWater")));
    f.core.diagnosticsPageEntered(1, {});
    QVERIFY(f.requests.FullRefreshRequest);
    for (const char* name : {"cmdWater", "cmdAir", "cmdFactoryUpdate", "CmdCoeffUpdate", "BtnFactoryReset",
                             "CmdOutputTest", "cbCorraneArmType", "CmdUpgrade"})
        QVERIFY2(!f.model().enabled(QString::fromLatin1(name)), name);
    // The IP label shows a placeholder and the Ethernet frame is hidden as well.
    QCOMPARE(f.model().text(QStringLiteral("lblIPAddressDiag")), QStringLiteral("xxx.xxx.xxx.xxx"));
    QVERIFY(!f.model().visible(QStringLiteral("FrameEthernetAdapter")));
}

// Each row picks an item in a list, clicks the list's write button and expects the one write
// command the next diagnostics tick sends; items map to codes as in the rows above, e.g. item 1 of
// the channel-one mode list writes W38 2.
void TstDiagnosticsPage::advancedPageWrites_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");  // empty: nothing written
    QTest::newRow("mode V") << "cbAdvMeasurementMode" << 1 << "cmdMeasurementModeWrite" << "W38 2";
    QTest::newRow("mode E on channel 2") << "cbAdvMeasurementMode2" << 2 << "cmdMeasurementModeWrite2" << "W47 3";
    QTest::newRow("no mode selected") << "cbAdvMeasurementMode" << -1 << "cmdMeasurementModeWrite" << "";
    QTest::newRow("arm KVTA2 700mm") << "cbCorraneArmType" << 3 << "cmdWriteCorraneArmType" << "W79 33";
    QTest::newRow("arm unused") << "cbCorraneArmType" << 0 << "cmdWriteCorraneArmType" << "W79 0";
    QTest::newRow("filtered averaging") << "CBAveragingMode" << 1 << "BtnWriteAveragingMode" << "W49 1";
}

void TstDiagnosticsPage::advancedPageWrites()
{
    QFETCH(QString, list);
    QFETCH(int, item);
    QFETCH(QString, button);
    QFETCH(QString, command);
    DiagnosticsFixture f(89);
    // Averaging mode starts at 0, so picking 1 is a change; parameter 50 answers with the
    // fixture's firmware text.
    f.sensor.parameters[49] = QStringLiteral("0");
    f.sensor.parameters[50] = QStringLiteral("QX0089 v1.20");
    RefreshDiagnostics(f.ctx(), 2);
    // Enabled by hand so the pick and the click act on enabled controls.
    f.model().setEnabled(list, true);
    f.model().setEnabled(button, true);
    f.core.listPicked(list, item);
    f.core.buttonClicked(button);
    // The click locks its button; the write itself happens in the tick below.
    QVERIFY(!f.model().enabled(button));
    // Cleared so the checks below see only what the tick sent and showed.
    f.sensor.received.clear();
    f.messages.shown.clear();
    f.core.runDiagnosticsTick();

    // The "no mode selected" row writes nothing, yet still gets the check, the reread and the
    // Written message.
    QCOMPARE(f.sensor.sentWith(QStringLiteral("W")), command.isEmpty() ? QStringList() : QStringList{command});
    // Type 89: confirmed by the snapshot check, then the pages are read again in full.
    QCOMPARE(f.sensor.received.count(QStringLiteral("A14")), 1);
    QVERIFY(f.sensor.received.mid(f.sensor.received.indexOf(QStringLiteral("A14"))).contains(QStringLiteral("R51")));
    QCOMPARE(f.messages.shown, QStringList{QStringLiteral("LangSensor LangConfiguration LangWritten")});
    // The tick enables the button again.
    QVERIFY(f.model().enabled(button));
}

QTEST_GUILESS_MAIN(TstDiagnosticsPage)
#include "tst_diagnosticspage.moc"
