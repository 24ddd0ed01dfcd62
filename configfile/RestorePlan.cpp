/*
 * Turns a file's typed values into a restore plan before anything is sent. It walks a fixed order
 * of value ids, finds each id's target parameter, and sorts the id into a write or an omission
 * with its reason. The other functions supply the user's language texts for showing that plan.
 */
#include "RestorePlan.h"

#include "ConfigurationValues.h"

namespace dunmere {

namespace {

// The order of the restore after the coefficients; the later lines follow in file order.
// 22, 23, 27, 28 (readings) and 31 (the language) are never written.
constexpr int restoreOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                24, 25, 26, 29, 30, DspValue, Mode1Value, AmpElectronicsValue, AmpResonatorValue,
                                AmpMaterialValue, AmpWaterValue, AmpAirValue, Mode2Value, ArmValue};

}  // namespace

bool IsConfigurationPageParameter(int parameter)
{
    switch (parameter) {
    case 1: case 2: case 3: case 4: case 25: case 26: case 27: case 28:  // coefficients
    case 5: case 6: case 29: case 7: case 8:                             // analogue output
    case 9: case 24:                                                     // digital input/output
    case 20: case 21: case 22: case 23: case 13:                         // averaging
    case 14: case 16: case 17:                                           // signal processing
        return true;
    default: return false;
    }
}

int RestoredParameter(const ConfigurationFileData& file, int id)
{
    const FileValue& v = FileValueById(id);
    // Only ids 0-3 switch section. For example, id 2 in a file whose coefficients are Brix goes to
    // its brixParameter, and id 2 in any other file goes to its usual parameter.
    return id <= MaxCoefficientId && file.brixCoefficients ? v.brixParameter : v.parameter;
}

RestorePlan PlanRestore(const ConfigurationFileData& file, bool sameSensor, bool locked)
{
    RestorePlan plan;
    for (const int id : restoreOrder) {
        const FileValue& v = FileValueById(id);
        const int parameter = RestoredParameter(file, id);
        const TypedValue value = file.value(id);
        // The reasons are checked in this order. A factory value from another sensor is reported
        // as OtherSensor even when it is also locked or missing from the file. Any absence other
        // than NotInFile, such as Unfit, ends up as EmptyInFile.
        if (v.factory && !sameSensor)
            plan.leftOut.append({id, parameter, LeftOut::OtherSensor});
        else if (locked && IsConfigurationPageParameter(parameter))
            plan.leftOut.append({id, parameter, LeftOut::Locked});
        else if (value.absence == Absence::NotInFile)
            plan.leftOut.append({id, parameter, LeftOut::NotInFile});
        else if (!value.present())
            plan.leftOut.append({id, parameter, LeftOut::EmptyInFile});
        else
            plan.writes.append({id, parameter, value.text});
    }
    return plan;
}

QString RestoredLabel(int id, bool brix, const TextSource& texts)
{
    if (id <= MaxCoefficientId) {
        const QString row = brix ? QStringLiteral("Brix") : texts.text(QStringLiteral("LangMoisture"));
        // The id picks the letter, so id 2 gives "Brix C" or the moisture text followed by " C".
        return row + QLatin1Char(' ') + QLatin1Char(char('A' + id));
    }
    return ValueLabel(FileValueById(id), texts);
}

QString LeftOutText(LeftOut why, const TextSource& texts)
{
    switch (why) {
    case LeftOut::NotInFile: return texts.text(QStringLiteral("ConfigFileNotInFile"));
    case LeftOut::EmptyInFile: return texts.text(QStringLiteral("ConfigFileEmptyInFile"));
    case LeftOut::OtherSensor: return texts.text(QStringLiteral("ConfigFileOtherSensor"));
    case LeftOut::Locked: return texts.text(QStringLiteral("ConfigFileLocked"));
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

}  // namespace dunmere
