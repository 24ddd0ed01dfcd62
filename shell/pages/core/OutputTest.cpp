/*
 * Runs the analogue output test. OpenOutputTest switches the page to the interface frame with both
 * sliders at zero, RunOutputTestStep sends the slider values as raw W31/W37 commands and shows
 * each one as a current, and CloseOutputTest restores the normal buttons. The second output's
 * controls and command are used only when ListOPVar2 is visible.
 */
#include "OutputTest.h"

#include "DiagnosticsProcedures.h"
#include "sensor/FixedPoint.h"
#include "link/LinkObserver.h"

namespace dunmere {

namespace {

constexpr int OutputReplyTimeoutMs = 1000;
// Traced through OutputCurrentText, these give 0.00, 4.00 and 20.00.
constexpr int QuickValues[3] = {0, 512, 2560};

constexpr std::initializer_list<const char*> secondOutputControls = {
    "SlidermA_1", "LblCurrent_1", "CmdmA_3", "CmdmA_4", "CmdmA_5", "FrameIntCurrent_1"};

void sendRaw(PagesContext& ctx, const char* prefix, int raw)
{
    // The reply is read and discarded. The wait of up to OutputReplyTimeoutMs keeps the next
    // command from overlapping this one.
    ctx.link.Net_Send(ctx.sensor.address, 1, QString::fromLatin1(prefix) + QString::number(raw));
    int address = -1, frameCode = -1;
    QString reply;
    ctx.link.Net_Receive(OutputReplyTimeoutMs, address, frameCode, reply);
}

QString testCaption(const PagesContext& ctx)
{
    return ctx.tr("LangAnalogue") + QLatin1Char(' ') + ctx.tr("LangOutput") + QLatin1Char(' ') + ctx.tr("LangTest");
}

}  // namespace

QString OutputCurrentText(int raw)
{
    // Each raw step is 32/4096; for example, raw 2048 gives 16.0, shown as "16.00".
    return FormatDecimals(raw * 32.0 / 4096.0, 2);
}

bool HasSecondAnalogueOutput(const PagesContext& ctx)
{
    return ctx.model.visible(QStringLiteral("ListOPVar2"));
}

void OpenOutputTest(PagesContext& ctx)
{
    ControlModel& m = ctx.model;
    m.setVisible({"CmdDownload", "UploadButton"}, false);
    m.setText(QStringLiteral("CmdOutputTest"), ctx.tr("LangExit"));
    m.setValue(QStringLiteral("SlidermA_0"), 0);
    m.setValue(QStringLiteral("SlidermA_1"), 0);
    m.setText(QStringLiteral("LblCurrent_0"), QString());
    m.setText(QStringLiteral("LblCurrent_1"), QString());
    m.show(QStringLiteral("FrameInterface"));
    m.hide(QStringLiteral("cmdResonator"));
    // The second output's slider, label, quick buttons and frame appear only for sensors that show
    // ListOPVar2.
    m.setVisible(secondOutputControls, HasSecondAnalogueOutput(ctx));
}

void CloseOutputTest(PagesContext& ctx, bool fullLevel)
{
    ControlModel& m = ctx.model;
    m.setVisible({"CmdDownload", "UploadButton"}, true);
    m.setText(QStringLiteral("CmdOutputTest"), testCaption(ctx));
    m.hide(QStringLiteral("FrameInterface"));
    // cmdResonator returns only at full level and outside demonstration mode, the same rule
    // setLongRunningButtons keeps.
    if (fullLevel && !ctx.demonstration)
        m.show(QStringLiteral("cmdResonator"));
}

void QuickOutputSetting(PagesContext& ctx, int i)
{
    // Indices 0–2 set the first slider and 3–5 the second; for example, i = 4 sets SlidermA_1 to
    // QuickValues[1] = 512.
    if (i < 0 || i > 5)
        return;
    ctx.model.setValue(i < 3 ? QStringLiteral("SlidermA_0") : QStringLiteral("SlidermA_1"), QuickValues[i % 3]);
}

void SendOutputValues(PagesContext& ctx, int raw1, int raw2, bool secondOutput)
{
    // The scope marks the output-test procedure on the link for as long as the commands below are
    // being sent.
    const ProcedureScope procedure(ctx.link, Procedure::OutputTest);
    ControlModel& m = ctx.model;
    m.setText(QStringLiteral("LblCurrent_0"), OutputCurrentText(raw1));
    (void)ctx.link.SendCommand(ctx.sensor.address, PCommand(0x10));
    sendRaw(ctx, "W31 ", raw1);
    if (!secondOutput)
        return;
    m.setText(QStringLiteral("LblCurrent_1"), OutputCurrentText(raw2));
    sendRaw(ctx, "W37 ", raw2);
}

void RunOutputTestStep(PagesContext& ctx)
{
    const ControlModel& m = ctx.model;
    SendOutputValues(ctx, m.value(QStringLiteral("SlidermA_0")), m.value(QStringLiteral("SlidermA_1")),
                     HasSecondAnalogueOutput(ctx));
}

}  // namespace dunmere
