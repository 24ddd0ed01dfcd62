// The Brix calibration window's sensor: each tick of its timer (the state object talks to the
// sensor, this shows what it reports), the present coefficients, the choice of sensor and
// the write through the seed-point window.

#include "FrmCalBrix.h"

#include "FrmSeedPointCalc.h"
#include "PointGrid.h"
#include "SensorWriteScope.h"
#include "calibration/BrixPoints.h"
#include "link/Link.h"
#include "link/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace dunmere {

namespace {

bool allZero(const BrixCoefficients& k) { return k == BrixCoefficients{}; }

}  // namespace

// ---- the timer

bool FrmCalBrix::tick()
{
    if (pendingSensorEntry_ >= 0 && !state_.noSensor) {
        const int entry = std::exchange(pendingSensorEntry_, -1);
        state_.sensorChanged(setup_.sensors[entry].address);
        ListSensor->setEnabled(true);
    }
    std::optional<SensorWriteScope> writeScope;
    if (state_.writeRequest)
        writeScope.emplace(link_, texts_, messages_, state_.address, ListSensor->currentText());
    BrixTickReport report = state_.tick(link_, texts_, !stored_->firstCalibration());
    if (writeScope && writeScope->stopped() && report.write)
        report.write->message.clear();
    writeScope.reset();
    applyTick(report);
    // A program that is closing sends nothing more: the window leaves for it to end.
    return report.leave || link_.state().ProgramClosing;
}

void FrmCalBrix::applyTick(const BrixTickReport& report)
{
    if (report.presentLabels) {
        for (size_t i = 0; i < 4; ++i)
            presentLabels_[i]->setText((*report.presentLabels)[i]);
        // The blue curve and the present column follow what the sensor now holds.
        present_ = {};
        if (!report.firstRead) {
            for (int i = 0; i < CalibrationRowCount; ++i)
                fillBrixColumns(i);
        }
    }
    if (report.firstRead)
        firstRead();
    if (report.filteredUnscaled)
        LblFiltUS->setText(*report.filteredUnscaled);
    if (report.write) {
        // A confirmed write shows in the re-read labels; a refused or unconfirmed one is said.
        if (report.write->outcome != CalibrationWriteOutcome::Written && !link_.state().ProgramClosing
            && !report.write->message.isEmpty())
            messages_.show(report.write->message, MessageButtons::Ok);
        setControlsEnabled(true);
    }
    if (report.recompute)
        recompute();
}

void FrmCalBrix::firstRead()
{
    drawCurves(allZero(working_) ? current_ : working_);
    const QString invalid = texts_.text(QStringLiteral("LangInvalid"));
    for (int i = 0; i < CalibrationRowCount; ++i) {
        GridRow& r = rows_[size_t(i)];
        if (HasWrongSeparator(r.unscaled->text())) {
            MarkText(r.unscaled, TextMark::Invalid, invalid);
            r.include->setChecked(false);
            continue;
        }
        fillBrixColumns(i);
    }
}

// ---- the sensor

BrixTexts FrmCalBrix::presentLabels() const
{
    return {presentLabels_[0]->text(), presentLabels_[1]->text(), presentLabels_[2]->text(), presentLabels_[3]->text()};
}

QString FrmCalBrix::chosenSensorName() const
{
    return state_.noSensor ? QString() : ListSensor->currentText();
}

void FrmCalBrix::onSensorChosen(int entry)
{
    if (entry < 0 || entry >= setup_.sensors.size())
        return;
    // The next tick reads the new sensor's calibration.
    pendingSensorEntry_ = entry;
    LblAddress->setText(QString::number(setup_.sensors[entry].address));
    ListSensor->setEnabled(false);
}

// ---- the seed point and the write

void FrmCalBrix::openSeedPointCalc()
{
    if (seedPointCalc_)
        seedPointCalc_->close();
    const FrmSeedPointCalc::Values values{presentLabels(), coefficientBoxes(), state_.noSensor, chosenSensorName()};
    seedPointCalc_ = new FrmSeedPointCalc(texts_, messages_, values, this);
    seedPointCalc_->setAttribute(Qt::WA_DeleteOnClose);
    connect(seedPointCalc_, &FrmSeedPointCalc::writeConfirmed, this, &FrmCalBrix::writeConfirmed);
    seedPointCalc_->show();
    seedPointCalc_->raise();
}

void FrmCalBrix::writeConfirmed(const BrixTexts& shown)
{
    if (state_.noSensor)
        return;
    setControlsEnabled(false);
    state_.requestWrite(shown);
}

}  // namespace dunmere
