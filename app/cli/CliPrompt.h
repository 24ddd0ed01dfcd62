#pragma once
// The one question the command line asks on the terminal before it writes into a sensor.

#include <QString>

namespace dunmere::cli {

// Asks on standard error and reads the answer from standard input; true for "y" or "yes".
[[nodiscard]] bool askYes(const QString& question);

}  // namespace dunmere::cli
