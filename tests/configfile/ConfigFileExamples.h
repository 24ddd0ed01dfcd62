/*
 * Expected configuration files for two sensors, built line by line, each paired with the replies
 * its sensor gives and with a config.ini that makes every label read as its key name. A test saves
 * from a SensorCase through the scripted sensor and compares the bytes with the matching file
 * list: Type45File goes with type45() and Type89BrixFile with type89Brix(). Both file lists start
 * from HeaderLines, so their value lines sit at the same indices, and the reader tests count on
 * those indices. WriteLanguageFile must be loaded as the file languages for the key names in the
 * expected lines to match what the program writes.
 */
#pragma once
// Configuration files written out by hand, line by line, as the program writes them with
// texts that read back as their key names, and a config.ini whose languages 0 and 2 hold
// those same texts.

#include "configfile/SensorValues.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

namespace dunmere::test {

// The header's frame line, written once above and once below the title.
inline const QString Rule = QStringLiteral("#====================================================#");

// Eleven lines (indices 0 to 10) come before the first value section. The identity line is index
// 7, which is the line the "no identity" refusal expects. The time text must equal the one save()
// passes to the program, or whole-file comparisons fail.
inline QStringList HeaderLines(const QString& identity, const QString& name, int address)
{
    return {Rule, QStringLiteral("        Dunmere: QX0068 v1.80"), Rule, QString(), QStringLiteral("11.12.26  17:00"),
            QString(), QStringLiteral("LangName: ") + name, QStringLiteral("LangSensor: ") + identity,
            QStringLiteral("LangAddress: %1").arg(address), QStringLiteral("LangSensor LangConfiguration"), QString()};
}

// A type-45 sensor's file (no second channel, no arm type; "?" to 24, 29 and 47, which it lacks).
inline QStringList Type45File()
{
    // The coefficient replies 1.5, 0.2857, -4 and 0 to parameters 1 to 4 appear as A = 1.50, B =
    // 0.2857, C = -4.00 and D = 0.00. The material temperature "---" stands for the "?" the
    // scripted sensor gives to 75, which type45() has no reply for. The frequency and amplitude
    // lines come from block "\x0B", and the minimum and maximum temperatures come from block
    // "\x0E".
    return HeaderLines(QStringLiteral("AB12CD34"), QStringLiteral("Kiln dryer 3"), 1)
           + QStringList{
               QStringLiteral("LangMoisture % LangCoeff "),
               QStringLiteral("A = 1.50"),
               QStringLiteral("B = 0.2857"),
               QStringLiteral("C = -4.00"),
               QStringLiteral("D = 0.00"),
               QStringLiteral("LangAnalogue LangOutput"),
               QStringLiteral("LangOPType = 0-20mA (0-10V)"),
               QStringLiteral("LangOPVar 1 = LangAvg %"),
               QStringLiteral("LangOPVar 2 = "),
               QStringLiteral("LangHigh % = 20.00"),
               QStringLiteral("LangLow % = 0.00"),
               QStringLiteral("LangDigital LangInput/LangOutput"),
               QStringLiteral("LangIP1 = LangAvgHold"),
               QStringLiteral("LangIP2 = "),
               QStringLiteral("LangAveraging"),
               QStringLiteral("LangMoisture LangLow  = 0.00"),
               QStringLiteral("LangMoisture LangHigh  = 25.00"),
               QStringLiteral("LangUnscaled LangLow = 0.00"),
               QStringLiteral("LangUnscaled LangHigh = 100.00"),
               QStringLiteral("LangAvgHold LangDelay = 1.0"),
               QStringLiteral("LangSigProc"),
               QStringLiteral("LangSmoothTime = 5.0"),
               QStringLiteral("LangSlew + = LangLight"),
               QStringLiteral("LangSlew - = LangNone"),
               QStringLiteral("LangDiagnostics"),
               QStringLiteral("LangElectronic LangTemperature = 21.5"),
               QStringLiteral("LangResonator LangTemperature = 22.4"),
               QStringLiteral("LangMaterial LangTemperature = ---"),
               QStringLiteral("LangUncompFreq = 123.45"),
               QStringLiteral("LangAmp = 1234"),
               QStringLiteral("LangElectronic LangCoeff = 0.015"),
               QStringLiteral("LangResonator LangCoeff = "),
               QStringLiteral("LangMaterial LangCoeff = "),
               QStringLiteral("LangMin LangTemperature = 8.4"),
               QStringLiteral("LangMax LangTemperature = 47.9"),
               QStringLiteral("LangWater = 720.00"),
               QStringLiteral("LangAir = 880.00"),
               QStringLiteral("LangLanguage = 0"),
               QStringLiteral("LangFirmware"),
               QStringLiteral("LangVersion QX0045 v1.50"),
               QStringLiteral("LangMeasurementMode = LangStandardMode"),
               QStringLiteral("LangMeasurementMode 2 = "),
           };
}

// A type-89 sensor's file with the Brix row shown, output 2 on Brix, smoothing in seconds,
// the arm type, written in language 2.
inline QStringList Type89BrixFile()
{
    // The coefficient heading reads "Brix LangCoeff" because parameters 25 to 28 answer, and 101
    // and -2.5 are written as A = 101.00 and D = -2.50. The smoothing line shows "12" with no
    // decimals, while type 45 shows "5.0". After the version line come the lines type 45 lacks:
    // DSP, the amplitude coefficients, the second mode and the arm type. The reader turns "KVTA1"
    // back into 16, the reply to 79.
    return HeaderLines(QStringLiteral("EF56GH78"), QStringLiteral("Press line"), 3)
           + QStringList{
               QStringLiteral("Brix LangCoeff"),
               QStringLiteral("A = 101.00"),
               QStringLiteral("B = 0.15"),
               QStringLiteral("C = 0.17"),
               QStringLiteral("D = -2.50"),
               QStringLiteral("LangAnalogue LangOutput"),
               QStringLiteral("LangOPType = 4-20mA"),
               QStringLiteral("LangOPVar 1 = LangFiltered %"),
               QStringLiteral("LangOPVar 2 = Brix"),
               QStringLiteral("LangHigh % = 20.00"),
               QStringLiteral("LangLow % = 0.00"),
               QStringLiteral("LangDigital LangInput/LangOutput"),
               QStringLiteral("LangIP1 = LangUnused"),
               QStringLiteral("LangIP2 = LangData LangInvalid (LangOutput)"),
               QStringLiteral("LangAveraging"),
               QStringLiteral("LangMoisture LangLow  = 1.00"),
               QStringLiteral("LangMoisture LangHigh  = 30.00"),
               QStringLiteral("LangUnscaled LangLow = 5.00"),
               QStringLiteral("LangUnscaled LangHigh = 95.00"),
               QStringLiteral("LangAvgHold LangDelay = 5.0"),
               QStringLiteral("LangSigProc"),
               QStringLiteral("LangSmoothTime = 12"),
               QStringLiteral("LangSlew + = LangHeavy"),
               QStringLiteral("LangSlew - = LangMedium"),
               QStringLiteral("LangDiagnostics"),
               QStringLiteral("LangElectronic LangTemperature = 30.1"),
               QStringLiteral("LangResonator LangTemperature = 29.9"),
               QStringLiteral("LangMaterial LangTemperature = 55.5"),
               QStringLiteral("LangUncompFreq = 456.78"),
               QStringLiteral("LangAmp = 2345"),
               QStringLiteral("LangElectronic LangCoeff = 0.015"),
               QStringLiteral("LangResonator LangCoeff = 0.012"),
               QStringLiteral("LangMaterial LangCoeff = 0.008"),
               QStringLiteral("LangMin LangTemperature = 10.2"),
               QStringLiteral("LangMax LangTemperature = 51.0"),
               QStringLiteral("LangWater = 720.00"),
               QStringLiteral("LangAir = 880.00"),
               QStringLiteral("LangLanguage = 2"),
               QStringLiteral("LangFirmware"),
               QStringLiteral("LangVersion QX0089 v1.12"),
               QStringLiteral("LangDigitalSignalProcessing = LangDSPLight"),
               QStringLiteral("LangMeasurementMode = LangModeV"),
               QStringLiteral("LangAmp LangElectronic LangTempComp LangCoeff = 0.50"),
               QStringLiteral("LangAmp LangResonator LangTempComp LangCoeff = 0.40"),
               QStringLiteral("LangAmp LangMaterial LangTempComp LangCoeff = 0.30"),
               QStringLiteral("LangAmp LangWater = 1200.00"),
               QStringLiteral("LangAmp LangAir = 3200.00"),
               QStringLiteral("LangMeasurementMode 2 = LangModeE"),
               QStringLiteral("LangCorraneArmType = KVTA1"),
           };
}

// The sensors those files were saved from, as their replies.
struct SensorCase {
    // save() takes the address for the scripted sensor and the identity for the file name, which
    // is identity + ".txt".
    SavedSensor sensor;
    // Returned to the save through its layout callback. type45() leaves it default-constructed,
    // and type89Brix() sets both members to true.
    SensorLayout layout;
    // The language the save writes in: 0 for type45(), 2 for type89Brix(), which has "LangLanguage
    // = 2" in its file.
    int language = 0;
    // Replies to "R" + number. The scripted sensor answers "?" to any number missing here.
    QMap<int, QString> parameters;
    // Replies to "P" + the code character, keyed by that character. Any other code is answered
    // "!".
    QMap<QString, QString> blocks;
};

inline SensorCase type45()
{
    SensorCase c;
    c.sensor = {1, QStringLiteral("AB12CD34"), QStringLiteral("Kiln dryer 3"), QStringLiteral("QX0045 v1.50"), 45};
    c.parameters = {{1, "1.5"},  {2, "0.2857"}, {3, "-4"},   {4, "0"},    {5, "1"},    {6, "2"},   {8, "20"},
                    {7, "0"},    {9, "1"},      {20, "0"},   {21, "25"},  {22, "0"},   {23, "100"}, {13, "2"},
                    {14, "3"},   {16, "1"},     {17, "0"},   {66, "21.5"}, {67, "22.4"}, {12, "0.015"}, {10, "720"},
                    {11, "880"}, {38, "0"}};
    // Fixed-width fields of ten characters. "123.45" and "1234" become the uncompensated frequency
    // and amplitude lines, and "8.4" and "47.9" become the minimum and maximum temperatures.
    c.blocks = {{QStringLiteral("\x0B"), QStringLiteral("123.45    0.5       1234      ")},
                {QStringLiteral("\x0E"), QStringLiteral("8.4       47.9     ")}};
    return c;
}

inline SensorCase type89Brix()
{
    SensorCase c;
    // Address 3, the same address written in this file's header.
    c.sensor = {3, QStringLiteral("EF56GH78"), QStringLiteral("Press line"), QStringLiteral("QX0089 v1.12"), 89};
    c.layout = {true, true};
    c.language = 2;
    // 25 to 28 hold the Brix coefficients, and no reply is given for 1 to 4.
    // brixRowOfASensorWithoutBrixLeavesTheSectionOut sets 25 to "?" to drop the section. 75 gives
    // the material temperature 55.5, which type 45 writes as "---".
    c.parameters = {{25, "101"},  {26, "0.15"}, {27, "0.17"},  {28, "-2.5"},  {5, "0"},     {6, "1"},    {29, "7"},
                    {8, "20"},    {7, "0"},     {9, "0"},      {24, "3"},     {20, "1"},    {21, "30"},  {22, "5"},
                    {23, "95"},   {13, "5"},    {14, "12"},    {16, "3"},     {17, "2"},    {66, "30.1"}, {67, "29.9"},
                    {75, "55.5"}, {12, "0.015"}, {55, "0.012"}, {56, "0.008"}, {10, "720"},  {11, "880"}, {77, "2"},
                    {38, "2"},    {57, "0.5"},  {58, "0.4"},   {59, "0.3"},   {39, "1200"}, {40, "3200"}, {47, "3"},
                    {79, "16"}};
    c.blocks = {{QStringLiteral("\x0B"), QStringLiteral("456.78    0.5       2345      ")},
                {QStringLiteral("\x0E"), QStringLiteral("10.2      51.0     ")}};
    return c;
}


// The keys whose texts make the file's labels and value texts.
inline const QStringList FileKeys = {
    QStringLiteral("LangCompat"),       QStringLiteral("LangRaw"),          QStringLiteral("LangFiltered"),
    QStringLiteral("LangAvg"),          QStringLiteral("LangRemoteValue"),  QStringLiteral("LangStrain"),
    QStringLiteral("LangMaterial"),     QStringLiteral("LangTemperature"),  QStringLiteral("LangUnused"),
    QStringLiteral("LangAvgHold"),      QStringLiteral("LangMT"),           QStringLiteral("LangBinEmpty"),
    QStringLiteral("LangData"),         QStringLiteral("LangProbeOK"),      QStringLiteral("LangNone"),
    QStringLiteral("LangLight"),        QStringLiteral("LangMedium"),       QStringLiteral("LangHeavy"),
    QStringLiteral("LangInput"),        QStringLiteral("LangOutput"),       QStringLiteral("LangInvalid"),
    QStringLiteral("LangDSPUnused"),    QStringLiteral("LangDSPVeryLight"), QStringLiteral("LangDSPLight"),
    QStringLiteral("LangDSPMedium"),    QStringLiteral("LangDSPHeavy"),     QStringLiteral("LangDSPVeryHeavy"),
    QStringLiteral("LangStandardMode"), QStringLiteral("LangModeA"),        QStringLiteral("LangModeV"),
    QStringLiteral("LangModeE"),        QStringLiteral("LangModeI"),        QStringLiteral("LangOPType"),
    QStringLiteral("LangOPVar"),        QStringLiteral("LangHigh"),         QStringLiteral("LangLow"),
    QStringLiteral("LangIP1"),          QStringLiteral("LangIP2"),          QStringLiteral("LangMoisture"),
    QStringLiteral("LangUnscaled"),     QStringLiteral("LangDelay"),        QStringLiteral("LangSmoothTime"),
    QStringLiteral("LangSlew"),         QStringLiteral("LangElectronic"),   QStringLiteral("LangResonator"),
    QStringLiteral("LangUncompFreq"),   QStringLiteral("LangAmp"),          QStringLiteral("LangCoeff"),
    QStringLiteral("LangMin"),          QStringLiteral("LangMax"),          QStringLiteral("LangWater"),
    QStringLiteral("LangAir"),          QStringLiteral("LangLanguage"),     QStringLiteral("LangTempComp"),
    QStringLiteral("LangDigitalSignalProcessing"), QStringLiteral("LangMeasurementMode"),
    QStringLiteral("LangCorraneArmType"), QStringLiteral("LangVersion")};

// config.ini in dir: languages 0 and 2 with every key of the file reading as its own name.
inline QString WriteLanguageFile(const QTemporaryDir& dir)
{
    // Each key becomes "key=key" under [Language0] and [Language2], so a label written from
    // language texts reads exactly as the key names in the expected lines.
    QString ini;
    // These are only the two languages the cases write in. A file naming any other language, such
    // as the "LangLanguage = 7" refusal row, finds no texts.
    for (int language : {0, 2}) {
        ini += QStringLiteral("[Language%1]\n").arg(language);
        for (const QString& key : FileKeys)
            ini += key + QLatin1Char('=') + key + QLatin1Char('\n');
    }
    // The path is returned even when opening fails; then nothing is written, and the missing texts
    // show up in the reads.
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(ini.toUtf8());
    return path;
}

}  // namespace dunmere::test
