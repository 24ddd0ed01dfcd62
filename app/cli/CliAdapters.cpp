/*
 * Runs the "adapters" command on the stored adapter list. runAdaptersCommand loads the list into a
 * Store and hands it to list, add, remove, search or setup. add and remove edit a copy of the list
 * and save it to the store. search installs a ChosenAddresses as the local address source for the
 * whole discovery run. setup reads an adapter's current settings, writes new ones only with --yes,
 * then reads the adapter again at its new address and updates its stored entry. Results go out as
 * text lines and JSON fields through CliOutput. StoredAdapterBuses turns the same store into TCP
 * bus choices.
 */
#include "CliAdapters.h"

#include "CliOptions.h"
#include "CliOutput.h"

#include "ethernet/AdapterDatagrams.h"
#include "ethernet/AdapterDiscovery.h"
#include "ethernet/AdapterSetup.h"
#include "ethernet/AdapterSocket.h"
#include "ethernet/EthernetFunctions.h"
#include "link/DataFolder.h"
#include "link/Ipv4Text.h"
#include "link/LocalAddresses.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace dunmere::cli {

namespace {

// Reports a usage mistake. In text mode the adapters help follows on stderr; in JSON mode only the
// error is emitted. It returns ExitUsage so every caller can return its result directly.
int usage(CliOutput& output, const QString& text)
{
    output.error(text);
    if (!output.json())
        std::fputs(commandHelp(QStringLiteral("adapters")).toLocal8Bit().constData(), stderr);
    return ExitUsage;
}

// Store errors are prefixed with AdapterDatabaseErrorText so they read alike wherever the load or
// save failed.
int storeFailure(CliOutput& output, const QString& error)
{
    output.error(QStringLiteral("%1: %2").arg(QLatin1String(AdapterDatabaseErrorText), error));
    return ExitFailure;
}

void printList(CliOutput& output, const EthernetAdapters& list)
{
    int k = 0;
    output.set(QStringLiteral("adapters"), QJsonArray());
    for (const EthernetAdapter& a : list) {
        const QString found = a.bAutomaticallyFound ? QStringLiteral("automatic") : QStringLiteral("manual");
        output.line(QStringList{QString::number(++k), a.strIPAddress, QString::number(a.lPortNumber), a.strLocalIPAddress, found}
                        .join(QLatin1Char('\t')));
        output.append(QStringLiteral("adapters"), QJsonObject{{QStringLiteral("position"), k},
                                                              {QStringLiteral("address"), a.strIPAddress},
                                                              {QStringLiteral("port"), int(a.lPortNumber)},
                                                              {QStringLiteral("local"), a.strLocalIPAddress},
                                                              {QStringLiteral("found"), found}});
    }
}

// --local and --target as the address seam sees them.
class ChosenAddresses final : public LocalAddressSource {
public:
    // The --local addresses win when given. Otherwise it uses the system addresses captured in
    // systemLocals before this object was installed as the source.
    QStringList addresses() const override { return locals.isEmpty() ? systemLocals : locals; }
    QStringList broadcastTargets() const override
    {
        // Without --target, the base class's broadcast targets are used.
        return targets.isEmpty() ? LocalAddressSource::broadcastTargets() : targets;
    }
    // Filled from repeated --local and --target options; an empty list means the default is used.
    QStringList locals;
    QStringList targets;
    QStringList systemLocals;
};

// path comes from EthernetDatabasePath. error holds the text of the last failed load or save.
struct Store {
    QString path = EthernetDatabasePath();
    EthernetAdapters list;
    QString error;
    bool load()
    {
        // The data folder is created before loading, and mkpath's result is not checked; a failed
        // load is reported through error.
        QDir().mkpath(DataFolder());
        return list.LoadFromDB(path, &error);
    }
};

int add(CliOutput& output, Store& store, const QStringList& args)
{
    if (args.size() != 1)
        return usage(output, QStringLiteral("adapters add takes HOST:PORT"));
    const auto host = AdapterAddressText(args[0].section(QLatin1Char(':'), 0, -2));
    const auto port = ParseAdapterPort(args[0].section(QLatin1Char(':'), -1));
    // Text with no colon is refused even if its halves would parse, as are a bad host and a port
    // outside 1-65535.
    if (!args[0].contains(QLatin1Char(':')) || !host || !port)
        return usage(output, QStringLiteral("\"%1\" is not an address and a port 1-65535 such as 192.168.0.10:10001").arg(args[0]));
    EthernetAdapters changed = store.list;
    changed.Add(false, -1, *port, *host, *host, QStringLiteral("0.0.0.0"), AdapterKey(*host, *port));
    // The edited copy is saved, then store.list is reloaded from the database, so the printed list
    // is what was actually stored. If saving fails, store.list stays as it was.
    if (!changed.SaveToDB(store.path, &store.error) || !store.list.LoadFromDB(store.path, &store.error))
        return storeFailure(output, store.error);
    printList(output, store.list);
    return ExitOk;
}

int remove(CliOutput& output, Store& store, const QStringList& args)
{
    bool ok = false;
    // Takes a single 1-based position. A missing or non-numeric argument leaves ok false. With an
    // empty list, every number is refused and the message reads "from 1 to 0".
    const int n = args.size() == 1 ? args[0].toInt(&ok) : 0;
    if (!ok || n < 1 || n > store.list.Count())
        return usage(output, QStringLiteral("adapters remove takes a position from 1 to %1").arg(store.list.Count()));
    EthernetAdapters changed = store.list;
    changed.Remove(n);
    if (!changed.SaveToDB(store.path, &store.error))
        return storeFailure(output, store.error);
    // Prints the saved copy; the store is not reloaded here.
    printList(output, changed);
    return ExitOk;
}

int search(CliOutput& output, Store& store, const QStringList& args, Messages& messages, const TextSource& texts)
{
    ChosenAddresses chosen;
    // Options come in pairs, and each flag must be followed by a valid IPv4 address. Repeated
    // flags add to the lists. Any other word, or a flag with a missing or bad value, ends in
    // usage.
    for (int i = 0; i < args.size(); ++i) {
        const bool local = args[i] == QLatin1String("--local");
        const auto address = i + 1 < args.size() ? NormalIpv4(args[i + 1]) : std::nullopt;
        if ((!local && args[i] != QLatin1String("--target")) || !address)
            return usage(output, QStringLiteral("adapters search takes --local ADDR and --target HOST"));
        (local ? chosen.locals : chosen.targets) << *address;
        ++i;
    }
    // The system's own addresses are read before chosen is installed, and they are used whenever
    // no --local was given.
    chosen.systemLocals = LocalAddresses();
    SetLocalAddressSource(&chosen);
    AdapterSocket socket;
    AdapterDiscovery discovery(socket, store.list, store.path);
    discovery.setMessages(&messages, &texts);
    const SearchOutcome outcome = discovery.SearchAdapters();
    SetLocalAddressSource(nullptr);
    printList(output, store.list);
    // A search that ran but could not save its result is a store failure. A failed search is
    // ExitFailure, and otherwise the result is ExitOk.
    if (!outcome.saved && !outcome.failed)
        return storeFailure(output, outcome.saveError);
    return outcome.failed ? ExitFailure : ExitOk;
}

int setup(CliOutput& output, Store& store, const QStringList& args, Messages& messages, const TextSource& texts)
{
    if (args.isEmpty() || !NormalIpv4(args[0]))
        return usage(output, QStringLiteral("adapters setup needs the adapter's address"));
    NewAdapterSettings settings;
    bool dhcp = false;
    bool fixed = false;
    bool yes = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument into the given field and advances i. It returns false when
        // nothing follows, so the option then falls through to the usage branch.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("--dhcp"))
            dhcp = true;
        else if (a == QLatin1String("--yes"))
            yes = true;
        else if (a == QLatin1String("--fixed") && value(settings.address))
            fixed = true;
        else if (!(a == QLatin1String("--gateway") && value(settings.gateway)) && !(a == QLatin1String("--port") && value(settings.port)))
            return usage(output, QStringLiteral("unknown or incomplete option ") + a);
    }
    // Exactly one of --dhcp and --fixed must be given, and --port is required. Whether the gateway
    // is acceptable is left to CheckNewSettings.
    if (dhcp == fixed || settings.port.isEmpty())
        return usage(output, QStringLiteral("adapters setup takes --dhcp or --fixed IP --gateway GW, and --port P"));
    // Set to false up front, so every return before a successful write leaves "written" false in
    // the JSON.
    output.set(QStringLiteral("written"), false);
    settings.automatic = dhcp;
    AdapterSocket socket;
    AdapterSetup adapter(socket, args[0]);
    adapter.setMessages(&messages, &texts);
    const auto record = adapter.GetCurrentConfiguration();
    if (!record)
        return ExitFailure;
    // Key of the adapter as read now. It is used after the change to find this adapter's entry in
    // the stored list.
    const QString oldKey = AdapterKey(adapter.AdapterAddress, adapter.CurrentPort);
    const QString addressing = adapter.DhcpMode ? QStringLiteral("automatic") : QStringLiteral("fixed");
    output.line(QStringLiteral("%1\t%2\t%3\tgateway %4").arg(adapter.AdapterAddress).arg(adapter.CurrentPort).arg(addressing, adapter.CurrentGateway));
    output.set(QStringLiteral("adapter"), QJsonObject{{QStringLiteral("address"), adapter.AdapterAddress},
                                                      {QStringLiteral("port"), int(adapter.CurrentPort)},
                                                      {QStringLiteral("addressing"), addressing},
                                                      {QStringLiteral("gateway"), adapter.CurrentGateway}});
    // Automatic addressing keeps the address text, which only has to be dotted.
    if (dhcp && settings.address.isEmpty())
        settings.address = adapter.AdapterAddress;
    // With DHCP, the adapter keeps its current gateway unless --gateway was given.
    if (dhcp && settings.gateway.isEmpty())
        settings.gateway = adapter.CurrentGateway;
    const auto checked = CheckNewSettings(settings);
    if (!checked)
        return usage(output, QStringLiteral("\"%1\", gateway \"%2\" and port \"%3\" cannot be given to an adapter")
                         .arg(settings.address, settings.gateway, settings.port));
    // Without --yes this is a dry run: it shows the checked values and exits with ExitOk, leaving
    // the adapter untouched.
    if (!yes) {
        // What would be written, in the form the adapter would take it.
        output.line(QStringLiteral("new:\t%1\t%2\t%3\tgateway %4")
                .arg(dhcp ? QStringLiteral("-") : checked->address).arg(checked->port)
                .arg(dhcp ? QStringLiteral("automatic") : QStringLiteral("fixed"), DottedText(checked->gateway)));
        output.message(QStringLiteral("dunmere-cli: nothing written; add --yes to write"));
        return ExitOk;
    }
    // Progress overwrites one stderr line through "\r", for example " 42%", and ends the line at
    // 100.
    const AdapterSetup::WriteResult result = adapter.write(settings, [](int percent) {
        std::fprintf(stderr, "\r%3d%%", percent);
        if (percent >= 100)
            std::fputc('\n', stderr);
    });
    // Input the adapter refused counts as a usage error; any other result except Written is a
    // failure.
    if (result == AdapterSetup::WriteResult::InputRefused)
        return ExitUsage;
    if (result != AdapterSetup::WriteResult::Written)
        return ExitFailure;
    output.set(QStringLiteral("written"), true);
    // Under DHCP the adapter's new address is unknown, so neither a read-back nor a store update
    // is attempted.
    if (dhcp) {
        output.line(QStringLiteral("automatic addressing written; find the adapter with: dunmere-cli adapters search"));
        return ExitOk;
    }
    // Reads the adapter at its new address and port, which confirms that the change took effect.
    adapter.moveTo(adapter.NewAddress);
    adapter.CurrentPort = checked->port;
    const bool read = adapter.GetCurrentConfiguration().has_value();
    int current = 0;
    // current stays 0 when no stored entry has the old key; when several entries match, the last
    // one wins.
    for (int k = 1; k <= store.list.Count(); ++k)
        if (store.list.Item(k)->Key == oldKey)
            current = k;
    // Cleared first, because ReplaceAdapterEntry's return value is ignored and a non-empty error
    // afterwards is the only sign that it failed.
    store.error.clear();
    (void)ReplaceAdapterEntry(store.list, current, adapter.AdapterAddress, adapter.CurrentPort, adapter.localAddress,
                              store.path, &store.error);
    output.line(QStringLiteral("%1\t%2").arg(adapter.AdapterAddress).arg(adapter.CurrentPort));
    output.set(QStringLiteral("now"), QJsonObject{{QStringLiteral("address"), adapter.AdapterAddress},
                                                  {QStringLiteral("port"), int(adapter.CurrentPort)}});
    if (!read)
        output.noteError(QStringLiteral("the adapter does not answer at %1 after the change").arg(adapter.AdapterAddress));
    // A store error takes precedence over a failed read-back in the exit status.
    if (!store.error.isEmpty())
        return storeFailure(output, store.error);
    return read ? ExitOk : ExitFailure;
}

}  // namespace

// Appends to buses without clearing it, giving one TCP choice "address:port" per stored adapter in
// list order.
bool StoredAdapterBuses(QList<BusChoice>& buses, QString& error)
{
    Store store;
    if (!store.load()) {
        error = QStringLiteral("%1: %2").arg(QLatin1String(AdapterDatabaseErrorText), store.error);
        return false;
    }
    for (const EthernetAdapter& a : store.list)
        buses.append({BusChoice::Kind::Tcp, QStringLiteral("%1:%2").arg(a.strIPAddress).arg(a.lPortNumber)});
    return true;
}

int runAdaptersCommand(CliOutput& output, const QStringList& args, Messages& messages, const TextSource& texts)
{
    // value(0) gives an empty string when no word was given, which falls through to usage.
    const QString what = args.value(0);
    const QStringList rest = args.mid(1);
    Store store;
    // Searching and setting up talk to adapters: they go on without the list, which is then
    // not written (the store is left as it is).
    const bool talksToAdapters = what == QLatin1String("search") || what == QLatin1String("setup");
    // A load failure ends list, add, remove and unknown words. search and setup only print a
    // warning and go on with whatever the list holds.
    if (!store.load()) {
        if (!talksToAdapters)
            return storeFailure(output, store.error);
        output.message(QStringLiteral("dunmere-cli: %1: %2").arg(QString::fromLatin1(AdapterDatabaseErrorText), store.error));
    }
    // "list" with extra arguments is not matched here and ends in usage.
    if (what == QLatin1String("list") && rest.isEmpty()) {
        printList(output, store.list);
        return ExitOk;
    }
    if (what == QLatin1String("add"))
        return add(output, store, rest);
    if (what == QLatin1String("remove"))
        return remove(output, store, rest);
    if (what == QLatin1String("search"))
        return search(output, store, rest, messages, texts);
    if (what == QLatin1String("setup"))
        return setup(output, store, rest, messages, texts);
    return usage(output, QStringLiteral("adapters takes list, add, remove, search or setup"));
}

}  // namespace dunmere::cli
