#pragma once
// The seed-point calculator: a Brix value at which the process acts, moved from the sensor's
// present calibration to the new one. The unscaled value u* at which the present curve reads
// the seed point (to 0.01 of a unit) is found; the new seed point is the new curve's Brix there.

#include "BrixFit.h"

#include <QString>

namespace dunmere {

constexpr double SeedPointCeiling = 110;

// A seed entry the calculator takes: a number in 0...110.
[[nodiscard]] bool SeedPointAcceptable(const QString& text);

struct SeedPointResult {
    QString seedText;        // the entry with the system's decimal separator, to write back
    bool ok = false;         // the entry was a number
    double uStar = 0;        // the unscaled value found
    double newSeedPoint = 0;
    QString newSeedText;     // "0.00"
};

// existing: the present labels as numbers; fresh: the new coefficients as shown (three
// decimals). A present curve that never falls below the seed point for unscaled 0...99 leaves
// u* at 0; scans that find nothing leave it at the last value scanned.
[[nodiscard]] SeedPointResult SeedPointCalc(const QString& seedText, const BrixCoefficients& existing,
                                            const BrixCoefficients& fresh);

}  // namespace dunmere
