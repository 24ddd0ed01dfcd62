#include "CalibrationNotebook.h"

#include "CalibrationNumbers.h"
#include "MoistureFit.h"

#include <cmath>
#include <functional>

namespace dunmere {

namespace {

constexpr int MinimumPointsToFlag = 3;
// A gross outlier, not the noise of a few points: three times the others' spread.
constexpr double FlagFactor = 3.0;
// Points exactly on the line differ by rounding noise only; a residual that shows as 0.00
// stands out from nothing, and a spread below it counts as that much.
constexpr double SmallestShownResidual = 0.005;

// A point against the calibration made without it: how far it lies from that line or curve,
// and the spread of the other points about it, widened for a line fitted through few points
// (two degrees of freedom fewer, and the uncertainty of the line where the point lies).
struct Deleted {
    double residual = 0;
    double othersSpread = 0;
};

// The point that stands out is judged by its deleted residual, so that an outlier cannot pull
// the line towards itself and hide: it must lie more than three times the others' spread from the
// calibration made without it, and clearly further than any other point does (with three
// points on a fitted line every point is as far from the line through the other two).
void judge(CalibrationNotebook& book, const std::function<Deleted(qsizetype)>& deleted)
{
    const qsizetype n = book.entries.size();
    if (n < 2)
        return;
    double sum = 0;
    for (const NotebookEntry& e : book.entries)
        sum += e.residual * e.residual;
    book.residualDeviation = std::sqrt(sum / double(n - 1));
    if (n < MinimumPointsToFlag)
        return;
    qsizetype worst = -1;
    double worstScore = 0, secondScore = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const Deleted d = deleted(k);
        if (!std::isfinite(d.residual) || !std::isfinite(d.othersSpread))
            return;
        const double score = std::abs(d.residual) / std::max(d.othersSpread, SmallestShownResidual);
        if (score > worstScore) {
            secondScore = worstScore;
            worstScore = score;
            worst = k;
        } else {
            secondScore = std::max(secondScore, score);
        }
    }
    if (worst >= 0 && worstScore > FlagFactor && worstScore > FlagFactor * secondScore
        && std::abs(book.entries[worst].residual) >= SmallestShownResidual)
        book.worstRow = book.entries[worst].row;
}

// The spread of m points about a line fitted through them, as an estimate for one more point.
double spreadFor(double sumOfSquares, qsizetype m)
{
    if (m <= 0)
        return 0;
    return std::sqrt(sumOfSquares / double(std::max<qsizetype>(m - 2, 1))) * std::sqrt(1 + 1 / double(m));
}

}  // namespace

std::optional<NotebookEntry> CalibrationNotebook::entryForRow(int row) const
{
    for (const NotebookEntry& e : entries)
        if (e.row == row)
            return e;
    return std::nullopt;
}

QString CalibrationNotebook::valueText(double value) { return FormatFixed(value, 2); }

CalibrationNotebook MoistureNotebook(const MoistureFit& fit)
{
    CalibrationNotebook book;
    if (!fit.result.hasLine)
        return book;
    const MoisturePointSet& p = fit.points;
    for (qsizetype k = 0; k < p.count(); ++k) {
        const double fitted = fit.result.B * p.X[k] + fit.result.C;
        book.entries.append({p.rows[k], p.Y[k], fitted, p.Y[k] - fitted});
    }
    judge(book, [&](qsizetype left) {
        QList<double> X = p.X, Y = p.Y;
        X.removeAt(left);
        Y.removeAt(left);
        // The same fit, rules and all, without the point.
        const MoistureFitResult without = FitMoisturePoints(X, Y, fit.ruleLines);
        if (!without.hasLine)
            return Deleted{std::nan(""), 0};
        double sum = 0;
        for (qsizetype k = 0; k < X.size(); ++k)
            sum += std::pow(Y[k] - (without.B * X[k] + without.C), 2);
        return Deleted{p.Y[left] - (without.B * p.X[left] + without.C), spreadFor(sum, X.size())};
    });
    return book;
}

CalibrationNotebook BrixNotebook(const CalibrationRows& rows, const BrixCoefficients& k)
{
    CalibrationNotebook book;
    for (int r = 0; r < CalibrationRowCount; ++r) {
        const CalibrationRow& row = rows[size_t(r)];
        bool uOk = false, labOk = false;
        const double u = CalibrationValue(row.unscaled, &uOk);
        const double lab = CalibrationValue(row.lab, &labOk);
        if (!row.include || !uOk || !labOk)
            continue;
        const double fitted = BrixModel(u, k);
        book.entries.append({r, lab, fitted, lab - fitted});
    }
    // The curve is the given set, not fitted here: a point is judged against the others' spread.
    judge(book, [&](qsizetype left) {
        double sum = 0;
        for (qsizetype k = 0; k < book.entries.size(); ++k)
            if (k != left)
                sum += book.entries[k].residual * book.entries[k].residual;
        return Deleted{book.entries[left].residual, spreadFor(sum, book.entries.size() - 1)};
    });
    return book;
}

}  // namespace dunmere
