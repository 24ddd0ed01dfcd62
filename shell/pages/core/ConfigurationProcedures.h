#pragma once
// Reading and writing the Configuration page, the rules that show and hide the analogue
// output fields, and the four settings written from the Advanced page.

#include "PagesContext.h"
#include "ValueWriter.h"

namespace dunmere {

struct FillOutcome {
    bool coefficientsRead = false;  // TextMB and TextMC hold values
    bool allAnswered = false;       // no read went unanswered ("?" counts as an answer)
    // The page holds this sensor's values and may be written back.
    [[nodiscard]] bool complete() const { return coefficientsRead && allAnswered; }
};

[[nodiscard]] FillOutcome FillConfigurationPage(PagesContext& ctx);

// Checks every field, then writes those that passed in the page's order and stores them
// (action 1, except on type 89); says what became of each.
[[nodiscard]] WriteReport WriteConfigurationPage(PagesContext& ctx);

// Stores and reports a write. For type 89 the configuration is read before and after the
// store and confirmed only when both readings agree. An unanswered write or store reports
// the communication error and confirms nothing; the summary names every value not taken.
void ConfirmConfigurationWrite(PagesContext& ctx, const WriteReport& report);
// The Advanced page's single writes: writesAnswered false reports the communication error.
void ConfirmConfigurationWrite(PagesContext& ctx, bool writesAnswered);

// The code of a list text, as written with W6 (output 1) or W29 (output 2); empty when no
// code has that text.
[[nodiscard]] QString OutputVariableValue(const PagesContext& ctx, const QString& itemText);

// Selects the first item equal to text ignoring case; false, and the list as it was, when
// none is.
bool SelectListItemByText(ControlModel& model, const QString& list, const QString& text);

// Click rules of the analogue output group and the smoothing list; also run by the reading.
void OutputTypeClicked(PagesContext& ctx);
void OutputVariable1Clicked(PagesContext& ctx);
void OutputVariable2Clicked(PagesContext& ctx);
void SmoothingTimeClicked(PagesContext& ctx);
// An output variable picked by the user: the coefficient row follows at once (Brix A-D while
// an output is set to Brix).
void OutputVariablePicked(PagesContext& ctx);

// Entering the Configuration page; true when the page is to be read from the sensor.
// configLocked: chkDisableConfig ticked while hidden. calibrationLocked: DisableCalib is 1.
[[nodiscard]] bool EnterConfigurationPage(PagesContext& ctx, bool configLocked, bool calibrationLocked);
// CmdCalibrate opens the Brix calibration window: in the Brix edition, or for a sensor with
// BrixSelected.
[[nodiscard]] bool OpensBrixCalibration(const PagesContext& ctx);

// The Advanced-page writes: write, confirm, refresh the diagnostics fully.
void WriteMeasurementMode(PagesContext& ctx, int channel);  // 1 or 2
void WriteAveragingMode(PagesContext& ctx);
void WriteArmType(PagesContext& ctx);

}  // namespace dunmere
