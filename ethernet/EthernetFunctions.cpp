#include "EthernetFunctions.h"

#include "link/DataFolder.h"
#include "link/Ipv4Text.h"
#include "link/Settings.h"


namespace dunmere {

namespace {

bool allDigits(const QString& text)
{
    // Empty text, signs, spaces and any character outside '0'-'9' are refused, so toInt only ever
    // sees plain digits.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<int> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Long runs of digits would overflow; no port is longer than five.
    if (!allDigits(t) || t.size() > 9)
        return std::nullopt;
    return t.toInt();
}

}  // namespace

QString EthernetDatabasePath() { return DataFolder() + QStringLiteral("EthernetDB.mdb"); }

bool LoadAdapterList(EthernetAdapters& list, const QString& databasePath, const QString& configPath,
                     QString& lastIPAddress, QString& error)
{
    const bool loaded = list.LoadFromDB(databasePath, &error);
    // Read whether or not the load worked, so the last adapter used is still known when the store
    // failed.
    lastIPAddress = ReadSetting(QStringLiteral("EthernetSetup"), QStringLiteral("LastIPAddress"), configPath);
    return loaded;
}

bool SaveAdapterList(const EthernetAdapters& list, const QString& databasePath, QString* error)
{
    return list.SaveToDB(databasePath, error);
}

std::optional<QString> AdapterAddressText(const QString& text)
{
    const auto address = NormalIpv4(text);
    if (!address || *address == QLatin1String("0.0.0.0") || *address == QLatin1String("255.255.255.255"))
        return std::nullopt;
    return address;
}

std::optional<quint16> ParseAdapterPort(const QString& text)
{
    const auto value = wholeNumber(text);
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return quint16(*value);
}

bool IsAllowedBusPort(int port)
{
    // For example, 1024 and 14005 are refused, while 1025 and 14010 pass.
    return port >= 1025 && port <= 65535 && port != 9999 && port != 30704 && port != 30718
           && !(port >= 14000 && port <= 14009);
}

std::optional<quint16> ParseBusPort(const QString& text)
{
    const auto value = wholeNumber(text);
    if (!value || !IsAllowedBusPort(*value))
        return std::nullopt;
    return quint16(*value);
}

QString AdapterKey(const QString& address, int port) { return address + QLatin1Char(':') + QString::number(port); }

}  // namespace dunmere
