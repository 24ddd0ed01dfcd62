#pragma once
// One frame of the bus traffic in words: the Bus window's columns, and the same as one line of
// text for --trace and the saved traffic. Time, direction (> sent, < heard), address, frame
// code, the payload (text, or hex for a binary frame or noise) and the fault's mark.

#include "BusMonitor.h"
#include "Messages.h"

#include <QString>

namespace dunmere {

struct FrameFields {
    QString time;
    QString direction;
    QString address;
    QString frameCode;
    QString text;
    QString mark;
};

[[nodiscard]] FrameFields frameFields(const BusFrame& frame, const TextSource& texts);
[[nodiscard]] QString frameLine(const BusFrame& frame, const TextSource& texts);
// The mark's words in the user's language; empty for none.
[[nodiscard]] QString markText(BusFrame::Mark mark, const TextSource& texts);

}  // namespace dunmere
