#pragma once
// A calibration store left by the earlier Windows edition: a Jet database (calibdb.mdb,
// brixcalibdb.mdb) that this program cannot open. It is recognised by its header and never
// written; its table Calibration is brought over through mdb-export (Debian package mdbtools)
// when that is installed, or from the CSV file mdb-export wrote elsewhere.

#include "CalibrationRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dunmere {

class TextSource;

// The file starts as a Jet (Access 97 to 2003) or ACE (Access 2007 on) database does.
[[nodiscard]] bool IsJetFile(const QString& path);
// mdb-export's path, empty when it is not installed.
[[nodiscard]] QString MdbExportProgram();
// Where a Jet file at the store's path is kept when its calibrations are brought over:
// "calibdb-windows.mdb" beside it.
[[nodiscard]] QString EarlierStoreAsideName(const QString& storePath);

// Table Calibration of a Jet file as CSV; an empty result and the reason when mdb-export is
// missing, fails, or takes longer than half a minute.
struct JetExport {
    QByteArray csv;
    QString error;
};
[[nodiscard]] JetExport ExportJetCalibrations(const QString& jetPath);

// What became of bringing calibrations over: how many went in, one line per row refused, and
// whether the whole import failed (then nothing was added).
struct BroughtOver {
    bool failed = false;
    int added = 0;
    QStringList lines;  // "line 7: LangCalGotID - Sand", or the reason of a failure
};

// The CSV rows into the store at storePath (made when missing), in one transaction.
[[nodiscard]] BroughtOver ImportCalibrationCsv(const QByteArray& csv, const QString& storePath, CalibrationKind kind,
                                               const TextSource& texts);

// The Jet file at the store's own path: its table is read with mdb-export, the file is set
// aside under EarlierStoreAsideName (renamed, every byte kept), a new store is made in its
// place and the calibrations go in. On a failure the new store goes and the Jet file is put
// back where it was.
[[nodiscard]] BroughtOver BringOverEarlierStore(const QString& storePath, CalibrationKind kind, const TextSource& texts);

// For the message window: which file, that it comes from the earlier edition and was left as
// it is, and how to bring it over (install mdbtools, or export it to CSV and import that).
[[nodiscard]] QString EarlierStoreMessage(const QString& storePath, CalibrationKind kind, const TextSource& texts);
// The question before bringing it over, naming where the file is kept.
[[nodiscard]] QString BringOverQuestion(const QString& storePath, const TextSource& texts);
// The summary after it: how many calibrations came over, and the refused rows.
[[nodiscard]] QString BroughtOverMessage(const BroughtOver& result, const TextSource& texts);

}  // namespace dunmere
