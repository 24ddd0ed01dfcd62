#pragma once
// dunmere-cli history: the changes the program sent to a sensor, the configurations it read,
// and the restore of an earlier configuration, from the sensor history in the data folder.

#include <QStringList>

namespace dunmere::cli {

struct Session;

int runHistoryCommand(Session& session, const QStringList& args);

}  // namespace dunmere::cli
