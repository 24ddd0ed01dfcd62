#pragma once
// Replacing a sensor's firmware: choosing the image meant for it from a container file,
// sending the 512 blocks with their retries, restarting the sensor and reading the new
// firmware back. Nothing is sent unless the whole image is in the file and the user confirmed
// it; a failure says what the sensor is left with and what to do. Reports through
// UpgradeReport, so the Diagnostics page and dunmere-cli show the same steps.

#include "KeptConfiguration.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace dunmere {

class FileDialogs;
class Link;
class TextSource;
struct SensorRecord;

class UpgradeReport {
public:
    virtual ~UpgradeReport() = default;
    // The status and progress text (LblUpgradeStatus).
    virtual void status(const QString& text) = 0;
    // After each accepted block: how many of the 512 are done.
    virtual void progress(int blocksDone) { Q_UNUSED(blocksDone); }
    // Before each read of the configuration kept across the upgrade: the text saying how far
    // the reading is, and done of total.
    virtual void reading(const QString& text, int done, int total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
        status(text);
    }
    // The upgrade can be cancelled, or no longer: from the reading before the first block
    // until the last block; the cancel button shows meanwhile.
    virtual void cancellable(bool on) { Q_UNUSED(on); }
    // Before anything goes to the sensor: the question naming the image and the version about
    // to be written. False sends nothing.
    [[nodiscard]] virtual bool confirm(const QString& question) = 0;
    // The configuration values the new firmware changed; true writes the old ones back.
    [[nodiscard]] virtual bool askRestore(const QList<ConfigurationChange>& changes)
    {
        Q_UNUSED(changes);
        return false;
    }
};

// What the sensor was left with, as far as the program can tell.
enum class FirmwareLeft {
    Unchanged,    // nothing was sent
    Incomplete,   // some blocks were sent, not all accepted: the sensor lacks complete firmware
    Unconfirmed,  // every block was accepted, but the new firmware did not answer
    New,          // the new firmware answered
};

struct UpgradeResult {
    bool succeeded = false;
    bool sentAnything = false;  // some block went to the sensor
    FirmwareLeft firmware = FirmwareLeft::Unchanged;
    QString resultText;         // the failure's status text, with what to do; empty on success
    QString checksum;           // parameter 51 after a successful upgrade; empty when unanswered
    QList<ConfigurationChange> changes;
    bool configurationIncomplete = false;  // a reading of the configuration was not answered whole
    bool restored = false;                 // the old values were written back
    bool restoreFailed = false;            // they were asked back, but not all were written
    // The index names a version for the image and the new firmware reports another.
    bool versionDiffers = false;
};

class FirmwareUpgrade {
public:
    FirmwareUpgrade(Link& link, const TextSource& texts, UpgradeReport& report);
    FirmwareUpgrade(const FirmwareUpgrade&) = delete;
    FirmwareUpgrade& operator=(const FirmwareUpgrade&) = delete;

    // Takes effect after the read or the block being sent.
    void cancel() { cancelled_ = true; }
    // From the choice of a file until the upgrade has ended.
    [[nodiscard]] bool running() const { return running_; }

    // The open dialog of an upgrade, in the configuration folder; empty when cancelled.
    [[nodiscard]] QString ChooseFirmwareFile(FileDialogs& dialogs);
    // The upgrade of a chosen file (empty: none chosen) for the sensor whose record is given:
    // the image found, the user's confirmation, the configuration read, then the transfer.
    // The record takes the new firmware text, type code and version when it succeeds.
    UpgradeResult SelectFirmwareImage(const QString& fileName, SensorRecord& record, int address, int editionType);

    // The dialog's filter: the name alone would be read as a pattern matching no file.
    static inline const QString DialogFilter = QStringLiteral("Firmware upgrades|*");

private:
    // Sends the image from where the device stands, restarts the sensor and reads it back;
    // expectedVersion, when the image's index names one, is compared with the version read.
    UpgradeResult TransferFirmware(QIODevice& image, SensorRecord& record, int address, const QString& expectedVersion);
    // Sends the blocks; the result text, empty when all 512 were accepted. accepted counts them.
    QString sendBlocks(QIODevice& image, int address, UpgradeResult& result, int& accepted);
    QString restartAndReadBack(SensorRecord& record, int address);
    void keepConfiguration(int address, UpgradeResult& result);
    // The failure's text with what the sensor is left with and what to do.
    [[nodiscard]] QString withAdvice(const QString& text, FirmwareLeft left) const;
    // Waits ms with events running; ends early when the program closes.
    void wait(int ms);
    [[nodiscard]] bool closing() const;
    [[nodiscard]] QString tr(const char* key) const;
    [[nodiscard]] QString invalidFile() const;
    [[nodiscard]] QString cancelledText() const;

    Link& link_;
    const TextSource& texts_;
    UpgradeReport& report_;
    KeptConfiguration kept_;
    bool cancelled_ = false;
    bool running_ = false;
};

// The record after the new firmware answered parameter 50: the text, and the type code and
// version taken from it (each 0 when not a number).
void TakeUpgradedFirmware(SensorRecord& record, const QString& firmwareText);

}  // namespace dunmere
