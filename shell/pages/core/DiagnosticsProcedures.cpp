/*
 * Refreshes the Diagnostics and Advanced pages from the selected sensor and runs their sensor
 * actions: reference measurement, factory-value and coefficient writes, and auto-calibration.
 * RefreshDiagnostics works at three cumulative levels. Level 2 adapts the pages to the sensor type
 * before reading, then enables the write controls using the ModeLocks collected by the reads.
 * Replies that failed or could not be parsed are shown blank, as dashes, or leave their lists
 * unselected and locked, rather than being displayed as numbers. EnterDiagnosticsPage disables the
 * sensor-action controls, which a later full refresh enables again.
 */
#include "DiagnosticsProcedures.h"

#include "OutputVariables.h"
#include "PageControls.h"
#include "SensorTypeAdaptation.h"
#include "ValueWriter.h"
#include "link/Clock.h"
#include "link/LinkObserver.h"
#include "link/NumberRules.h"
#include "link/ValueFormat.h"
#include "sensor/FixedPoint.h"

#include <QRegularExpression>
#include <span>

namespace dunmere {

namespace {

// Colour indexes passed to setColour: set status flags are red, clear ones black.
constexpr int Red = 0;
constexpr int Black = 5;
// The number of raw readings MeasureReference blends, and the maximum of its progress bar.
constexpr int ReferenceSamples = 50;
// The most A 4 polls; each poll also waits 1000 ms, so the polling lasts at least about a minute.
constexpr int AutoCalPolls = 61;

QString readParameter(PagesContext& ctx, int number)
{
    return ctx.link.ReadParameter(ctx.sensor.address, number);
}

void setTexts(ControlModel& m, std::initializer_list<const char*> names, const QString& text)
{
    for (const char* name : names)
        m.setText(QString::fromLatin1(name), text);
}

// A reading shown in a page's own pattern, empty when it is no number.
QString patterned(const QString& reply, int decimals)
{
    bool ok = false;
    const double value = ToNumber(reply, &ok);
    // FailureText is excluded even if ToNumber accepts it.
    return ok && reply != FailureText ? FormatDecimals(value, decimals) : QString();
}

// The reply is formatted, then decoded as fixed point with two decimals. The value -99 marks a
// missing reading, which shows as "---" only when dashesWhenMissing is set (the material
// temperature); other values show with one decimal.
void showTemperature(PagesContext& ctx, int number, const char* label, bool dashesWhenMissing)
{
    const double value = DecodeFixedPoint(FormatNumber(readParameter(ctx, number)), 2);
    const bool missing = value == -99;
    ctx.model.setText(QString::fromLatin1(label),
                      missing && dashesWhenMissing ? QStringLiteral("---") : FormatDecimals(value, 1));
}

// A "P" reply with columns; a failed exchange shows nothing rather than decoded "-99".
bool columnsReply(const QString& reply)
{
    return reply != FailureText && reply != QStringLiteral("!");
}

// from is 1-based. For example, from 21 with width 10 takes characters 21 to 30 through mid(20,
// 10), decodes them with the given decimals and shows them with the same number of decimals.
void showColumns(ControlModel& m, const QString& reply, const char* label, int from, int width, int decimals)
{
    m.setText(QString::fromLatin1(label),
              columnsReply(reply) ? FormatDecimals(DecodeFixedPoint(reply.mid(from - 1, width), decimals), decimals)
                                  : QString());
}

void refreshStatus(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    // A position beyond the reply reads as clear: a short or empty reply (a sensor may answer
    // with no text at all) shows every flag clear rather than reading past its end.
    const QString flags = readParameter(ctx, 69);
    auto isSet = [&](int position) { return position <= flags.size() && flags.at(position - 1) == QLatin1Char('1'); };
    // Flag 1 also chooses the text of LblStatus_0, not only its colour below.
    m.setText(QStringLiteral("LblStatus_0"), ctx.tr(isSet(1) ? "LangStatus0b" : "LangStatus0a"));
    const std::pair<int, const char*> positions[] = {
        {1, "LblStatus_0"}, {7, "LblStatus_3"}, {8, "LblStatus_6"}, {9, "LblStatus_4"}, {11, "LblStatus_5"}};
    for (const auto& [position, label] : positions)
        m.setColour(QString::fromLatin1(label), isSet(position) ? Red : Black);
}

// Both raw columns come from a single P 11 exchange.
void refreshReadings(PagesContext& ctx)
{
    showTemperature(ctx, 66, "LblElecTemp", false);
    showTemperature(ctx, 67, "LblResTemp", false);
    showTemperature(ctx, 75, "LblMatTemp", true);
    const QString raw = ctx.link.SendCommand(ctx.sensor.address, PCommand(11));
    showColumns(ctx.model, raw, "LblUncompFreq", 1, 10, 2);
    showColumns(ctx.model, raw, "LblUncompAmp", 21, 10, 0);
}

void readInto(PagesContext& ctx, int number, std::initializer_list<const char*> labels)
{
    setTexts(ctx.model, labels, FormatNumber(readParameter(ctx, number)));
}

// Each parameter fills a Diagnostics label and its Advanced twin. The amplitude coefficients are
// read only while lblDiagAmplitude is visible; otherwise all six labels show "99".
void refreshCoefficients(PagesContext& ctx)
{
    readInto(ctx, 12, {"LblElecFreqCoeff", "lblAdvElecFreqCoeff"});
    readInto(ctx, 55, {"LblResFreqCoeff", "lblAdvResFreqCoeff"});
    readInto(ctx, 56, {"LblMatFreqCoeff", "lblAdvMatFreqCoeff"});
    if (ctx.model.visible(QStringLiteral("lblDiagAmplitude"))) {
        readInto(ctx, 57, {"LblElecAmpCoeff", "lblAdvElecAmpCoeff"});
        readInto(ctx, 58, {"LblResAmpCoeff", "lblAdvResAmpCoeff"});
        readInto(ctx, 59, {"LblMatAmpCoeff", "lblAdvMatAmpCoeff"});
    } else {
        setTexts(ctx.model, {"LblElecAmpCoeff", "lblAdvElecAmpCoeff", "LblResAmpCoeff", "lblAdvResAmpCoeff",
                             "LblMatAmpCoeff", "lblAdvMatAmpCoeff"},
                 QStringLiteral("99"));
    }
}

// Minimum and maximum temperatures come from characters 1 to 9 and 11 to 19 of the P 14 reply,
// each with one decimal.
void refreshExtremes(PagesContext& ctx)
{
    const QString reply = ctx.link.SendCommand(ctx.sensor.address, PCommand(14));
    showColumns(ctx.model, reply, "LblMinTemp", 1, 9, 1);
    showColumns(ctx.model, reply, "LblMaxTemp", 11, 9, 1);
}

void readReference(PagesContext& ctx, int number, const char* diag, const char* adv)
{
    setTexts(ctx.model, {diag, adv}, patterned(readParameter(ctx, number), 2));
}

// The amplitude references are read only while their Diagnostics labels are visible; otherwise
// both labels keep their earlier text.
void refreshReferences(PagesContext& ctx)
{
    readReference(ctx, 10, "LblDiagLowFreq", "lblAdvLowFreq");
    if (ctx.model.visible(QStringLiteral("LblDiagLowAmp")))
        readReference(ctx, 39, "LblDiagLowAmp", "lblAdvLowAmp");
    readReference(ctx, 11, "LblDiagHighFreq", "lblAdvHighFreq");
    if (ctx.model.visible(QStringLiteral("LblDiagHighAmp")))
        readReference(ctx, 40, "LblDiagHighAmp", "lblAdvHighAmp");
}

// Returns whether the list may be written: a mode this program does not offer, or no answer,
// must not be overwritten by whatever the list held.
bool readMeasurementMode(PagesContext& ctx, int number, const char* list, const char* button, bool firstChannel)
{
    ControlModel& m = ctx.model;
    const QString reply = readParameter(ctx, number);
    // A failed read gives -1 without parsing. A negative item from MeasurementModeItem is a mode
    // not offered, and it replaces the warning text. In either case the list and its button are
    // disabled.
    const int item = reply == FailureText ? -1 : MeasurementModeItem(ParseIndex(reply, 5));
    const bool known = item >= 0;
    if (known) {
        m.setIndex(QString::fromLatin1(list), item);
        if (firstChannel)
            m.setText(QStringLiteral("lblMeasurementWarning"), ctx.tr("LangMeasurementWarning"));
    } else if (reply != FailureText) {
        m.setText(QStringLiteral("lblMeasurementWarning"), ctx.tr("LangMeasurementPellory"));
    }
    m.setEnabled({list, button}, known);
    return known;
}

// Which Advanced-page lists may be written. Every flag starts true, so a list that was not read
// stays enabled.
struct ModeLocks {
    bool mode1 = true;
    bool mode2 = true;
    bool armType = true;
};

ModeLocks refreshModes(PagesContext& ctx)
{
    ModeLocks writable;
    ControlModel& m = ctx.model;
    // With the frame hidden nothing is read, and both modes stay writable.
    if (!m.visible(QStringLiteral("FrameMeasurementMode")))
        return writable;
    writable.mode1 = readMeasurementMode(ctx, 38, "cbAdvMeasurementMode", "cmdMeasurementModeWrite", true);
    if (m.visible(QStringLiteral("cbAdvMeasurementMode2")))
        writable.mode2 = readMeasurementMode(ctx, 47, "cbAdvMeasurementMode2", "cmdMeasurementModeWrite2", false);
    return writable;
}

void refreshAveragingMode(PagesContext& ctx)
{
    const QString reply = readParameter(ctx, 49);
    // No answer is treated like "not supported": item 0 would otherwise stand for a mode the
    // sensor never reported.
    const bool supported = reply != QStringLiteral("?") && reply != FailureText;
    ctx.model.setEnabled({"lblAveragingMode", "CBAveragingMode", "BtnWriteAveragingMode"}, supported);
    // ParseIndex with limit 2 sets the index only when a real answer came back.
    if (supported)
        ctx.model.setIndex(QStringLiteral("CBAveragingMode"), ParseIndex(reply, 2));
}

// Returns whether the arm type may be written: with no answer the list would show "Unused"
// for an arm the sensor never reported, one click from being written.
bool refreshArmType(PagesContext& ctx)
{
    if (!ctx.model.visible(QStringLiteral("FrameCorraneArmType")))
        return true;
    const QString reply = readParameter(ctx, 79);
    // The parser turns an out-of-range code into 0, which is "Unused": not what the sensor said.
    bool isNumber = false;
    const double code = ToNumber(reply, &isNumber);
    // Accepts replies that round to 0 to 35: "36" or "-1" gives item -1, leaving the list as it
    // was and writing disabled.
    const bool inRange = reply != FailureText && isNumber && code > -0.5 && code < 35.5;
    const int item = inRange ? ArmTypeItem(ParseIndex(reply, 36)) : -1;
    if (item >= 0)
        ctx.model.setIndex(QStringLiteral("cbCorraneArmType"), item);
    return item >= 0;
}

// Re-enables the buttons that EnterDiagnosticsPage disabled. The arm-type and measurement-mode
// pairs follow the read results, and factory reset needs firmware above 1.08 on type 89.
void enableAfterFullRefresh(PagesContext& ctx, const ModeLocks& writable)
{
    ControlModel& m = ctx.model;
    m.setEnabled({"UploadButton", "CmdDownload", "CmdUpgrade", "cmdWater", "cmdAir", "cmdFactoryUpdate",
                       "cmdAutoCal", "CmdCoeffUpdate", "CmdOutputTest"},
                   true);
    m.setEnabled({"cbCorraneArmType", "cmdWriteCorraneArmType"}, writable.armType);
    m.setEnabled({"cbAdvMeasurementMode", "cmdMeasurementModeWrite"}, writable.mode1);
    m.setEnabled({"cbAdvMeasurementMode2", "cmdMeasurementModeWrite2"}, writable.mode2);
    m.setEnabled(QStringLiteral("BtnFactoryReset"), ctx.sensor.firmwareVersion > 1.08 && ctx.sensor.typeCode == 89);
}

void refreshEverything(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    // Adaptation comes first, so the visibility checks inside the reads match this sensor's type.
    AdaptPagesToSensorType(ctx);
    const QString name = ctx.nameLine();
    setTexts(m, {"LblNameDiag", "LblNameAdv"}, name);
    // Empties every typed Advanced box, including TextAutoCal, before reading.
    setTexts(m, {"TextAutoCal", "TextWaterFreq", "TextAirFreq", "TextWaterAmp", "TextAirAmp", "TextElecFreqCoeff",
                 "TextResFreqCoeff", "TextMatFreqCoeff", "TextElecAmpCoeff", "TextResAmpCoeff", "TextMatAmpCoeff"},
             QString());
    refreshCoefficients(ctx);
    refreshExtremes(ctx);
    refreshReferences(ctx);
    ModeLocks writable = refreshModes(ctx);
    m.setText(QStringLiteral("LblVersionNumber"), ctx.sensor.firmwareText + QLatin1Char(' '));
    m.setText(QStringLiteral("LblChecksum"), readParameter(ctx, 51));
    refreshAveragingMode(ctx);
    writable.armType = refreshArmType(ctx);
    enableAfterFullRefresh(ctx, writable);
}

// A box of new values on the Advanced page, the label showing what the sensor holds now, and
// the parameter it writes.
struct BoxWrite {
    const char* box;
    const char* present;
    int parameter;
    const char* prefix;
    const char* label;
};

// Row i pairs with captions[i] in ConfirmFactoryValues, so the two tables must keep the same
// order.
constexpr BoxWrite factoryBoxes[] = {
    {"TextWaterFreq", "lblAdvLowFreq", 10, "W10", "Water (low) Frequency Value"},
    {"TextAirFreq", "lblAdvHighFreq", 11, "W11", "Air (high) Frequency Value"},
    {"TextWaterAmp", "lblAdvLowAmp", 39, "W39", "Water (low) Amplitude Value"},
    {"TextAirAmp", "lblAdvHighAmp", 40, "W40", "Air (high) Amplitude Value"},
};

// Writes each non-empty box and stores them with action 1.
WriteReport writeBoxes(PagesContext& ctx, std::span<const BoxWrite> writes)
{
    ValueWriter writer(ctx);
    for (const BoxWrite& w : writes) {
        const QString text = ctx.model.text(QString::fromLatin1(w.box));
        if (!text.isEmpty())
            writer.number(w.prefix, w.parameter, text, QString::fromLatin1(w.label));
    }
    writer.send();
    // Action 1 is sent even when every box was empty.
    writer.report.storeAnswered = WriteAcknowledged(ctx.link.SendAction(ctx.sensor.address, QStringLiteral("1")));
    return writer.report;
}

// Returns false when the program closed during the wait, which then ended at once.
bool waitMs(const PagesContext& ctx, qint64 ms)
{
    Clock& clock = Clock::current();
    // waitUntil returns true when its predicate ended the wait, so a closing program gives false.
    return !clock.waitUntil([&ctx] { return ctx.closing(); }, clock.nowMs() + ms);
}

QString exchangeOnce(PagesContext& ctx, const QString& command, int timeoutMs)
{
    // Sends a frame with code 1, then waits up to timeoutMs for the reply. The reply starts as
    // FailureText, which is returned if Net_Receive leaves it unchanged.
    ctx.link.Net_Send(ctx.sensor.address, 1, command);
    int address = -1, frameCode = -1;
    QString reply = FailureText;
    ctx.link.Net_Receive(timeoutMs, address, frameCode, reply);
    return reply;
}

void addSample(ControlModel& m, const QString& box, double sample, const QString& sampleText)
{
    // Zero samples and hidden boxes are skipped. The first sample is shown as received; later ones
    // are blended with the box weighted 24 to 1. For example, a box at 100 and a sample of 125
    // give (2400 + 125) / 25 = 101.00.
    if (sample == 0 || !m.visible(box))
        return;
    const QString current = m.text(box);
    if (current.isEmpty()) {
        m.setText(box, sampleText);
        return;
    }
    m.setText(box, FormatDecimals((24 * ToNumber(current) + sample) / 25, 2));
}

}  // namespace

QString PCommand(int code)
{
    // "P" followed by the single character whose code is code, e.g. PCommand(14) is "P" and
    // character 14.
    return QStringLiteral("P") + QChar(code);
}

// Levels are cumulative: 2 runs everything, readings and status; 1 runs readings and status; 0
// runs status only.
void RefreshDiagnostics(PagesContext& ctx, int level)
{
    if (level >= 2)
        refreshEverything(ctx);
    if (level >= 1)
        refreshReadings(ctx);
    refreshStatus(ctx);
}

RawSample ReadRawFrequencyAmplitude(PagesContext& ctx)
{
    const QString reply = ctx.link.SendCommand(ctx.sensor.address, PCommand(11));
    RawSample sample;
    if (!columnsReply(reply))
        return sample;
    static const QRegularExpression blanks(QStringLiteral(" +"));
    // After splitting on runs of spaces, fields 6 and 7 (0-based) are taken. A reply with fewer
    // than eight fields, or a failed or "!" reply, returns the sample as default-constructed.
    const QStringList fields = reply.trimmed().split(blanks);
    if (fields.size() >= 8) {
        sample.frequencyText = fields.at(6);
        sample.amplitudeText = fields.at(7);
        sample.frequency = ToNumber(sample.frequencyText);
        sample.amplitude = ToNumber(sample.amplitudeText);
    }
    return sample;
}

void MeasureReference(PagesContext& ctx, Reference reference)
{
    ControlModel& m = ctx.model;
    const bool water = reference == Reference::Water;
    const QString frequencyBox = water ? QStringLiteral("TextWaterFreq") : QStringLiteral("TextAirFreq");
    const QString amplitudeBox = water ? QStringLiteral("TextWaterAmp") : QStringLiteral("TextAirAmp");
    const QString progress = water ? QStringLiteral("PbWaterProgress") : QStringLiteral("PbAirProgress");
    // The boxes are emptied first, so the first non-zero sample seeds the average.
    m.setText(frequencyBox, QString());
    m.setText(amplitudeBox, QString());
    m.setRange(progress, 1, ReferenceSamples);
    m.setValue(progress, 1);
    m.show(progress);
    for (int i = 1; i <= ReferenceSamples; ++i) {
        const RawSample sample = ReadRawFrequencyAmplitude(ctx);
        addSample(m, frequencyBox, sample.frequency, sample.frequencyText);
        addSample(m, amplitudeBox, sample.amplitude, sample.amplitudeText);
        m.setValue(progress, i);
    }
    m.hide(progress);
}

bool ConfirmFactoryValues(PagesContext& ctx)
{
    // The references by their captions on the page, in the order of factoryBoxes.
    static constexpr std::pair<const char*, const char*> captions[] = {
        {"LangWater", "LangFrequency"}, {"LangAir", "LangFrequency"}, {"LangWater", "LangAmplitude"}, {"LangAir", "LangAmplitude"}};
    // One line per non-empty box, "caption: present → typed", with "---" when the present label is
    // empty.
    QStringList changes;
    for (std::size_t i = 0; i < std::size(factoryBoxes); ++i) {
        const BoxWrite& w = factoryBoxes[i];
        const QString typed = ctx.model.text(QString::fromLatin1(w.box));
        if (typed.isEmpty())
            continue;
        const QString present = ctx.model.text(QString::fromLatin1(w.present)).trimmed();
        changes << QStringLiteral("    ") + ctx.tr(captions[i].first) + QLatin1Char(' ') + ctx.tr(captions[i].second) + QStringLiteral(": ")
                       + (present.isEmpty() ? QStringLiteral("---") : present) + QStringLiteral(" \u2192 ") + typed.trimmed();
    }
    // Nothing typed replaces nothing.
    if (changes.isEmpty())
        return true;
    // Without a message channel, or while closing, nothing is confirmed and the caller gets false.
    if (!ctx.messages || ctx.closing())
        return false;
    return ctx.messages->show(ctx.tr("PageFactoryReplaceQuestion") + QLatin1Char('\r') + changes.join(QLatin1Char('\r'))
                                  + QLatin1Char('\r') + ctx.tr("LangConfirmation"),
                              MessageButtons::OkCancel);
}

void WriteFactoryValues(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::ReferenceWrite);
    const WriteReport report = writeBoxes(ctx, factoryBoxes);
    // The summary is shown before the full refresh.
    ctx.message(WriteSummary(ctx, report, report.allAnswered(),
                             ctx.tr("LangSensor") + QLatin1Char(' ') + ctx.tr("LangWater") + QLatin1Char('/') + ctx.tr("LangAir")));
    RefreshDiagnostics(ctx, 2);
}

void WriteCoefficients(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::CoefficientWrite);
    static constexpr BoxWrite coefficientBoxes[] = {
        {"TextElecFreqCoeff", "lblAdvElecFreqCoeff", 12, "W12", "Electronics Temperature Frequency Coeff"},
        {"TextResFreqCoeff", "lblAdvResFreqCoeff", 55, "W55", "Resonator Temperature Frequency Coeff"},
        {"TextMatFreqCoeff", "lblAdvMatFreqCoeff", 56, "W56", "Material Temperature Frequency Coeff"},
        {"TextElecAmpCoeff", "lblAdvElecAmpCoeff", 57, "W57", "Electronics Temperature Amplitude Coeff"},
        {"TextResAmpCoeff", "lblAdvResAmpCoeff", 58, "W58", "Resonator Temperature Amplitude Coeff"},
        {"TextMatAmpCoeff", "lblAdvMatAmpCoeff", 59, "W59", "Material Temperature Amplitude Coeff"},
    };
    const WriteReport report = writeBoxes(ctx, coefficientBoxes);
    // The typed boxes are cleared after the write; the full refresh then shows the sensor's values
    // in the labels.
    setTexts(ctx.model, {"TextElecFreqCoeff", "TextResFreqCoeff", "TextMatFreqCoeff", "TextElecAmpCoeff",
                         "TextResAmpCoeff", "TextMatAmpCoeff"},
             QString());
    RefreshDiagnostics(ctx, 2);
    ctx.message(WriteSummary(ctx, report, report.allAnswered(),
                             ctx.tr("LangSensor") + QLatin1Char(' ') + ctx.tr("LangTempComp")));
}

void RunAutoCalibration(PagesContext& ctx)
{
    // After a 4 s pause, A 5 must be answered "!", or the box reports that auto-calibration is
    // unavailable. A 4 is then polled until it answers "1" or "2", or for 61 polls. Only "1"
    // counts as complete; any other last reply is shown after the failure text. A close during any
    // wait returns at once, leaving the box and the button as they were at that moment.
    const ProcedureScope procedure(ctx.link, Procedure::AutoCalibration);
    ControlModel& m = ctx.model;
    const QString box = QStringLiteral("TextAutoCal");
    m.setText(box, ctx.tr("LangACStart"));
    if (!waitMs(ctx, 4000))
        return;
    if (exchangeOnce(ctx, QStringLiteral("A 5"), 1000) != QStringLiteral("!")) {
        m.setText(box, ctx.tr("LangACUA"));
        return;
    }
    m.setEnabled(QStringLiteral("cmdAutoCal"), false);
    m.setText(box, ctx.tr("LangACProgress"));
    QString reply;
    for (int poll = 0; poll < AutoCalPolls && reply != QStringLiteral("1") && reply != QStringLiteral("2"); ++poll) {
        reply = exchangeOnce(ctx, QStringLiteral("A 4"), 3000);
        if (!waitMs(ctx, 1000))
            return;
    }
    if (reply == QStringLiteral("1")) {
        m.setText(box, ctx.tr("LangACComplete"));
        RefreshDiagnostics(ctx, 2);
        // The full refresh empties the box; the outcome must stay readable.
        m.setText(box, ctx.tr("LangACComplete"));
    } else {
        m.setText(box, ctx.tr("LangAutoCal") + QLatin1Char(' ') + ctx.tr("LangFailed") + QLatin1Char(' ') + reply);
    }
    m.setEnabled(QStringLiteral("cmdAutoCal"), true);
}

void EnterDiagnosticsPage(PagesContext& ctx, int previousTab, const AdapterConnection& connection)
{
    ControlModel& m = ctx.model;
    const bool testOpen = m.visible(QStringLiteral("FrameInterface"));
    // Demonstration hides the transfer buttons. While the interface test frame is open, they are
    // left as they are.
    if (ctx.demonstration) {
        m.setVisible({"CmdDownload", "UploadButton"}, false);
    } else if (!testOpen) {
        m.setVisible({"CmdDownload", "UploadButton"}, true);
        m.setEnabled({"CmdDownload", "UploadButton"}, true);
    }
    m.setVisible({"UploadProgress", "ProgressBar1"}, false);
    m.show(QStringLiteral("FrameFirmware"));
    m.setVisible(QStringLiteral("FrameEthernetAdapter"), connection.viaTcp);
    // Placeholder texts fill the address and port labels when the connection is not TCP.
    const QString anyAddress = QStringLiteral("xxx.xxx.xxx.xxx");
    m.setText(QStringLiteral("lblIPAddressDiag"), connection.viaTcp ? connection.remoteHost : anyAddress);
    m.setText(QStringLiteral("lblPortNumDiag"), connection.viaTcp ? connection.remotePort : QStringLiteral("xxxxx"));
    m.setText(QStringLiteral("lblLocalIPAddressDiag"), connection.viaTcp ? connection.localAddress : anyAddress);
    // Coming from tab 2 or 3 keeps the enabled states as they are. Any other tab disables every
    // sensor-action control until a full refresh enables them, and CmdOutputTest only while the
    // test frame is closed.
    if (previousTab == 2 || previousTab == 3)
        return;
    m.setEnabled({"UploadButton", "CmdDownload", "CmdUpgrade", "cmdWater", "cmdAir", "cmdFactoryUpdate", "cmdAutoCal",
                  "cbAdvMeasurementMode", "cmdMeasurementModeWrite", "cbAdvMeasurementMode2",
                  "cmdMeasurementModeWrite2", "lblAveragingMode", "CBAveragingMode", "BtnWriteAveragingMode",
                  "cmdWriteCorraneArmType", "cbCorraneArmType", "CmdCoeffUpdate", "BtnFactoryReset"},
                 false);
    if (!testOpen)
        m.setEnabled(QStringLiteral("CmdOutputTest"), false);
}

}  // namespace dunmere
