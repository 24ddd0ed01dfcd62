#pragma once
// An earlier configuration from the history put back into a sensor, by the configuration
// restore itself: the stored values become the configuration a file of the sensor would hold
// (every value the history lacks left out, never written), the sensor is read and compared,
// the user confirms, and exactly the values that differ are written, in the restore's order;
// the sensor is read again afterwards.

#include "HistoryRows.h"

#include "configfile/ConfigurationTransfer.h"

#include <QList>

namespace dunmere {

// The stored configuration as a file of the sensor would hold it. brixRow: the coefficient row
// the pages show; the other row is taken when the configuration holds only that one.
[[nodiscard]] ConfigurationFileData SnapshotAsFileData(const Snapshot& snapshot, bool brixRow);

// The values a restore of `from` would change where `onto` was stored.
[[nodiscard]] QList<ValueDifference> CompareSnapshots(const Snapshot& from, const Snapshot& onto, bool brixRow,
                                                      const TextSource& texts);

// Reads the sensor (check) and compares the stored configuration with it, the reading's
// progress on env's report; nothing when the sensor did not answer every read.
[[nodiscard]] std::optional<QList<ValueDifference>> CompareWithSensor(TransferEnvironment& env, const Snapshot& snapshot,
                                                                      const RestoreCheck& check, bool brixRow);

// Restores the stored configuration into the sensor of check (its address): only the values
// that differ, after the comparison and the user's confirmation. locked: the Configuration
// page's lock holds.
RestoreResult RestoreSnapshot(TransferEnvironment& env, const Snapshot& snapshot, const RestoreCheck& check,
                              bool brixRow, bool locked);

}  // namespace dunmere
