/*
 * Keeps the adapter list in the order entries were added and maps the 1-based positions the menus
 * use onto it. A position of 0 means none, and positions outside 1..Count() are ignored by Remove
 * and adapterAddress.
 */
#include "EthernetAdapter.h"

#include <algorithm>

namespace dunmere {

EthernetAdapter& EthernetAdapters::Add(bool bAutomaticallyFound, qint16 iAdapterNumber, qint32 lPortNumber,
                                       const QString& strHostname, const QString& strIPAddress,
                                       const QString& strLocalIPAddress, const QString& Key)
{
    items_.append(EthernetAdapter{bAutomaticallyFound, iAdapterNumber, lPortNumber, strHostname, strIPAddress,
                                  strLocalIPAddress, Key});
    // Appended at the end, so the new entry's position is the new Count().
    return items_.last();
}

void EthernetAdapters::Remove(int position)
{
    if (position >= 1 && position <= Count())
        items_.removeAt(position - 1);
}

std::optional<AdapterAddress> EthernetAdapters::adapterAddress(int position) const
{
    const EthernetAdapter* entry = Item(position);
    if (!entry)
        return std::nullopt;
    return AdapterAddress{entry->strIPAddress, entry->lPortNumber, entry->strLocalIPAddress};
}

bool EthernetAdapters::Exists(const QString& key) const { return PositionOf(key) != 0; }

int EthernetAdapters::PositionOf(const QString& key) const
{
    const auto found = std::find_if(items_.cbegin(), items_.cend(), [&](const EthernetAdapter& a) { return a.Key == key; });
    // Turns the iterator offset into a 1-based position; with duplicate keys the first match wins.
    return found == items_.cend() ? 0 : int(found - items_.cbegin()) + 1;
}

}  // namespace dunmere
