/*
 * Holds one fixed table giving, for each page and each group on it, the rows of its grid, and
 * answers three yes-or-no questions about control names. A group is placed by naming it in a cell
 * of its parent's rows, and its own entry, found by that name, lays out its inside. For example,
 * "FrameMatCal" fills the second row of "Page1", and its own two rows of six cells follow. The
 * three name tests compare against fixed names only, so a renamed control must be renamed here
 * too.
 */
#include "PageLayouts.h"

namespace dunmere {

namespace {

// Within each entry here, every row has the same number of cells. Adding a column to a container
// means adding a cell to each of its rows. As worked cases: in "FramePW", "LblPW" followed by four
// "<" spans all five key columns. In "Page3", the "^" under "FrameMeasurementMode" gives that
// group two rows beside "FrameCorraneArmType" and "FrameSecuritySettings". "FrameInterface" has an
// entry for its inside, but no page row names it.
const std::vector<GridLayoutRows> layouts = {
    {"Page1",
     {{"LblNameConfig", "<"},
      {"FrameMatCal", "<"},
      {"FrameOutput", "FrameInput"},
      {"FrameSigProc", "FrameValidRange"},
      {"LblConfigLocked", "CmdConfigWrite"}}},
    {"FrameMatCal",
     {{"", "QuiLabel1|LblACal", "QuiLabel2|LblBCal", "LblCCal", "LblSSDCal", ""},
      {"LblM|LblBrix", "TextMA|TextBrixA", "TextMB|TextBrixB", "TextMC|TextBrixC", "TextMSSD|TextBrixD",
       "CmdCalibrate"}}},
    {"FrameOutput",
     {{"LblOPType", "ListOPType"},
      {"LblOPVar1", "ListOPVar1"},
      {"LblOPVar2", "ListOPVar2"},
      {"LblOutHigh", "TextIOHigh"},
      {"LblOutLow", "TextIOLow"}}},
    {"FrameInput", {{"LblIP1", "ListIP1"}, {"LblIP2", "ListIP2"}}},
    {"FrameSigProc",
     {{"LblSlewPlus", "ListSlewPlus"},
      {"LblSlewMinus", "ListSlewMinus"},
      {"lblDSP", "ListDSP"},
      {"LblSmoothTime", "ListSmoothTime"},
      {"", "TextSmooth"}}},
    {"FrameValidRange",
     // The long delay caption over the two label columns, wrapping when it must, leaves the
     // output group the room its variable names need.
     {{"LblAvgHold", "<", "ListAvgHold"},
      {"", "LblValidMoisture", "LblValidUS"},
      {"LblHighLimit", "TextHighPercent", "TextHighUS"},
      {"LblLowLimit", "TextLowPercent", "TextLowUS"}}},

    {"Page2",
     {{"LblNameDiag", "<", "<"},
      {"FrameTemp", "FrameFreq", "FrameStatus"},
      {"FrameTempEx", "FrameFactory", "FrameTempComp"},
      {"FrameFirmware", "FrameEthernetAdapter", "FramePW"},
      {"CmdOutputTest", "CmdDownload|UploadProgress:2|ProgressBar1:2", "UploadButton"},
      {"cmdResonator", "", "CmdLogOut_0"}}},
    {"FrameTemp", {{"LblTempElec", "LblElecTemp"}, {"LblTempRes", "LblResTemp"}, {"lblTempMat", "LblMatTemp"}}},
    {"FrameFreq", {{"LblUncomp", "LblUncompFreq"}, {"LblAmp", "LblUncompAmp"}}},
    {"FrameStatus", {{"LblStatus_0"}, {"LblStatus_3"}, {"LblStatus_6"}, {"LblStatus_4"}, {"LblStatus_5"}}},
    {"FrameTempEx", {{"LblTempMin", "LblMinTemp"}, {"LblTempMax", "LblMaxTemp"}}},
    {"FrameFactory",
     {{"", "lblDiagFactorySettingsFrequency", "lblDiagFactorySettingsAmplitude"},
      {"LblFactLow", "LblDiagLowFreq", "LblDiagLowAmp"},
      {"LblFactHigh", "LblDiagHighFreq", "LblDiagHighAmp"},
      {"lblSensorTypeLabel", "lblSensorType", "<"}}},
    {"FrameTempComp",
     {{"", "lblDiagFrequency", "lblDiagAmplitude"},
      {"LblTempElecCo", "LblElecFreqCoeff", "LblElecAmpCoeff"},
      {"LblTempResCo", "LblResFreqCoeff", "LblResAmpCoeff"},
      {"LblTempMatCo", "LblMatFreqCoeff", "LblMatAmpCoeff"}}},
    {"FrameFirmware",
     {{"LblFirmVersion", "LblVersionNumber"},
      {"LblFirmChecksum", "LblChecksum"},
      {"CmdUpgrade|CmdUpgradeCancel", ""},
      {"LblUpgradeStatus", "<"}}},
    {"FrameEthernetAdapter",
     {{"lblEAIPAddressDiag", "lblIPAddressDiag"},
      {"lblEAPortNumDiag", "lblPortNumDiag"},
      {"lblEALocalIPAddressDiag", "lblLocalIPAddressDiag"},
      {"cmdEADiagnostics", "cmdEASettings"}}},
    {"FramePW",
     {{"Key_0", "Key_1", "Key_2", "Key_3", "Key_4"},
      {"Key_5", "Key_6", "Key_7", "Key_8", "Key_9"},
      {"LblPW", "<", "<", "<", "<"}}},
    {"FrameInterface",
     {{"SlidermA_0", "<", "<", "FrameIntCurrent_0"},
      {"CmdmA_0", "CmdmA_1", "CmdmA_2", ""},
      {"SlidermA_1", "<", "<", "FrameIntCurrent_1"},
      {"CmdmA_3", "CmdmA_4", "CmdmA_5", ""}}},
    {"FrameIntCurrent_0", {{"LblCurrent_0"}}},
    {"FrameIntCurrent_1", {{"LblCurrent_1"}}},

    {"Page3",
     {{"LblNameAdv", "<", "<"},
      {"FrameAdvFactory", "<", "<"},
      {"FrameAdvTempComp", "<", "<"},
      {"FrameMeasurementMode", "FrameCorraneArmType", "<"},
      {"^", "FrameSecuritySettings", "<"}}},
    {"FrameAdvFactory",
     {{"", "lblAdvFactorySettingsFrequency", "lblAdvFactorySettingsAmplitude", "", "", "", ""},
      {"lblAdvWater", "lblAdvLowFreq", "lblAdvLowAmp", "TextWaterFreq", "TextWaterAmp", "cmdWater", "PbWaterProgress"},
      {"lblAdvAir", "lblAdvHighFreq", "lblAdvHighAmp", "TextAirFreq", "TextAirAmp", "cmdAir", "PbAirProgress"},
      {"FrameAutoCal", "<", "<", "<", "<", "cmdFactoryUpdate", ""}}},
    {"FrameAutoCal", {{"TextAutoCal", "cmdAutoCal"}}},
    {"FrameAdvTempComp",
     {{"", "lblAdvFrequency", "lblAdvAmplitude", "", "", "", ""},
      {"lblAdvElectronic", "lblAdvElecFreqCoeff", "lblAdvElecAmpCoeff", "LblElecTempCoeff", "TextElecFreqCoeff",
       "TextElecAmpCoeff", ""},
      {"lblAdvResonator", "lblAdvResFreqCoeff", "lblAdvResAmpCoeff", "LblResTempCoeff", "TextResFreqCoeff",
       "TextResAmpCoeff", ""},
      {"lblAdvMaterial", "lblAdvMatFreqCoeff", "lblAdvMatAmpCoeff", "LblMatTempCoeff", "TextMatFreqCoeff",
       "TextMatAmpCoeff", "CmdCoeffUpdate"}}},
    {"FrameMeasurementMode",
     {{"LblUnscaledCaption_0", "cbAdvMeasurementMode", "cmdMeasurementModeWrite"},
      {"LblUnscaledCaption_1", "cbAdvMeasurementMode2", "cmdMeasurementModeWrite2"},
      {"lblAveragingMode", "CBAveragingMode", "BtnWriteAveragingMode"},
      {"lblMeasurementWarning", "<", "<"}}},
    {"FrameCorraneArmType", {{"cbCorraneArmType", "cmdWriteCorraneArmType"}}},
    // The log-out button here rather than in a row of its own: the page is full in the
    // languages with taller letters.
    {"FrameSecuritySettings", {{"chkDisableConfig", "<"}, {"chkDisableCalib", "<"}, {"BtnFactoryReset", "CmdLogOut_1"}}},
};

}  // namespace

// Hands out the one table built at namespace scope, so callers read it in place rather than
// getting a copy per call.
const std::vector<GridLayoutRows>& PageLayouts()
{
    return layouts;
}

bool CoversPage(const QString& name)
{
    // The only group treated as covering its page. Its cells still come from its own entry in the
    // table.
    return name == QLatin1String("FrameInterface");
}

bool StaysAboveCover(const QString& name)
{
    // Only the output test's button; ApplyPageTexts relabels this same button while
    // "FrameInterface" shows.
    return name == QLatin1String("CmdOutputTest");
}

bool IsNote(const QString& name)
{
    // Exact, case-sensitive matches against four names; every other name, the empty one included,
    // is not a note.
    return name == QLatin1String("lblMeasurementWarning") || name == QLatin1String("LblUpgradeStatus")
           || name == QLatin1String("LblConfigLocked") || name == QLatin1String("LblAvgHold");
}

}  // namespace dunmere
