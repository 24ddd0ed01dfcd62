/*
 * Reads the selected sensor's parameters into the Configuration page, writes them back, and keeps
 * the analogue output fields shown or hidden to match the selections. FillConfigurationPage reads
 * through a PageReader, whose Tally records any exchange that returned FailureText. It runs the
 * click rules between reads, so visibility matches the values just read before later visibility
 * checks decide what else to read. WriteConfigurationPage queues values through a PageWriter
 * around a ValueWriter in page order, sends them, then stores with action 1 except for type 89.
 * ConfirmConfigurationWrite summarises the outcome, verifying through StoreAndVerifyConfiguration
 * for type 89. The Advanced-page writes each run in a ProcedureScope and end with a confirmation
 * and a full diagnostics refresh.
 */
#include "ConfigurationProcedures.h"

#include "ConfigurationSnapshotCheck.h"
#include "DiagnosticsProcedures.h"
#include "OutputVariables.h"
#include "PageControls.h"
#include "SensorTypeAdaptation.h"
#include "link/LinkObserver.h"
#include "link/NumberRules.h"
#include "link/ValueFormat.h"
#include "sensor/WritableNumber.h"

namespace dunmere {

namespace {

// Shared empty text used to clear TextSmooth.
const QString none;

// Notes whether any exchange of a sequence got no answer at all.
struct Tally {
    bool silent = false;
    // Returns the reply unchanged so reads can pass straight through it. Only an exact FailureText
    // sets silent, so a "?" reply counts as answered.
    QString note(QString reply)
    {
        if (reply == FailureText)
            silent = true;
        return reply;
    }
};

// Linear search of a short braced list, e.g. inSet(4, {0, 1, 4}) is true.
bool inSet(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Every read goes through read() and so through the tally. text formats the reply into a box, and
// list turns it into a list index with the given limit passed to ParseIndex.
class PageReader {
public:
    explicit PageReader(PagesContext& ctx) : ctx_(ctx), m_(ctx.model) {}

    QString read(int number) { return tally.note(ctx_.link.ReadParameter(ctx_.sensor.address, number)); }
    void text(int number, const char* box) { m_.setText(QString::fromLatin1(box), FormatNumber(read(number))); }
    void list(int number, int limit, const char* list) { m_.setIndex(QString::fromLatin1(list), ParseIndex(read(number), limit)); }
    void outputVariable(int number, int output, const char* list);
    void smoothing();
    void brixCoefficients();

    Tally tally;

private:
    PagesContext& ctx_;
    ControlModel& m_;
};

// A failed read clears the selection instead of parsing FailureText. Otherwise the code, parsed
// with limit 12, is translated into item text, any message lines are shown joined by carriage
// returns, and Brix is marked if the reading selects it. This method only ever sets BrixSelected;
// FillConfigurationPage clears it before the first output read.
void PageReader::outputVariable(int number, int output, const char* listName)
{
    const QString list = QString::fromLatin1(listName);
    const QString reply = read(number);
    if (reply == FailureText) {
        m_.setIndex(list, -1);
        return;
    }
    const OutputVariableReading reading = ReadOutputVariable(ParseIndex(reply, 12), output, ctx_.texts);
    if (!reading.messageLines.isEmpty())
        ctx_.message(reading.messageLines.join(QLatin1Char('\r')));
    if (reading.selectsBrix)
        ctx_.type.BrixSelected = true;
    // A code this list does not offer must not leave the previous sensor's choice in place,
    // or the write would send it back; nothing selected makes the write name the field.
    if (!SelectListItemByText(m_, list, reading.itemText))
        m_.setIndex(list, -1);
}

// Seven items means the list offers Any as item 6, and the parse limit rises from 6 to 101. With
// Any offered, a value above 5 selects Any and shows the seconds: a parsed 20 selects item 6 and
// shows "20" in TextSmooth. Any other value is taken as the item index, and the box is hidden and
// emptied.
void PageReader::smoothing()
{
    const QString list = QStringLiteral("ListSmoothTime");
    const bool anyOffered = m_.itemCount(list) == 7;
    const int value = ParseIndex(read(14), anyOffered ? 101 : 6);
    if (anyOffered && value > 5) {
        m_.setIndex(list, 6);
        m_.show(QStringLiteral("TextSmooth"));
        m_.setText(QStringLiteral("TextSmooth"), QString::number(value));
        return;
    }
    m_.setIndex(list, value);
    m_.hide(QStringLiteral("TextSmooth"));
    m_.setText(QStringLiteral("TextSmooth"), none);
}

// A "?" for parameter 25 leaves all four Brix boxes untouched. Any other reply shows A and reads
// parameters 26 to 28 into B to D.
void PageReader::brixCoefficients()
{
    const QString a = read(25);
    if (a == QStringLiteral("?"))
        return;
    m_.setText(QStringLiteral("TextBrixA"), FormatNumber(a));
    text(26, "TextBrixB");
    text(27, "TextBrixC");
    text(28, "TextBrixD");
}

// The page's values as the writer takes them.
class PageWriter {
public:
    explicit PageWriter(PagesContext& ctx) : values(ctx), ctx_(ctx), m_(ctx.model) {}

    // Passes the box text, with its parameter number, to the writer's number handling.
    void text(const char* prefix, int parameter, const char* box, const QString& label)
    {
        values.number(prefix, parameter, m_.text(QString::fromLatin1(box)), label);
    }
    // The selected index is sent as text, so a list with nothing selected sends "-1".
    void index(const char* prefix, const char* list, const QString& label)
    {
        values.value(prefix, QString::number(m_.index(QString::fromLatin1(list))), label, QString());
    }
    // Converts the item text back to its code. Text with no code gives an empty value, and
    // PageWriteNoItem is passed as the reason for that case.
    void outputVariable(const char* prefix, const char* list, const QString& label)
    {
        values.value(prefix, OutputVariableValue(ctx_, m_.text(QString::fromLatin1(list))), label, ctx_.tr("PageWriteNoItem"));
    }
    void smoothing(const QString& label);

    ValueWriter values;

private:
    PagesContext& ctx_;
    ControlModel& m_;
};

// The list's index, or with "Any" the seconds typed: 7.5 to 100.
void PageWriter::smoothing(const QString& label)
{
    const QString list = QStringLiteral("ListSmoothTime");
    // Every item other than Any is written as its index.
    if (m_.text(list) != AnySmoothingItem) {
        values.value("W14", QString::number(m_.index(list)), label, QString());
        return;
    }
    const QString typed = m_.text(QStringLiteral("TextSmooth"));
    // The typed seconds are checked against 7.5 to 100. The refusal reason travels with the value
    // so the writer can report why it was not taken.
    const WritableNumber check = CheckWritableNumber(typed, {7.5, 100});
    values.value("W14", check.value, label, RefusalReason(ctx_, check, typed));
}

// The output range labels and boxes are always shown or hidden together.
void rangeFields(ControlModel& m, bool on)
{
    m.setVisible({"LblOutHigh", "LblOutLow", "TextIOHigh", "TextIOLow"}, on);
}

int listIndex(const PagesContext& ctx, const char* list)
{
    return ctx.model.index(QString::fromLatin1(list));
}

// Reports first, then refreshes at level 2 (everything), so the Advanced page shows what the
// sensor now holds.
void confirmAndRefresh(PagesContext& ctx, bool answered)
{
    ConfirmConfigurationWrite(ctx, answered);
    RefreshDiagnostics(ctx, 2);
}

}  // namespace

bool SelectListItemByText(ControlModel& model, const QString& list, const QString& text)
{
    const QStringList items = model.state(list).items;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            model.setIndex(list, i);
            return true;
        }
    }
    return false;
}

// A negative code means no item matched and gives an empty string.
QString OutputVariableValue(const PagesContext& ctx, const QString& itemText)
{
    const int code = OutputVariableCode(itemText, ctx.texts);
    return code < 0 ? QString() : QString::number(code);
}

// Parameters 2 and 3 are read first, and the rest of the general configuration is read only if
// both boxes end up non-empty. The Brix coefficients and the coefficient row are handled in either
// case.
FillOutcome FillConfigurationPage(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::ConfigurationRead);
    ControlModel& m = ctx.model;
    m.setText(QStringLiteral("LblNameConfig"), ctx.nameLine());
    PageReader r(ctx);
    r.text(2, "TextMB");
    r.text(3, "TextMC");
    FillOutcome outcome;
    // Judged from the boxes' formatted text, not from the raw replies.
    outcome.coefficientsRead = !m.text(QStringLiteral("TextMB")).isEmpty() && !m.text(QStringLiteral("TextMC")).isEmpty();
    if (outcome.coefficientsRead) {
        r.text(1, "TextMA");
        r.text(4, "TextMSSD");
        r.list(5, 3, "ListOPType");
        // Cleared before the output reads so that only this sensor's outputs can set it.
        ctx.type.BrixSelected = false;
        r.outputVariable(6, 1, "ListOPVar1");
        // The type decides (enabled); compatibility mode only hides the list, and a list left
        // unread would be written back with what it held before.
        if (m.enabled(QStringLiteral("ListOPVar2")))
            r.outputVariable(29, 2, "ListOPVar2");
        // Run after both output lists are read, so output 2's visibility and the range fields
        // match the values just read.
        OutputTypeClicked(ctx);
        OutputVariable1Clicked(ctx);
        r.text(8, "TextIOHigh");
        r.text(7, "TextIOLow");
        OutputVariable1Clicked(ctx);
        // The visibility of ListIP2 and ListDSP checked below comes from the earlier type
        // adaptation, so hidden lists are neither read nor, by WriteConfigurationPage, written.
        r.list(9, 4, "ListIP1");
        if (m.visible(QStringLiteral("ListIP2")))
            r.list(24, 5, "ListIP2");
        r.text(20, "TextLowPercent");
        r.text(21, "TextHighPercent");
        r.text(22, "TextLowUS");
        r.text(23, "TextHighUS");
        r.smoothing();
        r.list(13, 6, "ListAvgHold");
        if (m.visible(QStringLiteral("ListDSP")))
            r.list(77, 6, "ListDSP");
        r.list(16, 4, "ListSlewPlus");
        r.list(17, 4, "ListSlewMinus");
    }
    ShowCoefficientRow(ctx);
    // Read whenever the sensor has them, so that picking Brix later shows its coefficients.
    if (m.visible(QStringLiteral("LblBrix")) || ctx.type.BrixAvailable)
        r.brixCoefficients();
    // Covers the Brix reads as well as the general ones.
    outcome.allAnswered = !r.tally.silent;
    return outcome;
}

// Field labels are built from translated words so the report names each field in the user's
// language. TextMA is written only when it holds text, the Brix coefficients only while LblBrix is
// visible, and OPVar2, IP2 and DSP only while visible. Within each pair the high value is queued
// before the low, as the page orders them.
WriteReport WriteConfigurationPage(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    PageWriter w(ctx);
    const QString moisture = ctx.tr("LangMoisture");
    const QString high = ctx.tr("LangHigh");
    const QString low = ctx.tr("LangLow");
    const QString limit = ctx.tr("LangLimit");
    if (!m.text(QStringLiteral("TextMA")).isEmpty())
        w.text("W1", 1, "TextMA", moisture + QStringLiteral(" A"));
    w.text("W2", 2, "TextMB", moisture + QStringLiteral(" B"));
    w.text("W3", 3, "TextMC", moisture + QStringLiteral(" C"));
    w.text("W4", 4, "TextMSSD", moisture + QStringLiteral(" SSD"));
    if (m.visible(QStringLiteral("LblBrix"))) {
        w.text("W25", 25, "TextBrixA", QStringLiteral("Brix A"));
        w.text("W26", 26, "TextBrixB", QStringLiteral("Brix B"));
        w.text("W27", 27, "TextBrixC", QStringLiteral("Brix C"));
        w.text("W28", 28, "TextBrixD", QStringLiteral("Brix D"));
    }
    w.index("W5", "ListOPType", ctx.tr("LangOPType"));
    w.outputVariable("W6", "ListOPVar1", ctx.tr("LangOPVar") + QStringLiteral(" 1"));
    if (m.visible(QStringLiteral("ListOPVar2")))
        w.outputVariable("W29", "ListOPVar2", ctx.tr("LangOPVar") + QStringLiteral(" 2"));
    const QString output = ctx.tr("LangOutput") + QLatin1Char(' ');
    w.text("W8", 8, "TextIOHigh", output + high + QStringLiteral(" %"));
    w.text("W7", 7, "TextIOLow", output + low + QStringLiteral(" %"));
    w.index("W9", "ListIP1", ctx.tr("LangIP1"));
    if (m.visible(QStringLiteral("ListIP2")))
        w.index("W24", "ListIP2", ctx.tr("LangIP2"));
    w.text("W21", 21, "TextHighPercent", moisture + QStringLiteral(" % - ") + high + QLatin1Char(' ') + limit);
    w.text("W20", 20, "TextLowPercent", moisture + QStringLiteral(" % - ") + low + QLatin1Char(' ') + limit);
    const QString unscaled = ctx.tr("LangUnscaled") + QStringLiteral(" - ");
    w.text("W23", 23, "TextHighUS", unscaled + high + QLatin1Char(' ') + limit);
    w.text("W22", 22, "TextLowUS", unscaled + low + QLatin1Char(' ') + limit);
    w.smoothing(ctx.tr("LangSmoothTime"));
    w.index("W13", "ListAvgHold", ctx.tr("LangAvgHold") + QLatin1Char(' ') + ctx.tr("LangDelay"));
    // Like W24 and W29: a hidden list has nothing to write.
    if (m.visible(QStringLiteral("ListDSP")))
        w.index("W77", "ListDSP", ctx.tr("LangDigitalSignalProcessing"));
    w.index("W16", "ListSlewPlus", ctx.tr("LangSlew") + QStringLiteral("\u00A0+"));
    w.index("W17", "ListSlewMinus", ctx.tr("LangSlew") + QStringLiteral("\u00A0-"));
    w.values.send();
    // Type 89 skips action 1 here; ConfirmConfigurationWrite stores and verifies for it instead.
    if (ctx.sensor.typeCode != 89)
        w.values.report.storeAnswered = WriteAcknowledged(ctx.link.SendAction(ctx.sensor.address, QStringLiteral("1")));
    return w.values.report;
}

void ConfirmConfigurationWrite(PagesContext& ctx, bool writesAnswered)
{
    // Wraps one answered flag as a report with only storeAnswered set, so the Advanced-page writes
    // share the summary path.
    WriteReport report;
    report.storeAnswered = writesAnswered;
    ConfirmConfigurationWrite(ctx, report);
}

void ConfirmConfigurationWrite(PagesContext& ctx, const WriteReport& report)
{
    bool confirmed = report.allAnswered();
    // For type 89 the store-and-verify result replaces confirmed, and it is passed whether the
    // writes so far were answered.
    if (ctx.sensor.typeCode == 89)
        confirmed = StoreAndVerifyConfiguration(ctx, confirmed);
    ctx.message(WriteSummary(ctx, report, confirmed, ctx.tr("LangSensor") + QLatin1Char(' ') + ctx.tr("LangConfiguration")));
}

// Types 0 and 1 show output 1 and the range fields; any other type hides them along with both
// output-variable lists. Output 2 is shown only when an address is set and the type has a second
// output; with address 0 its visibility is left as it was. The rule for variable 2 runs last, so
// its decision on the range fields stands.
void OutputTypeClicked(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    const int type = listIndex(ctx, "ListOPType");
    if (type != 0 && type != 1) {
        m.setVisible({"LblOutHigh", "LblOutLow", "TextIOHigh", "TextIOLow", "LblOPVar1", "ListOPVar1", "LblOPVar2",
                      "ListOPVar2"},
                     false);
    } else {
        m.setVisible({"LblOutHigh", "LblOutLow", "TextIOHigh", "TextIOLow", "LblOPVar1", "ListOPVar1"}, true);
        if (ctx.sensor.address > 0)
            m.setVisible({"LblOPVar2", "ListOPVar2"}, HasSecondOutput(ctx.sensor.typeCode));
    }
    OutputVariable1Clicked(ctx);
    OutputVariable2Clicked(ctx);
}

// Type 2 hides the range fields. Otherwise they are shown when a visible output list holds 0 or 1,
// or Brix is available and the list holds 4 without a second channel or 5 with one. For example,
// ListOPVar1 at 4 with SecondChannel false and BrixAvailable true shows them.
void OutputVariable1Clicked(PagesContext& ctx)
{
    if (listIndex(ctx, "ListOPType") == 2) {
        rangeFields(ctx.model, false);
        return;
    }
    const bool sc = ctx.type.SecondChannel;
    const bool ba = ctx.type.BrixAvailable;
    auto moistureLike = [&](const char* list) {
        if (!ctx.model.visible(QString::fromLatin1(list)))
            return false;
        const int i = listIndex(ctx, list);
        return i == 0 || i == 1 || (i == 4 && !sc && ba) || (i == 5 && sc && ba);
    };
    rangeFields(ctx.model, moistureLike("ListOPVar1") || moistureLike("ListOPVar2"));
}

// The checks run in sequence, and a later match overrides an earlier one. With ListOPVar2 hidden,
// v1 alone decides through {0, 1, 5}. For example, v1 0 and v2 -1 are shown by the first check,
// and -1 matches no later set. Another example: v1 2 and v2 3 meet only the last check, which
// hides the fields.
void OutputVariable2Clicked(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    if (listIndex(ctx, "ListOPType") == 2) {
        rangeFields(m, false);
        return;
    }
    const int v1 = listIndex(ctx, "ListOPVar1");
    const int v2 = listIndex(ctx, "ListOPVar2");
    if (!m.visible(QStringLiteral("ListOPVar2")))
        rangeFields(m, inSet(v1, {0, 1, 5}));
    const auto moisture = {0, 1, 4};
    const auto other = {2, 3, 5, 6};
    if (inSet(v1, moisture) && inSet(v2, moisture))
        rangeFields(m, true);
    if (inSet(v2, {2, 3, 5}) && inSet(v1, moisture))
        rangeFields(m, true);
    if (inSet(v1, other) && inSet(v2, moisture))
        rangeFields(m, true);
    if (inSet(v1, other) && inSet(v2, other))
        rangeFields(m, false);
}

// Brix is recognised by its item text mapping to code 7, and only in visible lists. BrixSelected
// is recomputed from both lists, so picking away from Brix clears it.
void OutputVariablePicked(PagesContext& ctx)
{
    constexpr int brixCode = 7;
    auto brix = [&ctx](const char* list) {
        const QString name = QString::fromLatin1(list);
        return ctx.model.visible(name) && OutputVariableCode(ctx.model.text(name), ctx.texts) == brixCode;
    };
    ctx.type.BrixSelected = brix("ListOPVar1") || brix("ListOPVar2");
    ShowCoefficientRow(ctx);
}

void SmoothingTimeClicked(PagesContext& ctx)
{
    // Ignored while ListRefill is set, so index changes made during a list refill do not toggle
    // the box.
    if (ctx.type.ListRefill)
        return;
    ControlModel& m = ctx.model;
    const bool any = m.text(QStringLiteral("ListSmoothTime")) == AnySmoothingItem;
    const bool boxShown = m.visible(QStringLiteral("TextSmooth"));
    // Leaving Any empties and hides the box; choosing Any shows it.
    if (!any && boxShown) {
        m.setText(QStringLiteral("TextSmooth"), none);
        m.hide(QStringLiteral("TextSmooth"));
    } else if (any && !boxShown) {
        m.show(QStringLiteral("TextSmooth"));
    }
}

bool OpensBrixCalibration(const PagesContext& ctx) { return ctx.editionType == 1 || ctx.type.BrixSelected; }

// Returns false in demonstration, so nothing is read from the sensor.
bool EnterConfigurationPage(PagesContext& ctx, bool configLocked, bool calibrationLocked)
{
    ControlModel& m = ctx.model;
    m.setEnabled({"CmdCalibrate"}, !calibrationLocked);
    const bool editable = !configLocked;
    m.setEnabled({"FrameInput", "FrameOutput", "FrameSigProc", "FrameValidRange", "LblM", "LblACal", "QuiLabel1",
                  "LblBCal", "QuiLabel2", "LblCCal", "LblSSDCal", "TextMA", "TextMB", "TextMC", "TextMSSD",
                  "TextBrixA", "TextBrixB", "TextBrixC", "TextBrixD"},
                 editable);
    m.setVisible(QStringLiteral("CmdConfigWrite"), editable);
    // Greyed groups alone do not say why nothing can be changed.
    m.setVisible(QStringLiteral("LblConfigLocked"), !editable);
    // The lock notice shows exactly when the fields are not editable.
    return !ctx.demonstration;
}

// Channel 1 writes W38 from cbAdvMeasurementMode; any other value writes W47 from the second list.
// A negative code writes nothing, but still confirms with answered true and refreshes.
void WriteMeasurementMode(PagesContext& ctx, int channel)
{
    const ProcedureScope procedure(ctx.link, Procedure::SettingWrite);
    const char* list = channel == 1 ? "cbAdvMeasurementMode" : "cbAdvMeasurementMode2";
    const int code = MeasurementModeCode(listIndex(ctx, list));
    bool answered = true;
    if (code >= 0) {
        const QString label = ctx.tr("LangMeasurementMode") + (channel == 1 ? QString() : QStringLiteral(" 2"));
        answered = ctx.link.WriteParameter(ctx.sensor.address, channel == 1 ? QStringLiteral("W38") : QStringLiteral("W47"),
                                           QString::number(code), label)
                   != FailureText;
    }
    confirmAndRefresh(ctx, answered);
}

void WriteAveragingMode(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::SettingWrite);
    // Nothing selected writes nothing, as with the other three: -1 is no averaging mode.
    const int item = listIndex(ctx, "CBAveragingMode");
    bool answered = true;
    if (item >= 0)
        answered = ctx.link.WriteParameter(ctx.sensor.address, QStringLiteral("W49"), QString::number(item),
                                           ctx.tr("LangAveraging"))
                   != FailureText;
    confirmAndRefresh(ctx, answered);
}

// Item 0 is labelled with the translated LangUnused text, and other items with the list's own
// text. ArmTypeCode maps the item to the value written.
void WriteArmType(PagesContext& ctx)
{
    const ProcedureScope procedure(ctx.link, Procedure::SettingWrite);
    const int item = listIndex(ctx, "cbCorraneArmType");
    bool answered = true;
    if (item >= 0) {
        const QString label = item == 0 ? ctx.tr("LangUnused") : ctx.model.text(QStringLiteral("cbCorraneArmType"));
        answered = ctx.link.WriteParameter(ctx.sensor.address, QStringLiteral("W79"), QString::number(ArmTypeCode(item)), label)
                   != FailureText;
    }
    confirmAndRefresh(ctx, answered);
}

}  // namespace dunmere
