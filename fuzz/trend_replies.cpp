// The data window's trend replies: the "P" + 0x0C block of 10-character fields, a parameter
// reply shown as a reading, and the binary raw blocks of "R100" and "R117", with either
// decimal separator. Beyond not crashing: every block field the window shows holds a number
// (the failure value for a missing field), a parameter reading is a number or "---", and a
// raw block gives one sample per two bytes, each within what 16 bits divided by 100 allow.
// Every value shown is then placed on the graph (under a scale the choices pick): a point
// lies inside the graph's 5000 x 3000 units (one above the scale on its top edge), whatever
// the size of the reading.
// Links: dunmere_datalog
//
// Input: one byte of choices (decimal comma, which reading), then the reply; the same bytes
// are read as the block text (Latin-1, as replies arrive) and as a raw block.

#include "FuzzInput.h"
#include "datalog/TrendGraph.h"
#include "datalog/TrendReplies.h"
#include "datalog/TrendStore.h"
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

    // The smallest and the largest range the scale boxes allow, and the design scale.
    static const TrendScale scales[] = {{50, -5, {}, {}}, {200, -50, {}, {}}, {-49, -50, {}, {}}};
    const TrendScale& scale = scales[(choices >> 3) % 3];
    auto inside = [](const QPoint& p) { return p.x() > 0 && p.x() < trendgraph::Width && p.y() >= 0 && p.y() < trendgraph::Height; };
    for (const int shown : {0, 1, 3, 4, 5, 6}) {
        const auto value = TrendStore::valueOf(values[size_t(shown)]);
        const auto segments = CurveSegments([&](int) { return value; }, TrendStore::Samples, 0, trendgraph::NormalStep, scale);
        for (const QLine& line : segments) {
            if (!inside(line.p1()) || !inside(line.p2()))
                std::abort();
        }
    }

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
