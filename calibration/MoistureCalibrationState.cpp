/*
 * Keeps the moisture window's flags and turns them into sensor traffic once per tick. The click
 * and close handlers only set flags. tick acts on the sensor only when there is a sensor address,
 * no sensor change is running and the program is not closing. It then sends queued averaging
 * commands, reads values, reads the calibration when asked, and sends a confirmed write exactly
 * once. The report tells the window what to show and whether to leave.
 */
#include "MoistureCalibrationState.h"

#include "link/Link.h"

#include <utility>

namespace dunmere {

void MoistureCalibrationState::averagingClicked()
{
    // Each click flips the mode and queues the matching request. A start and a stop both queued
    // before one tick are sent over two ticks, start first, because of the else-if below.
    averagingOn = !averagingOn;
    if (averagingOn)
        startAveragingRequest = true;
    else
        stopAveragingRequest = true;
}

bool MoistureCalibrationState::closeRequested()
{
    if (!opened)
        return true;
    // The window stays open; the next tick reports leave, even when it skips the sensor.
    exitPending = true;
    return false;
}

void MoistureCalibrationState::sensorChanged(Link& link, int newAddress)
{
    // The tick's guard checks this flag, so no polling runs while the new sensor's reads are in
    // progress.
    changingSensor = true;
    address = newAddress;
    digitalAveraging = ReadDigitalAveraging(link, address);
    readCalibrationRequest = true;
    changingSensor = false;
}

MoistureTickReport MoistureCalibrationState::tick(Link& link, const TextSource& texts, bool hasCalibrations)
{
    MoistureTickReport report;
    const bool closing = link.state().ProgramClosing;
    if (!noSensor && address > 0 && !changingSensor && !closing) {
        if (startAveragingRequest) {
            startAveragingRequest = false;
            (void)SendAveraging(link, address, true);
            report.averagingLabel = AveragingLabel::Averaging;
        } else if (stopAveragingRequest) {
            stopAveragingRequest = false;
            (void)SendAveraging(link, address, false);
            report.enableSensorList = true;
            report.averagingLabel = AveragingLabel::Hold;
        }
        // A sensor left averaging by a closed window would go on holding its reading.
        if (exitPending && averagingOn) {
            averagingOn = false;
            (void)SendAveraging(link, address, false);
        }
        // With digital averaging, the sensor's input decides the label, overriding what a request
        // above set.
        if (digitalAveraging)
            report.averagingLabel = ReadAveragingInput(link, address) ? AveragingLabel::Avg : AveragingLabel::Hold;
        report.unscaled = ReadUnscaledValues(link, address);
        if (readCalibrationRequest) {
            readCalibrationRequest = false;
            report.sensorCalibration = ReadSensorCalibration(link, address);
        }
        // std::exchange takes the request and clears it in one step, so each confirmed write is
        // sent once. The write error flag is cleared before the write.
        if (const std::optional<MoistureWriteValues> confirmed = std::exchange(writeRequest, std::nullopt)) {
            link.state().WriteErrorFlag = false;
            report.write = WriteMoistureCalibration(link, address, confirmed->B, confirmed->C, confirmed->SSD, texts);
            if (report.write->outcome != CalibrationWriteOutcome::NotSent)
                report.sensorCalibration = report.write->readBack;
        }
    }
    // The fit runs on the leaving tick too: the record is saved with what the grid holds.
    report.recompute = hasCalibrations;
    report.leave = exitPending;
    return report;
}

}  // namespace dunmere
