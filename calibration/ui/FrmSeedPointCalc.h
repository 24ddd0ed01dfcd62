#pragma once
// The seed-point calculator of the Brix window: the sensor's present coefficients beside the
// new ones, a seed point moved from the present calibration to the new one, and the place from
// which the new coefficients are written (after the question; the Brix window's next tick
// writes). It reads its values when it opens.

#include "calibration/BrixCalibrationState.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dunmere {

class Messages;
class TextSource;

class FrmSeedPointCalc final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        BrixTexts existing;   // the Brix window's present labels
        BrixTexts fresh;      // its coefficient boxes
        bool noSensor = false;
        QString sensorName;   // for the write question
    };

    FrmSeedPointCalc(const TextSource& texts, Messages& messages, const Values& values, QWidget* brixWindow);

    // SeedPointCalc on the entry: the entry rewritten with the system's separator, the new
    // seed point into LblNewSeedpoint(0).
    void calculate();

signals:
    // The user confirmed the write of the new coefficients this window shows (as it was
    // opened with them, before rounding for show).
    void writeConfirmed(const BrixTexts& shown);

private:
    void seedChanged();
    void onWrite();

    const TextSource& texts_;
    Messages& messages_;
    Values values_;
    QLineEdit* TextCurrentSeedPoint = nullptr;
    std::array<QLabel*, 4> newCoeffs_{};
    QLabel* newSeedPoint_ = nullptr;
    QPushButton* BtnSeedPointCalc = nullptr;
    QPushButton* Write_Button = nullptr;
};

}  // namespace dunmere
