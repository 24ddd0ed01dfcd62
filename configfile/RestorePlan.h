#pragma once
// What a restore writes, parameter by parameter in the documented order, and what it leaves
// out and why: made from a file's typed values before anything is sent, so that what the user
// confirms is what the sensor gets.

#include "ConfigurationFile.h"

#include <QList>
#include <QString>
#include <functional>

namespace dunmere {

class TextSource;

enum class LeftOut {
    NotInFile,     // the file has no line for it
    EmptyInFile,   // the line has no value (the sensor had none, or it could not be read)
    OtherSensor,   // a factory reference, and the file comes from another sensor
    Locked,        // the Configuration page is locked
};

struct PlannedWrite {
    int id;  // the file value
    int parameter;
    QString value;  // as the sensor takes it: numbers with "."
};

struct OmittedWrite {
    int id;
    int parameter;
    LeftOut why;
};

struct RestorePlan {
    QList<PlannedWrite> writes;
    QList<OmittedWrite> leftOut;
};

// The Configuration page's parameters: the configuration lock keeps a restore off them too.
[[nodiscard]] bool IsConfigurationPageParameter(int parameter);

// sameSensor: the sensor reports the identity the file names. locked: the configuration lock
// holds.
[[nodiscard]] RestorePlan PlanRestore(const ConfigurationFileData& file, bool sameSensor, bool locked);

// The parameter a file value goes to (the coefficients by the file's section).
[[nodiscard]] int RestoredParameter(const ConfigurationFileData& file, int id);

// The label of a value, as the user's language writes it ("Brix A" for a Brix coefficient).
[[nodiscard]] QString RestoredLabel(int id, bool brix, const TextSource& texts);

// Why a value was left out, in the given texts.
[[nodiscard]] QString LeftOutText(LeftOut why, const TextSource& texts);

}  // namespace dunmere
