#pragma once
// The moisture calibration window: stored calibrations with their point grid, the fit of the
// ticked rows once a second with its graph and residuals, the chosen sensor's live unscaled
// values and remote averaging, and the write of the fitted calibration to it. With no sensor
// it works on the store and the fit alone. Its flags and sensor work are the state object's;
// this window shows and collects.

#include "CalibrationWindow.h"
#include "PointGrid.h"
#include "StoredCalibrations.h"
#include "calibration/MoistureCalibrationState.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dunmere {

class Link;
class Messages;
struct MoistureFit;
class FrmMoisture;
class MoistureGraphWidget;
class TextSource;

class FrmCalM final : public CalibrationWindow {
    Q_OBJECT
public:
    using SensorEntry = CalibrationSensorEntry;
    using Setup = CalibrationWindowSetup;

    FrmCalM(Link& link, const TextSource& texts, Messages& messages, Setup setup, QWidget* parent = nullptr);
    FrmCalM(const FrmCalM&) = delete;
    FrmCalM& operator=(const FrmCalM&) = delete;

    [[nodiscard]] bool open() override;
    [[nodiscard]] MoistureCalibrationState& state() { return state_; }
    [[nodiscard]] CalibrationStore& store() { return stored_->store(); }

protected:
    [[nodiscard]] bool closeRequested() override;
    void closeHelpers() override;
    void beforeLeaving() override;
    bool tick() override;
    [[nodiscard]] bool sensorKnown() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using GridRow = PointRow;

    void build();
    void applyTexts();
    QWidget* buildCalibrationFrame();
    QWidget* buildSensorFrame();
    QWidget* buildGraph();

    void applyTick(const MoistureTickReport& report);
    void recompute();
    void showFit(const MoistureFit& fit);

    void listFilled(bool firstCalibration);
    void loadRecord(const CalibrationRecord& record);
    void collectRecord(CalibrationRecord& record) const;
    [[nodiscard]] CalibrationRows gridRows() const;
    void setControlsEnabled(bool enabled);

    void onWrite();
    void onAveraging();
    void onSensorChosen(int entry);
    void onRulesToggled(bool on);
    void makeCurrentRow(int row);

    Link& link_;
    const TextSource& texts_;
    Messages& messages_;
    Setup setup_;
    MoistureCalibrationState state_;
    StoredCalibrations* stored_ = nullptr;
    int pendingSensorEntry_ = -1;

    std::array<QGroupBox*, 2> FrameCal{};
    std::array<GridRow, CalibrationRowCount> rows_{};
    QPushButton* CmdMoistureCalc = nullptr;
    FrmMoisture* calculator_ = nullptr;
    QLabel* LblCalB = nullptr;
    QLabel* LblCalC = nullptr;
    QLineEdit* TextCurrentSSD = nullptr;
    QPushButton* CmdWrite = nullptr;
    QCheckBox* CheckRules = nullptr;
    QLabel* LblMatStatus = nullptr;
    QGroupBox* FrameSensor = nullptr;
    QComboBox* ListSensor = nullptr;
    QLabel* LblAddress = nullptr;
    QLabel* LblCurrentB = nullptr;
    QLabel* LblCurrentC = nullptr;
    QLabel* LblCurrentSSD = nullptr;
    QLineEdit* TextFiltUS = nullptr;
    QLineEdit* TextAvgUS = nullptr;
    QPushButton* CmdAvg = nullptr;
    QLabel* LblAvgHold = nullptr;
    MoistureGraphWidget* PictureCal = nullptr;
    QLabel* lbMFS = nullptr;
    QList<QWidget*> ruleLegend_;
};

}  // namespace dunmere
