#pragma once
// The Brix window's grid read as points: which ticked rows are points of the graph and the
// error, what becomes of the rows and texts that are refused, and a row's two Brix columns.

#include "BrixFit.h"
#include "MoistureFit.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace dunmere {

constexpr double BrixValueCeiling = 110;  // lab Brix and unscaled entries lie in 0...110

struct BrixGraphPoint {
    double brix = 0;
    double unscaled = 0;
    int row = -1;
    bool highlighted = false;  // the current row's point
};

struct BrixRowVerdict {
    bool unticked = false;  // ticked, but a value was refused
    TextMark unscaled = TextMark::Unchanged;
    TextMark lab = TextMark::Unchanged;
};

struct BrixPointSet {
    QList<BrixGraphPoint> points;
    std::array<BrixRowVerdict, CalibrationRowCount> verdicts;
};

// The ticked rows in order. A ticked row whose lab or unscaled text is not a number in
// 0...110 is unticked and that text marked (an empty one stays unmarked): an emptied box never
// becomes a point at 0.
[[nodiscard]] BrixPointSet CollectBrixPoints(const CalibrationRows& rows, int currentRow);
// The rows with those the collection refused unticked, as the window leaves them.
[[nodiscard]] CalibrationRows ApplyVerdicts(CalibrationRows rows, const BrixPointSet& set);

// The text carries the separator the system does not use ("." with a decimal comma).
[[nodiscard]] bool HasWrongSeparator(const QString& text);
// A grid value: a number in 0...110 written with the system's separator.
[[nodiscard]] bool BrixEntryAcceptable(const QString& text);

// Four texts as a coefficient set, when all four are numbers.
[[nodiscard]] std::optional<BrixCoefficients> CoefficientsFromTexts(const std::array<QString, 4>& texts);

struct BrixColumns {
    QString present;  // ProbeBrix: by the sensor's present coefficients
    QString working;  // NewProbeBrix: by the working set
};

// Both empty unless the unscaled text is a number in 0...110 and the present labels are
// numbers; each "0.00".
[[nodiscard]] BrixColumns BrixColumnsForRow(const QString& unscaled, const std::array<QString, 4>& presentLabels,
                                            const BrixCoefficients& working);

}  // namespace dunmere
