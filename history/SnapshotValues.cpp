/*
 * Decides which sensor parameters make up a stored configuration, turns a sensor's reply into the
 * value the history keeps, and gives a parameter its display caption. Membership follows the
 * parameter table: a parameter with a write command counts unless it is measured or one of the
 * output test's values, and 50 and 51 are added on top. RecordedValue checks a reply against its
 * parameter's kind. ParameterCaption tries fixed number ranges, then the file value table, then
 * the parameter table's meaning.
 */
#include "SnapshotValues.h"

#include "configfile/ConfigurationValues.h"
#include "configfile/TypedValue.h"
#include "link/Link.h"
#include "sensor/ParameterRegister.h"

#include <algorithm>

namespace dunmere {

namespace {

constexpr int OutputTestValues[] = {31, 37};

// Linear search of FileValues. A match on either the plain or the Brix parameter number returns
// the same entry, so both coefficient rows share its label. Returns nullptr when no entry matches.
const FileValue* fileValueOf(int parameter)
{
    for (const FileValue& v : FileValues()) {
        if (v.parameter == parameter || v.brixParameter == parameter)
            return &v;
    }
    return nullptr;
}

// Every parameter the program writes, but the output test's values and the measured
// temperatures.
bool isRestorable(int parameter)
{
    const ParameterInfo* p = FindParameter(parameter);
    return p && p->writeCommand && !IsMeasuredParameter(parameter)
        && std::find(std::begin(OutputTestValues), std::end(OutputTestValues), parameter) == std::end(OutputTestValues);
}

}  // namespace

bool IsConfigurationParameter(int parameter) { return isRestorable(parameter) || parameter == 50 || parameter == 51; }

std::optional<QString> RecordedValue(int parameter, const QString& reply)
{
    const ParameterInfo* p = FindParameter(parameter);
    const QString text = reply.trimmed();
    // Unknown parameters, empty replies, the failure text and a bare "?" are never recorded, so
    // the history holds no placeholder values.
    if (!p || text.isEmpty() || text == FailureText || text == QLatin1String("?"))
        return std::nullopt;
    switch (p->kind) {
    case ParameterKind::Number: {
        // As the sensor gave it: a coefficient rounded for the eye would be written back rounded.
        const auto number = NumberOf(text);
        if (!number || *number == -99.0)  // the link's failure value
            return std::nullopt;
        // The trimmed text is kept, through Pointed, rather than the parsed number, so the digits
        // the sensor gave survive.
        return Pointed(text);
    }
    case ParameterKind::Index:
    case ParameterKind::Code: {
        bool ok = false;
        const int value = text.toInt(&ok);
        // The limit is the larger of count and readLimit: with count 4 and readLimit 6, the values
        // 0 to 5 are kept and 6 is rejected.
        if (!ok || value < 0 || value >= qMax(p->count, p->readLimit))
            return std::nullopt;
        return QString::number(value);
    }
    case ParameterKind::Text:
        // The untrimmed reply is returned, so spaces around a text stay as they came.
        return reply;
    case ParameterKind::Bytes:
        // Byte values are never recorded; this kind falls through to nothing.
        break;
    }
    return std::nullopt;
}

QString ParameterCaption(int parameter, const TextSource& texts)
{
    // Parameters 1 to 4 become the moisture caption plus a letter: 3 gives "… C".
    if (parameter >= 1 && parameter <= 4)
        return texts.text(QStringLiteral("LangMoisture")) + QLatin1Char(' ') + QLatin1Char(char('A' + parameter - 1));
    // Parameters 25 to 28 become Brix A to D: 27 gives "Brix C".
    if (parameter >= 25 && parameter <= 28)
        return QStringLiteral("Brix ") + QLatin1Char(char('A' + parameter - 25));
    if (const FileValue* v = fileValueOf(parameter))
        return ValueLabel(*v, texts);
    const ParameterInfo* p = FindParameter(parameter);
    // Last fallback is the parameter table's Latin-1 meaning, or empty for an unknown number.
    return p ? QString::fromLatin1(p->meaning) : QString();
}

}  // namespace dunmere
