#include "SensorValues.h"

#include "ConfigurationValues.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "sensor/FixedPoint.h"
#include "sensor/SensorRecord.h"

namespace dunmere {

namespace {

// Parameters some types lack: their "?" says so, it is no failed read.
bool mayBeMissing(int parameter)
{
    switch (parameter) {
    case 24: case 25: case 29: case 38: case 47: case 55: case 56: case 75: case 79: return true;
    default: return false;
    }
}

// Progress after a value.
int progressAfter(int id)
{
    switch (id) {
    case 3: return 40;
    case 5: return 50;
    case 6: return 60;
    case 10: return 70;
    case 17: return 80;
    case 21: return 90;
    default: return -1;
    }
}

QString pCommand(int code) { return QStringLiteral("P") + QChar(code); }

// Whether the exchange ended with a reply: the link's "-99" stands for none only when the
// receive said so, and nothing that arrives while the program closes is an answer.
bool answered(const Link& link, const QString& reply)
{
    const LinkState& state = link.state();
    // A stopped procedure's reads get no reply, though nothing timed out: the "-99" they
    // return is no value.
    return !state.ProgramClosing && !state.ReceiveBlocked && !(reply == FailureText && state.CommsErrorCode != 0);
}

QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }

class SensorReader {
public:
    SensorReader(Link& link, int address) : link_(link), address_(address) {}

    [[nodiscard]] bool silent() const { return silent_; }

    // The reply to a parameter read, or why there is none.
    TypedValue read(int parameter)
    {
        if (const auto it = replies_.constFind(parameter); it != replies_.constEnd())
            return *it;
        const TypedValue value = ask(parameter);
        replies_.insert(parameter, value);
        return value;
    }

    // A "P" block's reply: the whole text, or why there is none.
    TypedValue block(int code)
    {
        if (const auto it = blocks_.constFind(code); it != blocks_.constEnd())
            return *it;
        TypedValue value = TypedValue::missing(Absence::NoReply);
        if (!silent_) {
            const QString reply = link_.SendCommand(address_, pCommand(code));
            if (!answered(link_, reply))
                silent_ = true;
            else if (reply == QLatin1String("!") || reply == QLatin1String("?"))
                value = TypedValue::missing(Absence::NotOnSensor);
            else
                value = TypedValue::of(reply);
        }
        blocks_.insert(code, value);
        return value;
    }

private:
    TypedValue ask(int parameter)
    {
        if (silent_)
            return TypedValue::missing(Absence::NoReply);
        const TypedValue value = ReadTypedParameter(link_, address_, parameter);
        silent_ = value.absence == Absence::NoReply;
        return value;
    }

    Link& link_;
    int address_;
    bool silent_ = false;
    QMap<int, TypedValue> replies_;
    QMap<int, TypedValue> blocks_;
};

// A list position or code: the reply must be one of the coding's codes (or, for smoothing
// where "Any" is offered, whole seconds up to 100).
TypedValue coded(const TypedValue& reply, const FileValue& v, const SensorLayout& layout)
{
    if (!reply.present())
        return reply;
    const double value = *NumberOf(reply.text);
    const int code = int(value);
    if (value != code)
        return TypedValue::missing(Absence::Unfit);
    if (v.coding == ValueCoding::Smoothing && layout.anySmoothing)
        return code >= 0 && code <= 100 ? TypedValue::of(QString::number(code)) : TypedValue::missing(Absence::Unfit);
    for (const int c : Codes(v.coding)) {
        if (c == code)
            return TypedValue::of(QString::number(code));
    }
    // The arm line is left out for a code that names no arm.
    return TypedValue::missing(v.coding == ValueCoding::Arm ? Absence::NotOnSensor : Absence::Unfit);
}

// Fixed columns of a "P" block, decoded as the Diagnostics page decodes them.
TypedValue columns(const TypedValue& reply, int from, int width, int decimals)
{
    if (!reply.present())
        return reply;
    return TypedValue::of(number(DecodeFixedPoint(reply.text.mid(from - 1, width), decimals), decimals));
}

TypedValue valueOf(SensorReader& r, const FileValue& v, const SensorLayout& layout, int language)
{
    switch (v.coding) {
    case ValueCoding::Number: return r.read(v.parameter);
    case ValueCoding::Temperature:
    case ValueCoding::MaterialTemperature: {
        const TypedValue reply = r.read(v.parameter);
        if (!reply.present())
            return reply;
        const double value = DecodeFixedPoint(reply.text, 2);
        // The material temperature of a sensor without one reads as the failure value.
        if (value == -99 && v.coding == ValueCoding::MaterialTemperature)
            return TypedValue::missing(Absence::NotOnSensor);
        return TypedValue::of(number(value, 2));
    }
    case ValueCoding::Frequency: return columns(r.block(11), 1, 10, 2);
    case ValueCoding::Amplitude: return columns(r.block(11), 21, 10, 0);
    case ValueCoding::LowestTemperature: return columns(r.block(14), 1, 9, 1);
    case ValueCoding::HighestTemperature: return columns(r.block(14), 11, 9, 1);
    case ValueCoding::Language: return TypedValue::of(QString::number(language));
    default: return coded(r.read(v.parameter), v, layout);
    }
}

}  // namespace

TypedValue ReadTypedParameter(Link& link, int address, int parameter)
{
    const QString reply = link.ReadParameter(address, parameter);
    if (!answered(link, reply))
        return TypedValue::missing(Absence::NoReply);
    if (reply.trimmed() == QLatin1String("?"))
        return TypedValue::missing(mayBeMissing(parameter) ? Absence::NotOnSensor : Absence::Refused);
    if (!NumberOf(reply))
        return TypedValue::missing(Absence::Unfit);
    return TypedValue::of(Pointed(reply));
}

bool SensorValues::complete() const
{
    return !cutShort && failed().isEmpty();
}

QList<int> SensorValues::failed() const
{
    QList<int> out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it->failed())
            out << it.key();
    }
    return out;
}

SensorValues ReadSensorValues(Link& link, const SavedSensor& sensor, const SensorLayout& layout, int language,
                              const std::function<void(int)>& progress)
{
    const ProcedureScope procedure(link, Procedure::ConfigurationRead);
    SensorValues out;
    SensorReader reader(link, sensor.address);
    const bool secondChannel = HasSecondChannel(sensor.typeCode);
    out.brixCoefficients = layout.brixRow;
    // With the Brix row shown the section is there only when the sensor has Brix coefficients.
    if (layout.brixRow)
        out.coefficientSection = reader.read(25).absence != Absence::NotOnSensor;
    for (const FileValue& v : FileValues()) {
        if (v.slot == ValueSlot::SecondChannelOnly && !secondChannel)
            continue;
        if (v.id < 4 && !out.coefficientSection)
            continue;
        FileValue source = v;
        if (v.id < 4 && layout.brixRow)
            source.parameter = v.brixParameter;
        const TypedValue value = valueOf(reader, source, layout, language);
        if (!(v.slot == ValueSlot::ArmLine && value.absence == Absence::NotOnSensor))
            out.values.insert(v.id, value);
        if (const int percent = progressAfter(v.id); percent >= 0 && progress)
            progress(percent);
    }
    out.cutShort = link.state().ProgramClosing;
    return out;
}

}  // namespace dunmere
