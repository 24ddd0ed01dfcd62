#pragma once
// IPv4 addresses in the one form the program sends, stores and compares: four decimal parts
// 0-255 joined by ".", without leading zeros. Typed text goes through here first: the system
// reads a part such as "010" as octal (8) and "09" not at all, while an adapter takes every
// part as decimal, so the same text would otherwise reach two different hosts.

#include <QString>
#include <array>
#include <optional>

namespace dunmere {

// "192.168.000.010" gives "192.168.0.10"; nothing unless the text (blanks around it aside) is
// four parts of decimal digits, each at most 255.
[[nodiscard]] std::optional<QString> NormalIpv4(const QString& text);
// The four parts of such a text.
[[nodiscard]] std::optional<std::array<quint8, 4>> Ipv4PartsOf(const QString& text);
// The host to connect to: an address in its normal form; a host name (or anything else) as
// given.
[[nodiscard]] QString ConnectHost(const QString& text);

}  // namespace dunmere
