/*
 * Reads the Brix grid's texts under one rule: CalibrationValue must parse the text, the text must
 * lack the separator the system does not use, and the value must lie in 0...110. CollectBrixPoints
 * applies the rule to each ticked row and records per-text marks; ApplyVerdicts then unticks the
 * refused rows. BrixColumnsForRow applies the rule to a row's unscaled text before computing both
 * Brix columns.
 */
#include "BrixPoints.h"

#include "CalibrationNumbers.h"
#include "link/NumberRules.h"

namespace dunmere {

namespace {

// A ticked row's value: the number, or nothing with the text marked when it is not empty.
std::optional<double> rowValue(const QString& text, TextMark& mark)
{
    bool ok = false;
    const double value = CalibrationValue(text, &ok);
    // For example, with a decimal comma "12.5" is refused even if it parses.
    if (ok && !HasWrongSeparator(text) && value >= 0 && value <= BrixValueCeiling) {
        mark = TextMark::Accepted;
        return value;
    }
    // An empty text leaves the mark as it was, Unchanged by default.
    if (!text.trimmed().isEmpty())
        mark = TextMark::Invalid;
    return std::nullopt;
}

}  // namespace

BrixPointSet CollectBrixPoints(const CalibrationRows& rows, int currentRow)
{
    BrixPointSet set;
    for (int i = 0; i < CalibrationRowCount; ++i) {
        const CalibrationRow& row = rows[size_t(i)];
        if (!row.include)
            continue;
        BrixRowVerdict& verdict = set.verdicts[size_t(i)];
        // Both texts are judged before refusing, so both get marks even when the lab text already
        // failed.
        const std::optional<double> lab = rowValue(row.lab, verdict.lab);
        const std::optional<double> unscaled = rowValue(row.unscaled, verdict.unscaled);
        if (!lab || !unscaled) {
            verdict.unticked = true;
            continue;
        }
        // The point keeps its grid row index for highlighting and the notebook.
        set.points.append({*lab, *unscaled, i, i == currentRow});
    }
    return set;
}

CalibrationRows ApplyVerdicts(CalibrationRows rows, const BrixPointSet& set)
{
    // Only unticks; accepted and never-ticked rows keep their include as given.
    for (size_t i = 0; i < rows.size(); ++i)
        if (set.verdicts[i].unticked)
            rows[i].include = false;
    return rows;
}

bool HasWrongSeparator(const QString& text) { return text.contains(DecimalComma() ? u'.' : u','); }

bool BrixEntryAcceptable(const QString& text)
{
    bool ok = false;
    const double value = CalibrationValue(text, &ok);
    return ok && !HasWrongSeparator(text) && value >= 0 && value <= BrixValueCeiling;
}

std::optional<BrixCoefficients> CoefficientsFromTexts(const std::array<QString, 4>& texts)
{
    std::array<double, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        bool ok = false;
        v[i] = CalibrationValue(texts[i], &ok);
        // There is no range check here: any four numbers form a set.
        if (!ok)
            return std::nullopt;
    }
    return BrixCoefficients{v[0], v[1], v[2], v[3]};
}

BrixColumns BrixColumnsForRow(const QString& unscaled, const std::array<QString, 4>& presentLabels,
                              const BrixCoefficients& working)
{
    const std::optional<BrixCoefficients> present = CoefficientsFromTexts(presentLabels);
    if (!present || !BrixEntryAcceptable(unscaled))
        return {};
    const double u = CalibrationValue(unscaled);
    // Two decimals each, from the same unscaled value.
    return {FormatFixed(BrixModel(u, *present), 2), FormatFixed(BrixModel(u, working), 2)};
}

}  // namespace dunmere
