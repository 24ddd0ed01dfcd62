/*
 * Opens the bus chosen on the command line and makes it the Link's transport. open picks an opener
 * by the choice's kind, and each opener builds its transport and passes it to use. use keeps
 * ownership of the transport, records its first failure as the lost text, and attaches it to the
 * link. The destructor detaches the transport from the link before transport_ is freed. With
 * tracing on, every frame the link's monitor sees is printed on stderr. A process-wide observer is
 * handed each simulated bus as it is built.
 */
#include "CliBus.h"

#include "CliOutput.h"

#include "link/Clock.h"
#include "link/ComPorts.h"
#include "link/DataFolder.h"
#include "link/FrameLine.h"
#include "link/Ipv4Text.h"
#include "link/SerialTransport.h"
#include "link/TcpTransport.h"
#include "link/TransportFactory.h"
#include "sim/SensorListSpec.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"

#include <cstdio>

namespace dunmere::cli {

namespace {

// The connect attempt gets up to 12000 ms, counted from just before connectToHost.
constexpr int ConnectWaitMs = 12000;

std::function<void(sim::SimBus&)>& simulatedBusObserver()
{
    // Function-local static, so one observer is shared by every CliBus and outlives any single
    // instance.
    static std::function<void(sim::SimBus&)> observer;
    return observer;
}

}  // namespace

CliBus::CliBus(Link& link, const BusChoice& choice, bool traced, CliOutput& output, const TextSource& texts)
    : link_(link), choice_(choice), output_(output)
{
    if (traced) {
        // texts is captured by reference, so it must stay alive for as long as the link can emit
        // frames.
        QObject::connect(&link_.monitor(), &BusMonitor::frameSeen, &link_, [&texts](const BusFrame& frame) {
            std::fprintf(stderr, "%s\n", frameLine(frame, texts).toUtf8().constData());
        });
    }
}

// Runs before the members are destroyed, so the link no longer points at transport_ when
// transport_ is freed.
CliBus::~CliBus() { link_.setTransport(nullptr); }

void CliBus::setSimulatedBusObserver(std::function<void(sim::SimBus&)> observer)
{
    simulatedBusObserver() = std::move(observer);
}

void CliBus::use(std::unique_ptr<Transport> transport, const QString& description)
{
    transport_ = std::move(transport);
    Transport* t = transport_.get();
    QObject::connect(t, &Transport::failed, &link_, [this, t, description] {
        // Only the first failure is kept. The transport's reason is added in parentheses when it
        // has one.
        if (lost())
            return;
        const QString reason = t->errorText();
        lostText_ = description + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
    });
    link_.setTransport(t);
}

ExitStatus CliBus::open()
{
    switch (choice_.kind) {
    case BusChoice::Kind::Tcp: return openTcp();
    case BusChoice::Kind::Serial: return openSerial();
    case BusChoice::Kind::Simulate: return openSimulated();
    }
    return ExitUsage;
}

ExitStatus CliBus::openTcp()
{
    const QString& target = choice_.argument;
    const qsizetype colon = target.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? target.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535) {
        output_.error(QStringLiteral("--tcp takes HOST:PORT, such as 192.168.0.50:10001"));
        return ExitUsage;
    }
    const QString host = ConnectHost(target.left(colon));
    auto tcp = std::make_unique<TcpTransport>();
    auto& clock = Clock::current();
    const qint64 start = clock.nowMs();
    tcp->connectToHost(host, quint16(port));
    // Waits until the client leaves Connecting or the deadline passes; any state other than
    // Connected then counts as failure.
    clock.waitUntil([&] { return tcp->state() != TcpClient::State::Connecting; }, start + ConnectWaitMs);
    if (tcp->state() != TcpClient::State::Connected) {
        const QString reason = tcp->errorText().isEmpty() ? QStringLiteral("no answer") : tcp->errorText();
        output_.error(QStringLiteral("cannot connect to %1: %2").arg(target, reason));
        return ExitFailure;
    }
    link_.state().ConnectTime = clock.nowMs() - start;
    use(std::move(tcp), QStringLiteral("the connection to %1 was lost").arg(target));
    return ExitOk;
}

ExitStatus CliBus::openSerial()
{
    QString path = choice_.argument;
    bool isNumber = false;
    const int number = path.toInt(&isNumber);
    // A number is a port looked up among the enumerated COM ports; any other text is used as the
    // device path itself.
    if (isNumber) {
        if (number < 1 || number > ComPorts::MaxPort) {
            output_.error(QStringLiteral("--serial takes a port number from 1 to 16 or a device path"));
            return ExitUsage;
        }
        SystemTransports factory;
        ComPorts ports(factory, ConfigFilePath());
        ports.EnumerateComPorts();
        path = ports.devicePath(number);
        if (path.isEmpty()) {
            output_.error(QStringLiteral("there is no serial port %1").arg(number));
            return ExitFailure;
        }
    }
    auto serial = std::make_unique<SerialTransport>();
    if (!serial->open(path)) {
        output_.error(QStringLiteral("cannot open %1: %2").arg(path, serial->errorText()));
        return ExitFailure;
    }
    use(std::move(serial), QStringLiteral("the serial port %1 is gone").arg(path));
    return ExitOk;
}

ExitStatus CliBus::openSimulated()
{
    simBus_ = std::make_unique<sim::SimBus>();
    QString error;
    if (!sim::buildSimulatedBus(*simBus_, choice_.argument, error)) {
        output_.error(QStringLiteral("--simulate: ") + error);
        return ExitUsage;
    }
    // The observer sees the bus after it is built and before it becomes the link's transport.
    if (simulatedBusObserver())
        simulatedBusObserver()(*simBus_);
    // Serial, so the line carries the preamble and pad at 9600 baud in real time.
    use(std::make_unique<sim::SimTransport>(*simBus_, Transport::Kind::Serial), QStringLiteral("the simulated bus closed"));
    return ExitOk;
}

}  // namespace dunmere::cli
