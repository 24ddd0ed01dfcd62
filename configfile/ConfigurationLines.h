#pragma once
// The lines of a sensor configuration file, made from typed values only: the header, then the
// body in file order. A value that is not there is written empty (the material temperature of
// a sensor without one as "---").

#include "ConfigurationValues.h"
#include "SensorValues.h"

#include <QString>
#include <QStringList>

namespace dunmere {

class TextSource;

// Lines 0-10. timestamp: the date and time line (ConfigurationTimestamp()).
[[nodiscard]] QStringList ConfigurationHeader(const TextSource& texts, const SavedSensor& sensor, const QString& timestamp);

// The current date and time in the system's short formats, two blanks between them.
[[nodiscard]] QString ConfigurationTimestamp();

// From the coefficient heading to the last line before the end mark, in the given texts.
[[nodiscard]] QStringList ConfigurationBody(const SensorValues& values, const TextSource& texts, const QString& firmwareText);

// A typed value as its file line shows it: the system's decimal separator, the item text of
// a code. Empty when there is no value.
[[nodiscard]] QString ValueText(const FileValue& value, const TypedValue& typed, const TextSource& texts);

}  // namespace dunmere
