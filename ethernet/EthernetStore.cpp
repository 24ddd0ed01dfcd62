// The adapter database: EthernetDB.mdb is an SQLite file holding table EthernetAdapters with
// the columns and sizes the adapter list always had, the key unique.

#include "EthernetAdapter.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace dunmere {

namespace {

// Run on every open; IF NOT EXISTS leaves an existing table and its rows alone. The CHECK limits
// make any text over 50 characters fail its insert, which rolls back the whole save.
const char* const CreateTable =
    "CREATE TABLE IF NOT EXISTS EthernetAdapters ("
    "bAutomaticallyFound BOOLEAN NOT NULL DEFAULT 0, "
    "strIPAddress VARCHAR(50) CHECK (length(strIPAddress) <= 50), "
    "strLocalIPAddress VARCHAR(50) CHECK (length(strLocalIPAddress) <= 50), "
    "lPortNumber INTEGER, "
    "strHostname VARCHAR(50) CHECK (length(strHostname) <= 50), "
    "Key VARCHAR(50) NOT NULL CHECK (length(Key) <= 50), "
    "CONSTRAINT PrimaryKey PRIMARY KEY (Key))";

// A key met again takes the later entry's values and keeps its first row.
const char* const StoreRow =
    "INSERT INTO EthernetAdapters (bAutomaticallyFound, Key, strIPAddress, lPortNumber, strLocalIPAddress, strHostname) "
    "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(Key) DO UPDATE SET bAutomaticallyFound = excluded.bAutomaticallyFound, "
    "strIPAddress = excluded.strIPAddress, lPortNumber = excluded.lPortNumber, "
    "strLocalIPAddress = excluded.strLocalIPAddress, strHostname = excluded.strHostname";

// One connection per use, removed when the use ends.
class Store {
public:
    explicit Store(const QString& path)
    {
        // Each Store takes its own connection name from a counter shared across threads, so two
        // stores open at once never replace each other's connection.
        static QAtomicInteger<int> serial;
        name_ = QStringLiteral("EthernetDB-%1").arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
    }
    ~Store()
    {
        {
            // This handle goes out of scope before removeDatabase, because Qt warns and keeps a
            // connection while a QSqlDatabase copy of it is still alive.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Passing false means fetching the handle does not open the file.
    [[nodiscard]] QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // Opens the file, making it and the table when they are missing.
    bool open(QString& error)
    {
        QSqlDatabase d = db();
        // The SQLite driver creates a missing file when it opens it.
        if (!d.open()) {
            error = d.lastError().text();
            return false;
        }
        QSqlQuery create(d);
        if (!create.exec(QString::fromLatin1(CreateTable))) {
            error = create.lastError().text();
            return false;
        }
        return true;
    }

private:
    QString name_;
};

void setError(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

}  // namespace

bool EthernetAdapters::SaveToDB(const QString& databasePath, QString* error) const
{
    // A failed load sets storeUnread_, so a list that did not come from the store can never
    // replace rows that were never read.
    if (storeUnread_) {
        setError(error, QStringLiteral("%1 could not be read and is left as it was").arg(databasePath));
        return false;
    }
    Store store(databasePath);
    QString why;
    if (!store.open(why)) {
        setError(error, why);
        return false;
    }
    QSqlDatabase db = store.db();
    // The delete and every insert share one transaction, so a failure at any row rolls back and
    // the table keeps its old rows.
    if (!db.transaction()) {
        setError(error, db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    // Emptying the table first makes it hold exactly the list. The new rows get rising rowids in
    // list order, which LoadFromDB's ORDER BY rowid relies on.
    bool ok = query.exec(QStringLiteral("DELETE FROM EthernetAdapters"));
    if (ok)
        ok = query.prepare(QString::fromLatin1(StoreRow));
    // The loop stops at the first insert that fails.
    for (auto it = items_.cbegin(); ok && it != items_.cend(); ++it) {
        // The binding order follows the six placeholders of StoreRow, not the field order of
        // EthernetAdapter.
        query.addBindValue(it->bAutomaticallyFound);
        query.addBindValue(it->Key);
        query.addBindValue(it->strIPAddress);
        query.addBindValue(it->lPortNumber);
        query.addBindValue(it->strLocalIPAddress);
        query.addBindValue(it->strHostname);
        ok = query.exec();
    }
    if (!ok) {
        setError(error, query.lastError().text());
        db.rollback();
        return false;
    }
    // A failed commit is rolled back so the file keeps its earlier rows.
    if (!db.commit()) {
        setError(error, db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool EthernetAdapters::LoadFromDB(const QString& databasePath, QString* error)
{
    // Set before anything can fail, so every early return leaves the store marked unread and
    // SaveToDB refuses to write.
    storeUnread_ = true;
    Store store(databasePath);
    QString why;
    if (!store.open(why)) {
        setError(error, why);
        return false;
    }
    QSqlQuery query(store.db());
    // The rows are read once, front to back, so the driver need not keep them all.
    query.setForwardOnly(true);
    // Rows come back in the order they were stored, so positions survive a restart.
    if (!query.exec(QStringLiteral("SELECT bAutomaticallyFound, lPortNumber, strHostname, strIPAddress, "
                                   "strLocalIPAddress, Key FROM EthernetAdapters ORDER BY rowid"))) {
        setError(error, query.lastError().text());
        return false;
    }
    // The list is cleared only after the select has worked; a failed open or select leaves the
    // earlier entries as they were.
    Clear();
    qint16 n = 0;
    // iAdapterNumber numbers the rows from 1 and must fit a qint16, so at most 32767 rows are read
    // and any later rows are left out.
    while (query.next() && n < 32767) {
        ++n;
        Add(query.value(0).toBool(), n, query.value(1).toInt(), query.value(2).toString(), query.value(3).toString(),
            query.value(4).toString(), query.value(5).toString());
    }
    // next() returns false both at the end and on a read error; lastError tells the two apart.
    if (query.lastError().isValid()) {
        setError(error, query.lastError().text());
        return false;
    }
    // Only a complete read marks the store as readable again.
    storeUnread_ = false;
    return true;
}

}  // namespace dunmere
