#pragma once
// Reading the bus into a service report: every chosen sensor identified afresh, its
// configuration and diagnostics read through the typed reads the configuration save uses
// (a value is what the sensor answered, or empty with why), its status flags, the stored
// calibration whose coefficients it holds, and the changes the sensor history recorded for
// it since the session began. Talks to the sensors; writes nothing.

#include "ReportModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace dunmere {

class HistoryStore;
class Link;
class Messages;
class TextSource;

struct ReportEnvironment {
    Link& link;
    const TextSource& texts;  // the language in use
    int language = 0;         // its number
    int editionType = 0;      // Settings/Type
    Messages* messages = nullptr;
    QString bus;              // the bus as the user knows it ("COM1", "10.0.0.5:10001")
    QString moistureStore;    // calibdb.mdb; empty: not looked at
    QString brixStore;        // brixcalibdb.mdb
    const HistoryStore* history = nullptr;
    QDateTime since;          // the session's start: the changes from then on
    QDateTime now;            // the report's date and time
};

class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // Before the index-th of count sensors (from 0) is read.
    virtual void readingSensor(int index, int count, int address) = 0;
    // Asked between two steps of the reading: true ends it, and there is no report.
    [[nodiscard]] virtual bool cancelled() = 0;
};

// The sensors at the addresses, in that order. Nothing when the reading was cancelled or the
// program is closing.
[[nodiscard]] std::optional<BusReport> ReadBusReport(ReportEnvironment& env, const QList<int>& addresses,
                                                     ReportProgress& progress);

// The title page's facts alone.
[[nodiscard]] QList<ReportLine> ReportFacts(const ReportEnvironment& env);

}  // namespace dunmere
