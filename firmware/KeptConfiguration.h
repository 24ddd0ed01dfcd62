#pragma once
// The configuration across a firmware upgrade: a snapshot before the first block and one after
// the new firmware answered, the values that differ, and writing the old ones back. A new
// firmware may reset settings the plant relies on; the user decides whether to restore them.

#include "sensor/ConfigSnapshot.h"

#include <QList>
#include <QString>
#include <functional>

namespace dunmere {

class Link;

struct ConfigurationChange {
    int parameter = 0;
    QString before;  // as shown: numbers formatted; a reply that is no value ("?") as it came
    QString after;
    QString reply;   // the old value as the sensor answered it: what is written back
    // The old value is a real reply and the program writes this parameter.
    bool restorable = false;
};

class KeptConfiguration {
public:
    // Asked before each read with how many of total are done; false ends the reading there.
    using GoOn = std::function<bool(int done, int total)>;

    // Each reading ends at its first unanswered read: a sensor that stopped answering is not
    // asked the rest, one time-out after another. True when every entry was answered.
    bool readBefore(Link& link, int address, const GoOn& goOn) { return read(link, address, ConfigSnapshot::Before, goOn); }
    bool readAfter(Link& link, int address, const GoOn& goOn) { return read(link, address, ConfigSnapshot::After, goOn); }

    // The configuration values that differ between the two readings, in reading order. The
    // firmware identification and checksum are left out: they change with every upgrade.
    [[nodiscard]] QList<ConfigurationChange> changes() const;
    // Some read of either reading went unanswered, or a reading ended early: the comparison
    // cannot be trusted.
    [[nodiscard]] bool incomplete() const;

    // The firmware text (parameter 50) the sensor answered before the upgrade ("?" included);
    // empty when it did not answer.
    [[nodiscard]] QString firmwareTextBefore() const;

    // Writes the old value of every restorable change as the sensor answered it, then has the
    // sensor store them (action "1"). Returns false when a write or the store went unanswered
    // or was refused.
    [[nodiscard]] bool restore(Link& link, int address, const QList<ConfigurationChange>& changes) const;

    // "5 analogue output type: 1 -> 0"
    [[nodiscard]] static QString describe(const ConfigurationChange& change);

private:
    bool read(Link& link, int address, int slot, const GoOn& goOn);

    ConfigSnapshot snapshot_;
};

}  // namespace dunmere
