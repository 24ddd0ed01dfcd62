/*
 * Builds the Session for one command and the argument checks that the command groups share. On
 * construction the Session wires its history recorder, message window and texts into the link. It
 * opens the bus only when asked and runs the sensor search with its progress shown. The parse
 * helpers throw UsageError for any argument they refuse.
 */
#include "CliSession.h"

#include "history/HistoryTexts.h"
#include "link/DataFolder.h"
#include "link/Settings.h"
#include "sensor/SensorRecord.h"

namespace dunmere::cli {

void SearchProgress::searchProbing(int address)
{
    output_.progress().show(QStringLiteral("Searching the bus: address %1 of %2").arg(address).arg(LastBusAddress));
}

// Members are built in declaration order, not in the order written here; the history callback uses
// output and texts, both declared before history. The outcome of opening the history is not looked
// at, and the session is built either way.
Session::Session(const Options& o, const BusChoice& choice, CliOutput& out, AcrossBuses& across)
    : options(o), output(out), busChoice(choice), acrossBuses(across), texts(o.language),
      history(DataFolder() + QStringLiteral("history.db"),
              [this](const HistoryProblem& problem) { output.message(HistoryProblemText(problem, texts)); })
{
    (void)history.open();
    SetLinkObserver(link, &recorder);
    link.setMessages(&messages);
    link.setTexts(&texts);
    sensors.setProbeTimeout(o.searchSpeedMs);
}

bool Session::open(int& status)
{
    status = bus.open();
    return status == ExitOk;
}

SensorBus::SearchOutcome Session::search()
{
    model.setReport(&searchProgress);
    const SensorBus::SearchOutcome outcome = sensors.SensorSearch();
    // The progress report is removed again and the progress line is cleared, so later output does
    // not land on it.
    model.setReport(nullptr);
    output.progress().clear();
    return outcome;
}

void Session::showRepliesAsProgress(const QString& what)
{
    if (!output.progress().shown())
        return;
    // Nothing is connected when progress is not shown. The counter lives in the connection and
    // counts only incoming traffic, and nothing here disconnects it.
    QObject::connect(&link, &Link::traffic, &link, [this, what, replies = 0](bool outgoing, const QByteArray&) mutable {
        if (!outgoing)
            output.progress().show(QStringLiteral("%1: %2 replies").arg(what).arg(++replies));
    });
}

constexpr int IdentifyTimeoutMs = 1500;

void Session::identifyForHistory(int address)
{
    link.Net_Send(address, 1, SensorBus::IdentificationCommand());
    int replyAddress = -1, frameCode = -1;
    QString reply;
    // The reply is read into locals and not used; the call returns whether or not a reply arrives
    // within 1500 ms.
    link.Net_Receive(IdentifyTimeoutMs, replyAddress, frameCode, reply);
}

int parseInt(const QString& text, int low, int high, const QString& what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"").arg(what).arg(low).arg(high).arg(text));
    return value;
}

int parseAddress(const QString& text) { return parseInt(text, FirstBusAddress, LastBusAddress, QStringLiteral("ADDR")); }

QDateTime parseDate(const QString& text, bool endOfDay, const QString& what)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(' '), QLatin1Char('T'));
    // Only a text of exactly ten characters is tried as a day. A blank before the time has already
    // become T, so "YYYY-MM-DD hh:mm" parses as ISO.
    const QDate day = t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
    if (day.isValid())
        return endOfDay ? QDateTime(day, QTime(23, 59, 59, 999)) : QDateTime(day, QTime(0, 0));
    QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(t, Qt::ISODate);
    if (!moment.isValid())
        throw UsageError(QStringLiteral("%1 must be a date such as 2026-03-01 or 2026-03-01T14:30, not \"%2\"")
                             .arg(what, text));
    return moment;
}

QString takeOption(QStringList& args, const QString& name)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size())
                throw UsageError(name + QStringLiteral(" needs a value"));
            // Only the first occurrence is taken out; "--name=" with nothing after it gives the
            // same empty value as leaving the option out.
            const QString value = args.takeAt(i + 1);
            args.removeAt(i);
            return value;
        }
        if (args[i].startsWith(name + QLatin1Char('='))) {
            const QString value = args.takeAt(i).mid(name.size() + 1);
            return value;
        }
    }
    return {};
}

int editionType()
{
    // Only the exact setting "1" gives 1; a missing setting or any other value gives 0.
    return ReadSetting(QStringLiteral("Settings"), QStringLiteral("Type"), ConfigFilePath()) == QLatin1String("1") ? 1 : 0;
}

void needArguments(const QStringList& args, int low, int high, const QString& command)
{
    if (args.size() < low || args.size() > high)
        throw UsageError(QStringLiteral("wrong number of arguments for ") + command);
}

}  // namespace dunmere::cli
