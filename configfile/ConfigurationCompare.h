#pragma once
// How a restore of a file would change a sensor (or another file's configuration): the values
// it writes that differ, and the values the other side has that the file cannot supply.

#include "ConfigurationFile.h"
#include "RestorePlan.h"
#include "SensorValues.h"

#include <QList>
#include <QString>

namespace dunmere {

class TextSource;

struct ValueDifference {
    int parameter;
    QString label;     // in the language in use
    QString restored;  // what the restore would write, or why it writes nothing
    QString present;   // what is there now; empty when the other side lacks the value
};

// A sensor's values as a file read back would hold them, so that a sensor and a file compare
// alike. Values that could not be read are not there.
[[nodiscard]] ConfigurationFileData AsFileData(const SensorValues& values, const QString& identity, int language);

// The values a restore of `from` would change on `onto`, numbers compared by value, and (with
// namesLacking) the values `onto` has that `from` cannot supply. Measured temperatures are no
// configuration and are left out.
[[nodiscard]] QList<ValueDifference> CompareConfigurations(const ConfigurationFileData& from, const ConfigurationFileData& onto,
                                                           bool sameSensor, const TextSource& texts, bool namesLacking = true);

// The planned writes whose value `onto` does not hold already (numbers compared by value), in
// the plan's order: exactly what a restore of only the differing values sends.
[[nodiscard]] QList<PlannedWrite> DifferingWrites(const RestorePlan& plan, const ConfigurationFileData& onto);

// "1 value differs: label" / "N values differ: label, label, ..." in the given texts.
[[nodiscard]] QString DifferenceSummary(const QList<ValueDifference>& differences, const TextSource& texts);

}  // namespace dunmere
