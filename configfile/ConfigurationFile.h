#pragma once
// The sensor configuration file on disk: UTF-16LE with a byte-order mark, CR LF after every
// line, the end mark (character 3) as the last line. Reading it back finds every value line by
// its label in the language the file was written in and checks its value against its kind: a
// file with a line that names no value, or a value that fits none, is refused whole.

#include "TypedValue.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace dunmere {

class TextSource;

inline const QString ConfigurationRuleLine = QStringLiteral("#====================================================#");
inline constexpr char16_t EndMark = 3;
// Far above any configuration file (a few kB); anything larger is refused before it is read.
inline constexpr qint64 MaxConfigurationFileBytes = 64 * 1024;

// The lines (without their line ends, the end mark not among them) as the file's bytes.
[[nodiscard]] QByteArray EncodeConfigurationFile(const QStringList& lines);

// The texts of a language by its number, as config.ini holds them; null when it has none.
using TextsOfLanguage = std::function<const TextSource*(int language)>;

struct ConfigurationFileData {
    QString identity;  // line 7, after its first ":"
    int language = 0;  // the language line's value
    bool brixCoefficients = false;  // the coefficient section is headed "Brix ..."
    // Every value the file has a line for, by id (ConfigurationValues): a value, Empty, or
    // NotOnSensor for the "---" of a material temperature.
    QMap<int, TypedValue> values;

    [[nodiscard]] TypedValue value(int id) const { return values.value(id, TypedValue::missing(Absence::NotInFile)); }
};

enum class FileProblem {
    None,
    Unreadable,     // could not be opened or read (detail: the system's error text)
    TooLarge,       // larger than any configuration file
    NotUtf16,       // no byte-order mark
    NoEndMark,      // cut short
    NoIdentity,     // line 7 names no sensor
    NoLanguage,     // no line names a language this program has texts for
    UnknownLine,    // a value line whose label names no value
    RepeatedLine,   // a value given twice
    UnfitValue,     // a value that does not fit its kind
};

struct ReadOutcome {
    bool ok = false;
    FileProblem problem = FileProblem::None;
    int line = -1;   // the line the problem is on, from 0
    QString detail;  // that line's text, or the system's error text
    ConfigurationFileData data;
};

[[nodiscard]] ReadOutcome ReadConfigurationFile(const QByteArray& bytes, const TextsOfLanguage& textsOf);

// Why a file was refused, in the given texts.
[[nodiscard]] QString ProblemText(const ReadOutcome& outcome, const TextSource& texts);

}  // namespace dunmere
