#pragma once
// The point grid both calibration windows show: a row's boxes, reading and filling them, the
// residual column of the notebook, and the small widget helpers the windows share.

#include "calibration/CalibrationNotebook.h"
#include "calibration/CalibrationRow.h"
#include "calibration/MoistureFit.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace dunmere {

template <class W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// "CheckAddr" and 3 as "CheckAddr_3".
[[nodiscard]] QString Indexed(const char* name, int i);
void SetTextColour(QWidget* widget, const QColor& colour);
// A text the fit accepted turns black, a refused one red with the tooltip.
void MarkText(QLineEdit* box, TextMark mark, const QString& invalidTip);

struct PointRow {
    QLineEdit* date = nullptr;
    QLineEdit* unscaled = nullptr;
    QLineEdit* lab = nullptr;
    QLabel* residual = nullptr;
    QCheckBox* include = nullptr;
};

// Row i's boxes by their names: TextCalDate(i) holds 50 characters, TextCalUS(i) and
// TextCalM(i) valueLength (their store columns' sizes).
[[nodiscard]] PointRow MakePointRow(int i, int valueLength);
[[nodiscard]] CalibrationRow RowOf(const PointRow& row);
// The grid as the user typed it; Row is a PointRow or a window's row built on one.
template <class Row>
[[nodiscard]] CalibrationRows RowsOf(const std::array<Row, CalibrationRowCount>& grid)
{
    CalibrationRows rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = RowOf(grid[i]);
    return rows;
}
// A stored row into the boxes, in the normal colour, its residual cleared; with the
// calibration lock a row that holds a point is read-only.
void ShowRow(PointRow& row, const CalibrationRow& stored, bool calibrationLock);
// The notebook's residual of the row (empty when it was no point), the fitted value in the
// tooltip after fittedCaption, the row that stands out in bold orange.
void ShowResidual(PointRow& row, const std::optional<NotebookEntry>& entry, bool worst, const QString& fittedCaption);
// A legend's caption in its line's colour.
[[nodiscard]] QLabel* LegendLabel(const char* name, const QColor& colour);
// Entering a box selects its first characters: 8 of a date, 6 of a value.
void SelectOnEntry(QLineEdit* box, bool date);

}  // namespace dunmere
