/*
 * Compares a restore plan against the values another configuration already holds. byParameter
 * indexes the other side's present values by parameter. DifferingWrites keeps the plan's writes
 * whose value is missing or different there. CompareConfigurations turns those writes, and with
 * namesLacking the values the file leaves out, into labelled rows for display. DifferenceSummary
 * joins the labels into one message, and AsFileData puts a sensor's read values into the same file
 * form so it can be compared alike.
 */
#include "ConfigurationCompare.h"

#include "ConfigurationLines.h"
#include "ConfigurationValues.h"

#include <cmath>

namespace dunmere {

namespace {

bool sameValue(const QString& a, const QString& b)
{
    const auto x = NumberOf(a);
    const auto y = NumberOf(b);
    // The tolerance is 1e-9 of the larger magnitude, but at least 1e-9: 2000 and 2000.000001
    // differ by 1e-6 against a tolerance of 2e-6, so they match. Texts that are not both numbers
    // must match exactly.
    if (x && y)
        return std::abs(*x - *y) <= 1e-9 * std::max({1.0, std::abs(*x), std::abs(*y)});
    return a == b;
}

// onto's values by the parameter they were read from or go to.
QMap<int, TypedValue> byParameter(const ConfigurationFileData& onto)
{
    QMap<int, TypedValue> present;
    for (auto it = onto.values.constBegin(); it != onto.values.constEnd(); ++it) {
        // Absent values are left out, so a planned write onto one always counts as differing.
        if (it->present())
            present.insert(RestoredParameter(onto, it.key()), *it);
    }
    return present;
}

}  // namespace

QList<PlannedWrite> DifferingWrites(const RestorePlan& plan, const ConfigurationFileData& onto)
{
    const QMap<int, TypedValue> present = byParameter(onto);
    QList<PlannedWrite> out;
    for (const PlannedWrite& w : plan.writes) {
        const auto it = present.constFind(w.parameter);
        // A write is kept when onto lacks the parameter or holds another value, in the plan's
        // order.
        if (it == present.constEnd() || !sameValue(w.value, it->text))
            out.append(w);
    }
    return out;
}

ConfigurationFileData AsFileData(const SensorValues& values, const QString& identity, int language)
{
    ConfigurationFileData out;
    out.identity = identity;
    out.language = language;
    out.brixCoefficients = values.brixCoefficients;
    for (auto it = values.values.constBegin(); it != values.values.constEnd(); ++it) {
        // NotOnSensor absences are kept so they compare as such; other absent values are dropped.
        if (it->present() || it->absence == Absence::NotOnSensor)
            out.values.insert(it.key(), *it);
    }
    return out;
}

QList<ValueDifference> CompareConfigurations(const ConfigurationFileData& from, const ConfigurationFileData& onto,
                                             bool sameSensor, const TextSource& texts, bool namesLacking)
{
    const QMap<int, TypedValue> present = byParameter(onto);
    const RestorePlan plan = PlanRestore(from, sameSensor, false);
    QList<ValueDifference> out;
    const auto label = [&](int id) { return RestoredLabel(id, from.brixCoefficients, texts); };
    const auto shown = [&](int id, const TypedValue& v) { return ValueText(FileValueById(id), v, texts); };
    for (const PlannedWrite& w : DifferingWrites(plan, onto)) {
        // Measured parameters are skipped even when they differ.
        if (IsMeasuredParameter(w.parameter))
            continue;
        const auto it = present.constFind(w.parameter);
        out.append({w.parameter, label(w.id), shown(w.id, TypedValue::of(w.value)),
                    it == present.constEnd() ? QString() : shown(w.id, *it)});
    }
    for (const OmittedWrite& o : plan.leftOut) {
        // The flag cannot change inside the loop, so the loop ends at once without it.
        if (!namesLacking)
            break;
        const auto it = present.constFind(o.parameter);
        // Only omitted values that onto actually holds can differ.
        if (IsMeasuredParameter(o.parameter) || it == present.constEnd())
            continue;
        // Only values missing or empty in the file give a row; other reasons for leaving a value
        // out give none.
        if (o.why == LeftOut::NotInFile || o.why == LeftOut::EmptyInFile)
            out.append({o.parameter, label(o.id), LeftOutText(o.why, texts), shown(o.id, *it)});
    }
    return out;
}

QString DifferenceSummary(const QList<ValueDifference>& differences, const TextSource& texts)
{
    QStringList labels;
    for (const ValueDifference& d : differences)
        labels << d.label;
    const QString format = texts.text(differences.size() == 1 ? QStringLiteral("ConfigFileOneDiffers")
                                                              : QStringLiteral("ConfigFileManyDiffer"));
    // The count and the joined labels fill the format, for example "2" and "A, B".
    return format.arg(QString::number(differences.size()), labels.join(QStringLiteral(", ")));
}

}  // namespace dunmere
