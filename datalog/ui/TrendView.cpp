/*
 * A widget that paints a TrendPicture built elsewhere and turns mouse positions back into
 * readings. Frame, grid lines, curves and top marks are drawn in a fixed trendgraph::Width by
 * Height unit space scaled to the widget, while the grid values are written in pixels. setPicture
 * replaces the whole picture and schedules a repaint; mouse moves emit the time and value under
 * the pointer.
 */
#include "TrendView.h"

#include <QMouseEvent>
#include <QPainter>

namespace dunmere {

namespace {

// The mark where a curve leaves the scale, in graph units.
constexpr int MarkHalfWidth = 40;
constexpr int MarkHeight = 120;

}  // namespace

TrendView::TrendView(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking lets move events arrive with no button pressed, so the pointer reading
    // follows the mouse.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void TrendView::setPicture(TrendPicture picture)
{
    picture_ = std::move(picture);
    update();
}

std::pair<double, double> TrendView::readingAt(const QPoint& point) const
{
    // The fractions are clamped to 0..1 and divided by at least 1, so a zero-size widget or a
    // pointer past the edge gives the edge's reading. For example, at x 50 of a 200-wide widget,
    // fx is 0.25, and with timeLeft 0 and timeRight 100 the time is 25 seconds.
    const double fx = qBound(0.0, double(point.x()) / qMax(1, width()), 1.0);
    const double fy = qBound(0.0, double(point.y()) / qMax(1, height()), 1.0);
    const double seconds = picture_.timeLeft + fx * (picture_.timeRight - picture_.timeLeft);
    // Widget y grows downward, so 1 - fy turns the top into the scale's top and the bottom into
    // scale.bottom.
    const double value = picture_.scale.bottom + (1.0 - fy) * picture_.scale.range();
    return {seconds, value};
}

void TrendView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.scale(double(width()) / trendgraph::Width, double(height()) / trendgraph::Height);
    QPen frame(picture_.frameColour, 0);
    p.setPen(frame);
    p.drawLine(0, trendgraph::Height, 0, 0);
    p.drawLine(0, trendgraph::Height - 1, trendgraph::Width, trendgraph::Height - 1);
    p.drawLine(0, trendgraph::Height - 10, trendgraph::Width, trendgraph::Height - 10);
    for (int y : picture_.gridLines)
        p.drawLine(0, y, trendgraph::Width, y);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, segments] : picture_.curves) {
        p.setPen(QPen(colour, 0));
        p.drawLines(segments);
    }
    // An arrow head pointing up out of the graph, where a curve left the scale.
    for (const auto& [colour, points] : picture_.topMarks) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (const QPoint& at : points) {
            // The arrow's tip is the mark point, and its base lies MarkHeight units lower, which
            // makes it point upward.
            const QPoint arrow[] = {at, at + QPoint(-MarkHalfWidth, MarkHeight), at + QPoint(MarkHalfWidth, MarkHeight)};
            p.drawPolygon(arrow, 3);
        }
    }
    // The grid lines' values, in pixels so that the text keeps its shape.
    p.resetTransform();
    p.setPen(picture_.frameColour);
    const double perUnit = double(height()) / trendgraph::Height;
    // Only as many labels are written as both lists have; a label whose line lies within one font
    // ascent of the top is dropped so that its text is not cut off.
    for (int i = 0; i < picture_.gridLines.size() && i < picture_.gridValues.size(); ++i) {
        const int y = int(picture_.gridLines[i] * perUnit);
        if (y > fontMetrics().ascent())
            p.drawText(3, y - 2, QString::number(picture_.gridValues[i]));
    }
}

void TrendView::mouseMoveEvent(QMouseEvent* event)
{
    const auto [seconds, value] = readingAt(event->position().toPoint());
    emit pointerReading(seconds, value);
}

void TrendView::leaveEvent(QEvent*) { emit pointerLeft(); }

}  // namespace dunmere
