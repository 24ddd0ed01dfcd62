/*
 * Turns stored snapshots into configuration file data so the configuration comparison and restore
 * code can use them. It can compare two snapshots, compare one with what the sensor holds now, or
 * write the differing values back inside a SnapshotRestore procedure. The coefficient row, brix or
 * plain, is chosen from what the snapshot actually holds.
 */
#include "SnapshotRestore.h"

#include "HistoryTexts.h"

#include "configfile/ConfigurationValues.h"
#include "link/LinkObserver.h"

#include <algorithm>

namespace dunmere {

namespace {

// Looks at the MaxCoefficientId + 1 parameters that start at first, which make up one coefficient
// row.
bool holdsAny(const Snapshot& snapshot, int first)
{
    for (int p = first; p < first + MaxCoefficientId + 1; ++p) {
        if (snapshot.values.contains(p))
            return true;
    }
    return false;
}

}  // namespace

ConfigurationFileData SnapshotAsFileData(const Snapshot& snapshot, bool brixRow)
{
    const int first = brixRow ? FileValueById(0).brixParameter : FileValueById(0).parameter;
    const int other = brixRow ? FileValueById(0).parameter : FileValueById(0).brixParameter;
    ConfigurationFileData out;
    out.identity = snapshot.identity;
    // The requested row is used when the snapshot holds any of it or holds none of the other row;
    // otherwise the other row is used. For example, brixRow true with only plain coefficients
    // stored gives plain ones.
    out.brixCoefficients = holdsAny(snapshot, first) || !holdsAny(snapshot, other) ? brixRow : !brixRow;
    for (const FileValue& v : FileValues()) {
        // Ids up to MaxCoefficientId take the parameter of the chosen row; every other id keeps
        // its plain parameter.
        const int parameter = v.id <= MaxCoefficientId && out.brixCoefficients ? v.brixParameter : v.parameter;
        const auto it = snapshot.values.constFind(parameter);
        // What the history does not hold has no line: the restore never writes it.
        if (parameter != 0 && !IsMeasuredParameter(parameter) && it != snapshot.values.constEnd())
            out.values.insert(v.id, TypedValue::of(*it));
    }
    return out;
}

QList<ValueDifference> CompareSnapshots(const Snapshot& from, const Snapshot& onto, bool brixRow, const TextSource& texts)
{
    const ConfigurationFileData source = SnapshotAsFileData(from, brixRow);
    // onto is converted with the row source settled on, so both sides compare the same
    // coefficients.
    return CompareConfigurations(source, SnapshotAsFileData(onto, source.brixCoefficients),
                                 from.identity == onto.identity, texts, false);
}

std::optional<QList<ValueDifference>> CompareWithSensor(TransferEnvironment& env, const Snapshot& snapshot,
                                                        const RestoreCheck& check, bool brixRow)
{
    const ConfigurationFileData source = SnapshotAsFileData(snapshot, brixRow);
    const SensorValues present =
        ReadSensorValues(env.link, check.sensor, {source.brixCoefficients, check.anySmoothing}, env.language, [&](int p) {
            if (env.report)
                env.report->progress(p);
        });
    // A value that got no reply makes the comparison meaningless, so the result is nullopt, the
    // same as for a read cut short.
    const bool silent = std::any_of(present.values.cbegin(), present.values.cend(),
                                    [](const TypedValue& v) { return v.absence == Absence::NoReply; });
    if (present.cutShort || silent)
        return std::nullopt;
    return CompareConfigurations(source, AsFileData(present, check.sensor.identity, env.language),
                                 snapshot.identity == check.sensor.identity, env.texts, false);
}

RestoreResult RestoreSnapshot(TransferEnvironment& env, const Snapshot& snapshot, const RestoreCheck& check,
                              bool brixRow, bool locked)
{
    // Held until the function returns, so the writes of the restore run inside the SnapshotRestore
    // procedure.
    const ProcedureScope procedure(env.link, Procedure::SnapshotRestore);
    const QString name = HistoryText(env.texts, QStringLiteral("HistoryTitle")) + QLatin1Char(' ')
                         + snapshot.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Differing limits the restore to values that differ from what the sensor holds.
    return RestoreConfiguration(env, check.sensor.address,
                                {SnapshotAsFileData(snapshot, brixRow), name, RestoreWrites::Differing}, check, locked);
}

}  // namespace dunmere
