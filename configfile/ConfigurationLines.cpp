/*
 * Builds the text lines of a configuration file from typed values. ConfigurationHeader gives the
 * eleven header lines, and ConfigurationBody walks FileValues() in table order, writing a line
 * only for ids the read returned. ValueText turns each value into its shown text. All labels and
 * items come from the TextSource passed in, so the same values give different lines in each
 * language.
 */
#include "ConfigurationLines.h"

#include "ConfigurationFile.h"
#include "ConfigurationValues.h"
#include "link/ProgramVersion.h"
#include "link/ValueFormat.h"
#include "sensor/FixedPoint.h"

#include <QDateTime>
#include <QLocale>

namespace dunmere {

namespace {

// The pattern for the heading that opens a section, keyed by the section's first id. If that value
// is missing from the read, the body skips it and its heading is dropped with it.
const char* headingBefore(int id)
{
    switch (id) {
    case 4: return "{LangAnalogue} {LangOutput}";
    case 9: return "{LangDigital} {LangInput}/{LangOutput}";
    case 11: return "{LangAveraging}";
    case 16: return "{LangSigProc}";
    case 19: return "{LangDiagnostics}";
    default: return nullptr;
    }
}

}  // namespace

QString ConfigurationTimestamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ")
           + locale.toString(now.time(), QLocale::ShortFormat);
}

QStringList ConfigurationHeader(const TextSource& texts, const SavedSensor& sensor, const QString& timestamp)
{
    const auto t = [&](const char* key) { return texts.text(QString::fromLatin1(key)); };
    // Indexes 0-10: rule, version, rule, blank, timestamp, blank, name, identity (index 7, which
    // reading takes after its first ':'), address, title, blank.
    return {ConfigurationRuleLine,
            QStringLiteral("        Dunmere: ") + ProgramVersionText,
            ConfigurationRuleLine,
            QString(),
            timestamp,
            QString(),
            t("LangName") + QStringLiteral(": ") + sensor.name,
            t("LangSensor") + QStringLiteral(": ") + sensor.identity,
            t("LangAddress") + QStringLiteral(": ") + QString::number(sensor.address),
            t("LangSensor") + QLatin1Char(' ') + t("LangConfiguration"),
            QString()};
}

QString ValueText(const FileValue& value, const TypedValue& typed, const TextSource& texts)
{
    // An absent value shows empty, except a material temperature the sensor lacks, whose '---'
    // lets reading tell NotOnSensor from Empty.
    if (!typed.present())
        return value.coding == ValueCoding::MaterialTemperature && typed.absence == Absence::NotOnSensor
                   ? QStringLiteral("---")
                   : QString();
    const double number = NumberOf(typed.text).value_or(0);
    switch (value.coding) {
    case ValueCoding::Number: return FormatNumberValue(number);
    case ValueCoding::Temperature:
    case ValueCoding::MaterialTemperature:
    case ValueCoding::LowestTemperature:
    case ValueCoding::HighestTemperature: return FormatDecimals(number, 1);
    case ValueCoding::Frequency: return FormatDecimals(number, 2);
    case ValueCoding::Amplitude: return FormatDecimals(number, 0);
    case ValueCoding::Language: return typed.text;
    default: {
        // Coded kinds truncate the number to a code and look it up in the coded list. For example,
        // Slew code 2 gives the LangMedium text, and a code with no item gives empty text.
        const int code = int(number);
        // Smoothing beyond the list's items is whole seconds.
        if (value.coding == ValueCoding::Smoothing && code > 5)
            return QString::number(code);
        for (const CodedText& c : CodedTexts(value.coding, texts)) {
            if (c.code == code)
                return c.text;
        }
        return {};
    }
    }
}

QStringList ConfigurationBody(const SensorValues& values, const TextSource& texts, const QString& firmwareText)
{
    QStringList lines;
    if (values.coefficientSection) {
        lines << (values.brixCoefficients ? ComposeText("Brix {LangCoeff}", texts)
                                          : ComposeText("{LangMoisture} % {LangCoeff} ", texts));
    }
    for (const FileValue& v : FileValues()) {
        const auto it = values.values.constFind(v.id);
        if (it == values.values.constEnd())
            continue;
        if (const char* heading = headingBefore(v.id))
            lines << ComposeText(heading, texts);
        // The composed label, then the entry's own separator (' = ' or '  = '), then the value.
        // For example, Slew + with code 1 reads the LangSlew text, ' +', ' = ', then the LangLight
        // text.
        lines << ValueLabel(v, texts) + QString::fromLatin1(v.equals) + ValueText(v, *it, texts);
        // The firmware lines come right after the language line and only when that line is
        // written.
        if (v.id == LanguageValue)
            lines << ComposeText("{LangFirmware}", texts) << ComposeText("{LangVersion} ", texts) + firmwareText;
    }
    return lines;
}

}  // namespace dunmere
