/*
 * Builds a plain-text report of every record in a calibration store and appends it to a file.
 * CalibrationReport writes a preamble, then each record through brixRecord or moistureRecord into
 * a ReportWriter. The writer encodes each line into the language's code page and ends it with CR
 * LF. ToReportCodePage encodes a whole line at once when it can, and otherwise falls back to
 * single characters, using substitute for those the page lacks. ExportCalibrations reads any
 * existing file, appends the report and writes the result back through QSaveFile.
 */
#include "CalibrationReport.h"

#include "CalibrationStore.h"
#include "link/Messages.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace dunmere {

namespace {

const QString Tab3 = QStringLiteral("\t\t\t");

// The text followed by three, two or one TAB by its length.
QString padded(const QString& text)
{
    // Length is counted in code points, so a character outside the BMP counts once. For example, a
    // 5-character text gets three TABs, a 10-character text gets two, and a 16-character text gets
    // one.
    const qsizetype length = text.toUcs4().size();
    return text + (length < 8 ? Tab3 : length < 16 ? QStringLiteral("\t\t") : QStringLiteral("\t"));
}

// An empty coefficient prints as the number 0 does.
QString coefficient(const QString& value) { return value.isEmpty() ? QStringLiteral(" 0 ") : value; }

QString yesNo(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

class ReportWriter {
public:
    explicit ReportWriter(int language) : language_(language) {}
    // Lines are encoded one at a time, so a line that cannot be encoded whole falls back character
    // by character only for itself.
    void line(const QString& text = {}) { bytes_ += ToReportCodePage(text, language_) + "\r\n"; }
    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }

private:
    int language_;
    QByteArray bytes_;
};

// The bytes of one piece of text in the code page, when the page holds all of it.
std::optional<QByteArray> encoded(const char* codePage, const QString& piece)
{
    // Stateless converters keep one call from carrying state into the next. An unknown page name
    // makes them invalid, so nothing encodes and every character ends as "?".
    QStringEncoder encoder(codePage, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(codePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        return std::nullopt;
    const QByteArray bytes = encoder.encode(piece);
    // Converters put their own substitute for what they lack; a round trip shows it.
    if (encoder.hasError() || QString(decoder.decode(bytes)) != piece)
        return std::nullopt;
    return bytes;
}

// A character the page lacks as a letter the page has and a combining mark it has (the
// Vietnamese page writes most tone marks that way), else "?".
QByteArray substitute(const char* codePage, const QString& character)
{
    // Decomposition splits a precomposed letter into a base and marks, and if the page holds that
    // whole sequence it is used.
    const QString d = character.normalized(QString::NormalizationForm_D);
    if (auto bytes = encoded(codePage, d))
        return *bytes;
    // Otherwise each code unit after the first is removed in turn, the rest is recomposed, and the
    // removed mark is appended. For example, a letter with a circumflex and a tone decomposes to
    // base, circumflex and tone; with i = 2, base plus circumflex recompose, and the tone follows
    // as a combining mark if the page has both.
    for (qsizetype i = 1; i < d.size(); ++i) {
        const QString head = QString(d).remove(i, 1).normalized(QString::NormalizationForm_C);
        if (auto bytes = encoded(codePage, head + d.at(i)))
            return *bytes;
    }
    return QByteArrayLiteral("?");
}

void moistureRecord(ReportWriter& w, const CalibrationRecord& r, const TextSource& t)
{
    w.line(r.ID);
    // Moisture lists B, C and SSD after three TABs, and an empty coefficient prints as " 0 ".
    w.line(QStringLiteral("B") + Tab3 + coefficient(r.bValue));
    w.line(QStringLiteral("C") + Tab3 + coefficient(r.cValue));
    w.line(QStringLiteral("SSD") + Tab3 + coefficient(r.ssd));
    w.line(t.text(QStringLiteral("LangRules")) + QLatin1Char('\t') + yesNo(r.rules));
    w.line();
    w.line(padded(t.text(QStringLiteral("LangNote"))) + padded(t.text(QStringLiteral("LangUnscaled")))
           + padded(t.text(QStringLiteral("LangMoisture"))) + QStringLiteral("Include"));
    // Every point row is printed, empty ones included, as date, unscaled value, lab value and
    // include flag.
    for (const CalibrationRow& row : r.rows)
        w.line(padded(row.date) + row.unscaled + Tab3 + row.lab + Tab3 + yesNo(row.include));
}

void brixRecord(ReportWriter& w, const CalibrationRecord& r, const TextSource& t)
{
    w.line(r.ID);
    // Brix labels take two TABs, print D from the ssd member and add the error figure. Point rows
    // carry no include flag.
    w.line(QStringLiteral("A\t\t") + coefficient(r.aValue));
    w.line(QStringLiteral("B\t\t") + coefficient(r.bValue));
    w.line(QStringLiteral("C\t\t") + coefficient(r.cValue));
    w.line(QStringLiteral("D\t\t") + coefficient(r.ssd));
    w.line(QStringLiteral("Error\t\t") + coefficient(r.error));
    w.line();
    w.line(padded(t.text(QStringLiteral("LangNote"))) + padded(t.text(QStringLiteral("LangUnscaled"))) + QStringLiteral("Brix"));
    for (const CalibrationRow& row : r.rows)
        w.line(padded(row.date) + row.unscaled + Tab3 + row.lab + Tab3);
}

}  // namespace

// Any language number not listed, including one out of range, gets windows-1252.
const char* ReportCodePage(int language)
{
    switch (language) {
    case 7: return "windows-1250";   // Polish
    case 8: return "windows-1251";   // Russian
    case 9: return "windows-932";    // Japanese
    case 10: return "windows-936";   // Chinese
    case 11: return "windows-1258";  // Vietnamese
    case 12: return "windows-949";   // Korean
    default: return "windows-1252";
    }
}

QByteArray ToReportCodePage(const QString& text, int language)
{
    const char* codePage = ReportCodePage(language);
    // When the whole text round-trips through the page, its bytes are used as they are.
    if (auto bytes = encoded(codePage, text))
        return *bytes;
    QByteArray bytes;
    // Works per code point, so a surrogate pair is handled as one character.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const auto one = encoded(codePage, character);
        bytes += one ? *one : substitute(codePage, character);
    }
    return bytes;
}

QByteArray CalibrationReport(CalibrationStore& store, const TextSource& texts, int language, const QString& programText,
                             const QDateTime& now)
{
    const QString rule = QStringLiteral("#====================================================#");
    // The date uses the system locale's short format, so it looks different from machine to
    // machine, while the time is always HH:mm:ss.
    const QLocale locale = QLocale::system();
    ReportWriter w(language);
    w.line(rule);
    w.line(QStringLiteral("        Dunmere: ") + programText);
    w.line(rule);
    w.line(texts.text(QStringLiteral("LangMatCal")) + QStringLiteral(": ") + locale.toString(now.date(), QLocale::ShortFormat)
           + QStringLiteral("  ") + now.time().toString(QStringLiteral("HH:mm:ss")));
    w.line();
    // records() returns nothing when the store is closed, leaving only the preamble. Each record
    // is followed by three empty lines.
    for (const CalibrationRecord& r : store.records()) {
        if (store.kind() == CalibrationKind::Brix)
            brixRecord(w, r, texts);
        else
            moistureRecord(w, r, texts);
        w.line();
        w.line();
        w.line();
    }
    return w.bytes();
}

ExportOutcome ExportCalibrations(CalibrationStore& store, const QString& filePath, const TextSource& texts, int language,
                                 const QString& programText, const QDateTime& now)
{
    if (filePath.isEmpty())
        return {ExportOutcome::Code::EmptyName,
                texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangName"))};
    // Built once here so every file failure below returns the same message.
    const ExportOutcome fileError{ExportOutcome::Code::FileError,
                                  texts.text(QStringLiteral("LangFile")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangError"))};
    QByteArray contents;
    QFile old(filePath);
    // The old contents are read in full so the whole file can be rewritten with the report at the
    // end. A read failure stops before anything is written.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fileError;
        contents = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return fileError;
        old.close();
    }
    contents += CalibrationReport(store, texts, language, programText, now);
    QSaveFile file(filePath);
    // commit() replaces the target only after every step succeeded, and a short write also counts
    // as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        return fileError;
    return {};
}

}  // namespace dunmere
