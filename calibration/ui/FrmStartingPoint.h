#pragma once
// The starting-point choice of the Brix best-fit search: the default start, the sensor's
// present coefficients or the previous result. The Brix window runs the search on the choice.

#include "calibration/BrixCalibrationState.h"

#include <QWidget>
#include <array>

class QPushButton;
class QRadioButton;

namespace dunmere {

class TextSource;

class FrmStartingPoint final : public QWidget {
    Q_OBJECT
public:
    FrmStartingPoint(const TextSource& texts, QWidget* brixWindow);

    [[nodiscard]] StartingOption option() const;

signals:
    void chosen(dunmere::StartingOption option);

private:
    std::array<QRadioButton*, 3> options_{};
    QPushButton* BtnCalBestFit = nullptr;
};

// Top at half its own height below the Brix window's top, left at half its own width right
// of the Brix window's left.
void PlaceOverBrixWindow(QWidget& window, const QWidget& brixWindow);

}  // namespace dunmere
