/*
 * Paints the Brix graph in fixed units: paintEvent scales the painter to the widget, and render
 * draws the background, grid, curves and points. show and clear replace the held BrixGraph and ask
 * for a repaint. The static position maps Brix and unscaled values to units and is used by both
 * curves and points.
 */
#include "BrixGraphWidget.h"

#include <QPainter>

namespace dunmere {

namespace {

// Radius in graph units, so it scales with the widget.
constexpr int PointRadius = 30;
const QColor DarkBlue(0, 0, 192);

void drawCurve(QPainter& painter, const BrixCurve& curve, const QColor& colour)
{
    // A pen width of 15 graph units, scaled along with the painter.
    painter.setPen(QPen(colour, 15));
    for (const QLineF& s : curve.segments)
        painter.drawLine(BrixGraphWidget::position(s.x1(), s.y1()), BrixGraphWidget::position(s.x2(), s.y2()));
}

}  // namespace

BrixGraphWidget::BrixGraphWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureCal"));
    setAutoFillBackground(true);
}

QPointF BrixGraphWidget::position(double brix, double unscaled)
{
    // For Brix 80 and unscaled 55: x = 30 × 5990 / 60 = 2995, and y = 3840 − 55 × 3840 / 110 =
    // 1920. y is inverted because the painter's y grows downward.
    return {(brix - 50) * Width / 60.0, Height - unscaled * Height / 110.0};
}

void BrixGraphWidget::show(const BrixGraph& graph)
{
    graph_ = graph;
    update();
}

void BrixGraphWidget::clear()
{
    graph_ = {};
    update();
}

void BrixGraphWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The two axes are scaled separately, so the graph fills any widget shape.
    painter.scale(double(width()) / Width, double(height()) / Height);
    render(painter);
}

void BrixGraphWidget::render(QPainter& painter) const
{
    painter.fillRect(QRect(0, 0, Width, Height), palette().button());
    // Width 0 is a cosmetic pen: the grid stays one pixel wide whatever the scale.
    painter.setPen(QPen(palette().windowText(), 0));
    // Eleven divisions of 10 unscaled each cover 0 to 110; six divisions of 10 Brix cover 50 to
    // 110.
    for (int i = 0; i <= 10; ++i)
        painter.drawLine(QPointF(0, i * Height / 11.0), QPointF(Width, i * Height / 11.0));
    for (int i = 0; i <= 6; ++i)
        painter.drawLine(QPointF(i * Width / 6.0, 0), QPointF(i * Width / 6.0, Height));
    painter.drawRect(QRect(0, 0, Width - 1, Height - 1));
    // Clipping is set after the grid, so curve segments and points beyond the ranges are cut off
    // at the frame.
    painter.setClipRect(QRect(0, 0, Width, Height));
    if (graph_.present)
        drawCurve(painter, *graph_.present, DarkBlue);
    if (graph_.fresh)
        drawCurve(painter, *graph_.fresh, graph_.freshColour);
    for (const BrixGraphPoint& p : graph_.points) {
        const QPointF at = position(p.brix, p.unscaled);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.highlighted ? QColor(255, 0, 255) : QColor(Qt::black));
        painter.drawEllipse(at, PointRadius, PointRadius);
        if (p.row == graph_.worstRow) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 128, 0), 12));
            // The ring is three point radii wide, drawn in orange without fill.
            painter.drawEllipse(at, 3 * PointRadius, 3 * PointRadius);
        }
    }
}

}  // namespace dunmere
