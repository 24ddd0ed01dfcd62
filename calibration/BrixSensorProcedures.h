#pragma once
// Writing a Brix calibration to a sensor: A, B, C and D into parameters 25 to 28, the store
// action "A1", and the read-back check.

#include "MoistureSensorProcedures.h"

#include <array>

namespace dunmere {

struct BrixCalibrationWrite {
    CalibrationWriteOutcome outcome = CalibrationWriteOutcome::NotSent;
    std::array<QString, 4> readBack;  // parameters 25...28, formatted
    QString message;
};

// How the present coefficients are shown: "#0.0000" at the window's first read, the number
// formatter afterwards. An unanswered read gives an empty text.
enum class BrixLabelFormat { FourDecimals, NumberFormatter };

// Parameters 25 to 28 of the sensor.
[[nodiscard]] std::array<QString, 4> ReadBrixCalibration(Link& link, int address, BrixLabelFormat format);

// values: the texts of A, B, C and D. Nothing is sent unless all four are numbers (the first
// that is not gives LangInvalid and "A Value", "B Value", "C Value" or "SSD Value"); "A1" only
// when all four writes were taken; "written" only when all four read back as written.
[[nodiscard]] BrixCalibrationWrite WriteBrixCalibration(Link& link, int address, const std::array<QString, 4>& values,
                                                        const TextSource& texts);

}  // namespace dunmere
