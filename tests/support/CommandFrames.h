#pragma once
// What a scripted sensor hears: the bus address and the command text of a frame the program
// sent (commands carry address + 64 after STX).

#include "link/Frame.h"

#include <QByteArray>

namespace dunmere::test {

struct HeardCommand {
    int address = -1;
    QByteArray payload;
};

inline HeardCommand HearCommand(const QByteArray& frame)
{
    frame::FrameReceiver rx(frame::FrameReceiver::Mode::Text);
    for (char byte : frame)
        rx.feed(byte);
    const qsizetype stx = frame.indexOf(frame::STX);
    return {stx >= 0 && stx + 1 < frame.size() ? quint8(frame.at(stx + 1)) - 64 : -1, rx.payload()};
}

}  // namespace dunmere::test
