#pragma once
// Reading a sensor's configuration into typed values, in the order its file lists them: each
// value as read, or empty with the reason. The replies are judged here, once, by how the
// exchange ended, never by what their text looks like after formatting.

#include "TypedValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace dunmere {

class Link;

// The sensor as its record knows it.
struct SavedSensor {
    int address = 0;
    QString identity;
    QString name;
    QString firmwareText;
    int typeCode = 0;
};

// The type-dependent choices current when the values are read.
struct SensorLayout {
    bool brixRow = false;       // the Brix coefficient row is shown
    bool anySmoothing = false;  // the smoothing list offers "Any"
};

struct SensorValues {
    // By value id (ConfigurationValues): exactly the values the sensor's file has lines for.
    QMap<int, TypedValue> values;
    bool coefficientSection = true;  // false: the Brix row shows and the sensor has no Brix coefficients
    bool brixCoefficients = false;   // values 0-3 are the Brix coefficients (25-28)
    bool cutShort = false;           // the program closed before everything was read

    // Every value read, or known not to be on this sensor.
    [[nodiscard]] bool complete() const;
    // The ids of the values that could not be read.
    [[nodiscard]] QList<int> failed() const;
};

// One parameter read as the configuration's reads judge its reply: the number (with "."), or
// why there is none.
[[nodiscard]] TypedValue ReadTypedParameter(Link& link, int address, int parameter);

// Reads every value of the sensor's file. After the first read that gets no reply the rest
// are not asked for (they are NoReply): a sensor that has gone silent is not waited for 40
// times over. progress gets 40 to 90 at the steps of the file's sections. language: the
// value of the language line.
[[nodiscard]] SensorValues ReadSensorValues(Link& link, const SavedSensor& sensor, const SensorLayout& layout,
                                            int language, const std::function<void(int)>& progress = {});

}  // namespace dunmere
