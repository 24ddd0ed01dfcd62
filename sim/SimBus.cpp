/*
 * Holds the simulated sensors on one line and turns each command frame from the program into at
 * most one reply on the wire. handleFrame records the frame, picks the addressed sensors, merges
 * bus-wide and per-sensor faults, lets each sensor answer, encodes and distorts each answer
 * through applyFaults, and collides several replies into one. Address 0 goes to the sensor last
 * spoken to by its number, so that pointer is cleared when its sensor is removed. While the
 * second-master fault is on, a self-repeating clock task sends chatter frames, and an identify
 * command that no sensor takes gets the other master's answer.
 */
#include "SimBus.h"

#include "SensorCommands.h"
#include "link/Clock.h"
#include "link/Frame.h"

#include <algorithm>

namespace dunmere::sim {

namespace {

// record drops the oldest frames from the front once more than this many are held.
constexpr qsizetype ReceivedKept = 4000;
// The other master polls a device of its own; its identification answer is its own too.
const QByteArray ChatterCommand = "R64";
const QByteArray MasterIdentification = "PLC00001 Line master        ";

// Replies of several sensors at once collide on the line: the wire carries their AND.
WireReply collide(const QList<WireReply>& replies)
{
    WireReply out = replies.first();
    for (qsizetype r = 1; r < replies.size(); ++r) {
        const QByteArray& other = replies[r].bytes;
        // The shorter side is padded with 0xFF, which leaves the longer reply's tail unchanged
        // under AND; where both have bytes they merge, e.g. 0x41 and 0x43 give 0x41.
        if (other.size() > out.bytes.size())
            out.bytes.append(other.size() - out.bytes.size(), '\xFF');
        for (qsizetype i = 0; i < other.size(); ++i)
            out.bytes[i] = char(out.bytes[i] & other[i]);
    }
    return out;
}

}  // namespace

SimBus::SimBus(QObject* parent) : QObject(parent) {}

SimBus::~SimBus() { stopChatter(); }

VirtualSensor* SimBus::addSensor(const SensorSetup& setup)
{
    // Duplicate addresses are not refused: such sensors are all addressed together and their
    // replies collide.
    if (int(sensors_.size()) >= MaxSensors || setup.address < 1 || setup.address > 16)
        return nullptr;
    sensors_.push_back(std::make_unique<VirtualSensor>(setup));
    return sensors_.back().get();
}

void SimBus::removeSensor(int address)
{
    // Only the first sensor found with this address is removed.
    auto it = std::find_if(sensors_.begin(), sensors_.end(), [&](const auto& s) { return s->address() == address; });
    if (it == sensors_.end())
        return;
    // The pointer and its fault entry are cleared before the sensor is destroyed, so neither
    // address 0 nor the fault map can reach a freed sensor.
    if (lastAddressed_ == it->get())
        lastAddressed_ = nullptr;
    sensorFaults_.erase(it->get());
    sensors_.erase(it);
}

VirtualSensor* SimBus::sensorAt(int address) const
{
    for (const auto& s : sensors_) {
        if (s->address() == address)
            return s.get();
    }
    return nullptr;
}

QList<VirtualSensor*> SimBus::sensors() const
{
    QList<VirtualSensor*> list;
    for (const auto& s : sensors_)
        list.append(s.get());
    // A stable sort keeps sensors with the same address in the order they were added.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->address() < b->address(); });
    return list;
}

void SimBus::setBusFaults(const FaultSet& faults)
{
    // Chatter is scheduled only when the fault turns on, so setting it again does not stack a
    // second task; turning it off cancels the pending one.
    const bool chatterWas = busFaults_.secondMaster;
    busFaults_ = faults;
    if (faults.secondMaster && !chatterWas)
        scheduleChatter();
    else if (!faults.secondMaster)
        stopChatter();
}

bool SimBus::setSensorFaults(int address, const FaultSet& faults)
{
    VirtualSensor* sensor = sensorAt(address);
    if (!sensor)
        return false;
    sensorFaults_[sensor] = faults;
    return true;
}

FaultSet SimBus::sensorFaults(int address) const
{
    VirtualSensor* sensor = sensorAt(address);
    // A missing sensor or a sensor without its own entry both read as an empty set.
    auto it = sensor ? sensorFaults_.find(sensor) : sensorFaults_.end();
    return it == sensorFaults_.end() ? FaultSet{} : it->second;
}

QList<VirtualSensor*> SimBus::addressed(int address) const
{
    QList<VirtualSensor*> list;
    if (address == 0) {
        // Address 0 reaches the sensor under test: the one last spoken to by its address.
        VirtualSensor* target = lastAddressed_ ? lastAddressed_ : (sensors().isEmpty() ? nullptr : sensors().first());
        if (target)
            list.append(target);
        return list;
    }
    for (const auto& s : sensors_) {
        if (s->address() == address)
            list.append(s.get());
    }
    return list;
}

std::optional<WireReply> SimBus::handleFrame(int address, int frameCode, const QByteArray& payload)
{
    record(address, frameCode, payload);
    const QList<VirtualSensor*> targets = addressed(address);
    if (targets.isEmpty()) {
        emit frameHandled(payload, std::nullopt);
        // Only commands no sensor takes can reach the other master.
        return busFaults_.secondMaster ? secondMasterReply(address, payload) : std::nullopt;
    }
    std::optional<QByteArray> answer;
    // Address 0 keeps the present target rather than moving it.
    if (address != 0)
        lastAddressed_ = targets.first();
    QList<WireReply> replies;
    for (VirtualSensor* sensor : targets) {
        const int replyAddress = sensor->address();  // before an address change takes effect
        auto it = sensorFaults_.find(sensor);
        // The bus-wide set always applies; a sensor's own set is merged on top, latencies added,
        // e.g. 100 ms on the line and 50 ms on the sensor give 150 ms.
        const FaultSet faults = it == sensorFaults_.end() ? busFaults_ : busFaults_.combinedWith(it->second);
        // A refusing sensor never sees the command.
        const auto text = faults.refuse ? std::optional<QByteArray>("?") : sensor->answer(payload);
        // A sensor with no answer puts nothing on the wire. `answer` keeps the last answering
        // sensor's text for the signal, even when faults later remove its reply.
        if (!text)
            continue;
        answer = *text;
        const QByteArray frame = frame::encodeReply(replyAddress, sensor->frameCode(), *text);
        if (auto reply = applyFaults(faults, frame, latencyMs_))
            replies.append(*reply);
    }
    emit frameHandled(payload, answer);
    if (replies.isEmpty())
        return std::nullopt;
    return collide(replies);
}

std::optional<WireReply> SimBus::secondMasterReply(int address, const QByteArray& payload) const
{
    // Only the identify command with a leading 'P' is answered.
    if (payload != QByteArray(1, 'P') + SensorCommands::Identify)
        return std::nullopt;
    // Frame code 1, the bus latency and no connection break.
    return WireReply{frame::encodeReply(address, 1, MasterIdentification), latencyMs_, -1};
}

void SimBus::record(int address, int frameCode, const QByteArray& payload)
{
    received_.append(ReceivedFrame{Clock::current().nowMs(), address, frameCode, payload});
    if (received_.size() > ReceivedKept)
        received_.remove(0, received_.size() - ReceivedKept);
}

void SimBus::scheduleChatter()
{
    auto& clock = Clock::current();
    // The handle is cleared first so stopChatter never cancels a task that has already run; the
    // flag is read again in case the fault was turned off meanwhile, and each run schedules the
    // next.
    chatterHandle_ = clock.schedule(clock.nowMs() + ChatterIntervalMs, [this] {
        chatterHandle_ = 0;
        if (!busFaults_.secondMaster)
            return;
        // Address 17 lies outside the 1 to 16 that addSensor accepts.
        emit unsolicited(frame::encodeText(17, 1, ChatterCommand));
        scheduleChatter();
    }, Clock::Runs::AlsoDuringSleep);
}

void SimBus::stopChatter()
{
    // A handle of 0 means no task is pending.
    if (chatterHandle_ != 0)
        Clock::current().cancel(chatterHandle_);
    chatterHandle_ = 0;
}

}  // namespace dunmere::sim
