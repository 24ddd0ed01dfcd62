#pragma once
// Saving a sensor's configuration to a file and restoring a file into a sensor, one sensor at
// a time. The procedures take the file's path (choosing it is the caller's), talk to the
// sensor through the Link and report through small interfaces: progress, and the message
// window for messages and questions.

#include "ConfigurationCompare.h"
#include "ConfigurationLines.h"

#include <QString>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

namespace dunmere {

class Link;
class Messages;
class TextSource;

class TransferReport {
public:
    virtual ~TransferReport() = default;
    // 0 to 100.
    virtual void progress(int percent) = 0;
    // The values a restore would change, just before the user is asked to confirm them.
    virtual void differences(const QList<ValueDifference>& /*differences*/) {}
};

struct TransferEnvironment {
    Link& link;
    const TextSource& texts;  // the language in use
    int language = 0;         // its number
    QString languageFile;     // config.ini: the texts of the language a file was written in
    Messages* messages = nullptr;
    TransferReport* report = nullptr;
};

enum class SaveOutcome {
    Saved,
    Incomplete,   // some value could not be read: the file at the path is as it was, what was
                  // read is beside it (IncompleteFilePath): "Download incomplete Please Retry"
    NotReplaced,  // the file exists and the user kept it
    FileError,    // nothing written; the old file, if any, is whole
    CutShort,     // the program closed while reading: nothing written
};

// Where a save that could not read everything puts what it read.
[[nodiscard]] QString IncompleteFilePath(const QString& path);

// Asks before replacing an existing file, then reads the sensor whole before writing anything;
// the file is replaced (through a temporary file in the same folder) only by a complete one.
// adapt() brings the type-dependent choices up to date after the header (the pages' type
// adaptation) and says which they are. timestamp: line 4 (ConfigurationTimestamp()).
SaveOutcome SaveSensorConfiguration(TransferEnvironment& env, const SavedSensor& sensor, const QString& path,
                                    const std::function<SensorLayout()>& adapt, const QString& timestamp);

enum class RestoreOutcome {
    Restored,
    WriteFailed,  // every write was tried; some were refused or unanswered: "Upload Failed Please Retry"
    Refused,      // not a configuration file; nothing sent
    Cancelled,    // the user declined after the comparison; nothing written
    FileError,    // the file could not be read; nothing sent
    NoSensor,     // no sensor answers at the address; nothing written
    CutShort,     // the program closed during the writes; the rest were not sent
};

// The sensor a restore goes to as its record knows it, and the smoothing choice of its type.
// With it the restore reads the sensor's configuration before the writes (the values that
// would change are summed up and the user may cancel) and after them (what the sensor holds
// now, the read that tells whether every value took).
struct RestoreCheck {
    SavedSensor sensor;
    bool anySmoothing = false;
};

// Which of the planned values a restore sends.
enum class RestoreWrites {
    // Every value the configuration holds (a file's restore); the comparison names the values
    // it lacks too.
    All,
    // Only those the sensor does not hold already, which needs the check's comparison (an
    // earlier configuration from the history); what it lacks is passed over, as a read that
    // took only part of the configuration leaves much out.
    Differing,
};

// A configuration to restore, and what it is called in the summary (a file's path).
struct RestoreSource {
    ConfigurationFileData data;
    QString name;
    RestoreWrites writes = RestoreWrites::All;
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Restored;
    int written = 0;             // values the sensor took
    QList<int> refused;          // parameters refused ("?") or not answered
    QList<int> stillDiffer;      // read back afterwards (with a check) and not as sent
};

// Checks that a sensor answers at address, then writes the configuration into it in the
// restore's order: with a check, compared first and confirmed, and read back afterwards.
// locked: the Configuration page's lock holds, and its values are left out. The caller names
// the procedure.
RestoreResult RestoreConfiguration(TransferEnvironment& env, int address, const RestoreSource& source,
                                   const std::optional<RestoreCheck>& check, bool locked);

// Reads and checks the file, then restores it (RestoreConfiguration, every value).
RestoreOutcome RestoreSensorConfiguration(TransferEnvironment& env, int address, const QString& path,
                                          const std::optional<RestoreCheck>& check = std::nullopt, bool locked = false);

// One restore write: "W " + parameter + " " + value, the reply awaited 1000 ms, then 200 ms of
// pause. A refused ("?") or missing reply sets the link's WriteErrorFlag, except a refused
// measured temperature. True when accepted.
bool WriteRestoredValue(Link& link, int address, int parameter, const QString& value);

// The sensor's identity (the "P" + 1 reply's first 8 characters); nothing when none answers.
[[nodiscard]] std::optional<QString> SensorIdentity(Link& link, int address);

// The texts of config.ini's languages, by number, for the files written in them.
class FileLanguages {
public:
    explicit FileLanguages(QString languageFile);
    ~FileLanguages();
    FileLanguages(const FileLanguages&) = delete;
    FileLanguages& operator=(const FileLanguages&) = delete;
    [[nodiscard]] TextsOfLanguage textsOf() const;

private:
    QString path_;
    mutable QMap<int, std::shared_ptr<TextSource>> loaded_;
};

// Reads a configuration file from disk: refused unread when it is larger than any can be.
[[nodiscard]] ReadOutcome LoadConfigurationFile(const QString& path, const TextsOfLanguage& textsOf);

}  // namespace dunmere
