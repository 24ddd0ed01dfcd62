/*
 * Checks a typed number before it is written to a parameter. Blank text, text that does not parse
 * or format, a magnitude beyond what the sensor holds, and a value outside the parameter's range
 * are each refused with their own reason. An accepted number comes back in the formatter's text,
 * ready to send.
 */
#include "WritableNumber.h"

#include "link/NumberRules.h"
#include "link/ValueFormat.h"

#include <cmath>

namespace dunmere {

std::optional<NumberRange> ParameterRange(int parameter)
{
    // Parameters 7 and 8 are limited to 0 to 100. Every other parameter has no extra range.
    if (parameter == 7 || parameter == 8)
        return NumberRange{OutputSpanMinimum, OutputSpanMaximum};
    return std::nullopt;
}

WritableNumber CheckWritableNumber(int parameter, const QString& typed)
{
    // Without a parameter range, the whole span the sensor can hold is allowed.
    return CheckWritableNumber(typed, ParameterRange(parameter).value_or(NumberRange{-LargestSensorNumber, LargestSensorNumber}));
}

WritableNumber CheckWritableNumber(const QString& typed, NumberRange range)
{
    WritableNumber out;
    out.range = range;
    // Text of blanks only counts as empty.
    if (typed.trimmed().isEmpty()) {
        out.refusal = WritableNumber::Refusal::Empty;
        return out;
    }
    bool isNumber = false;
    const double value = ToNumber(typed, &isNumber);
    // The text counts as a number only when ToNumber accepts it and FormatNumber gives a non-empty
    // text.
    const QString formatted = isNumber ? FormatNumber(typed) : QString();
    if (formatted.isEmpty()) {
        out.refusal = WritableNumber::Refusal::NotANumber;
        return out;
    }
    // The negated comparison also refuses NaN, because NaN fails the comparison.
    if (!(std::abs(value) <= LargestSensorNumber)) {
        out.refusal = WritableNumber::Refusal::TooLarge;
        return out;
    }
    // Both ends are inclusive, so for parameter 7 a value of 100 passes and 100.01 is refused.
    if (value < out.range.minimum || value > out.range.maximum) {
        out.refusal = WritableNumber::Refusal::OutsideRange;
        return out;
    }
    out.value = formatted;
    return out;
}

}  // namespace dunmere
