/*
 * Resolves a list item index to the parameter it reads and the rules for showing it, reads that
 * parameter from each sensor over the link, and turns the reply into the row's text. ReadSensors
 * walks the model's rows in use, gets both values for each row's address from ReadLiveValues, and
 * stores them with setReadings. A closing program stops the walk before any further row is
 * written.
 */
#include "LiveReadings.h"

#include "FixedPoint.h"
#include "SensorModel.h"

#include "link/DebugLog.h"
#include "link/Link.h"
#include "link/Transport.h"
#include "link/ValueFormat.h"

#include <array>

namespace dunmere {

namespace {

constexpr double MissingValue = -99.0;
constexpr int SecondChannelIndex = 2;

// In list order without the second channel's item.
constexpr std::array<LiveValue, 8> CommonValues{{
    {64, 2, false},
    {65, 2, false},
    {61, 1, false},
    {62, 1, false},
    {66, 1, false},
    {67, 1, false},
    {75, 1, true},
    {74, 1, true},
}};
constexpr LiveValue SecondChannelValue{46, 2, false};

QString readOne(Link& link, int address, int index, bool secondChannel, bool& failed)
{
    // An index that names no item gives an empty text, and the failed flag keeps whatever the
    // caller passed in.
    const auto value = LiveValueFor(index, secondChannel);
    if (!value)
        return {};
    const QString reply = link.ReadParameter(address, value->parameter);
    // A read counts as failed only when the link's reply is exactly FailureText.
    failed = reply == FailureText;
    return LiveValueText(*value, reply);
}

}  // namespace

std::optional<LiveValue> LiveValueFor(int index, bool secondChannel)
{
    // With the second channel, index 2 gives parameter 46 and index 3 falls back to
    // CommonValues[2] (parameter 61). Without it, index 3 gives parameter 62 directly. Index 8 is
    // item {74} only with the second channel and nothing without it.
    if (secondChannel) {
        if (index == SecondChannelIndex)
            return SecondChannelValue;
        if (index > SecondChannelIndex)
            --index;
    }
    if (index < 0 || index >= int(CommonValues.size()))
        return std::nullopt;
    return CommonValues[index];
}

QString LiveValueText(const LiveValue& value, const QString& reply)
{
    const double decoded = DecodeFixedPoint(FormatNumber(reply), 2);
    // DecodeFixedPoint returns -99 for an empty or non-finite text. Only the items flagged for
    // dashes turn that into "---"; the others show it in their pattern, such as "-99.0".
    if (value.dashesWhenMissing && decoded == MissingValue)
        return QStringLiteral("---");
    return FormatDecimals(decoded, value.decimals);
}

LiveReading ReadLiveValues(Link& link, int address, int valueIndex, int tempIndex, bool secondChannel)
{
    LiveReading out;
    if (link.state().ProgramClosing)
        return out;
    out.reading = readOne(link, address, valueIndex, secondChannel, out.readingFailed);
    // The second check means a program that closes between the two reads leaves temp empty.
    if (link.state().ProgramClosing)
        return out;
    out.temp = readOne(link, address, tempIndex, secondChannel, out.tempFailed);
    return out;
}

void ReadSensors(Link& link, SensorModel& model, int valueIndex, int tempIndex, bool secondChannel)
{
    for (int r = 0; r < model.SensorRowCount(); ++r) {
        DebugLog(QStringLiteral("Reading value for sensor %1").arg(r), 17);
        // Rows in use are packed from row 0, so the first SensorRowCount rows all hold an address.
        const LiveReading values = ReadLiveValues(link, model.SensorRows(r), valueIndex, tempIndex, secondChannel);
        // A closing program leaves the labels as they were.
        if (link.state().ProgramClosing)
            return;
        model.setReadings(r, values);
    }
}

}  // namespace dunmere
