#pragma once
// The Brix calibration window's timers, requests and flags in one place, and what one tick of
// its 2000 ms timer does with them: the first read of the sensor's present coefficients, the
// filtered unscaled value, a requested re-read or write of the calibration, the recompute and
// the leaving. Buttons and the seed-point window only set requests here.

#include "BrixFit.h"
#include "BrixSensorProcedures.h"

#include <array>
#include <optional>

namespace dunmere {

class Link;
class TextSource;

using BrixTexts = std::array<QString, 4>;  // A, B, C, D as shown

struct BrixTickReport {
    std::optional<BrixTexts> presentLabels;      // LblCurrentA ... LblCurrentSSD
    bool firstRead = false;                      // draw the curves, fill the Brix columns
    std::optional<QString> filteredUnscaled;     // LblFiltUS
    std::optional<BrixCalibrationWrite> write;   // a write was served: enable the controls
    bool recompute = false;
    bool leave = false;
};

// The present labels without a sensor: the default start as the system writes numbers.
[[nodiscard]] BrixTexts DefaultPresentLabels();

class BrixCalibrationState {
public:
    bool noSensor = false;  // demonstration mode: no polling, no writing
    int address = 0;        // the chosen sensor
    bool firstReadPending = true;
    bool readCalibrationRequest = false;
    // The coefficients the user confirmed, until the next tick writes them.
    std::optional<BrixTexts> writeRequest;
    bool exitPending = false;
    bool opened = false;     // the window finished opening
    bool searching = false;  // a best-fit search runs; both timers are stopped
    int currentRow = -1;

    // A close request: true when the window may close at once (it never finished opening);
    // otherwise the next tick leaves.
    [[nodiscard]] bool closeRequested();
    // Another sensor chosen: the next tick reads its calibration.
    void sensorChanged(int newAddress);
    // The seed-point window's write of the coefficients it showed at the user's OK: served by
    // the next tick, never without a sensor.
    void requestWrite(const BrixTexts& confirmed);
    // A best-fit search goes on while the window stays and the program runs.
    [[nodiscard]] bool searchMayGoOn(bool programClosing) const { return !exitPending && !programClosing; }

    // One tick. hasCalibrations: the store holds at least one.
    [[nodiscard]] BrixTickReport tick(Link& link, const TextSource& texts, bool hasCalibrations);
};

enum class StartingOption { Default = 0, Existing = 1, Previous = 2 };

struct StartingPoint {
    std::optional<BrixCoefficients> start;
    QString refusal;  // for the message window when there is no start
};

// The start of the search for the chosen option: the default start, the present labels
// (refused unless all four are numbers: the sensor did not answer), or the working set.
[[nodiscard]] StartingPoint StartingCoefficients(StartingOption option, const BrixTexts& presentLabels,
                                                 const BrixCoefficients& working, const TextSource& texts);

}  // namespace dunmere
