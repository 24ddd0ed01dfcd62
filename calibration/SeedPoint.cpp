/*
 * Checks seed entries and moves a seed point between Brix curves. SeedPointCalc scans the present
 * curve at whole unscaled values. Once an integer follows one whose value lay below the seed, it
 * scans at 0.01 steps to find u*, and the new curve is then evaluated there.
 */
#include "SeedPoint.h"

#include "CalibrationNumbers.h"

namespace dunmere {

bool SeedPointAcceptable(const QString& text)
{
    bool ok = false;
    const double value = CalibrationValue(text, &ok);
    // Both ends of 0 to SeedPointCeiling are accepted.
    return ok && value >= 0 && value <= SeedPointCeiling;
}

SeedPointResult SeedPointCalc(const QString& seedText, const BrixCoefficients& existing, const BrixCoefficients& fresh)
{
    SeedPointResult result;
    result.seedText = WithSystemSeparator(seedText);
    const double s = CalibrationValue(result.seedText, &result.ok);
    if (!result.ok)
        return result;
    // previous starts at 1000, so the fine scan never runs at i = 0 for any seed below it.
    double previous = 1000;
    double uStar = 0;
    bool found = false;
    for (int i = 0; i <= 100 && !found; ++i) {
        double last = BrixModel(i, existing);
        if (previous < s) {
            // The fine scan goes from i + 5 down to i - 5 and stops at the first u* whose value
            // reaches s. If none does, u* stays at i - 5 and the coarse scan goes on.
            for (int k = 500; k >= -500; --k) {
                uStar = i + k / 100.0;
                last = BrixModel(uStar, existing);
                if (last >= s) {
                    found = true;
                    break;
                }
            }
        }
        // After a fine scan, last holds the value at the last u* tried, not at i.
        previous = last;
    }
    result.uStar = uStar;
    result.newSeedPoint = BrixModel(uStar, fresh);
    result.newSeedText = FormatFixed(result.newSeedPoint, 2);
    return result;
}

}  // namespace dunmere
