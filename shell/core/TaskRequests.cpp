/*
 * Holds the request flags that handlers leave and decides what one task-timer tick on pages 2 to 4
 * serves. flagOf maps each DiagnosticsRequest to its flag member, so pending and setPending share
 * one switch. takeDiagnosticsStep walks servedOrder and clears the first pending flag it serves.
 * clearForInitTasks also calls clearSelectedSensorRequests, so a new search drops both sets.
 */
#include "TaskRequests.h"

#include <array>

namespace dunmere {

namespace {

// The configuration file transfers first: their buttons were clicked and a dialog is due.
constexpr std::array servedOrder = {
    DiagnosticsRequest::SaveConfiguration, DiagnosticsRequest::RestoreConfiguration,
    DiagnosticsRequest::Upgrade,        DiagnosticsRequest::AutoCal,    DiagnosticsRequest::FactoryValues,
    DiagnosticsRequest::Coefficients,   DiagnosticsRequest::WaterReference, DiagnosticsRequest::AirReference,
    DiagnosticsRequest::ModeWrite,      DiagnosticsRequest::Mode2Write, DiagnosticsRequest::AveragingMode,
    DiagnosticsRequest::ArmType,
};

// Compared with the selected sensor's type code. A reset requested for any other type is not
// served, and its flag stays set.
constexpr int FactoryResetTypeCode = 89;
constexpr int TicksPerHeavyRefresh = 5;

// One switch for both the reading and the writing side.
template <class Requests>
auto flagOf(Requests& r, DiagnosticsRequest request) -> decltype(&r.UpgradeRequest)
{
    // decltype(&r.UpgradeRequest) is const bool* for a const TaskRequests and bool* otherwise, so
    // this one body serves both pending and setPending. None and any value outside the enum give
    // nullptr.
    switch (request) {
    case DiagnosticsRequest::SaveConfiguration: return &r.SaveConfigurationRequest;
    case DiagnosticsRequest::RestoreConfiguration: return &r.RestoreConfigurationRequest;
    case DiagnosticsRequest::Upgrade: return &r.UpgradeRequest;
    case DiagnosticsRequest::AutoCal: return &r.AutoCalRequest;
    case DiagnosticsRequest::FactoryValues: return &r.FactoryValuesRequest;
    case DiagnosticsRequest::Coefficients: return &r.CoefficientsRequest;
    case DiagnosticsRequest::WaterReference: return &r.WaterReferenceRequest;
    case DiagnosticsRequest::AirReference: return &r.AirReferenceRequest;
    case DiagnosticsRequest::ModeWrite: return &r.ModeWriteRequest;
    case DiagnosticsRequest::Mode2Write: return &r.Mode2WriteRequest;
    case DiagnosticsRequest::AveragingMode: return &r.AveragingModeRequest;
    case DiagnosticsRequest::ArmType: return &r.ArmTypeRequest;
    case DiagnosticsRequest::None: break;
    }
    return nullptr;
}

}  // namespace

void TaskRequests::clearForInitTasks()
{
    CalibrationWindowRequest = false;
    FillConfigRequest = false;
    WriteConfigRequest = false;
    FullRefreshRequest = false;
    CoefficientsRequest = false;
    OutputTestRequest = false;
    WaterReferenceRequest = false;
    AirReferenceRequest = false;
    FactoryValuesRequest = false;
    AutoCalRequest = false;
    // NoRow marks that no row waits for an address change. EthernetSetupRequest, TrendRequest, the
    // port and adapter requests, ReinitRequest and DiagnosticsTick are left as they are.
    AddressChangeRow = NoRow;
    clearSelectedSensorRequests();
}

void TaskRequests::clearSelectedSensorRequests()
{
    SaveConfigurationRequest = false;
    RestoreConfigurationRequest = false;
    UpgradeRequest = false;
    ModeWriteRequest = false;
    Mode2WriteRequest = false;
    AveragingModeRequest = false;
    ArmTypeRequest = false;
    FactoryResetRequest = false;
}

bool TaskRequests::pending(DiagnosticsRequest request) const
{
    const bool* flag = flagOf(*this, request);
    // A request without a flag, such as None, is never pending.
    return flag && *flag;
}

void TaskRequests::setPending(DiagnosticsRequest request, bool on)
{
    if (bool* flag = flagOf(*this, request))
        *flag = on;
}

DiagnosticsStep TaskRequests::takeDiagnosticsStep(int currentTypeCode)
{
    for (DiagnosticsRequest request : servedOrder) {
        if (pending(request)) {
            setPending(request, false);
            return {DiagnosticsStep::Kind::Request, request, 0};
        }
    }
    // Neither this flag nor OutputTestRequest is cleared here, so later ticks return the same step
    // until the caller clears it.
    if (FactoryResetRequest && currentTypeCode == FactoryResetTypeCode)
        return {DiagnosticsStep::Kind::FactoryReset, DiagnosticsRequest::None, 0};
    if (OutputTestRequest)
        return {DiagnosticsStep::Kind::OutputTest, DiagnosticsRequest::None, 0};
    // From DiagnosticsTick 0, the first five refresh ticks are light (0 to 5) and the sixth is
    // heavy and resets the count to 1. After that, ticks 1 to 4 are light and every fifth refresh
    // tick is heavy.
    if (DiagnosticsTick < TicksPerHeavyRefresh) {
        ++DiagnosticsTick;
        return {DiagnosticsStep::Kind::Refresh, DiagnosticsRequest::None, 0};
    }
    DiagnosticsTick = 1;
    // A pending full refresh is used only by the next heavy tick, then dropped.
    const int level = FullRefreshRequest ? 2 : 1;
    FullRefreshRequest = false;
    return {DiagnosticsStep::Kind::Refresh, DiagnosticsRequest::None, level};
}

}  // namespace dunmere
