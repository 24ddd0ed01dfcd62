#include "ConfigurationFile.h"

#include "ConfigurationValues.h"

#include <QtEndian>

namespace dunmere {

namespace {

constexpr int IdentityLine = 7;
constexpr int FirstBodyLine = 11;  // the first heading; value lines follow it
constexpr int MaxLanguageNumber = 99;

// A line of the file as the reader sees it: the line feed of the previous line end stands at
// its start, so it is dropped before looking at the text.
QString content(const QString& line)
{
    return line.startsWith(u'\n') ? line.mid(1) : line;
}

ReadOutcome refuse(FileProblem problem, int line = -1, const QString& detail = {})
{
    ReadOutcome out;
    out.problem = problem;
    out.line = line;
    out.detail = detail;
    return out;
}

struct ValueLine {
    int line;
    QString label;
    QString value;
};

// The language line: the one whose label is that language's own word for it.
std::optional<int> languageOf(const QList<ValueLine>& valueLines, const TextsOfLanguage& textsOf)
{
    for (const ValueLine& l : valueLines) {
        bool ok = false;
        const int n = l.value.toInt(&ok);
        if (!ok || n < 0 || n > MaxLanguageNumber || QString::number(n) != l.value)
            continue;
        const TextSource* texts = textsOf(n);
        const QString label = texts ? texts->text(QStringLiteral("LangLanguage")).trimmed() : QString();
        if (!label.isEmpty() && label == l.label)
            return n;
    }
    return std::nullopt;
}

QString labelOf(const FileValue& v, const TextSource& texts)
{
    return ValueLabel(v, texts).trimmed();
}

// The file's text as a typed value of its kind; nothing when it fits none.
std::optional<TypedValue> typed(const FileValue& v, const QString& text, const TextSource& texts)
{
    if (text.isEmpty())
        return TypedValue::missing(Absence::Empty);
    const std::optional<double> number = NumberOf(text);
    switch (v.coding) {
    case ValueCoding::MaterialTemperature:
        if (text == QLatin1String("---"))
            return TypedValue::missing(Absence::NotOnSensor);
        [[fallthrough]];
    case ValueCoding::Number:
    case ValueCoding::Temperature:
    case ValueCoding::Frequency:
    case ValueCoding::Amplitude:
    case ValueCoding::LowestTemperature:
    case ValueCoding::HighestTemperature:
        if (!number)
            return std::nullopt;
        return TypedValue::of(Pointed(text));
    case ValueCoding::Language: return TypedValue::of(text);
    default: break;
    }
    // Average/hold and smoothing items are numbers ("1.5"), written with either separator;
    // item 0 of both is written "0".
    const bool numericItems = v.coding == ValueCoding::AverageHold || v.coding == ValueCoding::Smoothing;
    for (const CodedText& c : CodedTexts(v.coding, texts)) {
        if (c.text.isEmpty())
            continue;
        if (c.text == text || (numericItems && Pointed(c.text) == Pointed(text)))
            return TypedValue::of(QString::number(c.code));
    }
    if (numericItems && number && *number == 0)
        return TypedValue::of(QStringLiteral("0"));
    // Smoothing beyond the list is whole seconds.
    if (v.coding == ValueCoding::Smoothing && number && *number == int(*number) && *number > 5 && *number <= 100)
        return TypedValue::of(QString::number(int(*number)));
    return std::nullopt;
}

}  // namespace

QByteArray EncodeConfigurationFile(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    text += QChar(EndMark) + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = qToLittleEndian(c.unicode());
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    return bytes;
}

ReadOutcome ReadConfigurationFile(const QByteArray& bytes, const TextsOfLanguage& textsOf)
{
    if (bytes.size() > MaxConfigurationFileBytes)
        return refuse(FileProblem::TooLarge);
    if (!bytes.startsWith("\xFF\xFE"))
        return refuse(FileProblem::NotUtf16);
    // The byte-order mark is simply part of line 0; a last odd byte is no whole character.
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    QStringList lines = text.split(u'\r');
    // What follows the last carriage return is the line feed of that line end, or nothing.
    while (!lines.isEmpty() && content(lines.last()).isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || content(lines.last()) != QString(QChar(EndMark)))
        return refuse(FileProblem::NoEndMark);
    lines.removeLast();

    ReadOutcome out;
    ConfigurationFileData& d = out.data;
    const QString identityLine = lines.size() > IdentityLine ? content(lines.at(IdentityLine)) : QString();
    const qsizetype colon = identityLine.indexOf(u':');
    d.identity = colon < 0 ? QString() : identityLine.mid(colon + 1).trimmed();
    if (d.identity.isEmpty())
        return refuse(FileProblem::NoIdentity, IdentityLine, identityLine);

    QList<ValueLine> valueLines;
    for (int i = FirstBodyLine + 1; i < lines.size(); ++i) {
        const QString line = content(lines.at(i));
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            valueLines.append({i, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    const std::optional<int> language = languageOf(valueLines, textsOf);
    if (!language)
        return refuse(FileProblem::NoLanguage);
    d.language = *language;
    const TextSource& texts = *textsOf(d.language);
    const QString versionLine = texts.text(QStringLiteral("LangVersion")) + QLatin1Char(' ');

    QList<int> lineOf;  // by id, -1 while not seen
    lineOf.fill(-1, ArmValue + 1);
    QStringList labels;
    for (const FileValue& v : FileValues())
        labels << labelOf(v, texts);
    for (const ValueLine& l : valueLines) {
        const FileValue* found = nullptr;
        bool repeated = false;
        for (const FileValue& v : FileValues()) {
            if (labels.at(&v - FileValues().data()) != l.label)
                continue;
            if (lineOf.at(v.id) >= 0) {
                repeated = true;
                continue;
            }
            found = &v;
            break;
        }
        if (!found) {
            // The firmware version line holds "=" only when the firmware text does.
            if (!repeated && content(lines.at(l.line)).startsWith(versionLine))
                continue;
            return refuse(repeated ? FileProblem::RepeatedLine : FileProblem::UnknownLine, l.line, content(lines.at(l.line)));
        }
        const std::optional<TypedValue> value = typed(*found, l.value, texts);
        if (!value)
            return refuse(FileProblem::UnfitValue, l.line, content(lines.at(l.line)));
        lineOf[found->id] = l.line;
        d.values.insert(found->id, *value);
    }

    // The coefficients are the Brix ones when their section's heading says so.
    for (int id = 0; id <= MaxCoefficientId; ++id) {
        if (lineOf.at(id) < 0)
            continue;
        int heading = lineOf.at(id) - 1;
        while (heading > FirstBodyLine && content(lines.at(heading)).contains(u'='))
            --heading;
        d.brixCoefficients = content(lines.at(heading)).startsWith(QLatin1String("Brix "));
        break;
    }
    out.ok = true;
    return out;
}

QString ProblemText(const ReadOutcome& outcome, const TextSource& texts)
{
    const auto t = [&](const char* key) { return texts.text(QString::fromLatin1(key)); };
    const QString line = QString::number(outcome.line + 1);
    switch (outcome.problem) {
    case FileProblem::None: return {};
    case FileProblem::Unreadable: return outcome.detail;
    case FileProblem::TooLarge: return t("ConfigFileTooLarge").arg(QString::number(MaxConfigurationFileBytes / 1024));
    case FileProblem::NotUtf16: return t("ConfigFileNotUtf16");
    case FileProblem::NoEndMark: return t("ConfigFileNoEndMark");
    case FileProblem::NoIdentity: return t("ConfigFileNoIdentity").arg(line);
    case FileProblem::NoLanguage: return t("ConfigFileNoLanguage");
    case FileProblem::UnknownLine: return t("ConfigFileUnknownLine").arg(line, outcome.detail);
    case FileProblem::RepeatedLine: return t("ConfigFileRepeatedLine").arg(line, outcome.detail);
    case FileProblem::UnfitValue: return t("ConfigFileUnfitValue").arg(line, outcome.detail);
    }
    return {};
}

}  // namespace dunmere
