/*
 * Computes the trend graph's geometry: the scale from the user's top and bottom texts, the grid
 * spacing and positions, the time labels, and the line segments of one curve through a ring of
 * samples. Values are worked in tenths. A value's y is Height minus its height above the bottom,
 * in tenths, times Height divided by ten times the range, so the bottom sits at Height and the top
 * at 0.
 */
#include "TrendGraph.h"

#include "link/NumberRules.h"

#include <cmath>
#include <limits>

namespace dunmere {

using namespace trendgraph;

int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

namespace {

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const double value = ToNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    const double whole = std::nearbyint(value);
    // Numbers outside the 16-bit signed range are rejected, along with those that do not convert.
    if (!(whole >= std::numeric_limits<qint16>::min() && whole <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return static_cast<int>(whole);
}

double yScale(const TrendScale& scale) { return double(Height) / (scale.range() * 10.0); }

}  // namespace

TrendScale GetScale(const QString& topText, const QString& bottomText, int previousTop, int previousBottom)
{
    TrendScale scale{previousTop, previousBottom, topText, bottomText};
    if (!topText.isEmpty() && !bottomText.isEmpty()) {
        const auto top = wholeNumber(topText);
        // The bottom is read only when the top converted.
        const auto bottom = top ? wholeNumber(bottomText) : std::nullopt;
        if (top) {
            scale.top = qMin(*top, MaxTop);
            scale.topText = QString::number(scale.top);
        }
        if (bottom) {
            scale.bottom = qMax(*bottom, MinBottom);
            scale.bottomText = QString::number(scale.bottom);
        } else if (top) {
            // A bottom that does not convert keeps the previous scale as a whole.
            scale.top = previousTop;
            scale.topText = topText;
        }
    }
    // A range under 1 puts the top one above the bottom, so the scale never has zero or negative
    // height.
    if (scale.range() < 1) {
        scale.top = scale.bottom + 1;
        scale.topText = QString::number(scale.top);
    }
    return scale;
}

// For example, a range of 30 gives a step of 5, and a range of 150 gives a step of 20.
int GridInterval(int range)
{
    if (range <= 4)
        return 1;
    if (range <= 19)
        return 2;
    if (range <= 49)
        return 5;
    if (range <= 100)
        return 10;
    return 20;
}

QList<int> GridLines(int range, int interval)
{
    QList<int> lines;
    const double ys = double(Height) / (range * 10.0);
    // For example, a range of 30 with a step of 5 gives six lines, k = 1 to 6, each step times k
    // above the bottom; the last one lies on the top edge.
    const int count = Nearest(double(range) / interval);
    for (int k = 1; k <= count; ++k)
        lines << Nearest(Height - interval * 10.0 * k * ys);
    return lines;
}

std::pair<int, int> TimeLabels(qint64 elapsedSeconds, int windowLength)
{
    // For example, a window of 100 s shows 0 to 100 at 50 s elapsed, and 150 to 250 at 250 s.
    const qint64 left = elapsedSeconds - windowLength;
    if (left < 0)
        return {0, windowLength};
    return {int(left), int(elapsedSeconds)};
}

std::optional<int> ValueY(double value, const TrendScale& scale)
{
    // Worked in doubles and tested against the edges before anything becomes an int: a
    // reading of any size (or none, such as NaN) must not overflow the conversion.
    if (!std::isfinite(value))
        return std::nullopt;
    const double v = std::nearbyint(value * 10.0) - scale.bottom * 10.0;
    if (!(v >= 0.0))
        return std::nullopt;
    const double y = std::nearbyint(Height - v * yScale(scale));
    // Points on or beyond either edge are rejected; only the inside of the graph is accepted.
    if (!(y > 0.0 && y < Height))
        return std::nullopt;
    return int(y);
}

QList<QLine> CurveSegments(const std::function<std::optional<double>(int)>& valueAt, int samples, int writePosition,
                           int step, const TrendScale& scale, QList<QPoint>* topMarks)
{
    QList<QLine> segments;
    std::optional<QPoint> previous;
    bool wasAbove = false;
    // Drawing starts at the oldest sample, the one after the write position, and moves x on by
    // step for each sample.
    int sample = (writePosition + 1) % samples;
    for (int x = step; x < Width; x += step, sample = (sample + 1) % samples) {
        const auto value = valueAt(sample);
        auto y = value ? ValueY(*value, scale) : std::nullopt;
        // A reading above the scale is not hidden: it runs along the top edge.
        const bool above = !y && value && std::isfinite(*value) && *value > scale.top;
        if (above)
            y = 0;
        // A missing value is skipped but previous is kept, so the next point joins across the gap.
        if (!y)
            continue;
        const QPoint point(x, *y);
        // A mark is recorded only where the curve first rises above the scale, not at every point
        // along the top.
        if (above && !wasAbove && topMarks)
            *topMarks << point;
        wasAbove = above;
        if (previous && x != step)
            segments << QLine(*previous, point);
        previous = point;
    }
    return segments;
}

QList<int> GridValues(const TrendScale& scale, int interval)
{
    QList<int> values;
    // This uses the same count as GridLines, so the k-th value labels the k-th line.
    const int count = Nearest(double(scale.range()) / interval);
    for (int k = 1; k <= count; ++k)
        values << scale.bottom + interval * k;
    return values;
}

}  // namespace dunmere
