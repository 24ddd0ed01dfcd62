#pragma once
// dunmere-cli adapters: the adapter list in the data folder's store, discovery, and an
// adapter's network set-up, on the same procedures as the adapter windows.
//
//   adapters list
//   adapters add HOST:PORT
//   adapters remove N
//   adapters search [--local ADDR]... [--target HOST]...
//   adapters setup HOST (--dhcp | --fixed IP --gateway GW) --port P
//
// --local gives the PC addresses to search from (default: every IPv4 interface that is up);
// --target where the query goes (default: the broadcast address 255.255.255.255).

#include "CliOptions.h"

#include <QStringList>

namespace dunmere {
class Messages;
class TextSource;
}  // namespace dunmere

namespace dunmere::cli {

class CliOutput;

// The stored adapter list as buses, in the list's order; false with the reason when the store
// cannot be read.
[[nodiscard]] bool StoredAdapterBuses(QList<BusChoice>& buses, QString& error);

// JSON: "adapters", the list as it stands afterwards, each with position, address, port, local
// and found ("automatic" or "manual"); setup instead "adapter" (address, port, addressing,
// gateway as read before the change), "written" and "now" (address and port after it).
[[nodiscard]] int runAdaptersCommand(CliOutput& output, const QStringList& args, Messages& messages,
                                     const TextSource& texts);

}  // namespace dunmere::cli
