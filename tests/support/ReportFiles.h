#pragma once
// A report's PDF as a reader sees it: its text (pdftotext; NFKC, as a CJK face may give an
// ideograph the code of its radical form) and its pages as pictures (pdftoppm).

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dunmere::test {

inline QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// One picture per page, in page order.
inline QList<QImage> PdfPages(const QString& pdf, const QString& folder)
{
    QProcess p;
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000))
        return {};
    QList<QImage> pages;
    QStringList files = QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        pages << QImage(QDir(folder).filePath(f));
    return pages;
}

// The line of the text that holds the caption, or empty.
inline QString LineWith(const QString& text, const QString& caption)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(caption))
            return line;
    }
    return {};
}

}  // namespace dunmere::test
