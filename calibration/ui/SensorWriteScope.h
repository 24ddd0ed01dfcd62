#pragma once
// A calibration window's tick that writes to the sensor: input is held for it, and a close
// meanwhile asks whether the write may finish first, saying how many of its values went out.
// Stopping ends the write at its next exchange and closes the window; the program goes on.

#include "link/InputHold.h"
#include "link/WritingProcedure.h"

#include <QString>

namespace dunmere {

class Link;
class Messages;
class TextSource;

class SensorWriteScope {
public:
    SensorWriteScope(Link& link, const TextSource& texts, Messages& messages, int address, const QString& sensorName);
    SensorWriteScope(const SensorWriteScope&) = delete;
    SensorWriteScope& operator=(const SensorWriteScope&) = delete;

    // The user stopped the write: the close question said what it left, nothing more to say.
    [[nodiscard]] bool stopped() const { return writing_.stopped(); }

private:
    InputHold hold_;
    WritingProcedure writing_;
};

}  // namespace dunmere
