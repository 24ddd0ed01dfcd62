#pragma once
// Writing several values to the selected sensor and saying afterwards what became of each:
// every value is checked before the first one is sent, and the summary names what was
// written, what this program refused (and why), what the sensor refused and what it left
// unanswered, so that the last words the user reads are true.

#include "PagesContext.h"

#include <QStringList>
#include <vector>

namespace dunmere {

struct WritableNumber;

struct WriteReport {
    int attempted = 0;            // values the page meant to write
    QStringList written;          // labels the sensor took
    QStringList refusedHere;      // "label: reason", never sent
    QStringList refusedBySensor;  // labels the sensor answered with "?"
    QStringList unanswered;       // labels the sensor did not answer
    bool storeAnswered = true;    // the store that follows the writes
    [[nodiscard]] bool allAnswered() const { return unanswered.isEmpty() && storeAnswered; }
    [[nodiscard]] bool clean() const { return refusedHere.isEmpty() && refusedBySensor.isEmpty() && allAnswered(); }
};

class ValueWriter {
public:
    explicit ValueWriter(PagesContext& ctx) : ctx_(ctx) {}

    // A typed number for a parameter; refused here when the parameter cannot hold it.
    void number(const char* command, int parameter, const QString& typed, const QString& label);
    // A value already in the sensor's form; an empty value is refused here with `reason`.
    void value(const char* command, const QString& value, const QString& label, const QString& reason);
    // Sends what was planned, in order.
    void send();

    WriteReport report;

private:
    struct Planned {
        QString command;
        QString value;
        QString label;
    };
    PagesContext& ctx_;
    std::vector<Planned> planned_;
};

// Why a typed number was refused, in the user's language.
[[nodiscard]] QString RefusalReason(const PagesContext& ctx, const WritableNumber& check, const QString& typed);

// The message that ends a write. subject names what was written ("Sensor Configuration");
// confirmed is false when the sensor's answers or its stored values could not be trusted.
[[nodiscard]] QString WriteSummary(const PagesContext& ctx, const WriteReport& report, bool confirmed,
                                   const QString& subject);

}  // namespace dunmere
