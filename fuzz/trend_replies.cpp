// The data window's trend replies: the "P" + 0x0C block of 10-character fields, a parameter
// reply shown as a reading, and the binary raw blocks of "R100" and "R117", with either
// decimal separator. Beyond not crashing: every block field the window shows holds a number
// (the failure value for a missing field), a parameter reading is a number or "---", and a
// raw block gives one sample per two bytes, each within what 16 bits divided by 100 allow.
// Links: dunmere_datalog
//
// Input: one byte of choices (decimal comma, which reading), then the reply; the same bytes
// are read as the block text (Latin-1, as replies arrive) and as a raw block.

#include "FuzzInput.h"
#include "datalog/TrendReplies.h"
#include "link/NumberRules.h"

#include <cstdlib>

using namespace dunmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const quint8 choices = in.byte();
    SetDecimalComma(choices & 1);
    static const int parameterReadings[] = {2, 7, 8};
    const int reading = parameterReadings[(choices >> 1) % 3];
    const QByteArray bytes = in.rest();
    const QString text = QString::fromLatin1(bytes);

    const auto values = DecodeTrendBlock(text);
    for (const int shown : {0, 1, 3, 4, 5, 6}) {
        if (!IsNumber(values[size_t(shown)]))
            std::abort();
    }
    const QString parameter = ParameterReadingText(reading, text);
    if (parameter != QStringLiteral("---") && !IsNumber(parameter))
        std::abort();

    const QList<double> samples = DecodeRawBlock(bytes);
    if (samples.size() != bytes.size() / 2)
        std::abort();
    for (const double sample : samples) {
        if (!(sample >= 0.0 && sample <= 655.35))
            std::abort();
    }
    SetDecimalComma(false);
    return 0;
}
