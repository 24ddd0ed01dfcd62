#pragma once
// Where the link reaches an Ethernet adapter: the address and port it connects to, and the
// PC's address the adapter was found on. The adapter list answers by 1-based position, so the
// link needs nothing else of it.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace dunmere {

struct AdapterAddress {
    QString host;          // the adapter's IPv4 address as its entry writes it
    qint32 port = 0;       // the adapter's TCP port for the bus
    QString localAddress;  // the PC's address it was found on; "0.0.0.0" if typed in
};

class AdapterAddresses {
public:
    // Position 1 to the number of adapters; nothing outside that range.
    [[nodiscard]] virtual std::optional<AdapterAddress> adapterAddress(int position) const = 0;

protected:
    ~AdapterAddresses() = default;
};

}  // namespace dunmere
