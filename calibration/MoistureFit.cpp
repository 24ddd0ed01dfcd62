/*
 * Fits a straight line, moisture = B × unscaled + C, to the ticked rows of the calibration table.
 * collectPoints keeps rows whose unscaled and lab texts both parse and stay under the ceiling,
 * records a verdict per row, and summarises the points. With rules, the spread of the points picks
 * a free fit, a clamped slope, or the average slope; the line may be pivoted so it meets moisture
 * 0 within the axis limits, and invalid lines disable writing. Without rules, it is a plain
 * least-squares fit. ApplyVerdicts unticks rejected rows, and the message functions turn the
 * status into text.
 */
#include "MoistureFit.h"

#include "CalibrationNumbers.h"
#include "link/Messages.h"
#include "link/ValueFormat.h"

#include <cmath>

namespace dunmere {

using namespace MoistureRules;

namespace {

// An entry the fit takes: a number no larger than the ceiling (negative ones pass).
bool acceptable(const QString& text, double& value)
{
    bool ok = false;
    value = CalibrationValue(text, &ok);
    return ok && value <= ValueCeiling;
}

TextMark validationMark(const QString& text)
{
    double value = 0;
    // Only a non-empty text can be marked invalid; an empty box stays unmarked.
    return !text.isEmpty() && !acceptable(text, value) ? TextMark::Invalid : TextMark::Unchanged;
}

// The extremes, the means and the graph's full scale of the accepted points.
void summarise(MoisturePointSet& p)
{
    const qsizetype n = p.count();
    for (qsizetype k = 0; k < n; ++k) {
        p.maxX = std::max(p.maxX, p.X[k]);
        p.minX = std::min(p.minX, p.X[k]);
        p.maxY = std::max(p.maxY, p.Y[k]);
        p.minY = std::min(p.minY, p.Y[k]);
    }
    if (n == 1) {
        p.meanX = p.X[0];
        p.meanY = p.Y[0];
    } else if (n > 1) {
        double sx = 0, sy = 0;
        for (qsizetype k = 0; k < n; ++k) {
            sx += p.X[k];
            sy += p.Y[k];
        }
        p.meanX = sx / double(n);
        p.meanY = sy / double(n);
    }
    // The scale is the next multiple of 5 above maxY, at least 10. Example: maxY 12.3 gives 5 × (2
    // + 1) = 15; maxY 4 gives 10.
    p.fullScale = std::max(10, 5 * (int(std::floor(p.maxY / 5.0)) + 1));
}

void collectPoints(const CalibrationRows& rows, int currentRow, MoistureFit& fit)
{
    MoisturePointSet& p = fit.points;
    for (int r = 0; r < CalibrationRowCount; ++r) {
        const CalibrationRow& row = rows[size_t(r)];
        MoistureRowVerdict& v = fit.verdicts[size_t(r)];
        double x = 0, y = 0;
        if (row.include) {
            // The lab text is judged only after the unscaled one is accepted. A ticked row failing
            // either is marked to be unticked and contributes no point.
            if (!acceptable(row.unscaled, x)) {
                v.unticked = true;
            } else {
                v.unscaled = TextMark::Accepted;
                if (!acceptable(row.lab, y)) {
                    v.unticked = true;
                } else {
                    v.lab = TextMark::Accepted;
                    p.X.append(x);
                    p.Y.append(y);
                    p.rows.append(r);
                    p.highlighted.append(r == currentRow);
                }
            }
        }
        // Invalid marks apply to every row, ticked or not, for any non-empty text that does not
        // parse or exceeds the ceiling.
        if (validationMark(row.lab) == TextMark::Invalid)
            v.lab = TextMark::Invalid;
        if (validationMark(row.unscaled) == TextMark::Invalid)
            v.unscaled = TextMark::Invalid;
    }
    summarise(p);
}

void pivot(MoistureFitResult& r, const MoisturePointSet& p)
{
    const double B = r.B;
    std::tie(r.B, r.C) = PivotLineToAxisLimit(r.B, r.C, p.meanX, p.meanY);
    // pivoted records whether the pivot changed the slope, including a change to 0 that the check
    // below refuses.
    r.pivoted = r.B != B;
}

void fitWithRules(MoistureFit& fit)
{
    const MoisturePointSet& p = fit.points;
    MoistureFitResult& r = fit.result;
    const qsizetype n = p.count();
    fit.ruleLines = true;
    if (n == 0) {
        r.status = MoistureStatus::InvalidCalibration;
    } else {
        const double rangeX = p.maxX - p.minX;
        const double rangeY = p.maxY - p.minY;
        // The spread picks the method. Example: X range 4 and Y range 2 take the middle branch. A
        // single point has no range and always falls to the average slope through itself.
        if (rangeX > 6 && rangeY > 3 && n > 1) {
            std::tie(r.B, r.C) = LeastSquaresLine(p.X, p.Y);
            if (r.B > MaxSlope || r.B < MinSlope)
                r.status = MoistureStatus::WarningSlope;
            // A level line never reaches moisture 0; it is refused below in any case.
            if (r.B != 0) {
                const double x0 = -r.C / r.B;
                if (x0 < MinXAxis || x0 > MaxXAxis)
                    r.status = MoistureStatus::WarningXAxis;
            }
        } else if (rangeX > 2 && rangeY > 1 && n > 1) {
            std::tie(r.B, r.C) = LeastSquaresLine(p.X, p.Y);
            if (r.B > SandSlope || r.B < FineSlope) {
                if (r.B > SandSlope) {
                    r.B = SandSlope;
                    r.status = MoistureStatus::SandSlope;
                }
                if (r.B < FineSlope) {
                    r.B = FineSlope;
                    r.status = MoistureStatus::FineSlope;
                }
                double sum = 0;
                for (qsizetype k = 0; k < n; ++k)
                    sum += p.Y[k] - r.B * p.X[k];
                // The mean of Y − B·X puts the clamped line through the mean point.
                r.C = sum / double(n);
            }
            pivot(r, p);
        } else {
            r.status = MoistureStatus::UsingAverageSlope;
            r.B = AverageSlope;
            r.C = p.meanY - AverageSlope * p.meanX;
            pivot(r, p);
        }
    }
    // Values near the limits of a double can overflow the sums: such a line is no result.
    const bool invalid = r.status == MoistureStatus::InvalidCalibration || r.B == 0 || (r.B < 0 && r.C < 0)
        || !std::isfinite(r.B) || !std::isfinite(r.C);
    if (invalid)
        r.status = MoistureStatus::InvalidCalibration;
    r.hasLine = !invalid;
    fit.writeEnabled = !invalid;
}

void fitWithoutRules(MoistureFit& fit)
{
    MoistureFitResult& r = fit.result;
    // With fewer than two points no line is fitted; status and writeEnabled are left as they were.
    if (fit.points.count() >= 2) {
        std::tie(r.B, r.C) = LeastSquaresLine(fit.points.X, fit.points.Y);
        r.hasLine = std::isfinite(r.B) && std::isfinite(r.C);
    }
}

}  // namespace

std::pair<double, double> LeastSquaresLine(const QList<double>& X, const QList<double>& Y)
{
    // Only the pairs both lists hold are used.
    const qsizetype n = std::min(X.size(), Y.size());
    if (n == 0)
        return {0.0, 0.0};
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (qsizetype k = 0; k < n; ++k) {
        sx += X[k];
        sy += Y[k];
        sxx += X[k] * X[k];
        sxy += X[k] * Y[k];
    }
    // d is n times the variance of X. Example: X {1,2,3} and Y {2,4,6} give d = 14 − 12 = 2, B =
    // (28 − 24) / 2 = 2, C = 0.
    const double d = sxx - sx * sx / double(n);
    // Equal unscaled values such as 40.1 leave rounding noise of about 1e-12 x Sxx in d
    // instead of 0; dividing by it would give an arbitrary steep line.
    if (!(d > 1e-12 * sxx))
        return {0.0, 0.0};
    const double B = (sxy - sx * sy / double(n)) / d;
    const double C = (sy - sx * B) / double(n);
    return {B, C};
}

std::pair<double, double> PivotLineToAxisLimit(double B, double C, double meanX, double meanY)
{
    // A level line has no crossing to move; the slope limits refuse it below.
    if (B != 0 && std::isfinite(B)) {
        // x0 is where the line reaches moisture 0.
        const double x0 = -C / B;
        // Both pivots divide by the mean unscaled value, which may be 0 with negative entries.
        auto pivot = [&](double limit) {
            const double q = 1 - meanX / limit;
            if (meanX != 0 && q != 0) {
                // Both lines run through (meanX, meanY), and the new one crosses moisture 0
                // exactly at the limit.
                C = meanY / q;
                B = (meanY - C) / meanX;
            } else {
                B = 0;
            }
        };
        if (x0 < MinXAxis)
            pivot(MinXAxis);
        else if (x0 > MaxXAxis)
            pivot(MaxXAxis);
    }
    // A slope still outside the limits, or not finite, becomes 0, which fitWithRules refuses as
    // invalid.
    if (B > MaxSlope || B < MinSlope || !std::isfinite(B))
        B = 0;
    return {B, C};
}

MoistureFit FitMoistureCalibration(const CalibrationRows& rows, int currentRow, bool rulesOn)
{
    MoistureFit fit;
    collectPoints(rows, currentRow, fit);
    if (rulesOn)
        fitWithRules(fit);
    else
        fitWithoutRules(fit);
    return fit;
}

// Takes points directly, without rows or verdicts, and returns only the result.
MoistureFitResult FitMoisturePoints(const QList<double>& X, const QList<double>& Y, bool rulesOn)
{
    MoistureFit fit;
    fit.points.X = X;
    fit.points.Y = Y;
    summarise(fit.points);
    if (rulesOn)
        fitWithRules(fit);
    else
        fitWithoutRules(fit);
    return fit.result;
}

CalibrationRows ApplyVerdicts(CalibrationRows rows, const MoistureFit& fit)
{
    for (int r = 0; r < CalibrationRowCount; ++r)
        if (fit.verdicts[size_t(r)].unticked)
            rows[size_t(r)].include = false;
    return rows;
}

// Both texts are empty when no line was fitted.
QString MoistureFit::bText() const { return result.hasLine ? FormatNumberValue(result.B) : QString(); }
QString MoistureFit::cText() const { return result.hasLine ? FormatNumberValue(result.C) : QString(); }

QString MoistureStatusMessage(const QString& status, const TextSource& texts)
{
    if (status == MoistureStatus::WarningSlope)
        return texts.text(QStringLiteral("LangWarningSlope"));
    if (status == MoistureStatus::WarningXAxis)
        return texts.text(QStringLiteral("LangWarningAxis"));
    if (status == MoistureStatus::SandSlope)
        return texts.text(QStringLiteral("LangWarningSand"));
    if (status == MoistureStatus::FineSlope)
        return texts.text(QStringLiteral("LangWarningFine"));
    if (status == MoistureStatus::UsingAverageSlope)
        return texts.text(QStringLiteral("LangWarningAvg"));
    if (status == MoistureStatus::InvalidCalibration)
        return texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangCalibration"));
    return {};
}

bool LevelOrFallingSlope(const QString& bText)
{
    bool ok = false;
    const double B = CalibrationValue(bText, &ok);
    // Text that does not parse counts as neither level nor falling.
    return ok && B <= 0;
}

QString LevelOrFallingQuestion(const QString& bText, const TextSource& texts)
{
    return QStringLiteral("B = ") + bText + QStringLiteral(": ") + texts.text(QStringLiteral("CalLevelOrFallingLine"));
}

QString MoistureFitMessage(const MoistureFitResult& result, const TextSource& texts)
{
    QString message = MoistureStatusMessage(result.status, texts);
    // The pivot note is added only when a line was kept.
    if (result.hasLine && result.pivoted)
        message += QLatin1Char(' ') + texts.text(QStringLiteral("CalLinePivoted"));
    return message;
}

}  // namespace dunmere
