#pragma once
// The health command: polls the sensors for a while, then prints the bus counters of each
// address and the hints they point at.

#include <QStringList>

namespace dunmere::cli {

struct Session;

[[nodiscard]] int RunHealth(Session& session, const QStringList& arguments);

}  // namespace dunmere::cli
