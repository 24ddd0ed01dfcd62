#pragma once
// Records what the link sends, as the link's observer: a row for every command that changes a
// sensor, written before the command goes on the line and completed with its reply; the
// sensors the identification finds; and, at the end of each full configuration read, the
// configuration read (stored when it says something the last one stored did not).

#include "CommandClass.h"
#include "HistoryStore.h"

#include "link/LinkObserver.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <functional>

namespace dunmere {

class TextSource;

class HistoryRecorder final : public LinkObserver {
public:
    // texts: the language in use, for the captions; bus: names the bus in use now.
    HistoryRecorder(HistoryStore& store, const TextSource* texts, std::function<QString()> bus);
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // The wall clock the rows are stamped with (tests set their own).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    [[nodiscard]] HistoryStore& store() { return store_; }

    // The identity of the sensor last identified at the address; empty when none was.
    [[nodiscard]] QString identityAt(int address) const;

    void commandGoingOut(int address, int frameCode, const QByteArray& payload) override;
    void receiveEnded(ReceiveEnd end, const QByteArray& payload) override;
    void procedureBegins(Procedure procedure) override;
    void procedureEnds() override;

private:
    struct Known {
        QString identity;
        QString name;
        QString firmware;
    };
    // The command last sent, until its receive ends.
    struct Outgoing {
        int address = 0;
        CommandClass command;
        qint64 row = 0;  // its change row; 0 for a read
        bool open = false;
    };
    struct ConfigurationRead {
        Procedure procedure = Procedure::Unnamed;  // what it was read for
        QMap<int, QMap<int, QString>> values;       // address -> parameter -> value
    };

    [[nodiscard]] Procedure procedure() const;
    void recordChange(int address, const CommandClass& command);
    void closeOutgoing(ReplyState state, const QString& reply);
    void noteRead(int address, int parameter, const QString& reply);
    void noteIdentification(int address, const QString& reply);
    void storeRead(const ConfigurationRead& read);
    [[nodiscard]] QString lastKnown(const QString& identity, int parameter) const;
    [[nodiscard]] QString caption(const CommandClass& command) const;
    [[nodiscard]] QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }

    HistoryStore& store_;
    const TextSource* texts_;
    std::function<QString()> bus_;
    std::function<QDateTime()> now_;
    QString user_;
    QHash<int, Known> known_;                       // by address
    QHash<QString, QHash<int, QString>> lastKnown_;  // identity -> parameter -> value
    QList<Procedure> procedures_;
    QList<ConfigurationRead> reads_;
    Outgoing outgoing_;
    qint64 blockRow_ = 0;  // the row of the firmware image being sent
    int firstBlock_ = 0;
};

}  // namespace dunmere
