#include "SnapshotValues.h"

#include "configfile/ConfigurationValues.h"
#include "link/Link.h"
#include "link/NumberRules.h"
#include "link/ValueFormat.h"
#include "sensor/ParameterRegister.h"

#include <algorithm>

namespace dunmere {

namespace {

constexpr int OutputTestValues[] = {31, 37};

const FileValue* fileValueOf(int parameter)
{
    for (const FileValue& v : FileValues()) {
        if (v.parameter == parameter || v.brixParameter == parameter)
            return &v;
    }
    return nullptr;
}

}  // namespace

bool IsRestorableParameter(int parameter)
{
    const ParameterInfo* p = FindParameter(parameter);
    return p && p->writeCommand && !IsMeasuredParameter(parameter)
        && std::find(std::begin(OutputTestValues), std::end(OutputTestValues), parameter) == std::end(OutputTestValues);
}

bool IsConfigurationParameter(int parameter) { return IsRestorableParameter(parameter) || parameter == 50 || parameter == 51; }

bool IsFactoryReference(int parameter)
{
    const FileValue* v = fileValueOf(parameter);
    return v && v->factory;
}

std::optional<QString> RecordedValue(int parameter, const QString& reply)
{
    const ParameterInfo* p = FindParameter(parameter);
    const QString text = reply.trimmed();
    if (!p || text.isEmpty() || text == FailureText || text == QLatin1String("?"))
        return std::nullopt;
    switch (p->kind) {
    case ParameterKind::Number: {
        const QString formatted = FormatNumber(text);
        if (formatted.isEmpty())
            return std::nullopt;
        return QString(formatted).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    case ParameterKind::Index:
    case ParameterKind::Code: {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0 || value >= qMax(p->count, p->readLimit))
            return std::nullopt;
        return QString::number(value);
    }
    case ParameterKind::Text:
        return reply;
    case ParameterKind::Bytes:
        break;
    }
    return std::nullopt;
}

QMap<int, QString> ReadConfigurationValues(Link& link, int address, const QList<int>& parameters)
{
    QMap<int, QString> values;
    for (int parameter : parameters) {
        if (link.state().ProgramClosing)
            break;
        if (const auto value = RecordedValue(parameter, link.ReadParameter(address, parameter)))
            values.insert(parameter, *value);
    }
    return values;
}

QString ParameterCaption(int parameter, const TextSource& texts)
{
    if (parameter >= 1 && parameter <= 4)
        return texts.text(QStringLiteral("LangMoisture")) + QLatin1Char(' ') + QLatin1Char(char('A' + parameter - 1));
    if (parameter >= 25 && parameter <= 28)
        return QStringLiteral("Brix ") + QLatin1Char(char('A' + parameter - 25));
    if (const FileValue* v = fileValueOf(parameter))
        return ValueLabel(*v, texts);
    const ParameterInfo* p = FindParameter(parameter);
    return p ? QString::fromLatin1(p->meaning) : QString();
}

}  // namespace dunmere
