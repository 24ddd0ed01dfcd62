// The resonator window's readers: the 50-byte sweep and the values block of seven
// 10-character fields, decoded directly and as one refresh reads them from a sensor whose
// replies are the input. Beyond not crashing: a sweep point stays within the drawing (1024
// less four times a byte), a short sweep leaves the points as they were, every value is a
// finite number, its text reads back as a number, and a refresh sends nothing but its three
// queries.
// Links: dunmere_datalog dunmere_testsupport
//
// Input: one byte of choices (decimal comma), then the replies one per line, handed out in
// turn to the sweep, the values block and the material temperature (the last one repeating).
// The whole rest is also decoded directly as a sweep and as a values block.

#include "FuzzInput.h"
#include "ScriptedLink.h"
#include "datalog/Resonator.h"
#include "link/NumberRules.h"

#include <cmath>
#include <cstdlib>

using namespace dunmere;

namespace {

void checkPoints(const SweepPoints& points)
{
    for (const int y : points) {
        if (y < SweepHeight - 4 * 255 || y > SweepHeight)
            std::abort();
    }
}

void checkValues(const std::optional<std::array<double, ResonatorValueCount>>& values)
{
    if (!values)
        return;
    for (const double v : *values) {
        if (!std::isfinite(v))
            std::abort();
    }
    for (const QString& text : ResonatorValueTexts(*values)) {
        if (!IsNumber(text))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureCoreApplication();
    fuzz::FuzzInput in(data, size);
    SetDecimalComma(in.byte() & 1);
    const QByteArray rest = in.rest();

    SweepPoints points{};
    points.fill(7);
    if (!DecodeSweep(rest, points)) {
        for (const int y : points) {
            if (y != 7)
                std::abort();
        }
    } else {
        checkPoints(points);
    }
    checkValues(DecodeResonatorValues(QString::fromLatin1(rest)));

    fuzz::ScriptedLink s;
    s.answerInTurn(rest.split('\n'), [](const QByteArray& reply) { return frame::encodeReply(3, 2, reply); });
    ResonatorReading reading;
    ReadResonator(s.link, 3, reading);
    if (reading.sweepRead)
        checkPoints(reading.points);
    checkValues(reading.values);
    for (const QByteArray& text : s.sentTexts()) {
        if (!text.startsWith("P\x0A") && !text.startsWith("P\x0B") && text != "R75")
            std::abort();
    }
    SetDecimalComma(false);
    return 0;
}
