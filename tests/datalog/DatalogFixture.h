#pragma once
// A fixture for the data log tests: sensors on a scripted serial line on the virtual clock,
// each command answered from a table per address (no entry: silence), texts that read as
// their key without "Lang", and a message window that records what it was asked.

#include "CommandFrames.h"
#include "RecordingMessages.h"
#include "ScriptedTransport.h"
#include "TestTexts.h"
#include "VirtualClockFixture.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <QMap>
#include <QStringList>
#include <functional>

namespace dunmere::test {

struct DatalogFixture {
    DatalogFixture()
    {
        transport.setResponder([this](const QByteArray& frame) {
            const auto [address, command] = HearCommand(frame);
            if (onCommand)
                onCommand(address, command);
            received << QPair<int, QByteArray>(address, command);
            const auto& table = replies[address];
            if (!table.contains(command))
                return QByteArray();
            return frame::encodeReply(address, 2, table.value(command));
        });
        link.setTransport(&transport);
        link.setMessages(&messages);
        link.setTexts(&texts);
    }

    // A P + 0x0C reply of eight 10-character fields.
    static QByteArray trendBlock(const QList<QByteArray>& fields)
    {
        QByteArray block;
        for (const QByteArray& f : fields)
            block += f.leftJustified(10, ' ');
        return block;
    }

    [[nodiscard]] int count(int address, const QByteArray& command) const
    {
        int n = 0;
        for (const auto& r : received)
            n += r.first == address && r.second == command ? 1 : 0;
        return n;
    }

    VirtualClockScope clock;
    ScriptedTransport transport;
    Link link;
    PlainTexts texts;
    RecordingMessages messages;
    QMap<int, QMap<QByteArray, QByteArray>> replies;
    // Runs as each command arrives, before it is answered.
    std::function<void(int address, const QByteArray& command)> onCommand;
    QList<QPair<int, QByteArray>> received;
};

}  // namespace dunmere::test
