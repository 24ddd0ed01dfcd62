#pragma once
// A sensor as its configuration is read for a file, without windows: identified afresh, and
// the type-dependent choices the pages make for it (the smoothing list, the Brix coefficient
// row). The command line's configuration commands and the service report read through these.

#include "configfile/SensorValues.h"

#include <optional>

namespace dunmere {

class Link;
class Messages;
class TextSource;

// The sensor at address as a file's header names it; nothing when it does not answer.
[[nodiscard]] std::optional<SavedSensor> IdentifySensorForFile(Link& link, int address);

// The smoothing list of the sensor's type, and the Brix coefficient row where the hardware
// kind or an output on Brix shows it. editionType: Settings/Type.
[[nodiscard]] SensorLayout SensorLayoutOf(Link& link, const TextSource& texts, Messages* messages, int editionType,
                                          const SavedSensor& sensor);

}  // namespace dunmere
