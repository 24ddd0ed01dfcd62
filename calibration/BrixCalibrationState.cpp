/*
 * Implements the Brix window's tick. Close, sensor-change and write requests only set flags, and
 * tick turns those flags into link reads and writes plus a report that the window applies. Each
 * tick the present coefficients may be read once at the start, parameter 64 is polled while a
 * sensor is chosen and the program runs, and at most one pending re-read and one pending write are
 * served. StartingCoefficients picks the best-fit search's start for the chosen option.
 */
#include "BrixCalibrationState.h"

#include "BrixPoints.h"
#include "CalibrationNumbers.h"
#include "link/Link.h"
#include "link/Messages.h"
#include "link/ValueFormat.h"

#include <utility>

namespace dunmere {

namespace {

constexpr int FilteredUnscaledParameter = 64;

}  // namespace

BrixTexts DefaultPresentLabels()
{
    const BrixCoefficients k = DefaultBrixStart();
    return {NumberText(k.A), NumberText(k.B), NumberText(k.C), NumberText(k.D)};
}

bool BrixCalibrationState::closeRequested()
{
    // There is no tick to wait for before opening finishes, so the close goes through at once;
    // afterwards exitPending makes the next report carry leave.
    if (!opened)
        return true;
    exitPending = true;
    return false;
}

void BrixCalibrationState::sensorChanged(int newAddress)
{
    address = newAddress;
    readCalibrationRequest = true;
}

void BrixCalibrationState::requestWrite(const BrixTexts& confirmed)
{
    if (!noSensor)
        writeRequest = confirmed;
}

BrixTickReport BrixCalibrationState::tick(Link& link, const TextSource& texts, bool hasCalibrations)
{
    BrixTickReport report;
    const bool closing = link.state().ProgramClosing;
    // No read or write happens without a sensor, with address 0 or below, or while the program
    // closes.
    const bool polling = !noSensor && address > 0 && !closing;
    if (firstReadPending) {
        firstReadPending = false;
        if (noSensor)
            report.presentLabels = DefaultPresentLabels();
        else if (polling)
            report.presentLabels = ReadBrixCalibration(link, address, BrixLabelFormat::FourDecimals);
        // firstRead is reported even without a sensor or address, so the curves are drawn; only
        // closing suppresses it.
        report.firstRead = !closing;
    }
    if (polling) {
        report.filteredUnscaled = FormatNumber(link.ReadParameter(address, FilteredUnscaledParameter));
        if (readCalibrationRequest) {
            readCalibrationRequest = false;
            // A re-read uses the number formatter, while the first read used four decimals.
            report.presentLabels = ReadBrixCalibration(link, address, BrixLabelFormat::NumberFormatter);
        }
        // std::exchange empties the request before writing, so each confirmed set is written at
        // most once.
        if (const std::optional<BrixTexts> confirmed = std::exchange(writeRequest, std::nullopt)) {
            link.state().WriteErrorFlag = false;
            report.write = WriteBrixCalibration(link, address, *confirmed, texts);
            // A refused set (a text that is not a number) sends nothing and keeps the labels
            // already shown.
            if (report.write->outcome != CalibrationWriteOutcome::NotSent)
                report.presentLabels = report.write->readBack;
        }
    }
    writeRequest.reset();  // nothing is written without a sensor or while the program closes
    // While leaving, no recompute is asked for.
    report.recompute = hasCalibrations && !exitPending;
    report.leave = exitPending;
    return report;
}

StartingPoint StartingCoefficients(StartingOption option, const BrixTexts& presentLabels, const BrixCoefficients& working,
                                   const TextSource& texts)
{
    switch (option) {
    case StartingOption::Default: return {DefaultBrixStart(), {}};
    case StartingOption::Previous: return {working, {}};
    case StartingOption::Existing:
        // Existing needs all four present labels to be numbers; an empty label from an unanswered
        // read refuses with a message built from three texts.
        if (const auto present = CoefficientsFromTexts(presentLabels))
            return {*present, {}};
        return {std::nullopt, texts.text(QStringLiteral("LangExistStart")) + QStringLiteral(": ")
                                  + texts.text(QStringLiteral("LangInvalid")) + QStringLiteral(". ")
                                  + texts.text(QStringLiteral("LangCommsError"))};
    }
    // Only for a value outside the three options: no start and an empty refusal.
    return {};
}

}  // namespace dunmere
