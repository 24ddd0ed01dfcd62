/*
 * Parses dotted-decimal IPv4 text strictly and rewrites it in normal form; ConnectHost falls back
 * to the text as given.
 */
#include "Ipv4Text.h"

#include <QStringList>

namespace dunmere {

std::optional<std::array<quint8, 4>> Ipv4PartsOf(const QString& text)
{
    // Empty parts survive the split, so "1..2.3" fails the empty check below.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<quint8, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty())
            return std::nullopt;
        int value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
            // Checked after every digit, so a long run cannot overflow. "0300" reaches 300 and is
            // refused, while "010" gives 10.
            if (value > 255)
                return std::nullopt;
        }
        out[size_t(i)] = quint8(value);
    }
    return out;
}

std::optional<QString> NormalIpv4(const QString& text)
{
    const auto parts = Ipv4PartsOf(text);
    if (!parts)
        return std::nullopt;
    return QStringLiteral("%1.%2.%3.%4").arg((*parts)[0]).arg((*parts)[1]).arg((*parts)[2]).arg((*parts)[3]);
}

QString ConnectHost(const QString& text) { return NormalIpv4(text).value_or(text); }

}  // namespace dunmere
