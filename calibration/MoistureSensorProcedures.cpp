/*
 * Reads the chosen sensor's averaging mode, averaging input, unscaled values and calibration
 * through the Link, one ReadParameter exchange per parameter, and writes a moisture calibration.
 * The write holds a CalibrationWrite procedure scope throughout. It checks every value first, then
 * writes A, B, C and an optional SSD, sends the take-into-use action only when each write was
 * acknowledged, pauses, reads parameters 2 to 4 back and compares them with ReadBackMatches. Its
 * outcome and message come from what was lost and what was read back, with message texts from the
 * TextSource keys.
 */
#include "MoistureSensorProcedures.h"

#include "CalibrationNumbers.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "link/Messages.h"
#include "link/NumberRules.h"
#include "link/ValueFormat.h"
#include "link/WritingProcedure.h"

#include <QStringList>

#include <cmath>

namespace dunmere {

namespace {

// The wait between the take-into-use action and the read-back of parameters 2 to 4.
constexpr int ReadBackPauseMs = 100;

// Parameters 2, 3 and 4 as the sensor answered.
SensorCalibration readCalibrationReplies(Link& link, int address)
{
    // The replies are left raw, so ReadBackMatches can count the decimals the sensor itself sent.
    // Callers format them only for display.
    return {link.ReadParameter(address, 2), link.ReadParameter(address, 3), link.ReadParameter(address, 4)};
}

}  // namespace

QString WireNumber(const QString& text) { return WireValue(FormatNumber(text)); }

bool ReadBackMatches(const QString& reply, const QString& written)
{
    // A sensor may keep fewer decimals than were sent: judge at the coarser of the two.
    auto decimals = [](const QString& text) {
        // Either separator counts: the one that is absent gives -1, so max picks the one present.
        // For "12.35" the separator is at 2 and the size is 5, giving 2 decimals.
        const qsizetype separator = std::max(text.indexOf(u'.'), text.indexOf(u','));
        return separator < 0 ? 0 : int(text.size() - separator - 1);
    };
    const QString t = reply.trimmed();
    // A reply the number formatter cannot read never matches.
    if (FormatNumber(t).isEmpty())
        return false;
    bool readOk = false, wroteOk = false;
    const double read = QString(t).replace(u',', u'.').toDouble(&readOk);
    const double wrote = written.toDouble(&wroteOk);
    const int places = std::min(decimals(t), decimals(written));
    // Worked case: reply "0.29" against written "0.2857" gives places = min(2, 4) = 2 and a
    // tolerance of 0.005. The difference is 0.0043, so it matches. The 1e-9 factor keeps an exact
    // half-step difference, such as 0.2850 against 0.29, from failing by rounding error.
    return readOk && wroteOk && std::abs(read - wrote) <= 0.5 * std::pow(10.0, -places) * (1 + 1e-9);
}

QString NotWrittenMessage(const QStringList& valueNames, const TextSource& texts)
{
    // For example "<LangCommsError>. <CalValuesNotWritten>: B Value, SSD Value".
    return texts.text(QStringLiteral("LangCommsError")) + QStringLiteral(". ") + texts.text(QStringLiteral("CalValuesNotWritten"))
        + QStringLiteral(": ") + valueNames.join(QStringLiteral(", "));
}

QString WrittenMessage(bool confirmed, const TextSource& texts)
{
    // An unconfirmed write reports only the comms error text.
    if (!confirmed)
        return texts.text(QStringLiteral("LangCommsError"));
    return texts.text(QStringLiteral("LangSensor")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangConfiguration"))
        + QLatin1Char(' ') + texts.text(QStringLiteral("LangWritten"));
}

bool ReadDigitalAveraging(Link& link, int address)
{
    const int use = ParseIndex(link.ReadParameter(address, 9), 4);
    return use != 0;
}

bool ReadAveragingInput(Link& link, int address)
{
    // The padding keeps at(6) in range for an empty or short reply. An empty reply becomes ten
    // zeros and reads as off.
    const QString status = link.ReadParameter(address, 69) + QStringLiteral("0000000000");
    return status.at(6) == u'1';
}

SensorCalibration ReadSensorCalibration(Link& link, int address)
{
    const SensorCalibration replies = readCalibrationReplies(link, address);
    // Each value goes through the formatter for display; this never compares against a written
    // value.
    return {FormatNumber(replies.B), FormatNumber(replies.C), FormatNumber(replies.SSD)};
}

std::pair<QString, QString> ReadUnscaledValues(Link& link, int address)
{
    const QString filtered = FormatNumber(link.ReadParameter(address, 64));
    const QString averaged = FormatNumber(link.ReadParameter(address, 65));
    return {filtered, averaged};
}

QString SendAveraging(Link& link, int address, bool start)
{
    // The scope is held for the whole exchange, so the link carries the CalibrationSampling
    // procedure until the reply is back.
    const ProcedureScope procedure(link, Procedure::CalibrationSampling);
    return link.SendAction(address, start ? QStringLiteral("3") : QStringLiteral("2"));
}

CalibrationWrite WriteMoistureCalibration(Link& link, int address, const QString& b, const QString& c, const QString& ssd,
                                          const TextSource& texts)
{
    // The scope spans the checks, the writes, the action and the read-back alike.
    const ProcedureScope procedure(link, Procedure::CalibrationWrite);
    CalibrationWrite result;
    // Messages read "<LangInvalid> B Value" and so on.
    const QString invalid = texts.text(QStringLiteral("LangInvalid")) + QLatin1Char(' ');
    const QString bValue = WireNumber(b);
    const QString cValue = WireNumber(c);
    // An empty SSD means no W4 write. A non-empty SSD the formatter rejects stops the write below.
    const QString ssdValue = ssd.isEmpty() ? QString() : WireNumber(ssd);
    // A half-written calibration is worse than none: check every value before the first write.
    if (bValue.isEmpty()) {
        // Returning here leaves outcome at its default, NotSent, and no exchange has happened.
        result.message = invalid + QStringLiteral("B Value");
        return result;
    }
    if (cValue.isEmpty()) {
        result.message = invalid + QStringLiteral("C Value");
        return result;
    }
    if (!ssd.isEmpty() && ssdValue.isEmpty()) {
        result.message = invalid + QStringLiteral("SSD Value");
        return result;
    }
    // Three writes (A, B, C), or four with an SSD.
    WritingProcedure::planWrites(ssdValue.isEmpty() ? 3 : 4);
    QStringList lost;
    // A failed write does not stop the rest, so the message can name every value that was lost.
    auto write = [&](const char* prefix, const QString& value, const char* name) {
        if (!WriteAcknowledged(link.WriteParameter(address, QString::fromLatin1(prefix), value, QString::fromLatin1(name))))
            lost << QString::fromLatin1(name);
    };
    // A is always written as zero.
    write("W1", QStringLiteral("0.0000"), "A Value");
    write("W2", bValue, "B Value");
    write("W3", cValue, "C Value");
    if (!ssdValue.isEmpty())
        write("W4", ssdValue, "SSD Value");
    // The sensor takes a calibration into use only when all of it arrived.
    const bool taken = lost.isEmpty() && WriteAcknowledged(link.SendAction(address, QStringLiteral("1")));
    // The read-back runs even after a lost write, so readBack shows what the sensor now holds.
    Pause(ReadBackPauseMs);
    const SensorCalibration replies = readCalibrationReplies(link, address);
    result.readBack = {FormatNumber(replies.B), FormatNumber(replies.C), FormatNumber(replies.SSD)};
    // Confirmation needs the action taken and each written value read back. SSD is checked only
    // when it was written.
    const bool confirmed = taken && ReadBackMatches(replies.B, bValue) && ReadBackMatches(replies.C, cValue)
        && (ssdValue.isEmpty() || ReadBackMatches(replies.SSD, ssdValue));
    result.outcome = confirmed ? CalibrationWriteOutcome::Written : CalibrationWriteOutcome::CommsError;
    // Lost values take precedence; otherwise the message follows the confirmation.
    result.message = lost.isEmpty() ? WrittenMessage(confirmed, texts) : NotWrittenMessage(lost, texts);
    return result;
}

}  // namespace dunmere
