/*
 * Keeps the calibrations of one kind in a SQLite file through Qt SQL, one row per record in table
 * Calibration, with columns following StoreColumns. CreateCalibStore builds a new file under a
 * temporary name and renames it into place. CalibrationStore::open registers a named connection
 * and accepts the file only when the table's columns match the list exactly. Reads build their
 * SELECT from the same list and decode rows with RecordFromRow. add, save, remove and
 * importRecords each run in one transaction, and lastError_ keeps the driver's text for the log.
 * Until open has succeeded, every method returns an empty result or Failed.
 */
#include "CalibrationStore.h"

#include "link/DataFolder.h"
#include "link/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>

namespace dunmere {

Q_LOGGING_CATEGORY(lcStore, "dunmere.calibration.store")

namespace {

// SQLite waits this many milliseconds for a lock held by another connection before a statement
// fails as busy.
constexpr int BusyTimeoutMs = 2000;

// Column names are double-quoted as SQL identifiers because several contain spaces, such as "A
// Value".
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString declaredType(const StoreColumn& c)
{
    // hasTheTable compares declared types against this text, so changing it also changes which
    // files count as stores. For example, a 50-character column gives TEXT(50).
    return c.type == ColumnType::Text ? QStringLiteral("TEXT(%1)").arg(c.size) : QStringLiteral("BOOLEAN");
}

QString createTableStatement(CalibrationKind kind)
{
    QStringList parts;
    for (const StoreColumn& c : StoreColumns(kind)) {
        QString part = quoted(c.name) + QLatin1Char(' ') + declaredType(c);
        if (c.field == StoreColumn::Field::ID)
            part += QStringLiteral(" NOT NULL COLLATE NOCASE");  // names differing in case are one name
        // Yes/no columns reject NULL and default to 0. Text columns accept NULL, and the CHECK
        // enforces the character limit, which SQLite does not enforce from TEXT(n) alone.
        if (c.type == ColumnType::YesNo)
            part += QStringLiteral(" NOT NULL DEFAULT 0");
        else
            part += QStringLiteral(" CHECK (length(%1) <= %2)").arg(quoted(c.name)).arg(c.size);
        parts.append(part);
    }
    // ID is the key, and with its NOCASE collation two names differing only in ASCII case collide.
    parts.append(QStringLiteral("CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"ID\")"));
    return QStringLiteral("CREATE TABLE \"Calibration\" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Closes a connection and forgets it; Qt wants no handle of it alive at removal.
void dropConnection(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString newConnectionName()
{
    // Each call gets a distinct name, so several stores and scoped connections can coexist.
    static std::atomic<int> counter{0};
    return QStringLiteral("dunmere-calibration-%1").arg(++counter);
}

// A connection that is closed and removed when it goes out of scope.
class ScopedConnection {
public:
    explicit ScopedConnection(const QString& path) : name_(newConnectionName())
    {
        // The connection is only registered here, and the caller opens it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    }
    ~ScopedConnection() { dropConnection(name_); }
    [[nodiscard]] QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

QString columnList(CalibrationKind kind)
{
    QStringList names;
    for (const StoreColumn& c : StoreColumns(kind))
        names.append(quoted(c.name));
    return names.join(QStringLiteral(", "));
}

CalibrationRecord readRecord(const QSqlQuery& q, CalibrationKind kind)
{
    // The query must be positioned on a row whose SELECT lists columnList(kind) in order, because
    // index i is read as column i.
    return RecordFromRow(kind, [&q](int i) { return q.value(i); });
}

}  // namespace

QString CalibrationStoreFileName(CalibrationKind kind)
{
    return kind == CalibrationKind::Brix ? QStringLiteral("brixcalibdb.mdb") : QStringLiteral("calibdb.mdb");
}

// The file name is appended directly to DataFolder(), with no separator added.
QString CalibrationStorePath(CalibrationKind kind) { return DataFolder() + CalibrationStoreFileName(kind); }

bool CreateCalibStore(const QString& path, CalibrationKind kind)
{
    // An existing path is refused so a store is never overwritten, and the caller sees only false.
    if (QFileInfo::exists(path))
        return false;
    // The table is built in a temporary file beside the target, so the target name never holds a
    // half-made store.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    temporary.close();
    bool made = false;
    {
        ScopedConnection connection(temporary.fileName());
        QSqlDatabase db = connection.db();
        if (db.open()) {
            QSqlQuery q(db);
            // Any failed step leaves made false, so the temporary file is deleted when it goes out
            // of scope.
            made = db.transaction() && q.exec(createTableStatement(kind)) && db.commit();
            if (!made)
                qCWarning(lcStore) << "creating" << path << "failed:" << q.lastError().text() << db.lastError().text();
        }
    }
    // rename() never replaces a file that appeared meanwhile.
    if (made && QFile::rename(temporary.fileName(), path)) {
        // After the rename, automatic removal is switched off so the destructor does not delete
        // the new store.
        temporary.setAutoRemove(false);
        return true;
    }
    return false;
}

// The connection name is reserved here but registered only by open.
CalibrationStore::CalibrationStore(CalibrationKind kind) : kind_(kind), connection_(newConnectionName()) {}

CalibrationStore::~CalibrationStore() { close(); }

void CalibrationStore::close()
{
    // dropConnection returns at once when the name is not registered, so closing a store that was
    // never opened does nothing.
    dropConnection(connection_);
    open_ = false;
}

CalibrationStore::OpenResult CalibrationStore::open(const QString& path, bool createIfMissing)
{
    // Any earlier connection is dropped first, because addDatabase under the same name would
    // replace it.
    close();
    path_ = path;
    bool created = false;
    if (!QFileInfo::exists(path)) {
        if (createIfMissing)
            created = CreateCalibStore(path, kind_);
        // Creation may fail, or another program may make the file meanwhile, so this second check
        // decides. Missing means the file still does not exist, and created stays false when this
        // call did not make the file.
        if (!QFileInfo::exists(path))
            return OpenResult::Missing;
    }
    lastError_.clear();
    bool usable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        // hasTheTable records its own reason on a mismatch, and only when it left none is the
        // driver's error used.
        usable = db.open() && hasTheTable();
        if (!usable && lastError_.isEmpty())
            lastError_ = db.lastError().text();
    }
    if (!usable) {
        qCWarning(lcStore) << path << "is not a calibration store:" << lastError_;
        // The failed connection is removed, so the store stays closed until a later open succeeds.
        close();
        return OpenResult::NotAStore;
    }
    open_ = true;
    return created ? OpenResult::Created : OpenResult::Opened;
}

// The table with exactly the columns of its kind, in order, with their declared types.
bool CalibrationStore::hasTheTable()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"Calibration\")"))) {
        lastError_ = q.lastError().text();
        return false;
    }
    const QList<StoreColumn>& columns = StoreColumns(kind_);
    int i = 0;
    while (q.next()) {
        // Types are compared ignoring case, and constraints are not checked. For example, a Brix
        // file opened as moisture fails at its second column, "A Value", where "B Value" is
        // expected.
        if (i >= columns.size() || q.value(1).toString() != columns[i].name
            || q.value(2).toString().compare(declaredType(columns[i]), Qt::CaseInsensitive) != 0) {
            lastError_ = QStringLiteral("unexpected column %1").arg(q.value(1).toString());
            return false;
        }
        ++i;
    }
    if (i != columns.size()) {
        lastError_ = i == 0 ? QStringLiteral("no table Calibration") : QStringLiteral("columns missing");
        return false;
    }
    lastError_.clear();
    return true;
}

QStringList CalibrationStore::names()
{
    QStringList list;
    if (!open_)
        return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Names come in insertion order, capped at MaxCalibrations, so rows beyond the cap exist but
    // are not listed.
    q.prepare(QStringLiteral("SELECT \"ID\" FROM \"Calibration\" ORDER BY rowid LIMIT ?"));
    q.addBindValue(MaxCalibrations);
    if (!q.exec())
        lastError_ = q.lastError().text();
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

std::optional<CalibrationRecord> CalibrationStore::record(const QString& name)
{
    if (!open_)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // The comparison uses the ID column's NOCASE collation, so the lookup ignores ASCII case.
    q.prepare(QStringLiteral("SELECT %1 FROM \"Calibration\" WHERE \"ID\" = ?").arg(columnList(kind_)));
    q.addBindValue(name);
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        return std::nullopt;
    }
    // No match gives nullopt and leaves lastError_ unchanged.
    if (!q.next())
        return std::nullopt;
    return readRecord(q, kind_);
}

QList<CalibrationRecord> CalibrationStore::records()
{
    QList<CalibrationRecord> list;
    if (!open_)
        return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Unlike names(), this list is not capped.
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"Calibration\" ORDER BY rowid").arg(columnList(kind_))))
        lastError_ = q.lastError().text();
    while (q.next())
        list.append(readRecord(q, kind_));
    return list;
}

CalibrationStore::Outcome CalibrationStore::failed(const TextSource& texts)
{
    // The error the caller recorded first is kept; otherwise the connection's own error is used.
    // Rolling back ends any open transaction, and the caller gets the general LangCalib message.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (lastError_.isEmpty())
        lastError_ = db.lastError().text();
    db.rollback();
    qCWarning(lcStore) << "writing" << path_ << "failed:" << lastError_;
    return {Outcome::Code::Failed, texts.text(QStringLiteral("LangCalib"))};
}

CalibrationStore::Outcome CalibrationStore::add(const QString& name, const TextSource& texts)
{
    // An empty name is Ignored with no message, before any other check.
    if (name.isEmpty())
        return {Outcome::Code::Ignored, {}};
    const QString duplicate = texts.text(QStringLiteral("LangCalGotID")) + QStringLiteral(" - ") + name;
    const StoreColumn& idColumn = StoreColumns(kind_).first();
    // The length is counted in UTF-16 units against the ID column's size. This check runs before
    // the open check.
    if (name.size() > idColumn.size)
        return {Outcome::Code::TooLong, texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangName"))};
    if (!open_)
        return {Outcome::Code::Failed, texts.text(QStringLiteral("LangCalib"))};
    lastError_.clear();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The duplicate scan, the count and the insert share one transaction.
    if (!db.transaction())
        return failed(texts);
    // The whole list, not only the kept 501: a name is taken wherever it stands.
    QSqlQuery existing(db);
    if (!existing.exec(QStringLiteral("SELECT \"ID\" FROM \"Calibration\"")))
        return failed(texts);
    int count = 0;
    while (existing.next()) {
        ++count;
        // Qt's case-insensitive compare also folds non-ASCII letters, which the column's NOCASE
        // collation does not.
        if (existing.value(0).toString().compare(name, Qt::CaseInsensitive) == 0) {
            db.rollback();
            return {Outcome::Code::Duplicate, duplicate};
        }
    }
    // The count covers every row, so once the table holds MaxCalibrations rows, no further name is
    // added.
    if (count >= MaxCalibrations) {
        db.rollback();
        return {Outcome::Code::TooMany, texts.text(QStringLiteral("LangCalibration")) + QStringLiteral(": ")
                                            + texts.text(QStringLiteral("LangMax")) + QLatin1Char(' ')
                                            + QString::number(MaxCalibrations)};
    }
    const CalibrationRecord record = NewCalibrationRecord(kind_, name);
    const QList<StoreColumn>& columns = StoreColumns(kind_);
    QSqlQuery insert(db);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // One placeholder per column, bound in column order from a record built by
    // NewCalibrationRecord.
    insert.prepare(QStringLiteral("INSERT INTO \"Calibration\" (%1) VALUES (%2)").arg(columnList(kind_), marks.join(u',')));
    for (const StoreColumn& c : columns)
        insert.addBindValue(c.valueOf(record));
    if (!insert.exec()) {
        lastError_ = insert.lastError().text();
        // The key has the last word on duplicates, e.g. a name added by another program meanwhile.
        if (insert.lastError().nativeErrorCode() == QLatin1String("19")
            || lastError_.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)) {
            db.rollback();
            return {Outcome::Code::Duplicate, duplicate};
        }
        return failed(texts);
    }
    if (!db.commit())
        return failed(texts);
    return {};
}

CalibrationStore::Outcome CalibrationStore::save(const CalibrationRecord& record, const TextSource& texts)
{
    if (!open_)
        return {Outcome::Code::Failed, texts.text(QStringLiteral("LangCalib"))};
    const QList<StoreColumn>& columns = StoreColumns(kind_);
    for (const StoreColumn& c : columns) {
        // All text columns are checked before the transaction starts. An overlong value returns
        // TooLong naming the first offending column, and nothing is written.
        if (c.type == ColumnType::Text && c.valueOf(record).toString().size() > c.size)
            return {Outcome::Code::TooLong, texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ') + c.name};
    }
    lastError_.clear();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction())
        return failed(texts);
    QStringList assignments;
    // Starting at 1 skips ID, the first column. ID is bound last as the WHERE key, so save changes
    // every column but the name.
    for (qsizetype i = 1; i < columns.size(); ++i)
        assignments.append(quoted(columns[i].name) + QStringLiteral(" = ?"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE \"Calibration\" SET %1 WHERE \"ID\" = ?").arg(assignments.join(QStringLiteral(", "))));
    for (qsizetype i = 1; i < columns.size(); ++i)
        update.addBindValue(columns[i].valueOf(record));
    update.addBindValue(record.ID);
    if (!update.exec()) {
        lastError_ = update.lastError().text();
        return failed(texts);
    }
    // Zero rows means no record has that name, which is NotFound rather than Failed.
    if (update.numRowsAffected() == 0) {
        db.rollback();
        return {Outcome::Code::NotFound, texts.text(QStringLiteral("LangCalib"))};
    }
    if (!db.commit())
        return failed(texts);
    return {};
}

CalibrationStore::Outcome CalibrationStore::remove(const QString& name, const TextSource& texts)
{
    if (!open_)
        return {Outcome::Code::Failed, texts.text(QStringLiteral("LangCalib"))};
    lastError_.clear();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction())
        return failed(texts);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM \"Calibration\" WHERE \"ID\" = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        return failed(texts);
    }
    // The count is read before the commit. A missing name still commits an empty transaction and
    // returns NotFound with no message.
    const bool found = q.numRowsAffected() > 0;
    if (!db.commit())
        return failed(texts);
    return found ? Outcome{} : Outcome{Outcome::Code::NotFound, {}};
}

CalibrationStore::ImportOutcome CalibrationStore::importRecords(const QList<CalibrationRecord>& records,
                                                               const TextSource& texts)
{
    ImportOutcome outcome;
    // A failure rolls the whole batch back, so added is reset to 0. Refusals gathered so far are
    // returned with the message.
    auto fail = [&] {
        outcome.failed = true;
        outcome.added = 0;
        outcome.message = failed(texts).message;
        return outcome;
    };
    if (!open_)
        return fail();
    lastError_.clear();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction())
        return fail();
    QSqlQuery existing(db);
    if (!existing.exec(QStringLiteral("SELECT \"ID\" FROM \"Calibration\"")))
        return fail();
    // Names are case-folded so repeats are caught in any case, including repeats within the batch,
    // since each insert adds its own name.
    QSet<QString> taken;
    while (existing.next())
        taken.insert(existing.value(0).toString().toCaseFolded());
    const QList<StoreColumn>& columns = StoreColumns(kind_);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString statement =
        QStringLiteral("INSERT INTO \"Calibration\" (%1) VALUES (%2)").arg(columnList(kind_), marks.join(u','));
    const QString invalid = texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ');
    // The checks run in this order: blank name, taken name, full store, overlong text. The first
    // that applies refuses the record at its index, and the loop moves on to the next record. For
    // example, with three new records where the second repeats the first in other case, added is 2
    // and refused holds index 1.
    for (qsizetype k = 0; k < records.size(); ++k) {
        const CalibrationRecord& record = records[k];
        QString reason;
        if (record.ID.trimmed().isEmpty()) {
            reason = invalid + texts.text(QStringLiteral("LangName"));
        } else if (taken.contains(record.ID.toCaseFolded())) {
            reason = texts.text(QStringLiteral("LangCalGotID")) + QStringLiteral(" - ") + record.ID;
        } else if (taken.size() >= MaxCalibrations) {
            reason = texts.text(QStringLiteral("LangCalibration")) + QStringLiteral(": ") + texts.text(QStringLiteral("LangMax"))
                + QLatin1Char(' ') + QString::number(MaxCalibrations);
        } else {
            for (const StoreColumn& c : columns) {
                if (c.type == ColumnType::Text && c.valueOf(record).toString().size() > c.size) {
                    reason = invalid + c.name;
                    break;
                }
            }
        }
        if (!reason.isEmpty()) {
            outcome.refused.append({int(k), reason});
            continue;
        }
        QSqlQuery insert(db);
        insert.prepare(statement);
        for (const StoreColumn& c : columns)
            insert.addBindValue(c.valueOf(record));
        // Any insert failure abandons the whole batch, records already inserted included.
        if (!insert.exec()) {
            lastError_ = insert.lastError().text();
            return fail();
        }
        taken.insert(record.ID.toCaseFolded());
        ++outcome.added;
    }
    if (!db.commit())
        return fail();
    return outcome;
}

CalibrationList FillCalList(CalibrationStore& store, bool selectLast)
{
    // With no names, current keeps its default. Otherwise selectLast picks index size - 1, and the
    // first name is picked when it is false.
    CalibrationList list;
    list.names = store.names();
    if (!list.names.isEmpty())
        list.current = selectLast ? int(list.names.size()) - 1 : 0;
    return list;
}

}  // namespace dunmere
