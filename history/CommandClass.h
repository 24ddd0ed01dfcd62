#pragma once
// What a command does to a sensor, told from the bytes that go on the line. The history
// records every command that is not known to only read; anything it does not know counts as a
// change, so that nothing written to a sensor goes unrecorded.

#include <QByteArray>
#include <QString>

namespace dunmere {

struct CommandClass {
    enum class Kind {
        Read,            // "R n": a parameter read
        Identify,        // "P" + 1: the identification
        Query,           // another command that only asks (raw values, trend blocks, the sweep, "A 4")
        ParameterWrite,  // "Wn value" or "W n value"
        AddressChange,   // "P" + 0x11: identity, new address, name
        FirmwareBlock,   // "P" + 0x12: one block of a firmware image
        Change,          // any other action or command
    };
    Kind kind = Kind::Change;
    int parameter = 0;   // Read, ParameterWrite
    QString value;       // ParameterWrite: the value sent
    QString identity;    // AddressChange
    int newAddress = 0;  // AddressChange
    QString name;        // AddressChange
    int block = -1;      // FirmwareBlock
    QString text;        // the command as readable text (control characters as \xNN)

    [[nodiscard]] bool isWrite() const
    {
        return kind == Kind::ParameterWrite || kind == Kind::AddressChange || kind == Kind::FirmwareBlock
            || kind == Kind::Change;
    }
};

[[nodiscard]] CommandClass ClassifyCommand(const QByteArray& payload);

}  // namespace dunmere
