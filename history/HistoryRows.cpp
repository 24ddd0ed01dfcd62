#include "HistoryRows.h"

#include <array>
#include <utility>

namespace dunmere {

namespace {

constexpr std::array<std::pair<Procedure, const char*>, 18> ProcedureKeys = {{
    {Procedure::Unnamed, "unnamed"},
    {Procedure::PageWrite, "page-write"},
    {Procedure::SettingWrite, "setting-write"},
    {Procedure::Restore, "restore"},
    {Procedure::SnapshotRestore, "history-restore"},
    {Procedure::CalibrationWrite, "calibration-write"},
    {Procedure::CalibrationSampling, "calibration-sampling"},
    {Procedure::ReferenceWrite, "reference-write"},
    {Procedure::CoefficientWrite, "coefficient-write"},
    {Procedure::AutoCalibration, "auto-calibration"},
    {Procedure::AddressChange, "address-change"},
    {Procedure::FactoryReset, "factory-reset"},
    {Procedure::FirmwareUpgrade, "firmware-upgrade"},
    {Procedure::OutputTest, "output-test"},
    {Procedure::CliWrite, "cli-write"},
    {Procedure::CliCommand, "cli-command"},
    {Procedure::CliAction, "cli-action"},
    {Procedure::ConfigurationRead, "configuration-read"},
}};

constexpr std::array<std::pair<ReplyState, const char*>, 6> StateKeys = {{
    {ReplyState::Pending, "pending"},
    {ReplyState::Answered, "answered"},
    {ReplyState::Refused, "refused"},
    {ReplyState::NoReply, "no-reply"},
    {ReplyState::Closing, "closing"},
    {ReplyState::NotAwaited, "not-awaited"},
}};

}  // namespace

QString ProcedureKey(Procedure procedure)
{
    for (const auto& [p, key] : ProcedureKeys) {
        if (p == procedure)
            return QString::fromLatin1(key);
    }
    return QStringLiteral("unnamed");
}

Procedure ProcedureFromKey(const QString& key)
{
    for (const auto& [p, k] : ProcedureKeys) {
        if (key == QLatin1String(k))
            return p;
    }
    return Procedure::Unnamed;
}

QString ReplyStateKey(ReplyState state)
{
    for (const auto& [s, key] : StateKeys) {
        if (s == state)
            return QString::fromLatin1(key);
    }
    return QStringLiteral("pending");
}

ReplyState ReplyStateFromKey(const QString& key)
{
    for (const auto& [s, k] : StateKeys) {
        if (key == QLatin1String(k))
            return s;
    }
    return ReplyState::Pending;
}

}  // namespace dunmere
