/*
 * Runs the command-line forms of the sensor page procedures. RunPageCommand checks the bus address
 * and the argument count, then hands over to one Cli function per command. Each of those builds a
 * fresh PageReadout on the environment's link, identifies the sensor at the address, runs the
 * page's procedure on the readout's context and appends the values the page would show to
 * env.values. Complaints go to env.err, and each command ends with one of the three exit statuses
 * below.
 */
#include "CliPageCommands.h"

#include "sensor/SensorRecord.h"
#include "shell/pages/core/AccessLevels.h"
#include "shell/pages/core/ConfigurationProcedures.h"
#include "shell/pages/core/DiagnosticsProcedures.h"
#include "shell/pages/core/OutputTest.h"
#include "shell/pages/core/PageReadout.h"

namespace dunmere {

namespace {

constexpr int Done = 0;
constexpr int NoAnswer = 1;
constexpr int WrongArguments = 2;

// The pages for the sensor at address, identified afresh; nothing (after saying so) when no
// sensor answers there.
bool identified(CliPageEnvironment& env, PageReadout& readout)
{
    if (readout.identify())
        return true;
    env.err << "no sensor answers at address " << readout.ctx().sensor.address << Qt::endl;
    return false;
}

// Accepts only a whole number from FirstBusAddress to LastBusAddress inclusive; address is written
// even when the text is refused, so callers look at the result first.
bool parseAddress(const QString& text, int& address)
{
    bool ok = false;
    address = text.toInt(&ok);
    return ok && address >= FirstBusAddress && address <= LastBusAddress;
}

// Raw output values run from 0 to 4095 inclusive, so no parsed value can be -1, which
// CliOutputTest takes as RAW2 not given.
bool parseRaw(const QString& text, int& raw)
{
    bool ok = false;
    raw = text.toInt(&ok);
    return ok && raw >= 0 && raw <= 4095;
}

int usageError(CliPageEnvironment& env, const QString& why)
{
    env.err << why << Qt::endl;
    return WrongArguments;
}

}  // namespace

// Joined with " | " into the usage line that RunPageCommand prints for any command or argument
// count it does not accept.
QStringList PageCommandUsage()
{
    return {QStringLiteral("config ADDR"), QStringLiteral("diag ADDR"), QStringLiteral("measure ADDR water|air"),
            QStringLiteral("autocal ADDR"), QStringLiteral("factory-reset ADDR"),
            QStringLiteral("output-test ADDR RAW1 [RAW2]")};
}

// Built once. The names must match the ones RunPageCommand compares against, case included, or a
// command is accepted here and then refused with the usage line.
bool IsPageCommand(const QString& command)
{
    static const QStringList commands = {QStringLiteral("config"), QStringLiteral("diag"), QStringLiteral("measure"),
                                         QStringLiteral("autocal"), QStringLiteral("factory-reset"),
                                         QStringLiteral("output-test")};
    return commands.contains(command);
}

int RunPageCommand(CliPageEnvironment& env, const QStringList& args)
{
    const QString command = args.value(0);
    int address = 0;
    // The address is checked before the command name, so any command without a valid second
    // argument gets the address complaint, not the usage line.
    if (args.size() < 2 || !parseAddress(args.at(1), address))
        return usageError(env, QStringLiteral("%1: give a bus address 1-16").arg(command));
    // Each command matches only with its exact argument count; "measure 3" has size 2, matches no
    // branch and ends at the usage line.
    if (command == QLatin1String("config") && args.size() == 2)
        return CliConfig(env, address);
    if (command == QLatin1String("diag") && args.size() == 2)
        return CliDiag(env, address);
    if (command == QLatin1String("autocal") && args.size() == 2)
        return CliAutoCal(env, address);
    if (command == QLatin1String("factory-reset") && args.size() == 2)
        return CliFactoryReset(env, address);
    if (command == QLatin1String("measure") && args.size() == 3)
        return CliMeasure(env, address, args.at(2));
    if (command == QLatin1String("output-test") && (args.size() == 3 || args.size() == 4)) {
        int raw1 = 0, raw2 = -1;
        if (!parseRaw(args.at(2), raw1) || (args.size() == 4 && !parseRaw(args.at(3), raw2)))
            return usageError(env, QStringLiteral("output-test: raw values are 0 to 4095"));
        return CliOutputTest(env, address, raw1, raw2);
    }
    return usageError(env, QStringLiteral("usage: ") + PageCommandUsage().join(QStringLiteral(" | ")));
}

int CliConfig(CliPageEnvironment& env, int address)
{
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    const FillOutcome outcome = FillConfigurationPage(pages.ctx());
    // The values are appended before the outcome is judged, so an incomplete page is still printed
    // as far as it was filled.
    env.values << pages.configurationValues();
    if (!outcome.complete()) {
        env.err << env.texts.text(QStringLiteral("LangCommsError")) << Qt::endl;
        return NoAnswer;
    }
    return Done;
}

int CliDiag(CliPageEnvironment& env, int address)
{
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    // After a successful identification the result is Done, whatever the refresh found.
    RefreshDiagnostics(pages.ctx(), 2);
    env.values << pages.diagnosticsValues();
    return Done;
}

int CliMeasure(CliPageEnvironment& env, int address, const QString& reference)
{
    // The reference word is checked before the readout is built, so a wrong word never touches the
    // bus.
    const bool water = reference == QLatin1String("water");
    if (!water && reference != QLatin1String("air"))
        return usageError(env, QStringLiteral("measure: water or air"));
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    MeasureReference(pages.ctx(), water ? Reference::Water : Reference::Air);
    env.values << (water ? pages.shownValues({"TextWaterFreq", "TextWaterAmp"})
                         : pages.shownValues({"TextAirFreq", "TextAirAmp"}));
    // Success is judged only by whether the reference's frequency text was filled; the amplitude
    // text is not checked.
    return pages.model().text(water ? QStringLiteral("TextWaterFreq") : QStringLiteral("TextAirFreq")).isEmpty() ? NoAnswer
                                                                                                                  : Done;
}

int CliAutoCal(CliPageEnvironment& env, int address)
{
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    RunAutoCalibration(pages.ctx());
    env.values << pages.value(QStringLiteral("TextAutoCal"));
    // Success comes only when the page shows exactly the completion text of the current language;
    // any other text, an empty one included, gives NoAnswer.
    return pages.model().text(QStringLiteral("TextAutoCal")) == env.texts.text(QStringLiteral("LangACComplete")) ? Done
                                                                                                                : NoAnswer;
}

int CliFactoryReset(CliPageEnvironment& env, int address)
{
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    // A sensor that answered but fails this gate gives WrongArguments, not NoAnswer; firmware of
    // exactly 1.08 is refused because the test is <=.
    if (pages.ctx().sensor.typeCode != 89 || pages.ctx().sensor.firmwareVersion <= 1.08)
        return usageError(env, QStringLiteral("factory-reset: only type 89 sensors above firmware 1.08 have it"));
    return RunFactoryReset(pages.ctx()) ? Done : NoAnswer;
}

int CliOutputTest(CliPageEnvironment& env, int address, int raw1, int raw2)
{
    PageReadout pages(env.link, env.texts, env.messages, env.editionType, address);
    if (!identified(env, pages))
        return NoAnswer;
    // second is true only when RAW2 was given and the sensor has a second analogue output; a RAW2
    // on a one-output sensor only earns the warning below, and the run still ends Done.
    const bool second = raw2 >= 0 && HasSecondAnalogueOutput(pages.ctx());
    if (raw2 >= 0 && !second)
        env.err << "this sensor has one analogue output; RAW2 is not sent" << Qt::endl;
    SendOutputValues(pages.ctx(), raw1, raw2, second);
    env.values << pages.value(QStringLiteral("LblCurrent_0"));
    if (second)
        env.values << pages.value(QStringLiteral("LblCurrent_1"));
    return Done;
}

}  // namespace dunmere
