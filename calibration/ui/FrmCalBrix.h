#pragma once
// The Brix calibration window: stored calibrations with their point grid (lab Brix against
// the sensor's filtered unscaled value, and for each row the Brix of the sensor's present
// coefficients and of the new ones), the two-curve graph, the best-fit search from a chosen
// starting point, and the write of the new coefficients through the seed-point window. With
// no sensor it works on the store and the fit alone. Its flags and sensor work are the state
// object's; this window shows and collects.

#include "CalibrationWindow.h"
#include "PointGrid.h"
#include "StoredCalibrations.h"
#include "calibration/BrixCalibrationState.h"
#include "calibration/BrixPoints.h"

#include <QPointer>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dunmere {

class BrixGraphWidget;
class FrmSeedPointCalc;
class FrmStartingPoint;
class Link;
class Messages;
class TextSource;

class FrmCalBrix final : public CalibrationWindow {
    Q_OBJECT
public:
    FrmCalBrix(Link& link, const TextSource& texts, Messages& messages, CalibrationWindowSetup setup,
               QWidget* parent = nullptr);
    FrmCalBrix(const FrmCalBrix&) = delete;
    FrmCalBrix& operator=(const FrmCalBrix&) = delete;

    [[nodiscard]] bool open() override;
    [[nodiscard]] bool busy() const override { return state_.searching; }
    [[nodiscard]] BrixCalibrationState& state() { return state_; }
    [[nodiscard]] CalibrationStore& store() { return stored_->store(); }
    [[nodiscard]] const BrixCoefficients& currentSet() const { return current_; }
    [[nodiscard]] const BrixCoefficients& workingSet() const { return working_; }

    // The starting-point window's choice: the search from that start. False (after a message)
    // when the start cannot be had.
    bool runBestFit(StartingOption option);
    // The seed-point window's write: confirmed, the next tick writes.
    void writeConfirmed(const BrixTexts& shown);

    // What the two helper windows read when they open.
    [[nodiscard]] BrixTexts presentLabels() const;
    [[nodiscard]] BrixTexts coefficientBoxes() const;
    [[nodiscard]] QString chosenSensorName() const;
    [[nodiscard]] bool noSensor() const { return state_.noSensor; }

protected:
    [[nodiscard]] bool closeRequested() override;
    void closeHelpers() override;
    void beforeLeaving() override;
    bool tick() override;
    [[nodiscard]] bool sensorKnown() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GridRow : PointRow {
        QLineEdit* probe = nullptr;     // ProbeBrix
        QLineEdit* newProbe = nullptr;  // NewProbeBrix
    };

    // FrmCalBrix.cpp: the frames and controls.
    void build();
    QWidget* buildCalibrationFrame();
    QWidget* buildSensorFrame();
    QWidget* buildGraph();
    void applyTexts();

    // FrmCalBrixSensor.cpp: the tick, the sensor list and the write.
    void applyTick(const BrixTickReport& report);
    void firstRead();
    void onSensorChosen(int entry);
    void openSeedPointCalc();

    // FrmCalBrixFit.cpp: the fit, its graph and the best-fit search.
    [[nodiscard]] CalibrationRows gridRows() const;
    void recompute();
    // The grid, the present curve, the given set's curve in red and the grid's points.
    void drawCurves(const BrixCoefficients& given);
    void openStartingPoint();
    void search(const BrixCoefficients& start);

    // FrmCalBrixGrid.cpp: the record shown, the coefficient boxes and the rows.
    void listFilled(bool firstCalibration);
    void recordShown();
    void loadRecord(const CalibrationRecord& record);
    void collectRecord(CalibrationRecord& record) const;
    void setControlsEnabled(bool enabled);
    void coefficientBoxChanged();
    void fillBrixColumns(int row);
    void unscaledEdited(int row, bool leaving);
    void labEdited(int row, bool leaving);
    void tickClicked(int row);

    Link& link_;
    const TextSource& texts_;
    Messages& messages_;
    CalibrationWindowSetup setup_;
    BrixCalibrationState state_;
    BrixLimits limits_;
    BrixCoefficients present_{};  // drawn in blue; loaded from the present labels while its A is 0
    BrixCoefficients current_ = DefaultBrixStart();
    BrixCoefficients working_ = DefaultBrixStart();
    StoredCalibrations* stored_ = nullptr;
    int pendingSensorEntry_ = -1;

    std::array<QGroupBox*, 2> FrameCal{};
    std::array<GridRow, CalibrationRowCount> rows_{};
    std::array<QLineEdit*, 4> coefficientBoxes_{};  // lblCalA, lblCalB, lblCalC, lblCalcD
    QLabel* LblErrorValue = nullptr;
    QPushButton* BtnBestFit = nullptr;
    QLabel* LblCalProgress = nullptr;
    QProgressBar* PgsBrCaltime = nullptr;
    QPushButton* CmdMoistureCalc = nullptr;
    QGroupBox* FrameSensor = nullptr;
    QComboBox* ListSensor = nullptr;
    QLabel* LblAddress = nullptr;
    std::array<QLabel*, 4> presentLabels_{};  // LblCurrentA, B, C, SSD
    QLabel* LblFiltUS = nullptr;
    BrixGraphWidget* PictureCal = nullptr;
    QPointer<FrmStartingPoint> startingPoint_;
    QPointer<FrmSeedPointCalc> seedPointCalc_;
};

}  // namespace dunmere
