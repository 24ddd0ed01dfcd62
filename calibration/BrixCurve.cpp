#include "BrixCurve.h"

#include <cmath>

namespace dunmere {

namespace {

constexpr double GraphLowBrix = 50;
constexpr double GraphTopUnscaled = 110;

// Inside the graph: both of the point's drawing coordinates are positive.
bool inside(const QPointF& p) { return p.x() > GraphLowBrix && p.y() < GraphTopUnscaled; }

// Scanning down from u + 5 to u - 5 in hundredths: the first value whose Brix is 0 or more,
// or the last one scanned.
double crossingNear(double u, const BrixCoefficients& k)
{
    double at = u;
    for (int step = 500; step >= -500; --step) {
        at = u + step / 100.0;
        if (BrixModel(at, k) >= 0)
            break;
    }
    return at;
}

}  // namespace

BrixCurve TraceBrixCurve(const BrixCoefficients& k, const BrixCoefficients& crossing)
{
    BrixCurve curve;
    QPointF previous;
    for (double u = BrixCurveStep; u <= BrixCurveLastUnscaled; u += BrixCurveStep) {
        curve.endUnscaled = u;
        const double b = BrixModel(u, k);
        // An overflowing or undefined value ends the curve: nothing sensible lies beyond.
        if (std::isnan(b))
            break;
        const QPointF here(b, u);
        if (u > BrixCurveStep && b <= 0) {
            const double at = crossingNear(u, crossing);
            if (inside(previous))
                curve.segments.append(QLineF(previous, QPointF(BrixModel(at, crossing), at)));
            curve.crossed = true;
            break;
        }
        if (u > BrixCurveStep && inside(previous))
            curve.segments.append(QLineF(previous, here));
        previous = here;
    }
    return curve;
}

}  // namespace dunmere
