/*
 * Reads and writes the four Brix coefficients held in parameters 25 to 28. A write first turns all
 * four texts into wire form, then writes each one, sends the store action only if every write was
 * acknowledged, pauses, and reads all four back. The outcome is Written only when the values were
 * acknowledged, stored and echoed unchanged.
 */
#include "BrixSensorProcedures.h"

#include "CalibrationNumbers.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "link/Messages.h"
#include "link/ValueFormat.h"
#include "link/WritingProcedure.h"

namespace dunmere {

namespace {

constexpr int FirstParameter = 25;
constexpr int ReadBackPauseMs = 100;
// In the same order as parameters 25...28 and the A, B, C, D texts.
const char* const ValueNames[] = {"A Value", "B Value", "C Value", "SSD Value"};

}  // namespace

std::array<QString, 4> ReadBrixCalibration(Link& link, int address, BrixLabelFormat format)
{
    std::array<QString, 4> labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const QString reply = link.ReadParameter(address, FirstParameter + int(i));
        if (format == BrixLabelFormat::NumberFormatter) {
            labels[i] = FormatNumber(reply);
            continue;
        }
        // Through the formatter first, so that "-99" and "?" read as unanswered.
        bool ok = false;
        // A reply that parses is shown with four decimals; any other reply leaves the label empty.
        const double value = CalibrationValue(FormatNumber(reply), &ok);
        labels[i] = ok ? FormatFixed(value, 4) : QString();
    }
    return labels;
}

BrixCalibrationWrite WriteBrixCalibration(Link& link, int address, const std::array<QString, 4>& values,
                                          const TextSource& texts)
{
    // The scope object lives until return, including the early return below.
    const ProcedureScope procedure(link, Procedure::CalibrationWrite);
    BrixCalibrationWrite result;
    std::array<QString, 4> wire;
    for (size_t i = 0; i < wire.size(); ++i) {
        wire[i] = WireNumber(values[i]);
        // All four are checked before anything is sent, so one bad text leaves the outcome NotSent
        // with nothing written.
        if (wire[i].isEmpty()) {
            result.message = texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ') + QString::fromLatin1(ValueNames[i]);
            return result;
        }
    }
    WritingProcedure::planWrites(int(wire.size()));
    QStringList lost;
    for (size_t i = 0; i < wire.size(); ++i) {
        // The write commands are W25 to W28.
        const QString prefix = QStringLiteral("W") + QString::number(FirstParameter + int(i));
        const QString name = QString::fromLatin1(ValueNames[i]);
        // A lost write does not stop the others; every lost name is collected for the message.
        if (!WriteAcknowledged(link.WriteParameter(address, prefix, wire[i], name)))
            lost << name;
    }
    // The sensor takes a calibration into use only when all of it arrived.
    bool confirmed = lost.isEmpty() && WriteAcknowledged(link.SendAction(address, QStringLiteral("1")));
    // The read-back runs even after lost writes or a refused store, so readBack always shows what
    // the sensor holds.
    Pause(ReadBackPauseMs);
    for (size_t i = 0; i < wire.size(); ++i) {
        const QString reply = link.ReadParameter(address, FirstParameter + int(i));
        result.readBack[i] = FormatNumber(reply);
        // All four are read even after a mismatch; one mismatch makes the outcome CommsError.
        confirmed = confirmed && ReadBackMatches(reply, wire[i]);
    }
    result.outcome = confirmed ? CalibrationWriteOutcome::Written : CalibrationWriteOutcome::CommsError;
    // Lost writes take precedence over the read-back verdict in the message.
    result.message = lost.isEmpty() ? WrittenMessage(confirmed, texts) : NotWrittenMessage(lost, texts);
    return result;
}

}  // namespace dunmere
