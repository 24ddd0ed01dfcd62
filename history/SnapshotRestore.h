#pragma once
// An earlier configuration from the history put back into a sensor: the sensor is read now,
// compared value by value with the stored configuration, and exactly the values that differ
// are written, through the configuration restore's own write. The comparison comes first and
// the caller confirms it; the writes are fixed then (what the user confirms is what the sensor
// gets).

#include "HistoryRows.h"

#include "configfile/ConfigurationCompare.h"

#include <QList>
#include <QMap>

namespace dunmere {

class Link;
class TextSource;

struct SnapshotComparison {
    QList<ValueDifference> differences;  // what a restore would write, parameter by parameter
    QMap<int, QString> present;          // the values read now
    QList<int> unread;                   // parameters of the snapshot the sensor did not give now
};

// The values of `from` that differ in `onto` (both stored configurations, or a stored one and
// the sensor now). sameSensor: the factory references count too.
[[nodiscard]] QList<ValueDifference> CompareConfigurationValues(const QMap<int, QString>& from,
                                                               const QMap<int, QString>& onto, bool sameSensor,
                                                               const TextSource& texts);

// Reads the sensor at address (a full configuration read) and compares the snapshot with it.
[[nodiscard]] SnapshotComparison CompareWithSensor(Link& link, int address, const Snapshot& snapshot, bool sameSensor,
                                                   const TextSource& texts);

struct SnapshotRestoreResult {
    int written = 0;
    QList<int> failed;      // parameters refused ("?") or not answered
    QList<int> stillDiffer; // read back afterwards and not as restored
};

// Writes the differences, one restore write each, then reads the parameters back.
[[nodiscard]] SnapshotRestoreResult RestoreConfigurationValues(Link& link, int address,
                                                               const QList<ValueDifference>& differences);

}  // namespace dunmere
