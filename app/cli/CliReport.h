#pragma once
// dunmere-cli report: the service report of the bus as a PDF.

#include <QStringList>

namespace dunmere::cli {

struct Session;

[[nodiscard]] int runReport(Session& session, const QStringList& args);

}  // namespace dunmere::cli
