#pragma once
// One value of a sensor's configuration as a sensor or a file gave it: its text, or nothing
// with the reason why. A failed read never becomes a value, whatever its reply looked like;
// what has no value is never written to a file as one, nor sent to a sensor.

#include <QString>
#include <optional>

namespace dunmere {

enum class Absence {
    None,         // there is a value
    NoReply,      // the sensor did not answer (or the program was closing)
    Refused,      // the sensor answered "?" to a parameter every sensor has
    Unfit,        // the reply or the file's text fits no value of its kind
    NotOnSensor,  // the sensor has no such parameter ("?" where some types lack it)
    Empty,        // the file's line has no value
    NotInFile,    // the file has no line for it
};

struct TypedValue {
    Absence absence = Absence::NotInFile;
    // Numbers with "." whatever the locale; coded values as their code in decimal digits.
    QString text;

    [[nodiscard]] static TypedValue of(const QString& text) { return {Absence::None, text}; }
    [[nodiscard]] static TypedValue missing(Absence why) { return {why, QString()}; }
    [[nodiscard]] bool present() const { return absence == Absence::None; }
    // Absent because something went wrong while reading, not because there is nothing to read.
    [[nodiscard]] bool failed() const
    {
        return absence == Absence::NoReply || absence == Absence::Refused || absence == Absence::Unfit;
    }
};

// A number written with either decimal separator, as sensors, users and files write them;
// nothing for any other text or a number that is not finite.
[[nodiscard]] std::optional<double> NumberOf(const QString& text);
// The same text with "." as its separator, blanks trimmed.
[[nodiscard]] QString Pointed(const QString& text);

}  // namespace dunmere
