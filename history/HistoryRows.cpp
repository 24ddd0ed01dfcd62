/*
 * Maps the Procedure and ReplyState values to the stable text keys the store writes into its
 * columns, and maps those keys back. Each direction searches one fixed table per enumeration in
 * order. A value or key missing from its table falls back to the table's first entry, so a row
 * with an unknown key reads back as Unnamed or Pending.
 */
#include "HistoryRows.h"

#include <array>
#include <utility>

namespace dunmere {

namespace {

// These keys are written into the store's procedure_name column. Renaming one makes older rows
// read back as Unnamed, because Unnamed is first and is the fallback both ways.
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

// Pending comes first, so an unknown state key read back from the store becomes Pending.
constexpr std::array<std::pair<ReplyState, const char*>, 6> StateKeys = {{
    {ReplyState::Pending, "pending"},
    {ReplyState::Answered, "answered"},
    {ReplyState::Refused, "refused"},
    {ReplyState::NoReply, "no-reply"},
    {ReplyState::Closing, "closing"},
    {ReplyState::NotAwaited, "not-awaited"},
}};

// Both ways through a table of (value, key) pairs.
template <class E, std::size_t N>
QString keyIn(const std::array<std::pair<E, const char*>, N>& table, E value)
{
    for (const auto& [v, key] : table) {
        if (v == value)
            return QString::fromLatin1(key);
    }
    // A value with no pair gets the first entry's key, for example "unnamed" for a Procedure
    // missing from the table.
    return QString::fromLatin1(table[0].second);
}

template <class E, std::size_t N>
E valueIn(const std::array<std::pair<E, const char*>, N>& table, const QString& key)
{
    for (const auto& [v, k] : table) {
        if (key == QLatin1String(k))
            return v;
    }
    // A key with no pair gives the first value, so ProcedureFromKey("x") returns
    // Procedure::Unnamed.
    return table[0].first;
}

}  // namespace

QString ProcedureKey(Procedure procedure) { return keyIn(ProcedureKeys, procedure); }
Procedure ProcedureFromKey(const QString& key) { return valueIn(ProcedureKeys, key); }
QString ReplyStateKey(ReplyState state) { return keyIn(StateKeys, state); }
ReplyState ReplyStateFromKey(const QString& key) { return valueIn(StateKeys, key); }

}  // namespace dunmere
