/*
 * Reads and rewrites a single adapter's network configuration. CheckNewSettings validates the
 * user's port, address and gateway text. GetCurrentConfiguration asks the adapter for its current
 * record and stores its mode, port and gateway. write calls it itself, because the new record is
 * built from the current one, then sends that record and reports progress while the adapter
 * applies it. ReplaceAdapterEntry swaps the adapter's list entry for the new address and port and
 * returns its new position.
 */
#include "AdapterSetup.h"

#include "AdapterSocket.h"
#include "EthernetFunctions.h"

#include "link/Clock.h"
#include "link/DebugLog.h"
#include "link/Ipv4Text.h"

namespace dunmere {

namespace {

constexpr int ProgressStepMs = 100;

}  // namespace

std::optional<CheckedAdapterSettings> CheckNewSettings(const NewAdapterSettings& input)
{
    const auto port = ParseBusPort(input.port);
    // In automatic mode the address is only checked and left out of the result; otherwise it is
    // kept along with its four parts.
    const auto address = input.automatic ? NormalIpv4(input.address) : AdapterAddressText(input.address);
    const auto gateway = Ipv4PartsOf(input.gateway);
    // Any one of the three texts that fails to parse refuses the whole input.
    if (!port || !address || !gateway)
        return std::nullopt;
    CheckedAdapterSettings checked;
    checked.gateway = *gateway;
    checked.port = *port;
    if (!input.automatic) {
        checked.address = *address;
        checked.addressParts = *Ipv4PartsOf(*address);
    }
    return checked;
}

AdapterSetup::AdapterSetup(AdapterSocket& socket, const QString& adapterAddress)
    : AdapterAddress(ConnectHost(adapterAddress)), socket_(socket)
{
}

void AdapterSetup::moveTo(const QString& address) { AdapterAddress = ConnectHost(address); }

void AdapterSetup::setMessages(Messages* messages, const TextSource* texts, const bool* closing)
{
    messages_ = messages;
    texts_ = texts;
    closing_ = closing;
}

void AdapterSetup::message(const char* key)
{
    if (!messages_ || (closing_ && *closing_))
        return;
    const QString k = QString::fromLatin1(key);
    messages_->show(texts_ ? texts_->text(k) : k, MessageButtons::Ok);
}

std::optional<ConfigurationRecord> AdapterSetup::GetCurrentConfiguration()
{
    std::optional<ConfigurationRecord> record;
    if (socket_.connectTo(AdapterAddress, AdapterProtocolPort) && socket_.send(ConfigurationQuery())) {
        // The local end of this connection is recorded for the new list entry built after a write.
        localAddress = socket_.localAddress();
        auto& clock = Clock::current();
        // Up to ReadTries attempts, each with its own ReadWaitMs deadline. A wait that times out
        // ends the attempt, and the query is sent again, but not after the last attempt.
        for (int attempt = 1; attempt <= ReadTries && !record; ++attempt) {
            const qint64 deadline = clock.nowMs() + ReadWaitMs;
            while (!record && clock.nowMs() < deadline) {
                if (!socket_.waitForData(int(deadline - clock.nowMs())))
                    break;
                // Only this adapter's own record is taken: written back, anything else would
                // give it another adapter's settings.
                const AdapterDatagram datagram = socket_.take();
                if (datagram.sender == AdapterAddress)
                    record = ReadConfigurationRecord(datagram.bytes);
            }
            if (!record && attempt < ReadTries && !socket_.send(ConfigurationQuery()))
                break;
        }
    }
    socket_.close();
    if (!record) {
        DebugLog(QStringLiteral("No configuration record from ") + AdapterAddress, 10);
        message("LangCannotRetrieveConfiguration");
        // A failed read shows LangCannotRetrieveConfiguration here; write then shows its own
        // LangCannotReadCurrentConfig as well.
        ConfigReadFailed = true;
        return std::nullopt;
    }
    DhcpMode = record->automatic();
    CurrentPort = record->tcpPort;
    CurrentGateway = DottedText(record->gateway);
    return record;
}

AdapterSetup::WriteResult AdapterSetup::write(const NewAdapterSettings& input, const std::function<void(int)>& progress)
{
    const auto checked = CheckNewSettings(input);
    if (!checked) {
        message("LangInvalidIPAddressPortGateway");
        return WriteResult::InputRefused;
    }
    const auto record = GetCurrentConfiguration();
    if (!record) {
        message("LangCannotReadCurrentConfig");
        return WriteResult::CannotRead;
    }
    NewAddress = checked->address;
    const QByteArray datagram = NewConfigurationRecord(*record, checked->addressParts, checked->gateway, checked->port);
    if (!socket_.connectTo(AdapterAddress, AdapterProtocolPort) || !socket_.send(datagram)) {
        DebugLog(QStringLiteral("Sending the new configuration failed: ") + socket_.errorText(), 10);
        socket_.close();
        message("LangErrorDuringConfiguration");
        return WriteResult::Failed;
    }
    auto& clock = Clock::current();
    const qint64 start = clock.nowMs();
    // Progress is elapsed milliseconds divided by 60, so 3000 ms reports 50, and a final 100
    // follows once ApplyMs has passed.
    for (qint64 elapsed = 0; elapsed < ApplyMs; elapsed = clock.nowMs() - start) {
        if (progress)
            progress(int(elapsed / 60));
        // The predicate is never true, so this only sleeps until the next 100 ms step, and never
        // past start + ApplyMs.
        clock.waitUntil([] { return false; }, qMin(start + ApplyMs, clock.nowMs() + ProgressStepMs));
    }
    if (progress)
        progress(100);
    socket_.close();
    return WriteResult::Written;
}

int ReplaceAdapterEntry(EthernetAdapters& list, int current, const QString& address, quint16 port,
                        const QString& localAddress, const QString& databasePath, QString* error)
{
    const QString key = AdapterKey(address, port);
    list.Remove(current);
    // The new entry goes in under the key built from the new address and port, so the position
    // search below can find it.
    list.Add(false, 0, port, address, address, localAddress, key);
    // Unsaved, the entry still serves until the program ends.
    if (list.SaveToDB(databasePath, error)) {
        QString loadError;
        // The list is read back into a copy and replaces the live list only if that read succeeds.
        if (EthernetAdapters stored = list; stored.LoadFromDB(databasePath, &loadError))
            list = stored;
        else
            DebugLog(QStringLiteral("Reading the adapter list back failed: ") + loadError, 10);
    } else {
        DebugLog(QStringLiteral("Saving the adapter list failed: ") + (error ? *error : QString()), 10);
    }
    int position = 0;
    // Positions count from 1; the last entry with the new key wins, and 0 means the key is not in
    // the list.
    for (int k = 1; k <= list.Count(); ++k)
        if (list.Item(k)->Key == key)
            position = k;
    return position;
}

}  // namespace dunmere
