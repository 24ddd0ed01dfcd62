#pragma once
// A sensor's configuration as the history keeps it: parameter by parameter, each value as the
// sensor takes it back. Only what was read is a value; a reply that was no value (no reply,
// "?", a text where a number belongs) is left out, never stored as one.

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace dunmere {

class TextSource;

// The parameters a configuration holds: every one the program writes (the output test's
// values and the measured temperatures aside), and the firmware identification and checksum.
[[nodiscard]] bool IsConfigurationParameter(int parameter);

// The reply to "R parameter" as the value the history keeps: numbers as the sensor gave them,
// with ".", list positions and codes as whole numbers within their limit, texts as
// they came. Nothing for a reply that is no value.
[[nodiscard]] std::optional<QString> RecordedValue(int parameter, const QString& reply);

// The parameter's caption as the pages show it, in the given texts; empty for a number the
// program does not know.
[[nodiscard]] QString ParameterCaption(int parameter, const TextSource& texts);

}  // namespace dunmere
