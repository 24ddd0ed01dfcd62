// The main window's side of the calibration window: opening it for the sensors of the Sensor
// page's rows, hiding this window and keeping the task timer stopped while it is open, and
// taking the work up again when it leaves.

#include "FrmMain.h"

#include "FrmMessages.h"
#include "calibration/CalibrationStore.h"
#include "calibration/ui/FrmCalBrix.h"
#include "calibration/ui/FrmCalM.h"
#include "shell/core/StartupSettings.h"
#include "shell/pages/core/ConfigurationProcedures.h"
#include "shell/pages/core/PagesCore.h"

#include "language/LanguageTexts.h"
#include "link/DataFolder.h"
#include "link/Link.h"


namespace dunmere {

// Opens the moisture or Brix calibration window for the sensors in the Sensor page's rows, and
// brings the main window back when that window leaves. calibrationWindowSetup gathers what the
// window needs: each row's name and address, the selected row, the calibration lock read from the
// pages' controls, the language, the store path and the file dialogs. openCalibrationWindowOf
// builds FrmCalBrix or FrmCalM from that setup, hides this window and opens the new one.
// calibrationWindowLeft is the way back from both a failed open and the window's own left signal.
// calibrationWindow_ holds the open window and blocks a second one.
CalibrationWindow* FrmMain::calibrationWindow() const { return calibrationWindow_; }

CalibrationWindowSetup FrmMain::calibrationWindowSetup(bool brix)
{
    CalibrationWindowSetup setup;
    // With no sensor found the sensor list stays empty and selectedEntry keeps its default.
    if (!noSensorFound()) {
        for (int r = 0; r < sensorModel_.SensorRowCount(); ++r) {
            const int address = sensorModel_.SensorRows(r);
            // A sensor without a name is still one to choose.
            const QString name = sensorModel_.row(r).name.trimmed();
            // A blank name becomes the language's sensor word, a space and the address. For
            // example, an unnamed row at address 5 is listed as that word followed by " 5".
            setup.sensors.append({name.isEmpty() ? texts_.text(QStringLiteral("LangSensor")) + u' ' + QString::number(address) : name,
                                  address});
        }
        setup.selectedEntry = sensorModel_.SelectedRow();
    }
    setup.noSensor = noSensorFound();
    const ControlModel& controls = pages_->model();
    // The lock holds only while chkDisableCalib is ticked and chkDisableConfig is hidden.
    setup.calibrationLock = controls.checked(QStringLiteral("chkDisableCalib")) && !controls.visible(QStringLiteral("chkDisableConfig"));
    setup.programText = ProgramVersionText;
    setup.language = texts_.language();
    setup.storePath = CalibrationStorePath(brix ? CalibrationKind::Brix : CalibrationKind::Moisture);
    setup.fileDialogs = fileDialogs_.get();
    setup.reportFolder = DocumentsFolder();
    return setup;
}

CalibrationWindow* FrmMain::openCalibrationWindowOn(CalibrationKind kind, const QString& storePath)
{
    openCalibrationWindowOf(kind == CalibrationKind::Brix, storePath);
    return calibrationWindow_;
}

void FrmMain::openCalibrationWindow(const QString& storePath)
{
    openCalibrationWindowOf(OpensBrixCalibration(pages_->context()), storePath);
}

void FrmMain::openCalibrationWindowOf(bool brix, const QString& storePath)
{
    // A call made while a window is open is ignored, so the one already open keeps its timer state
    // and setup.
    if (calibrationWindow_)
        return;
    taskTimer_.stop();
    CalibrationWindowSetup setup = calibrationWindowSetup(brix);
    // An empty path keeps the default store for the kind chosen by brix.
    if (!storePath.isEmpty())
        setup.storePath = storePath;
    CalibrationWindow* window = nullptr;
    if (brix)
        window = new FrmCalBrix(link_, texts_, *messages_, setup);
    else
        window = new FrmCalM(link_, texts_, *messages_, setup);
    window->move(pos());
    calibrationWindow_ = window;
    connect(window, &CalibrationWindow::hiddenForClose, this, [this] {
        if (!link_.state().ProgramClosing)
            show();
    });
    connect(window, &CalibrationWindow::left, this, &FrmMain::calibrationWindowLeft);
    hide();
    // On a failed open, the pointer is cleared before calibrationWindowLeft runs, so that method
    // does not schedule the same window's deletion a second time. The timer restarts only if a
    // sensor was found.
    if (!window->open()) {
        calibrationWindow_ = nullptr;
        window->deleteLater();
        calibrationWindowLeft(!noSensorFound());
    }
}

void FrmMain::calibrationWindowLeft(bool sensorKnown)
{
    // deleteLater rather than delete, because this slot can run from the window's own left signal.
    if (calibrationWindow_) {
        calibrationWindow_->deleteLater();
        calibrationWindow_ = nullptr;
    }
    if (link_.state().ProgramClosing) {
        exitIfClosing();
        return;
    }
    // With no sensor known, for example in demonstration mode, the timer stays stopped and no
    // configuration fill is requested.
    if (sensorKnown) {
        requests_.FillConfigRequest = true;
        taskTimer_.start();
    }
    show();
}

}  // namespace dunmere
