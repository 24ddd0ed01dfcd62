#pragma once
// The calibration report: every record of a store as plain text in the Windows code page of
// the language in use (one byte per character, two for some in the Japanese, Chinese and
// Korean pages), lines ended by CR LF, added to the end of the chosen file.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace dunmere {

class CalibrationStore;
class TextSource;

struct ExportOutcome {
    enum class Code { Written, EmptyName, FileError };
    Code code = Code::Written;
    QString message;  // LangInvalid LangName, or LangFile LangError
};

// The report of every record of the store. language: the number of the language in use
// (config.ini's sections), which chooses the code page; programText: the identification such
// as "QX0068 v1.80"; now: the date and time of the preamble.
[[nodiscard]] QByteArray CalibrationReport(CalibrationStore& store, const TextSource& texts, int language,
                                           const QString& programText, const QDateTime& now);

// Adds the report to the end of filePath (made when missing). The file is rewritten whole
// through a temporary file, so a failure leaves it as it was.
[[nodiscard]] ExportOutcome ExportCalibrations(CalibrationStore& store, const QString& filePath, const TextSource& texts,
                                               int language, const QString& programText,
                                               const QDateTime& now = QDateTime::currentDateTime());

// The Windows code page of a language: 1250 Polish, 1251 Russian, 932 Japanese, 936 Chinese,
// 1258 Vietnamese, 949 Korean, 1252 the others.
[[nodiscard]] const char* ReportCodePage(int language);
// The text in that code page. A character it lacks is written as a letter and a combining mark
// it has when it can be (Vietnamese tones), else as "?".
[[nodiscard]] QByteArray ToReportCodePage(const QString& text, int language);

}  // namespace dunmere
