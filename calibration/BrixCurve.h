#pragma once
// The curves of the Brix graph: a coefficient set traced over the unscaled value in steps of
// 2, ended where its Brix first falls to 0 (the crossing searched to 0.01 of a unit) or at
// unscaled 30000. Coordinates are Brix and unscaled; the graph maps them to its area.

#include "BrixFit.h"

#include <QLineF>
#include <QList>

namespace dunmere {

struct BrixCurve {
    // Segments from (Brix, unscaled) to (Brix, unscaled), drawn only where they start inside
    // the graph (Brix above 50, unscaled below 110).
    QList<QLineF> segments;
    double endUnscaled = 0;  // where the trace stopped
    bool crossed = false;    // it stopped at the Brix-0 crossing
};

constexpr double BrixCurveStep = 2;
constexpr double BrixCurveLastUnscaled = 30000;

// crossing: the set whose Brix the crossing search looks at (the coefficient boxes for the
// new curve, the set itself for the present one).
[[nodiscard]] BrixCurve TraceBrixCurve(const BrixCoefficients& k, const BrixCoefficients& crossing);

}  // namespace dunmere
