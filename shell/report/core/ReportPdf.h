#pragma once
// The service report as a PDF, drawn with Qt's own PDF writer: a title page, then a page (or
// more) per sensor with its values, the values that could not be read, its calibration graph
// and residuals and the session's changes. Fonts that hold the language's script.

#include "ReportModel.h"

#include <QLocale>
#include <QPageSize>
#include <QString>

namespace dunmere {

class TextSource;

// Letter where the locale measures in inches (the United States and its neighbours), else A4.
[[nodiscard]] QPageSize::PageSizeId ReportPageSize(const QLocale& locale);

struct PdfOutcome {
    bool written = false;
    QString error;  // why not, as the file system said
};

// Writes the report to path through a temporary file beside it: the file at path is replaced
// only by a whole report, and a failure leaves an earlier file as it was. language: the
// number of the language the texts are in, for the font.
[[nodiscard]] PdfOutcome WriteReportPdf(const BusReport& report, const TextSource& texts, int language,
                                        const QString& path, QPageSize::PageSizeId pageSize);

}  // namespace dunmere
