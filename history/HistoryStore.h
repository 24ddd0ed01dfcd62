#pragma once
// The sensor history on disk: history.db in the data folder, SQLite through Qt SQL in WAL
// mode, every write a transaction with bound values. It remembers every sensor the program
// has seen, every change it sent and every configuration it read in full.
//
// Nothing here may stop the program's work: a store that is damaged or cannot be written is
// reported once, set aside under a new name (never deleted) and a new one started; when even
// that fails, recording stays off for the run and every call is a harmless no-op.

#include "HistoryRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QSqlError;

namespace dunmere {

// Something went wrong with the store file; the program goes on either way.
struct HistoryProblem {
    QString path;
    QString reason;        // as SQLite or the file system gave it
    QString setAsidePath;  // where the damaged store now is; empty when it was not moved
    bool recordingOff = false;  // no store could be had: nothing is recorded in this run
};

class HistoryStore {
public:
    // report: told once per problem.
    using Report = std::function<void(const HistoryProblem& problem)>;

    HistoryStore(QString path, Report report);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens the file, or sets a damaged or unwritable one aside and starts a new one. False
    // when no store could be had; the calls below then do nothing.
    bool open();
    [[nodiscard]] bool usable() const { return usable_; }
    [[nodiscard]] QString path() const { return path_; }
    // Where the last damaged store was put; empty when none was set aside.
    [[nodiscard]] QString setAsidePath() const { return setAside_; }

    // ---- recording
    // Adds the sensor or brings its record up to date (first seen stays).
    void sensorSeen(const SeenSensor& sensor);
    // A change about to go out: its row, with the reply still pending. Returns the row's id
    // (0 when it could not be written).
    qint64 addChange(const ChangeRow& change);
    // The reply (or its absence) to a change already recorded; sent may have grown (the blocks
    // of a firmware image share one row).
    void finishChange(qint64 id, const QString& sent, ReplyState state, const QString& reply);
    // Stores the configuration unless the last one stored for the identity already says all it
    // says (same values for every parameter it holds). True when stored.
    bool addSnapshot(const Snapshot& snapshot);

    // ---- reading (the History window, the command line, reports)
    [[nodiscard]] QList<SeenSensor> sensors() const;
    [[nodiscard]] std::optional<SeenSensor> sensor(const QString& identity) const;
    // The sensor last seen at the address of the bus; empty when none was.
    [[nodiscard]] QString identityLastSeenAt(const QString& bus, int address) const;
    // The changes of a sensor, newest first, within [from, to] where those are valid.
    [[nodiscard]] QList<ChangeRow> changes(const QString& identity, const QDateTime& from = {},
                                           const QDateTime& to = {}) const;
    // The stored configurations of a sensor, newest first, with their values.
    [[nodiscard]] QList<Snapshot> snapshots(const QString& identity) const;
    // The configuration as last stored at or before `at`.
    [[nodiscard]] std::optional<Snapshot> snapshotAt(const QString& identity, const QDateTime& at) const;
    // The value the newest stored configuration holds for the parameter; empty when none does.
    [[nodiscard]] QString lastStoredValue(const QString& identity, int parameter) const;

private:
    bool openFile(QString& why);
    void close();
    void setAside(const QString& why);
    // The store cannot be used (why): it is set aside, when there is one, and a new one
    // opened; false when that failed too and recording is off for the run (reported once).
    bool startAnew(QString why);
    // One write to the store (attempt: the error it ended with, none when it took). A store
    // that fails it is started anew and the write tried once more; one that another program
    // holds for a moment only loses the write. True when it took.
    bool write(const std::function<QSqlError()>& attempt);
    [[nodiscard]] std::optional<Snapshot> lastSnapshot(const QString& identity) const;
    void loadValues(Snapshot& snapshot) const;

    QString path_;
    Report report_;
    QString connection_;
    QString setAside_;
    bool usable_ = false;
    bool gaveUp_ = false;
};

}  // namespace dunmere
