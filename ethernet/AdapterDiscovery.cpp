/*
 * Finds configuration-protocol adapters on the network, asks one adapter for its hardware address,
 * and broadcasts an address reset. Each operation binds the shared socket to each local address in
 * turn and sends to every broadcast target through sendToAll. queryAndWait resends until a first
 * reply arrives, and the read loops then keep taking datagrams while more come within
 * MoreRepliesMs. The report is asked through cancelled() between steps, and message() shows texts
 * unless closing is set. The search adds new keys to the shared adapter list and saves it to the
 * database path.
 */
#include "AdapterDiscovery.h"

#include "AdapterDatagrams.h"
#include "AdapterSocket.h"
#include "EthernetFunctions.h"

#include "link/DebugLog.h"
#include "link/Ipv4Text.h"
#include "link/LocalAddresses.h"

namespace dunmere {

AdapterDiscovery::AdapterDiscovery(AdapterSocket& socket, EthernetAdapters& list, QString databasePath)
    : socket_(socket), list_(list), databasePath_(std::move(databasePath))
{
}

void AdapterDiscovery::setMessages(Messages* messages, const TextSource* texts, const bool* closing)
{
    messages_ = messages;
    texts_ = texts;
    closing_ = closing;
}

void AdapterDiscovery::message(const char* key)
{
    // Nothing is shown without a Messages sink or while closing is set; without a TextSource the
    // key itself is shown.
    if (!messages_ || (closing_ && *closing_))
        return;
    const QString k = QString::fromLatin1(key);
    messages_->show(texts_ ? texts_->text(k) : k, MessageButtons::Ok);
}

bool AdapterDiscovery::sendToAll(const QByteArray& datagram)
{
    const QStringList targets = BroadcastTargets();
    for (const QString& target : targets)
        if (!socket_.send(datagram, target, AdapterProtocolPort))
            return false;
    return true;
}

// False only when a send fails. When every wait ends without a reply, the result is still true,
// and the caller finds no data. With Tries 3, that means four sends and three waits of
// ReplyWaitMs.
bool AdapterDiscovery::queryAndWait(const QByteArray& query)
{
    if (!sendToAll(query))
        return false;
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        if (socket_.hasData() || cancelled())
            return true;
        if (socket_.waitForData(ReplyWaitMs, [this] { return cancelled(); }) || cancelled())
            return true;
        // The last fruitless wait sends once more, as every wait before it did.
        if (!sendToAll(query))
            return false;
    }
    return true;
}

SearchOutcome AdapterDiscovery::SearchAdapters()
{
    SearchOutcome outcome;
    const QStringList locals = LocalAddresses();
    if (report_)
        report_->searchStarted();
    const QByteArray query = ConfigurationQuery();
    for (const QString& local : locals) {
        // A failed bind or send ends the whole search, not just this address; the loop breaks and
        // the error message is shown after the socket is closed.
        if (!socket_.bindTo(local)) {
            DebugLog(QStringLiteral("Adapter search cannot bind to ") + local + QStringLiteral(": ") + socket_.errorText(), 10);
            outcome.failed = true;
            break;
        }
        if (report_)
            report_->checkingAddress(QStringLiteral("Checking IP Address ") + local);
        if (!queryAndWait(query)) {
            DebugLog(QStringLiteral("Adapter search cannot send from ") + local + QStringLiteral(": ") + socket_.errorText(), 10);
            outcome.failed = true;
            break;
        }
        if (cancelled()) {
            outcome.cancelled = true;
            break;
        }
        // k counts the records taken from this address so far, duplicates included, and k+1 is
        // what a new list entry is given.
        int k = 0;
        while (socket_.hasData()) {
            const AdapterDatagram datagram = socket_.take();
            // Anything but a whole configuration record (another adapter's hardware-address
            // reply, a short datagram) is passed over.
            if (const auto record = ReadConfigurationRecord(datagram.bytes)) {
                const QString key = AdapterKey(datagram.sender, record->tcpPort);
                // Adapters already in the list by key are counted as found but not added again.
                if (!list_.Exists(key)) {
                    list_.Add(true, qint16(k + 1), record->tcpPort, datagram.sender, datagram.sender, local, key);
                    ++outcome.added;
                }
                ++k;
                ++outcome.found;
            }
            // After each datagram the loop waits up to MoreRepliesMs for a later reply, and it
            // ends when none comes.
            socket_.waitForData(MoreRepliesMs, [this] { return cancelled(); });
            if (cancelled())
                break;
        }
        if (cancelled()) {
            outcome.cancelled = true;
            break;
        }
        socket_.close();
    }
    // This close also covers the breaks above, which leave the loop with the socket still bound.
    socket_.close();
    if (report_)
        report_->searchEnded();
    if (outcome.failed) {
        message("LangEASearchError");
        return outcome;
    }
    // A user who searched is told that nothing answered, even with adapters in the list.
    if (list_.Count() == 0 || (outcome.found == 0 && !outcome.cancelled))
        message("LangNoEAFound");
    // The list is saved even after a cancel, so adapters added before it are kept.
    outcome.saved = SaveAdapterList(list_, databasePath_, &outcome.saveError);
    if (!outcome.saved)
        DebugLog(QStringLiteral("Saving the adapter list failed: ") + outcome.saveError, 10);
    return outcome;
}

HardwareQuery AdapterDiscovery::QueryAdapterMac(const QString& addressText)
{
    HardwareQuery outcome;
    // Senders are compared in their normal form, as the socket gives them.
    const QString address = ConnectHost(addressText);
    const QStringList locals = LocalAddresses();
    const QByteArray query = HardwareAddressQuery();
    for (qsizetype i = 0; i < locals.size(); ++i) {
        const QString& local = locals[i];
        if (report_)
            report_->askingFrom(local, int(i + 1), int(locals.size()));
        // A bind or send failure at any address ends the query at once, with the error message
        // shown.
        if (!socket_.bindTo(local) || !queryAndWait(query)) {
            socket_.close();
            if (report_)
                report_->searchEnded();
            message("LangEASearchError");
            outcome.failed = true;
            return outcome;
        }
        while (socket_.hasData() && !cancelled()) {
            const AdapterDatagram datagram = socket_.take();
            // A later matching reply from the same local address overwrites an earlier one;
            // replies from other senders are ignored.
            if (const auto mac = ReadHardwareReply(datagram.bytes); mac && datagram.sender == address)
                outcome.mac = HardwareAddressText(*mac);
            socket_.waitForData(MoreRepliesMs, [this] { return cancelled(); });
        }
        socket_.close();
        // A cancelled query resets nothing, even when an answer came meanwhile.
        if (cancelled()) {
            outcome.mac.clear();
            outcome.cancelled = true;
            return outcome;
        }
        // The first local address that gets an answer ends the query; otherwise the next one is
        // tried, and a query with no answer returns an empty mac.
        if (!outcome.mac.isEmpty())
            return outcome;
    }
    return outcome;
}

bool AdapterDiscovery::ResetAdapterAddress(const QString& hardwareAddress)
{
    const auto bytes = ResetBytesOf(hardwareAddress);
    // Only text that ResetBytesOf cannot read gives false; bind and send errors below still return
    // true.
    if (!bytes)
        return false;
    const QByteArray datagram = AddressResetDatagram(bytes->first, bytes->second);
    const QStringList locals = LocalAddresses();
    for (const QString& local : locals) {
        // Errors of a single address are passed over: the reset is tried from every one.
        if (socket_.bindTo(local))
            (void)sendToAll(datagram);
        socket_.close();
    }
    return true;
}

}  // namespace dunmere
