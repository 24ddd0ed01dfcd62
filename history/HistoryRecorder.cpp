/*
 * Keeps the change history of sensors: each command ClassifyCommand calls a write gets a change
 * row when it goes out, finished by receiveEnded with the reply's outcome. Read-only commands
 * instead update what the recorder knows: known_ holds identity, name and firmware per bus
 * address, and lastKnown_ holds recorded values per identity and parameter, which later supply a
 * write's "before" value. A stack of procedures names each row, and every open configuration read
 * gathers the values read so that procedureEnds can store them as snapshots. commandGoingOut must
 * precede receiveEnded for the same command; a new command while a write is still open closes it
 * as NotAwaited.
 */
#include "HistoryRecorder.h"

#include "HistoryTexts.h"
#include "SnapshotValues.h"

#include "link/Link.h"
#include "link/Messages.h"
#include "sensor/SensorRecord.h"

#include <QDir>

namespace dunmere {

namespace {

QString userName()
{
    // The variables are tried in this order and the first non-empty one wins.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    // A session without them (a service, a bare shell): the home folder is the user's.
    return QDir::home().dirName();
}

int typeCodeOf(const QString& firmware)
{
    bool ok = false;
    // Characters 4 and 5 of the firmware text give the type code, so "ABCD12xy" gives 12; a short
    // or non-numeric text gives 0.
    const int code = firmware.mid(4, 2).toInt(&ok);
    return ok ? code : 0;
}

}  // namespace

HistoryRecorder::HistoryRecorder(HistoryStore& store, const TextSource* texts, std::function<QString()> bus)
    : store_(store), texts_(texts), bus_(std::move(bus)), user_(userName())
{
}

QString HistoryRecorder::identityAt(int address) const { return known_.value(address).identity; }

Procedure HistoryRecorder::procedure() const
{
    // Searching from the innermost entry outwards and skipping configuration reads means a read
    // nested in a named procedure reports that outer procedure.
    for (auto it = procedures_.crbegin(); it != procedures_.crend(); ++it) {
        if (*it != Procedure::ConfigurationRead)
            return *it;
    }
    return Procedure::Unnamed;
}

QString HistoryRecorder::lastKnown(const QString& identity, int parameter) const
{
    // Values seen in this run take precedence over the store.
    if (identity.isEmpty())
        return {};
    const auto it = lastKnown_.constFind(identity);
    if (it != lastKnown_.constEnd() && it->contains(parameter))
        return it->value(parameter);
    return store_.lastStoredValue(identity, parameter);
}

QString HistoryRecorder::caption(const CommandClass& command) const
{
    const auto text = [this](const char* key) {
        const QString k = QString::fromLatin1(key);
        // Without a text source the bare keys stand as captions.
        return texts_ ? HistoryText(*texts_, k) : k;
    };
    switch (command.kind) {
    case CommandClass::Kind::ParameterWrite:
        return texts_ ? ParameterCaption(command.parameter, *texts_) : QString::number(command.parameter);
    case CommandClass::Kind::AddressChange:
        return text("LangAddress") + QStringLiteral(" / ") + text("LangName");
    case CommandClass::Kind::FirmwareBlock:
        return text("HistoryFirmwareImage");
    default:
        break;
    }
    // These compare the readable text, so "P\\x16" matches a payload of "P" followed by byte 0x16.
    if (command.text == QLatin1String("A1"))
        return text("HistoryStoreAction");
    if (command.text == QLatin1String("A14"))
        return text("HistoryConfirmAction");
    if (command.text.startsWith(QLatin1String("P\\x16")))
        return text("LangFactoryReset");
    return text("HistoryCommand");
}

void HistoryRecorder::commandGoingOut(int address, int /*frameCode*/, const QByteArray& payload)
{
    // Only a write has a row; an open read-only command has row 0 and is simply replaced.
    if (outgoing_.open && outgoing_.row != 0)
        closeOutgoing(ReplyState::NotAwaited, {});
    const CommandClass command = ClassifyCommand(payload);
    // Any other command ends the run of firmware blocks, so the next block opens a new row.
    if (command.kind != CommandClass::Kind::FirmwareBlock)
        blockRow_ = 0;
    outgoing_ = {address, command, 0, true};
    if (command.isWrite())
        recordChange(address, command);
}

void HistoryRecorder::recordChange(int address, const CommandClass& command)
{
    // Not identified in this run: the sensor the history last saw there (a command-line write
    // to a sensor a search found before).
    if (known_.value(address).identity.isEmpty()) {
        // Without an identity from this run, the store's record of the bus and address gives one.
        const QString identity = store_.identityLastSeenAt(bus_ ? bus_() : QString(), address);
        if (!identity.isEmpty())
            known_[address].identity = identity;
    }
    const Known known = known_.value(address);
    // Later blocks of the same image reuse the first block's row instead of adding rows.
    if (command.kind == CommandClass::Kind::FirmwareBlock && blockRow_ != 0) {
        outgoing_.row = blockRow_;  // the same image: its row grows
        return;
    }
    ChangeRow row;
    row.time = now();
    row.user = user_;
    row.identity = known.identity;
    row.bus = bus_ ? bus_() : QString();
    row.address = address;
    row.caption = caption(command);
    row.procedure = procedure();
    switch (command.kind) {
    case CommandClass::Kind::ParameterWrite:
        row.parameter = command.parameter;
        row.before = lastKnown(known.identity, command.parameter);
        row.sent = command.value;
        break;
    case CommandClass::Kind::AddressChange:
        // For example address 3 and name "Mixer" give "3 / Mixer".
        row.before = QStringLiteral("%1 / %2").arg(address).arg(known.name);
        row.sent = QStringLiteral("%1 / %2").arg(command.newAddress).arg(command.name);
        if (row.identity.isEmpty())
            row.identity = command.identity;
        break;
    case CommandClass::Kind::FirmwareBlock:
        row.before = known.firmware;
        row.sent = QStringLiteral("%1").arg(command.block);
        firstBlock_ = command.block;
        break;
    default:
        row.sent = command.text;
        break;
    }
    // The row id returned by the store is what closeOutgoing later finishes.
    outgoing_.row = store_.addChange(row);
    if (command.kind == CommandClass::Kind::FirmwareBlock)
        blockRow_ = outgoing_.row;
}

void HistoryRecorder::closeOutgoing(ReplyState state, const QString& reply)
{
    const CommandClass& command = outgoing_.command;
    QString sent = command.kind == CommandClass::Kind::ParameterWrite ? command.value : command.text;
    if (command.kind == CommandClass::Kind::AddressChange)
        sent = QStringLiteral("%1 / %2").arg(command.newAddress).arg(command.name);
    if (command.kind == CommandClass::Kind::FirmwareBlock)
        sent = command.block == firstBlock_ ? QString::number(firstBlock_)
                                            : QStringLiteral("%1-%2").arg(firstBlock_).arg(command.block);
    store_.finishChange(outgoing_.row, sent, state, reply);
    outgoing_.open = false;
}

void HistoryRecorder::receiveEnded(ReceiveEnd end, const QByteArray& payload)
{
    // A reply with no command open, or after the command was already closed, is ignored.
    if (!outgoing_.open)
        return;
    const QString reply = end == ReceiveEnd::Reply ? QString::fromLatin1(payload) : QString();
    const CommandClass command = outgoing_.command;
    const int address = outgoing_.address;
    // Read-only commands finish here; only a real reply teaches anything, so silence or closing is
    // dropped.
    if (!command.isWrite()) {
        outgoing_.open = false;
        if (end != ReceiveEnd::Reply)
            return;
        if (command.kind == CommandClass::Kind::Read)
            noteRead(address, command.parameter, reply);
        else if (command.kind == CommandClass::Kind::Identify)
            noteIdentification(address, reply);
        return;
    }
    // A trimmed reply of "?" is taken as refusal, and any other reply as answered.
    const ReplyState state = end == ReceiveEnd::Closing ? ReplyState::Closing
        : end == ReceiveEnd::NoReply                  ? ReplyState::NoReply
        : reply.trimmed() == QLatin1String("?")        ? ReplyState::Refused
                                                       : ReplyState::Answered;
    closeOutgoing(state, reply);
    const QString identity = known_.value(address).identity;
    // Only an answered write to an identified sensor updates the value, and only when
    // RecordedValue accepts it.
    if (command.kind == CommandClass::Kind::ParameterWrite && state == ReplyState::Answered && !identity.isEmpty()) {
        if (const auto value = RecordedValue(command.parameter, command.value))
            lastKnown_[identity][command.parameter] = *value;
    }
    // The sensor moves whatever it replies: the program's record of it does too.
    if (command.kind == CommandClass::Kind::AddressChange && command.newAddress > 0) {
        Known moved = known_.value(address);
        moved.identity = command.identity;
        moved.name = command.name;
        // Moving to a new address removes the old entry, while keeping the same address just
        // overwrites it.
        if (command.newAddress != address)
            known_.remove(address);
        known_.insert(command.newAddress, moved);
        store_.sensorSeen({moved.identity, typeCodeOf(moved.firmware), moved.firmware, moved.name,
                           bus_ ? bus_() : QString(), command.newAddress, now(), now()});
    }
}

void HistoryRecorder::noteRead(int address, int parameter, const QString& reply)
{
    const auto value = RecordedValue(parameter, reply);
    if (!value)
        return;
    // This creates an entry for the address even when it has no identity yet.
    Known& known = known_[address];
    if (!known.identity.isEmpty())
        lastKnown_[known.identity][parameter] = *value;
    // Every open configuration read, nested ones included, gets the value.
    for (ConfigurationRead& read : reads_)
        read.values[address].insert(parameter, *value);
    // Parameter 50 holds the firmware text here, which feeds the type code and the snapshot's
    // firmware.
    if (parameter == 50 && known.firmware != *value) {
        known.firmware = *value;
        if (!known.identity.isEmpty())
            store_.sensorSeen({known.identity, typeCodeOf(known.firmware), known.firmware, known.name,
                               bus_ ? bus_() : QString(), address, now(), now()});
    }
}

void HistoryRecorder::noteIdentification(int address, const QString& reply)
{
    const QString identity = IdentityOf(reply);
    // Silence, or a sensor that refuses to identify itself ("?"), has not said who it is.
    if (identity.trimmed().isEmpty() || !WriteAcknowledged(reply))
        return;
    Known& known = known_[address];
    // A different sensor at this address must not inherit the previous one's firmware.
    if (known.identity != identity)
        known.firmware.clear();
    known.identity = identity;
    known.name = NameOf(reply);
    store_.sensorSeen({identity, typeCodeOf(known.firmware), known.firmware, known.name, bus_ ? bus_() : QString(),
                       address, now(), now()});
}

void HistoryRecorder::procedureBegins(Procedure procedure)
{
    // A read for no named procedure (a save, a backup, the page's fill) is stored as a read.
    if (procedure == Procedure::ConfigurationRead) {
        const Procedure outer = this->procedure();
        // The read takes the enclosing named procedure when there is one.
        reads_.append({outer == Procedure::Unnamed ? Procedure::ConfigurationRead : outer, {}});
    }
    procedures_.append(procedure);
}

void HistoryRecorder::procedureEnds()
{
    if (procedures_.isEmpty())
        return;
    // Each begun configuration read appended one entry to reads_, so popping it here keeps the two
    // stacks paired.
    if (procedures_.takeLast() == Procedure::ConfigurationRead && !reads_.isEmpty())
        storeRead(reads_.takeLast());
}

void HistoryRecorder::storeRead(const ConfigurationRead& read)
{
    for (auto it = read.values.constBegin(); it != read.values.constEnd(); ++it) {
        const Known known = known_.value(it.key());
        // Values from addresses never identified have no sensor to belong to and are dropped.
        if (known.identity.isEmpty())
            continue;
        Snapshot snapshot;
        snapshot.identity = known.identity;
        snapshot.taken = now();
        snapshot.procedure = read.procedure;
        for (auto v = it->constBegin(); v != it->constEnd(); ++v) {
            // Only configuration parameters go into the snapshot; other reads are left out.
            if (IsConfigurationParameter(v.key()))
                snapshot.values.insert(v.key(), v.value());
        }
        // The firmware read in this pass wins over the one known from before.
        snapshot.firmware = snapshot.values.value(50, known.firmware);
        (void)store_.addSnapshot(snapshot);
    }
}

}  // namespace dunmere
