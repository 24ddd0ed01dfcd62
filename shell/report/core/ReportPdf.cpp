/*
 * Draws a BusReport into a PDF at 300 dpi. WriteReportPdf opens a QSaveFile and a QPdfWriter, then
 * draws the title page and every sensor's pages through one PageFlow. PageFlow keeps the current
 * vertical position and starts a new page before a piece that would cross the foot of the text
 * area. Each drawing step measures its text with the painter's current font before it draws, so
 * the page break comes first. Graph axes use steps of 1, 2 or 5 times a power of ten, and the file
 * is committed only after the painter has ended.
 */
#include "ReportPdf.h"

#include "link/Messages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace dunmere {

namespace {

// Every length is in device pixels at this resolution, and WriteReportPdf sets the writer to the
// same value, so mm() converts correctly. For example, the 18 mm margin becomes 18 * 300 / 25.4 ≈
// 212.6 px.
constexpr int Dpi = 300;
constexpr double MarginMm = 18;
constexpr double GraphHeightMm = 80;
const QColor MissingColour(0xB0, 0x00, 0x20);
const QColor RuleColour(0x90, 0x90, 0x90);
const QColor CurveColour(0x10, 0x40, 0xC0);

double mm(double millimetres) { return millimetres * Dpi / 25.4; }

QString t(const TextSource& texts, const char* key) { return texts.text(QString::fromLatin1(key)); }

// Noto Sans for Latin, Cyrillic and Vietnamese (and the identities, names and numbers of
// every report), then the CJK face of the language for what Noto Sans lacks.
QStringList familiesFor(int language)
{
    // Qt falls back through the families in order for each glyph the earlier faces lack. Only
    // language numbers 9, 10 and 12 add a CJK face between the first and the last family.
    QStringList families{QStringLiteral("Noto Sans")};
    switch (language) {
    case 9: families << QStringLiteral("Noto Sans CJK JP"); break;
    case 10: families << QStringLiteral("Noto Sans CJK SC"); break;
    case 12: families << QStringLiteral("Noto Sans CJK KR"); break;
    default: break;
    }
    families << QStringLiteral("DejaVu Sans");
    return families;
}

// 1, 2 or 5 times a power of ten, near range / 5.
double niceStep(double range)
{
    // A zero or negative range (all values equal) still gets a usable step of 1. The caller then
    // widens the axis itself.
    if (range <= 0)
        return 1;
    const double raw = range / 5;
    // The step is the smallest of 1, 2 or 5 times the power that is at least raw. For a range of
    // 37, raw is 7.4 and the power is 1, so 1, 2 and 5 are all too small and the result is 10. For
    // a range of 12, raw is 2.4 and the result is 5.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0}) {
        if (raw <= f * power)
            return f * power;
    }
    return 10 * power;
}

QString tickText(double value, double step)
{
    // Labels get enough decimals to tell adjacent ticks apart. A step of 0.2 gives ceil(0.70) = 1
    // decimal, and a step of 0.05 gives ceil(1.30) = 2. The default QLocale supplies the decimal
    // sign.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    return QLocale().toString(value, 'f', decimals);
}

// Draws the report top to bottom, starting a new page when the next piece does not fit.
class PageFlow {
public:
    // Construction draws the footer of page 1 straight away, so the painter must already be active
    // on the writer.
    PageFlow(QPdfWriter& writer, QPainter& painter, const QString& footer, int language)
        : writer_(writer), painter_(painter), footer_(footer), families_(familiesFor(language))
    {
        const QRectF page = writer.pageLayout().paintRectPixels(Dpi);
        // The writer's own margins are zero, so this class supplies them. The top margin is one
        // margin, and the space left below is 1.6 margins, which holds the footer that drawFooter
        // places 6 mm under the area's bottom.
        area_ = QRectF(mm(MarginMm), mm(MarginMm), page.width() - 2 * mm(MarginMm), page.height() - 2.6 * mm(MarginMm));
        y_ = area_.top();
        drawFooter();
    }

    QFont font(double points, bool bold = false) const
    {
        QFont f;
        f.setFamilies(families_);
        f.setPointSizeF(points);
        f.setBold(bold);
        // No ligatures: text copied out of the report reads as it was written.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    void newPage()
    {
        writer_.newPage();
        ++page_;
        y_ = area_.top();
        drawFooter();
    }
    // A break happens only when something is already on the page. A piece taller than a whole page
    // is therefore drawn from the top of the page it is on, rather than starting empty pages for
    // ever.
    void ensure(double height)
    {
        if (y_ + height > area_.bottom() && y_ > area_.top())
            newPage();
    }
    void space(double millimetres) { y_ += mm(millimetres); }

    // A paragraph across the width.
    void text(const QString& text, const QFont& f, const QColor& colour = Qt::black)
    {
        painter_.setFont(f);
        // The height is measured at y 0 in a box 1e6 px tall, so wrapping is bounded only by the
        // width. The measured height is what ensure() and the advance of y_ use.
        const QRectF box(area_.left(), 0, area_.width(), 1e6);
        const double height = painter_.boundingRect(box, Qt::TextWordWrap, text).height();
        ensure(height);
        painter_.setPen(colour);
        painter_.drawText(QRectF(area_.left(), y_, area_.width(), height), Qt::TextWordWrap, text);
        y_ += height;
    }
    // Reserving 20 mm keeps a heading from being left alone at a page's foot without the content
    // that follows it. Large headings (above 14 pt) get no extra space above them.
    void heading(const QString& title, double points)
    {
        ensure(mm(20));
        space(points > 14 ? 0 : 3);
        text(title, font(points, true));
        space(1.5);
    }

    // Caption and value side by side.
    void lines(const QList<ReportLine>& lines, double indentMm = 0, const QColor& valueColour = Qt::black)
    {
        const QFont f = font(9.5);
        painter_.setFont(f);
        const double left = area_.left() + mm(indentMm);
        // The caption takes 45% of the indented width, less a 2 mm gap, and the value takes the
        // rest. The row height is the taller of the two wrapped texts.
        const double captionWidth = (area_.width() - mm(indentMm)) * 0.45;
        const double valueWidth = area_.width() - mm(indentMm) - captionWidth;
        for (const ReportLine& line : lines) {
            // Both texts are measured with the 9.5 pt font set just above. Changing the painter's
            // font inside the loop would make the measurements disagree with what is drawn.
            const double height = std::max(
                painter_.boundingRect(QRectF(0, 0, captionWidth - mm(2), 1e6), Qt::TextWordWrap, line.caption).height(),
                painter_.boundingRect(QRectF(0, 0, valueWidth, 1e6), Qt::TextWordWrap, line.text).height());
            ensure(height);
            painter_.setPen(Qt::black);
            painter_.drawText(QRectF(left, y_, captionWidth - mm(2), height), Qt::TextWordWrap, line.caption);
            painter_.setPen(valueColour);
            painter_.drawText(QRectF(left + captionWidth, y_, valueWidth, height), Qt::TextWordWrap, line.text);
            y_ += height + mm(0.6);
        }
    }

    void groups(const QList<ReportGroup>& groups)
    {
        for (const ReportGroup& g : groups) {
            ensure(mm(12));
            space(1.5);
            text(g.caption, font(10, true));
            space(0.5);
            lines(g.lines, 4);
        }
    }

    // Columns as wide as their widest text, narrowed together when they do not fit; the
    // header repeated on a new page.
    void table(const ReportTable& table)
    {
        const QFont f = font(8.5);
        const QFont bold = font(8.5, true);
        const int columns = int(table.header.size());
        if (columns == 0)
            return;
        // Widths are measured with QFontMetricsF on the writer's device, so they are in the same
        // pixels as the area. The header is measured bold and the body regular.
        QList<double> widths(columns, 0);
        const QFontMetricsF body(f, &writer_);
        const QFontMetricsF head(bold, &writer_);
        for (int c = 0; c < columns; ++c) {
            widths[c] = head.horizontalAdvance(table.header[c]);
            for (const QStringList& row : table.rows)
                widths[c] = std::max(widths[c], body.horizontalAdvance(row.value(c)));
            // The 3 mm added here covers the 2 mm the cell text is inset by and leaves a gap
            // between columns.
            widths[c] += mm(3);
        }
        double total = 0;
        for (const double w : widths)
            total += w;
        // Narrowing is proportional. For example, columns of 600 and 1400 px in an area 1600 px
        // wide become 480 and 1120 px, and their text then wraps inside the narrower cells.
        if (total > area_.width()) {
            for (double& w : widths)
                w *= area_.width() / total;
        }
        // Only measures: it returns the tallest wrapped cell of a row plus 0.8 mm. Missing cells
        // count as empty text because value() is used.
        auto drawRow = [&](const QStringList& cells, const QFont& rowFont) {
            painter_.setFont(rowFont);
            double height = 0;
            for (int c = 0; c < columns; ++c)
                height = std::max(height, painter_.boundingRect(QRectF(0, 0, widths[c] - mm(2), 1e6), Qt::TextWordWrap,
                                                                cells.value(c)).height());
            return height + mm(0.8);
        };
        // Draws the cells 0.4 mm below y_, then a grey rule under the row across the summed column
        // widths, and advances y_ by the measured height.
        auto paintRow = [&](const QStringList& cells, const QFont& rowFont, double height) {
            painter_.setFont(rowFont);
            painter_.setPen(Qt::black);
            double x = area_.left();
            for (int c = 0; c < columns; ++c) {
                painter_.drawText(QRectF(x, y_ + mm(0.4), widths[c] - mm(2), height), Qt::TextWordWrap, cells.value(c));
                x += widths[c];
            }
            painter_.setPen(QPen(RuleColour, mm(0.15)));
            painter_.drawLine(QPointF(area_.left(), y_ + height), QPointF(x, y_ + height));
            y_ += height;
        };
        // The header is measured again each time it is drawn, because it is repeated on every new
        // page the table reaches.
        auto header = [&] { paintRow(table.header, bold, drawRow(table.header, bold)); };
        // The header never stands alone at a page's foot: a few rows come with it.
        double opening = drawRow(table.header, bold);
        // The opening block is the header plus up to four rows. ensure() breaks before the block
        // when it does not fit, so a header is followed on its page by some rows.
        for (qsizetype r = 0; r < std::min<qsizetype>(table.rows.size(), 4); ++r)
            opening += drawRow(table.rows[r], f);
        ensure(opening);
        header();
        for (const QStringList& row : table.rows) {
            const double height = drawRow(row, f);
            // A body row that would cross the area's bottom moves to a new page under a fresh
            // header. A single row taller than a page is still drawn there.
            if (y_ + height > area_.bottom()) {
                newPage();
                header();
            }
            paintRow(row, f, height);
        }
    }

    // The calibration's points and its fitted line or curve, on axes with their captions.
    void graph(const ReportCalibration& c)
    {
        // The caller calls this only when there is a point or a curve of at least two samples, so
        // all.first() below has an element.
        const double height = mm(GraphHeightMm);
        ensure(height + mm(4));
        const QFont f = font(8);
        const QFontMetricsF metrics(f, &writer_);
        // The plot's left edge leaves room for five-digit tick labels plus the rotated y caption.
        // Its height leaves three text lines below it for the x ticks and the x caption.
        const QRectF plot(area_.left() + metrics.horizontalAdvance(QStringLiteral("00000")) + metrics.height() * 1.5,
                          y_ + mm(2), area_.width() * 0.8, height - metrics.height() * 3);
        QList<QPointF> all = c.points + c.curve;
        double x0 = all.first().x(), x1 = x0, y0 = all.first().y(), y1 = y0;
        for (const QPointF& p : all) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        // The axis bounds are widened outward to whole steps. For x from 0.3 to 0.9, raw is 0.12,
        // so the step is 0.2. The bounds become floor(1.5) * 0.2 = 0.2 and ceil(4.5) * 0.2 = 1.0.
        const double xStep = niceStep(x1 - x0), yStep = niceStep(y1 - y0);
        x0 = std::floor(x0 / xStep) * xStep;
        x1 = std::ceil(x1 / xStep) * xStep;
        y0 = std::floor(y0 / yStep) * yStep;
        y1 = std::ceil(y1 / yStep) * yStep;
        // When all values coincide, both bounds round to the same number. One step is then added
        // so the scaling in at() never divides by zero.
        if (x1 <= x0)
            x1 = x0 + xStep;
        if (y1 <= y0)
            y1 = y0 + yStep;
        auto at = [&](const QPointF& p) {
            return QPointF(plot.left() + (p.x() - x0) / (x1 - x0) * plot.width(),
                           plot.bottom() - (p.y() - y0) / (y1 - y0) * plot.height());
        };
        painter_.setFont(f);
        painter_.setPen(QPen(RuleColour, mm(0.1)));
        // The half-step slack lets the last tick at x1 still be drawn when the repeated additions
        // of xStep accumulate a rounding error. The pen is switched to black for each label and
        // back to grey for the next grid line.
        for (double x = x0; x <= x1 + xStep / 2; x += xStep) {
            const QPointF p = at({x, y0});
            painter_.drawLine(p, QPointF(p.x(), plot.top()));
            painter_.setPen(Qt::black);
            painter_.drawText(QRectF(p.x() - mm(10), plot.bottom() + mm(0.5), mm(20), metrics.height()), Qt::AlignHCenter,
                              tickText(x, xStep));
            painter_.setPen(QPen(RuleColour, mm(0.1)));
        }
        for (double y = y0; y <= y1 + yStep / 2; y += yStep) {
            const QPointF p = at({x0, y});
            painter_.drawLine(p, QPointF(plot.right(), p.y()));
            painter_.setPen(Qt::black);
            painter_.drawText(QRectF(area_.left(), p.y() - metrics.height() / 2, plot.left() - area_.left() - mm(1),
                                     metrics.height()),
                              Qt::AlignRight | Qt::AlignVCenter, tickText(y, yStep));
            painter_.setPen(QPen(RuleColour, mm(0.1)));
        }
        painter_.setPen(QPen(Qt::black, mm(0.25)));
        painter_.drawRect(plot);
        painter_.drawText(QRectF(plot.left(), plot.bottom() + metrics.height() * 1.2, plot.width(), metrics.height() * 1.4),
                          Qt::AlignHCenter, c.xCaption);
        painter_.save();
        // The y caption is drawn in a coordinate system turned by −90° about the area's left edge
        // at the plot's vertical centre. It therefore reads upward and is centred along the plot's
        // height.
        painter_.translate(area_.left(), plot.center().y());
        painter_.rotate(-90);
        painter_.drawText(QRectF(-plot.height() / 2, 0, plot.height(), metrics.height() * 1.4), Qt::AlignHCenter, c.yCaption);
        painter_.restore();

        painter_.save();
        // Clipping keeps curve samples and points from drawing outside the plot frame. save() and
        // restore() undo the clip and antialiasing before the next piece of the page is drawn.
        painter_.setClipRect(plot);
        painter_.setRenderHint(QPainter::Antialiasing);
        // A curve with a single sample is not drawn as a line. Only the points are then marked.
        if (c.curve.size() > 1) {
            QPainterPath path(at(c.curve.first()));
            for (const QPointF& p : c.curve)
                path.lineTo(at(p));
            painter_.setPen(QPen(CurveColour, mm(0.5)));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawPath(path);
        }
        painter_.setPen(QPen(Qt::black, mm(0.2)));
        painter_.setBrush(QColor(0xE0, 0x30, 0x30));
        for (const QPointF& p : c.points)
            painter_.drawEllipse(at(p), mm(1.5), mm(1.5));
        painter_.restore();
        y_ += height + mm(2);
    }

private:
    void drawFooter()
    {
        painter_.setFont(font(7.5));
        painter_.setPen(RuleColour);
        // The footer text receives page_ through QString::arg, and is drawn right-aligned in the
        // band under the text area.
        painter_.drawText(QRectF(area_.left(), area_.bottom() + mm(6), area_.width(), mm(6)), Qt::AlignRight,
                          footer_.arg(page_));
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QString footer_;
    QStringList families_;
    QRectF area_;
    double y_ = 0;
    int page_ = 1;
};

// The summary status is either no answer, a count of missing values inserted into its text, or
// complete.
QString stateOf(const SensorReport& s, const TextSource& texts)
{
    if (!s.answered)
        return t(texts, "ReportNoAnswer");
    if (!s.missing.isEmpty())
        return t(texts, "ReportValuesMissing").arg(s.missing.size());
    return t(texts, "ReportComplete");
}

void titlePage(PageFlow& flow, const BusReport& report, const TextSource& texts)
{
    flow.space(20);
    flow.text(report.title, flow.font(24, true));
    flow.space(8);
    flow.lines(report.facts);
    flow.space(8);
    flow.heading(t(texts, "ReportSensors"), 13);
    // With no sensors, the title page ends with a note instead of an empty table.
    if (report.sensors.isEmpty()) {
        flow.text(t(texts, "ReportNoSensors"), flow.font(10));
        return;
    }
    ReportTable summary{{t(texts, "LangAddress"), t(texts, "ReportIdentity"), t(texts, "LangName"),
                         t(texts, "LangFirmware"), t(texts, "LangStatus")},
                        {}};
    for (const SensorReport& s : report.sensors)
        summary.rows.append({QString::number(s.address), s.identity, s.name, s.firmware, stateOf(s, texts)});
    flow.table(summary);
}

void sensorPages(PageFlow& flow, const SensorReport& s, const TextSource& texts)
{
    // Every sensor starts on a page of its own after the title page.
    flow.newPage();
    flow.heading(QStringLiteral("%1 %2  %3  %4").arg(t(texts, "LangAddress")).arg(s.address).arg(s.identity, s.name), 16);
    flow.lines({{t(texts, "ReportIdentity"), s.identity},
                {t(texts, "LangName"), s.name},
                {t(texts, "LangAddress"), QString::number(s.address)},
                {t(texts, "LangType"), s.answered ? QString::number(s.typeCode) : QString()},
                {t(texts, "LangFirmware"), s.firmware}});
    // A sensor that did not answer shows only its identity lines, with an empty type, and the
    // no-answer note in the missing-value colour. It gets no groups, calibration or changes.
    if (!s.answered) {
        flow.space(4);
        flow.text(t(texts, "ReportNoAnswer"), flow.font(11, true), MissingColour);
        return;
    }
    if (!s.missing.isEmpty()) {
        flow.heading(t(texts, "ReportMissing"), 12);
        flow.lines(s.missing, 0, MissingColour);
    }
    flow.heading(t(texts, "LangConfiguration"), 13);
    flow.groups(s.configuration);
    flow.heading(t(texts, "LangDiagnostics"), 13);
    flow.groups(s.diagnostics);
    flow.heading(t(texts, "LangCalibration"), 13);
    if (s.calibration) {
        flow.text(s.calibration->heading, flow.font(10, true));
        flow.space(1);
        flow.lines(s.calibration->coefficients, 4);
        flow.space(2);
        // The graph is skipped when there is nothing to plot, but the residual table is still
        // offered. table() draws only the header and any rows it holds.
        if (!s.calibration->points.isEmpty() || s.calibration->curve.size() > 1)
            flow.graph(*s.calibration);
        flow.table(s.calibration->residuals);
    } else {
        flow.text(s.calibrationNote, flow.font(9.5));
    }
    flow.heading(t(texts, "ReportChanges"), 13);
    if (s.changes.isEmpty())
        flow.text(s.changesNote, flow.font(9.5));
    else
        flow.table(s.changes);
}

}  // namespace

QPageSize::PageSizeId ReportPageSize(const QLocale& locale)
{
    // Only the US measurement system gives Letter. Every other locale gets A4.
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

PdfOutcome WriteReportPdf(const BusReport& report, const TextSource& texts, int language, const QString& path,
                          QPageSize::PageSizeId pageSize)
{
    // Open failure returns the file system's message and writes nothing.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    {
        // The writer and painter live in this inner scope, so the PDF is finished before commit()
        // is called.
        QPdfWriter writer(&file);
        writer.setResolution(Dpi);
        writer.setPageSize(QPageSize(pageSize));
        // Zero margins hand the whole page to PageFlow, which derives its area from
        // paintRectPixels and adds its own margins.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Dunmere"));
        QPainter painter;
        // If painting cannot start, cancelWriting() ensures the later commit never happens. The
        // error is then only the word PDF, not a file system message.
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return {false, QStringLiteral("PDF")};
        }
        // The footer is the report title, an em dash, and the translated page text.
        PageFlow flow(writer, painter, report.title + QStringLiteral(" \u2014 ") + t(texts, "ReportPage"), language);
        titlePage(flow, report, texts);
        for (const SensorReport& s : report.sensors)
            sensorPages(flow, s, texts);
        painter.end();
    }
    // commit() is where the finished file replaces the one at path. Its failure is reported with
    // the file system's message.
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

}  // namespace dunmere
