#pragma once
// Whether a typed number is one a parameter can hold, decided before anything is sent: a
// sensor answers a value it cannot hold with "?" or stores something else, and the user would
// read "Written" over a value the sensor never took.

#include <QString>
#include <optional>

namespace dunmere {

// The largest magnitude a sensor's number parameters hold: six digits before the point. The
// formatter writes four decimals, so a larger number no longer fits the sensor's field.
inline constexpr double LargestSensorNumber = 999999.9999;

// The ends of the analogue output span (parameters 7 and 8) are percentages of the measuring
// range (or Brix): 0 to 100.
inline constexpr double OutputSpanMinimum = 0.0;
inline constexpr double OutputSpanMaximum = 100.0;

struct NumberRange {
    double minimum;
    double maximum;
};

// The range a parameter's value must lie in beyond what any number parameter holds; none for
// most parameters.
[[nodiscard]] std::optional<NumberRange> ParameterRange(int parameter);

struct WritableNumber {
    enum class Refusal { None, Empty, NotANumber, TooLarge, OutsideRange };
    Refusal refusal = Refusal::None;
    QString value;      // formatted for the sensor when refusal is None
    NumberRange range{-LargestSensorNumber, LargestSensorNumber};  // what was allowed
    [[nodiscard]] bool ok() const { return refusal == Refusal::None; }
};

// The typed text (with the user's decimal separator) checked for the parameter and formatted
// as it is sent.
[[nodiscard]] WritableNumber CheckWritableNumber(int parameter, const QString& typed);
// The same against a range of the caller's (which lies within what any parameter holds).
[[nodiscard]] WritableNumber CheckWritableNumber(const QString& typed, NumberRange range);

}  // namespace dunmere
