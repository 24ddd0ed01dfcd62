#pragma once
// PictureCal of the Brix window: the grid of 11 by 7 lines, the present curve in dark blue,
// the new curve in its colour and the accepted points, in the graph's 5990 x 3840 units
// scaled to the widget (Brix 50...110 across, unscaled 0...110 up); the point that stands out
// is ringed.

#include "calibration/BrixCurve.h"
#include "calibration/BrixPoints.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace dunmere {

struct BrixGraph {
    std::optional<BrixCurve> present;
    std::optional<BrixCurve> fresh;
    QColor freshColour = Qt::red;
    QList<BrixGraphPoint> points;
    int worstRow = -1;  // the notebook's flagged row, -1 for none
};

class BrixGraphWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 5990;
    static constexpr int Height = 3840;

    explicit BrixGraphWidget(QWidget* parent = nullptr);

    void show(const BrixGraph& graph);
    void clear();
    [[nodiscard]] const BrixGraph& graph() const { return graph_; }
    // A point in the graph's units.
    [[nodiscard]] static QPointF position(double brix, double unscaled);
    void render(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrixGraph graph_;
};

}  // namespace dunmere
