/*
 * Keeps the sensor history in an SQLite file through Qt SQL, opening a freshly named connection
 * each time. open creates the folder and runs openFile, which checks the file's integrity,
 * switches it to WAL, creates the schema and writes the version. If that fails, startAnew renames
 * the file and its journal aside and opens a new one, or gives up for the run. Writes pass through
 * write, which retries once on a fresh store unless the error counts as busy. Reads return empty
 * results whenever usable_ is false, and gaveUp_ keeps the giving up final.
 */
#include "HistoryStore.h"

#include "link/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dunmere {

namespace {

// Written into user_version on each successful open; nothing here reads it back.
constexpr int SchemaVersion = 1;

// IF NOT EXISTS lets these statements run on every opening of an existing file without touching
// its rows. The indexes cover identity and time, which the reads below filter and sort by.
const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS sensors (identity TEXT PRIMARY KEY, type_code INTEGER, firmware TEXT, "
    "name TEXT, bus TEXT, address INTEGER, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS changes (id INTEGER PRIMARY KEY, time TEXT NOT NULL, user_name TEXT, "
    "identity TEXT, bus TEXT, address INTEGER, parameter INTEGER, caption TEXT, value_before TEXT, "
    "value_sent TEXT, reply TEXT, state TEXT NOT NULL, procedure_name TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS changes_by_sensor ON changes (identity, time)",
    "CREATE TABLE IF NOT EXISTS snapshots (id INTEGER PRIMARY KEY, identity TEXT NOT NULL, taken TEXT NOT NULL, "
    "procedure_name TEXT NOT NULL, firmware TEXT)",
    "CREATE INDEX IF NOT EXISTS snapshots_by_sensor ON snapshots (identity, taken)",
    "CREATE TABLE IF NOT EXISTS snapshot_values (snapshot INTEGER NOT NULL, parameter INTEGER NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY (snapshot, parameter)) WITHOUT ROWID",
};

// Times are kept as UTC text with milliseconds: they sort as they read.
QString timeText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }
// Parses what timeText wrote; text in any other form gives an invalid QDateTime rather than an
// error.
QDateTime timeOf(const QVariant& v) { return QDateTime::fromString(v.toString(), Qt::ISODateWithMs); }

// Another program holds the store for a moment: no damage, the write is only lost.
bool busy(const QSqlError& error)
{
    // Only the native SQLite codes 5 and 6 count as busy; any other error leads write to start the
    // store anew.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Returns the first column of the first row. When the statement fails or returns no row it gives
// an empty string, and q.lastError tells the two apart.
QString firstValue(QSqlQuery& q, const char* sql)
{
    if (!q.exec(QString::fromLatin1(sql)) || !q.next())
        return {};
    return q.value(0).toString();
}

// Column positions follow ChangeColumns; reordering one without the other shifts every field.
ChangeRow changeOf(const QSqlQuery& q)
{
    ChangeRow c;
    c.id = q.value(0).toLongLong();
    c.time = timeOf(q.value(1));
    c.user = q.value(2).toString();
    c.identity = q.value(3).toString();
    c.bus = q.value(4).toString();
    c.address = q.value(5).toInt();
    c.parameter = q.value(6).toInt();
    c.caption = q.value(7).toString();
    c.before = q.value(8).toString();
    c.sent = q.value(9).toString();
    c.reply = q.value(10).toString();
    c.state = ReplyStateFromKey(q.value(11).toString());
    c.procedure = ProcedureFromKey(q.value(12).toString());
    return c;
}

// Positions follow the SELECT lists in snapshots and snapshotAt; values stays empty until
// loadValues fills it.
Snapshot snapshotOf(const QSqlQuery& q)
{
    Snapshot s;
    s.id = q.value(0).toLongLong();
    s.identity = q.value(1).toString();
    s.taken = timeOf(q.value(2));
    s.procedure = ProcedureFromKey(q.value(3).toString());
    s.firmware = q.value(4).toString();
    return s;
}

// Positions follow SensorColumns.
SeenSensor sensorOf(const QSqlQuery& q)
{
    SeenSensor s;
    s.identity = q.value(0).toString();
    s.typeCode = q.value(1).toInt();
    s.firmware = q.value(2).toString();
    s.name = q.value(3).toString();
    s.bus = q.value(4).toString();
    s.address = q.value(5).toInt();
    s.firstSeen = timeOf(q.value(6));
    s.lastSeen = timeOf(q.value(7));
    return s;
}

constexpr const char* ChangeColumns = "id, time, user_name, identity, bus, address, parameter, caption, value_before, "
                                      "value_sent, reply, state, procedure_name";
constexpr const char* SensorColumns = "identity, type_code, firmware, name, bus, address, first_seen, last_seen";

}  // namespace

HistoryStore::HistoryStore(QString path, Report report) : path_(std::move(path)), report_(std::move(report)) {}

HistoryStore::~HistoryStore() { close(); }

bool HistoryStore::open()
{
    // The mkpath result is not checked; an unwritable folder shows up as openFile failing.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString why;
    // startAnew runs only when openFile failed, and it takes that failure's reason.
    return openFile(why) || startAnew(why);
}

bool HistoryStore::openFile(QString& why)
{
    close();
    // The counter gives each opening a connection name not used before in this run.
    static int connections = 0;
    connection_ = QStringLiteral("dunmere-history-%1").arg(++connections);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    if (!db.open()) {
        why = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // A file that is no database, or a damaged one, fails here before anything is written.
    const QString check = firstValue(q, "PRAGMA quick_check");
    if (check != QLatin1String("ok")) {
        why = check.isEmpty() ? q.lastError().text() : check;
        return false;
    }
    if (firstValue(q, "PRAGMA journal_mode=WAL").compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        why = q.lastError().text();
        return false;
    }
    // A commit reaches the file system before the call returns: a killed program loses
    // nothing it recorded; only a power cut could take the last commits.
    (void)q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    (void)q.exec(QStringLiteral("PRAGMA busy_timeout=2000"));
    // The schema and the version share one transaction, so a failing statement leaves no
    // half-created schema behind.
    db.transaction();
    for (const char* sql : Schema) {
        if (!q.exec(QString::fromLatin1(sql))) {
            why = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    // Writing the version proves the file can be written.
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion)) || !db.commit()) {
        // The reason comes from the query's error, or from the commit's error when the query had
        // none.
        why = q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text();
        db.rollback();
        return false;
    }
    // Only a file that passed every step above is used for reading and writing.
    usable_ = true;
    return true;
}

void HistoryStore::close()
{
    // Cleared first, so a store closed by setAside or startAnew refuses every call until it is
    // reopened.
    usable_ = false;
    if (connection_.isEmpty())
        return;
    {
        // Scoped so this handle is gone before removeDatabase, which expects no handle to the
        // connection to remain.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
}

void HistoryStore::setAside(const QString& why)
{
    close();
    // The first target is "<path>.damaged-<stamp>". A second set-aside within the same second
    // becomes "<path>.damaged-<stamp>-2", then -3.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path_ + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path_ + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // If the rename fails, setAside_ is cleared so startAnew will not reopen the damaged file;
    // startAnew then sends the report with recording off.
    if (!QFile::rename(path_, target)) {
        setAside_.clear();
        return;
    }
    // The journal belongs to the file it was written for.
    for (const char* suffix : {"-wal", "-shm"}) {
        // Each journal file is moved next to the renamed store, so a new store at path does not
        // find the old one's journal.
        if (QFileInfo::exists(path_ + QLatin1String(suffix)))
            (void)QFile::rename(path_ + QLatin1String(suffix), target + QLatin1String(suffix));
    }
    setAside_ = target;
    DebugLog(QStringLiteral("Sensor history set aside as ") + target + QStringLiteral(": ") + why, 10);
    // This report has recording still on; startAnew sends a second one if the new store also
    // fails.
    if (report_)
        report_({path_, why, target, false});
}

// why is taken by value because openFile overwrites it with the newest failure, which is the
// reason the final report carries.
bool HistoryStore::startAnew(QString why)
{
    // After giving up, every later failure returns false at once and nothing more is reported.
    if (gaveUp_)
        return false;
    // When no file exists there is nothing to set aside, so recording goes straight off.
    if (QFileInfo::exists(path_)) {
        setAside(why);
        if (!setAside_.isEmpty() && openFile(why))
            return true;
    }
    close();
    gaveUp_ = true;
    if (report_)
        report_({path_, why, setAside_, true});
    return false;
}

bool HistoryStore::write(const std::function<QSqlError()>& attempt)
{
    // At most two attempts are made: one on the current store and one on the store started anew. A
    // store that is unusable from the start makes no attempt.
    for (int tries = 0; usable_ && tries < 2; ++tries) {
        const QSqlError error = attempt();
        if (!error.isValid())
            return true;
        // A busy error keeps the store and drops only this write; any other error starts the store
        // anew and tries once more.
        if (busy(error) || !startAnew(error.text()))
            return false;
    }
    return false;
}

void HistoryStore::sensorSeen(const SeenSensor& sensor)
{
    // The identity is the primary key, so a sensor without one gets no row.
    if (sensor.identity.isEmpty())
        return;
    (void)write([&] {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // first_seen is set only on insert. A type code of 0 or an empty firmware keeps the stored
        // one, while name, bus, address and last_seen are always overwritten.
        q.prepare(QStringLiteral(
            "INSERT INTO sensors (identity, type_code, firmware, name, bus, address, first_seen, last_seen) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (identity) DO UPDATE SET "
            "type_code = CASE WHEN excluded.type_code <> 0 THEN excluded.type_code ELSE type_code END, "
            "firmware = CASE WHEN excluded.firmware <> '' THEN excluded.firmware ELSE firmware END, "
            "name = excluded.name, bus = excluded.bus, address = excluded.address, last_seen = excluded.last_seen"));
        q.addBindValue(sensor.identity);
        q.addBindValue(sensor.typeCode);
        q.addBindValue(sensor.firmware);
        q.addBindValue(sensor.name);
        q.addBindValue(sensor.bus);
        q.addBindValue(sensor.address);
        // Both first_seen and last_seen take lastSeen, so a new sensor's first sighting is this
        // one.
        q.addBindValue(timeText(sensor.lastSeen));
        q.addBindValue(timeText(sensor.lastSeen));
        (void)q.exec();
        return q.lastError();
    });
}

qint64 HistoryStore::addChange(const ChangeRow& c)
{
    qint64 id = 0;
    // id stays 0 unless an insert succeeds. After a retry it holds the id from the store that was
    // started anew.
    const bool added = write([&] {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral("INSERT INTO changes (time, user_name, identity, bus, address, parameter, caption, "
                                 "value_before, value_sent, reply, state, procedure_name) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(timeText(c.time));
        q.addBindValue(c.user);
        q.addBindValue(c.identity);
        q.addBindValue(c.bus);
        q.addBindValue(c.address);
        q.addBindValue(c.parameter);
        q.addBindValue(c.caption);
        q.addBindValue(c.before);
        q.addBindValue(c.sent);
        q.addBindValue(c.reply);
        q.addBindValue(ReplyStateKey(c.state));
        q.addBindValue(ProcedureKey(c.procedure));
        if (q.exec())
            id = q.lastInsertId().toLongLong();
        return q.lastError();
    });
    return added ? id : 0;
}

void HistoryStore::finishChange(qint64 id, const QString& sent, ReplyState state, const QString& reply)
{
    // An id of 0 comes from an addChange that was not written, so there is no row to finish.
    if (id == 0)
        return;
    // A store started anew after a failure no longer has the row: the outcome is lost with it.
    (void)write([&] {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral("UPDATE changes SET value_sent = ?, state = ?, reply = ? WHERE id = ?"));
        q.addBindValue(sent);
        q.addBindValue(ReplyStateKey(state));
        q.addBindValue(reply);
        q.addBindValue(id);
        (void)q.exec();
        return q.lastError();
    });
}

bool HistoryStore::addSnapshot(const Snapshot& snapshot)
{
    // These checks come before lastSnapshot, which would otherwise query the store for nothing.
    if (!usable_ || snapshot.identity.isEmpty() || snapshot.values.isEmpty())
        return false;
    if (const auto last = lastSnapshot(snapshot.identity)) {
        // The new read counts as nothing new when its firmware matches the last one or is empty,
        // and every parameter it holds has the same value in the last snapshot. Parameters held
        // only by the last snapshot do not matter. For example, last {1:"2", 5:"3"} and new
        // {1:"2"} are not stored, but new {1:"2.5"} is.
        bool nothingNew = last->firmware == snapshot.firmware || snapshot.firmware.isEmpty();
        for (auto it = snapshot.values.constBegin(); nothingNew && it != snapshot.values.constEnd(); ++it)
            nothingNew = last->values.value(it.key(), QString()) == it.value() && last->values.contains(it.key());
        if (nothingNew)
            return false;
    }
    return write([&] {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        // The snapshot row and its values share one transaction, so a failure part way leaves
        // neither.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO snapshots (identity, taken, procedure_name, firmware) VALUES (?, ?, ?, ?)"));
        q.addBindValue(snapshot.identity);
        q.addBindValue(timeText(snapshot.taken));
        q.addBindValue(ProcedureKey(snapshot.procedure));
        q.addBindValue(snapshot.firmware);
        if (!q.exec()) {
            db.rollback();
            return q.lastError();
        }
        // The new snapshot's id is what links each value row to it.
        const qint64 id = q.lastInsertId().toLongLong();
        QSqlQuery v(db);
        v.prepare(QStringLiteral("INSERT INTO snapshot_values (snapshot, parameter, value) VALUES (?, ?, ?)"));
        for (auto it = snapshot.values.constBegin(); it != snapshot.values.constEnd(); ++it) {
            v.addBindValue(id);
            v.addBindValue(it.key());
            v.addBindValue(it.value());
            if (!v.exec()) {
                db.rollback();
                return v.lastError();
            }
        }
        if (db.commit())
            return QSqlError();
        // The commit error is returned after the rollback, so write can start the store anew and
        // retry.
        const QSqlError error = db.lastError();
        db.rollback();
        return error;
    });
}

QList<SeenSensor> HistoryStore::sensors() const
{
    QList<SeenSensor> out;
    if (!usable_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (q.exec(QStringLiteral("SELECT %1 FROM sensors ORDER BY identity").arg(QLatin1String(SensorColumns)))) {
        while (q.next())
            out.append(sensorOf(q));
    }
    return out;
}

std::optional<SeenSensor> HistoryStore::sensor(const QString& identity) const
{
    if (!usable_)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM sensors WHERE identity = ?").arg(QLatin1String(SensorColumns)));
    q.addBindValue(identity);
    if (q.exec() && q.next())
        return sensorOf(q);
    return std::nullopt;
}

QString HistoryStore::identityLastSeenAt(const QString& bus, int address) const
{
    if (!usable_)
        return {};
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // When several sensors were seen at the same bus and address, the most recently seen one wins.
    q.prepare(QStringLiteral("SELECT identity FROM sensors WHERE bus = ? AND address = ? ORDER BY last_seen DESC LIMIT 1"));
    q.addBindValue(bus);
    q.addBindValue(address);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

QList<ChangeRow> HistoryStore::changes(const QString& identity, const QDateTime& from, const QDateTime& to) const
{
    QList<ChangeRow> out;
    if (!usable_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM changes WHERE identity = ? AND time >= ? AND time <= ? "
                             "ORDER BY time DESC, id DESC")
                  .arg(QLatin1String(ChangeColumns)));
    q.addBindValue(identity);
    q.addBindValue(from.isValid() ? timeText(from) : QStringLiteral(""));  // not NULL: every time is >= ""
    // "9" sorts after every time text whose year begins with a digit below 9, so an invalid `to`
    // sets no practical upper bound.
    q.addBindValue(to.isValid() ? timeText(to) : QStringLiteral("9"));
    if (q.exec()) {
        while (q.next())
            out.append(changeOf(q));
    }
    return out;
}

// Values are inserted into the snapshot's existing map, so the callers pass snapshots whose map is
// still empty.
void HistoryStore::loadValues(Snapshot& snapshot) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT parameter, value FROM snapshot_values WHERE snapshot = ?"));
    q.addBindValue(snapshot.id);
    if (q.exec()) {
        while (q.next())
            snapshot.values.insert(q.value(0).toInt(), q.value(1).toString());
    }
}

QList<Snapshot> HistoryStore::snapshots(const QString& identity) const
{
    QList<Snapshot> out;
    if (!usable_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT id, identity, taken, procedure_name, firmware FROM snapshots "
                             "WHERE identity = ? ORDER BY taken DESC, id DESC"));
    q.addBindValue(identity);
    if (q.exec()) {
        while (q.next())
            out.append(snapshotOf(q));
    }
    // The values are loaded after the listing loop has finished, each with its own query.
    for (Snapshot& s : out)
        loadValues(s);
    return out;
}

std::optional<Snapshot> HistoryStore::snapshotAt(const QString& identity, const QDateTime& at) const
{
    if (!usable_)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT id, identity, taken, procedure_name, firmware FROM snapshots "
                             "WHERE identity = ? AND taken <= ? ORDER BY taken DESC, id DESC LIMIT 1"));
    q.addBindValue(identity);
    // Converted to UTC text in the stored form, so the text comparison orders it correctly against
    // taken.
    q.addBindValue(timeText(at));
    if (!q.exec() || !q.next())
        return std::nullopt;
    Snapshot s = snapshotOf(q);
    loadValues(s);
    return s;
}

std::optional<Snapshot> HistoryStore::lastSnapshot(const QString& identity) const
{
    // A bound later than any stamp the program writes, so snapshotAt returns the newest snapshot.
    return snapshotAt(identity, QDateTime::fromString(QStringLiteral("9999-12-31T23:59:59.999Z"), Qt::ISODateWithMs));
}

QString HistoryStore::lastStoredValue(const QString& identity, int parameter) const
{
    if (!usable_)
        return {};
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // The join keeps only snapshots that hold the parameter, so a newer snapshot without it is
    // skipped in favour of an older one that has it.
    q.prepare(QStringLiteral("SELECT v.value FROM snapshot_values v JOIN snapshots s ON s.id = v.snapshot "
                             "WHERE s.identity = ? AND v.parameter = ? ORDER BY s.taken DESC, s.id DESC LIMIT 1"));
    q.addBindValue(identity);
    q.addBindValue(parameter);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

}  // namespace dunmere
