#pragma once
// What the sensor history holds: the sensors seen, the changes sent and the configurations
// read, as the store gives them back to the windows, the command line and reports.

#include "link/LinkObserver.h"

#include <QDateTime>
#include <QMap>
#include <QString>

namespace dunmere {

struct SeenSensor {
    QString identity;  // 8 characters: a sensor is its identity
    int typeCode = 0;
    QString firmware;  // parameter 50 as last read
    QString name;
    QString bus;       // serial device, or adapter address and port
    int address = 0;
    QDateTime firstSeen;
    QDateTime lastSeen;
};

// How a change's command ended.
enum class ReplyState {
    Pending,     // recorded before it went out; no outcome recorded (the program stopped)
    Answered,    // the sensor replied (the reply is kept)
    Refused,     // the sensor replied "?"
    NoReply,     // no valid reply in time
    Closing,     // the program closed while waiting for the reply
    NotAwaited,  // the sender did not wait for a reply
};

struct ChangeRow {
    qint64 id = 0;
    QDateTime time;
    QString user;       // who was logged in on the computer
    QString identity;   // empty when the sensor at the address was never identified
    QString bus;
    int address = 0;
    int parameter = 0;  // 0: not a parameter write (an action, a command, an address change)
    QString caption;    // the parameter's caption on the pages, or what the command does
    QString before;     // the last value read (or written and accepted); empty when unknown
    QString sent;
    QString reply;
    ReplyState state = ReplyState::Pending;
    Procedure procedure = Procedure::Unnamed;
};

struct Snapshot {
    qint64 id = 0;
    QString identity;
    QDateTime taken;
    Procedure procedure = Procedure::Unnamed;  // what the read was for
    QString firmware;
    QMap<int, QString> values;  // parameter -> value as the sensor takes it (numbers with ".")
};

// Stable names for the file and for --json; the window shows language texts instead.
[[nodiscard]] QString ProcedureKey(Procedure procedure);
[[nodiscard]] Procedure ProcedureFromKey(const QString& key);
[[nodiscard]] QString ReplyStateKey(ReplyState state);
[[nodiscard]] ReplyState ReplyStateFromKey(const QString& key);

}  // namespace dunmere
