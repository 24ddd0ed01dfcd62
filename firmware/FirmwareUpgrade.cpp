/*
 * Runs a firmware upgrade as one sequence: SelectFirmwareImage opens the container, locates the
 * image for the sensor's part number, asks the user, reads the configuration and checks that the
 * sensor still carries that part, then hands the positioned file to TransferFirmware.
 * TransferFirmware sends the 512 blocks through sendBlocks, restarts the sensor and reads
 * parameter 50 back through restartAndReadBack, then compares the configuration through
 * keepConfiguration. The members cancelled_ and running_ are shared by these steps: cancelled_ is
 * read only between blocks, between configuration reads and right after them, and running_ is
 * cleared on every return of SelectFirmwareImage and TransferFirmware. Every failure text passes
 * through withAdvice, so it says what the sensor is left with.
 */
#include "FirmwareUpgrade.h"

#include "FirmwareContainer.h"

#include "link/LinkObserver.h"
#include "link/Clock.h"
#include "link/DataFolder.h"
#include "link/DebugLog.h"
#include "link/FileDialogs.h"
#include "link/Link.h"
#include "link/NumberRules.h"
#include "link/WritingProcedure.h"
#include "sensor/SensorRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace dunmere {

namespace {

// Each block reply is awaited up to 4 s, and a block is sent at most Sendings (6) times, with
// RetryPauseMs between sendings, before the upgrade stops.
constexpr int BlockReplyTimeoutMs = 4000;
constexpr int Sendings = 6;
constexpr int RetryPauseMs = 1000;
// The restart sequence pauses 2 s before the restart command, waits 1 s for a reply that should
// not come, gives the new firmware 5 s to start, and then shows the success text for 2 s.
constexpr int RestartPauseMs = 2000;
constexpr int RestartReplyTimeoutMs = 1000;
constexpr int RestartTimeMs = 5000;
constexpr int WrittenShownMs = 2000;
// Parameter 50 holds the firmware text read back after the restart; parameter 51 holds the
// checksum, read only once the upgrade has succeeded.
constexpr int FirmwareTextParameter = 50;
constexpr int ChecksumParameter = 51;

// It differs from a block command, which carries 18, in its second character, 19, and it goes out
// through Net_Send rather than Net_SendBytes.
QString restartCommand() { return QStringLiteral("P") + QChar(19) + QStringLiteral("HANG ON EVERYBODY"); }

// i / 512 with the pattern "#0%": whole percent, halves to even.
QString percentOf(int blocks)
{
    // 64 blocks give 12.5, which rounds to the even 12 in the default rounding mode and shows
    // "12%"; 256 blocks give "50%".
    return QString::number(std::nearbyint(blocks * 100.0 / FirmwareBlockCount), 'f', 0) + QLatin1Char('%');
}

// Columns are 1-based as the firmware text is documented; 0 for what is not a number.
double numberAt(const QString& text, int first, int count)
{
    // mid takes the 1-based column as index first - 1, so numberAt(text, 5, 2) reads characters 5
    // and 6; past the end, mid returns fewer characters or none rather than failing.
    bool ok = false;
    const double value = ToNumber(text.mid(first - 1, count), &ok);
    return ok ? value : 0.0;
}

}  // namespace

// TypeCode comes from characters 5–6 of the text and FirmwareVersion from characters 9–12.
void TakeUpgradedFirmware(SensorRecord& record, const QString& firmwareText)
{
    record.FirmwareText = firmwareText;
    record.TypeCode = int(numberAt(firmwareText, 5, 2));
    record.FirmwareVersion = numberAt(firmwareText, 9, 4);
}

FirmwareUpgrade::FirmwareUpgrade(Link& link, const TextSource& texts, UpgradeReport& report)
    : link_(link), texts_(texts), report_(report)
{
}

// Every user-facing text is looked up by key in the TextSource, including the keys passed to
// withAdvice.
QString FirmwareUpgrade::tr(const char* key) const { return texts_.text(QString::fromLatin1(key)); }

QString FirmwareUpgrade::invalidFile() const { return tr("LangInvalid") + QLatin1Char(' ') + tr("LangFile"); }

QString FirmwareUpgrade::cancelledText() const { return tr("LangUpgrade") + QLatin1Char(' ') + tr("LangCancelled"); }

// This flag is checked after every blocking step, so a shutdown ends waits, readings and the block
// loop early.
bool FirmwareUpgrade::closing() const { return link_.state().ProgramClosing; }

void FirmwareUpgrade::wait(int ms)
{
    auto& clock = Clock::current();
    // waitUntil returns once closing() is true or once the deadline, ms from now, has passed.
    clock.waitUntil([this] { return closing(); }, clock.nowMs() + ms);
}

QString FirmwareUpgrade::ChooseFirmwareFile(FileDialogs& dialogs)
{
    // Clears the previous upgrade's status before the dialog opens.
    report_.status(QString());
    return dialogs.openFile(DocumentsFolder(), DialogFilter);
}

UpgradeResult FirmwareUpgrade::SelectFirmwareImage(const QString& fileName, SensorRecord& record, int address,
                                                   int editionType)
{
    const ProcedureScope procedure(link_, Procedure::FirmwareUpgrade);
    UpgradeResult result;
    // Every early return goes through refuse. It hides the cancel button, puts the text in both
    // the result and the status, and clears running_; result.firmware keeps its default,
    // Unchanged.
    auto refuse = [&](const QString& text) {
        report_.cancellable(false);
        result.resultText = text;
        report_.status(text);
        running_ = false;
        return result;
    };
    // From the file check on: the configuration is read before the first block.
    running_ = true;
    // A cancel left over from an earlier upgrade must not stop this one.
    cancelled_ = false;
    report_.status(QString());
    if (fileName.isEmpty())
        return refuse(invalidFile() + QStringLiteral(" - "));
    const QString named = invalidFile() + QStringLiteral(" - ") + fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(named);
    // On Found, the file stands at the image's first byte, which is where TransferFirmware starts
    // reading; nothing may read from the file in between.
    const FirmwareImage image = LocateFirmwareImage(file, FirmwarePartNumber(record.FirmwareText, editionType));
    switch (image.outcome) {
    case FirmwareImage::Outcome::Found: break;
    case FirmwareImage::Outcome::NotAContainer:
    // A file that is no container, or lacks bytes of the image, is called invalid and named; a
    // container with no image for this part number gets the upgrade error text instead.
    case FirmwareImage::Outcome::Incomplete: return refuse(named);
    case FirmwareImage::Outcome::NoImage: return refuse(tr("LangUpgradeError"));
    }
    DebugLog(QStringLiteral("Firmware image %1 of %2 for %3").arg(image.number).arg(fileName, record.FirmwareText), 15);
    // Every refusal from here on comes before any block is sent, so it carries the nothing-sent
    // advice.
    const QString nothingSent = withAdvice(cancelledText(), FirmwareLeft::Unchanged);
    if (!report_.confirm(tr("FirmwareConfirm").arg(image.label, QString::number(image.number),
                                                     QFileInfo(fileName).fileName(), record.FirmwareText)))
        return refuse(nothingSent);

    report_.cancellable(true);
    // Until the first block a stop leaves the sensor as it was.
    WritingProcedure::nowLeaves(WritingProcedure::Leaves::Values);
    // readBefore fills the Before snapshot, which is used both by the sensor check below and by
    // the comparison in keepConfiguration; its goOn stops the reading on a cancel or a shutdown.
    const bool whole = kept_.readBefore(link_, address, [&](int done, int total) {
        report_.reading(tr("FirmwareReadingBefore").arg(done).arg(total), done, total);
        return !cancelled_ && !closing();
    });
    if (cancelled_ || closing())
        return refuse(nothingSent);
    // The configuration could not be kept, and a sensor that stops answering would not take
    // 512 blocks either.
    if (!whole)
        return refuse(withAdvice(tr("LangSensor") + QLatin1Char(' ') + QString::number(address) + QLatin1Char(' ')
                                     + tr("LangNotResponding"),
                                 FirmwareLeft::Unchanged));
    // The image was chosen for the firmware the record remembers: a sensor that now answers
    // another (one swapped in at the same address) gets nothing.
    const QString answered = kept_.firmwareTextBefore();
    // Only the part numbers are compared, so a sensor with another firmware version of the same
    // part still passes.
    if (FirmwarePartNumber(answered, editionType) != FirmwarePartNumber(record.FirmwareText, editionType))
        return refuse(withAdvice(tr("FirmwareSensorChanged").arg(QString::number(address), answered, record.FirmwareText),
                                 FirmwareLeft::Unchanged));
    // The file is still open and positioned by LocateFirmwareImage.
    return TransferFirmware(file, record, address, image.version);
}

UpgradeResult FirmwareUpgrade::TransferFirmware(QIODevice& image, SensorRecord& record, int address,
                                                const QString& expectedVersion)
{
    UpgradeResult result;
    int accepted = 0;
    // sendBlocks sets accepted through its reference, counting the blocks acknowledged with 0.
    QString text = sendBlocks(image, address, result, accepted);
    // Only when all 512 blocks were acknowledged does a stop leave new firmware rather than an
    // incomplete one.
    if (accepted == FirmwareBlockCount)
        WritingProcedure::nowLeaves(WritingProcedure::Leaves::NewFirmware);
    // The cancel button shows only until the last block: a restart cannot be taken back.
    report_.cancellable(false);
    // After the last block there is nothing left to cancel: the restart follows.
    if (closing() || (cancelled_ && accepted < FirmwareBlockCount))
        text = cancelledText();
    // Only an empty text, meaning all blocks were accepted and nothing stopped, leads to the
    // restart; a restart failure comes back as text the same way.
    if (text.isEmpty())
        text = restartAndReadBack(record, address);
    if (!text.isEmpty()) {
        // The advice follows how far the transfer got. For example, 300 of 512 blocks accepted
        // gives Incomplete, and 512 accepted with a failed restart gives Unconfirmed.
        result.firmware = !result.sentAnything            ? FirmwareLeft::Unchanged
                          : accepted < FirmwareBlockCount ? FirmwareLeft::Incomplete
                                                          : FirmwareLeft::Unconfirmed;
        result.resultText = withAdvice(text, result.firmware);
        report_.status(result.resultText);
    } else {
        report_.status(QString());
        result.succeeded = true;
        result.firmware = FirmwareLeft::New;
        const QString checksum = link_.ReadParameter(address, ChecksumParameter);
        if (checksum != FailureText && checksum.trimmed() != QLatin1String("?"))
            result.checksum = checksum;
        // This runs after restartAndReadBack has updated the record, so the After reading is taken
        // from the new firmware.
        keepConfiguration(address, result);
        // The index names the version the file is meant to bring: a sensor that reports another
        // (an image that did not take, a file labelled wrongly) is said so, not passed over.
        bool ok = false;
        // When expectedVersion does not read as a number, ok stays false and no comparison is
        // made.
        const double expected = ToNumber(expectedVersion, &ok);
        // The 1e-9 tolerance keeps floating-point noise alone from being reported as a mismatch.
        if (ok && std::abs(expected - record.FirmwareVersion) > 1e-9) {
            result.versionDiffers = true;
            // This status replaces the empty one set above; succeeded stays true.
            report_.status(tr("FirmwareVersionDiffers").arg(record.FirmwareText, expectedVersion));
        }
    }
    running_ = false;
    return result;
}

QString FirmwareUpgrade::sendBlocks(QIODevice& image, int address, UpgradeResult& result, int& block)
{
    // block is the caller's accepted counter and also the number of the block being sent, since
    // blocks are acknowledged in order.
    block = 0;
    int retries = 0;
    QByteArray data;
    QString text;
    // The loop ends on the first failure text or after 512 accepted blocks. A cancel or shutdown
    // ends it only at the start of a round, so a block already sent still gets its reply.
    while (text.isEmpty() && block < FirmwareBlockCount && !cancelled_ && !closing()) {
        report_.status(tr("LangUpgrade") + QLatin1Char(' ') + tr("LangProgress") + QStringLiteral(": ") + percentOf(block));
        // A resend reuses the data from the last read, so the device advances only after a block
        // has been accepted.
        if (retries == 0) {
            data = image.read(FirmwareBlockSize);
            // A short read means the file ended inside the image, and the caller gets the
            // invalid-file text.
            if (data.size() != FirmwareBlockSize)
                return invalidFile();
        }
        link_.Net_SendBytes(address, 1, FirmwareBlockCommand(block, data));
        result.sentAnything = true;
        // From the first block on, a stop leaves the sensor without complete firmware.
        WritingProcedure::nowLeaves(WritingProcedure::Leaves::Firmware);
        int replyAddress = -1;
        int frameCode = -1;
        QString reply = FailureText;
        link_.Net_Receive(BlockReplyTimeoutMs, replyAddress, frameCode, reply);
        if (closing())
            break;
        // Only a reply that starts with the number 0 accepts a block: "?" or noise does not.
        const auto value = LeadingNumber(reply);
        // An empty optional equals none of 0, 1, 10 or 11, so a reply with no leading number falls
        // to the retry branches.
        if (value == 0.0) {
            ++block;
            retries = 0;
            report_.progress(block);
        } else if (value == 1.0) {
            // Replies 1, 10 and 11 end the transfer at once, without a resend.
            text = tr("LangWrite") + QLatin1Char(' ') + tr("LangError") + QStringLiteral(" - ") + reply;
        } else if (value == 10.0) {
            text = tr("LangVerify") + QLatin1Char(' ') + tr("LangError") + QStringLiteral(" - ") + reply;
        } else if (value == 11.0) {
            text = tr("LangWrite") + QLatin1Char('/') + tr("LangVerify") + QLatin1Char(' ') + tr("LangError")
                   + QStringLiteral(" - ") + reply;
        } else if (retries >= Sendings - 1) {
            // With Sendings at 6, the first sending has retries 0 and each unaccepted reply adds
            // one. The reply to the sixth sending, with retries at 5, ends the upgrade and shows
            // that reply.
            text = tr("LangError") + QStringLiteral(" - ") + reply;
        } else {
            DebugLog(QStringLiteral("Firmware block %1 answered %2, sent again").arg(block).arg(reply), 10);
            wait(RetryPauseMs);
            ++retries;
        }
        // Keeps the interface responsive and lets a cancel click reach cancel() between blocks.
        QCoreApplication::processEvents();
    }
    return text;
}

QString FirmwareUpgrade::restartAndReadBack(SensorRecord& record, int address)
{
    const QString failed = tr("LangError") + QLatin1Char(' ') + tr("LangUpgrade") + QLatin1Char(' ') + tr("LangFailed");
    const QString cancelled = cancelledText();
    report_.status(tr("LangUpgradeWait"));
    wait(RestartPauseMs);
    link_.Net_Send(address, 1, restartCommand());
    int replyAddress = -1;
    int frameCode = -1;
    QString reply = FailureText;
    // The reply is awaited only to see whether the sensor still answers; its content is not used.
    link_.Net_Receive(RestartReplyTimeoutMs, replyAddress, frameCode, reply);
    if (closing())
        return cancelled;
    // A sensor that still answers did not restart into the new firmware.
    if (link_.state().CommsErrorCode != 1)
        return failed;
    report_.status(tr("LangRequestFirmware"));
    // Gives the new firmware time to start before parameter 50 is asked.
    wait(RestartTimeMs);
    const QString firmwareText = link_.ReadParameter(address, FirmwareTextParameter);
    if (closing())
        return cancelled;
    // No reply, or a refusal, leaves the new firmware unconfirmed; the caller adds the Unconfirmed
    // advice because all blocks were accepted.
    if (firmwareText == FailureText || firmwareText == QLatin1String("?"))
        return failed;
    report_.status(tr("LangUpgrade") + QLatin1Char(' ') + tr("LangWritten"));
    wait(WrittenShownMs);
    // The record changes only here, after the new firmware has answered; the empty return tells
    // the caller it succeeded.
    TakeUpgradedFirmware(record, firmwareText);
    return {};
}

void FirmwareUpgrade::keepConfiguration(int address, UpgradeResult& result)
{
    // The user cannot cancel the After reading, because the new firmware is already running; only
    // a shutdown cuts it short.
    kept_.readAfter(link_, address, [&](int done, int total) {
        report_.reading(tr("FirmwareReadingAfter").arg(done).arg(total), done, total);
        return !closing();
    });
    report_.status(QString());
    result.configurationIncomplete = kept_.incomplete();
    result.changes = kept_.changes();
    // An unanswered read makes empty values look like changes; nothing is written from it.
    if (result.configurationIncomplete || result.changes.isEmpty() || closing())
        return;
    // Nothing is written unless the user agrees, and restoreFailed is set only when a restore was
    // tried and did not fully succeed.
    if (report_.askRestore(result.changes)) {
        result.restored = kept_.restore(link_, address, result.changes);
        result.restoreFailed = !result.restored;
    }
}

QString FirmwareUpgrade::withAdvice(const QString& text, FirmwareLeft left) const
{
    const char* advice = nullptr;
    switch (left) {
    case FirmwareLeft::Unchanged: advice = "FirmwareNothingSent"; break;
    case FirmwareLeft::Incomplete: advice = "FirmwareIncomplete"; break;
    case FirmwareLeft::Unconfirmed: advice = "FirmwareUnconfirmed"; break;
    // New adds no advice; every other state appends its advice text on a new line.
    case FirmwareLeft::New: return text;
    }
    return text + QLatin1Char('\n') + tr(advice);
}

}  // namespace dunmere
