/*
 * Brings a calibration store left as a Jet database over into this program's SQLite store.
 * IsJetFile recognises such a file by its header, and ExportJetCalibrations has mdb-export write
 * its Calibration table as CSV. ImportCalibrationCsv reads that CSV, opens the store (making it
 * when missing) and adds the records in one transaction. BringOverEarlierStore runs the export
 * first, renames the Jet file aside, imports into a new store at the old path, and on failure
 * undoes both steps. The message functions build the window's texts from TextSource keys.
 */
#include "EarlierEditionStore.h"

#include "CalibrationCsv.h"
#include "CalibrationStore.h"
#include "link/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace dunmere {

Q_LOGGING_CATEGORY(lcEarlierStore, "dunmere.calibration.earlier")

namespace {

constexpr int ExportTimeoutMs = 30000;
// The format name begins this many bytes into the file, after the four leading bytes compared
// below.
constexpr qsizetype JetMagicOffset = 4;

QString commandFor(CalibrationKind kind)
{
    // The import command shown to the user; only the Brix kind adds " --brix".
    return QStringLiteral("dunmere-cli calibrations import FILE.csv") + (kind == CalibrationKind::Brix ? QStringLiteral(" --brix") : QString());
}

}  // namespace

bool IsJetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Twenty bytes cover the 15-character format name at its offset. A shorter file gives a
    // shorter head, so both comparisons fail.
    const QByteArray head = file.read(JetMagicOffset + 16);
    return head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(JetMagicOffset, 15) == "Standard Jet DB" || head.mid(JetMagicOffset, 15) == "Standard ACE DB");
}

QString MdbExportProgram() { return QStandardPaths::findExecutable(QStringLiteral("mdb-export")); }

QString EarlierStoreAsideName(const QString& storePath)
{
    const QFileInfo info(storePath);
    // completeBaseName keeps everything but the last suffix, so "/data/calibdb.mdb" becomes
    // "/data/calibdb-windows.mdb" and "a.b.mdb" becomes "a.b-windows.mdb".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-windows.") + info.suffix();
}

JetExport ExportJetCalibrations(const QString& jetPath)
{
    const QString program = MdbExportProgram();
    if (program.isEmpty())
        return {{}, QStringLiteral("mdb-export is not installed (Debian package mdbtools)")};
    QProcess process;
    process.start(program, {jetPath, QStringLiteral("Calibration")});
    // A one-off read of a small file; the process ends long before the limit.
    if (!process.waitForFinished(ExportTimeoutMs)) {
        // Killing alone leaves the process unreaped; the second wait collects it before returning.
        process.kill();
        process.waitForFinished();
        return {{}, QStringLiteral("mdb-export did not finish")};
    }
    // A crash or a nonzero exit both fail, and mdb-export's own error text becomes the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {{}, QStringLiteral("mdb-export: ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
    return {process.readAllStandardOutput(), {}};
}

BroughtOver ImportCalibrationCsv(const QByteArray& csv, const QString& storePath, CalibrationKind kind, const TextSource& texts)
{
    BroughtOver result;
    const CsvCalibrations read = ReadCalibrationCsv(csv, kind);
    // A fault in the CSV as a whole stops here, before the store is opened or made.
    if (!read.fault.isEmpty()) {
        result.failed = true;
        result.lines.append(read.fault);
        return result;
    }
    QList<std::pair<int, QString>> refused = read.problems;
    CalibrationStore store(kind);
    const CalibrationStore::OpenResult opened = store.open(storePath);
    // Any result other than Opened or Created, such as NotAStore, fails with the LangCalib text
    // and writes nothing.
    if (opened != CalibrationStore::OpenResult::Opened && opened != CalibrationStore::OpenResult::Created) {
        result.failed = true;
        result.lines.append(storePath + QStringLiteral(": ") + texts.text(QStringLiteral("LangCalib")));
        return result;
    }
    const CalibrationStore::ImportOutcome outcome = store.importRecords(read.records, texts);
    if (outcome.failed) {
        result.failed = true;
        result.lines.append(outcome.message);
        return result;
    }
    result.added = outcome.added;
    for (const auto& [index, reason] : outcome.refused)
        refused.append({read.lines[index], reason});
    std::stable_sort(refused.begin(), refused.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, reason] : refused)
        result.lines.append(QStringLiteral("line %1: %2").arg(line).arg(reason));
    return result;
}

BroughtOver BringOverEarlierStore(const QString& storePath, CalibrationKind kind, const TextSource& texts)
{
    BroughtOver result;
    const JetExport exported = ExportJetCalibrations(storePath);
    const QString aside = EarlierStoreAsideName(storePath);
    // The export must run before the rename because mdb-export reads the file at storePath. An
    // existing aside file is never overwritten; the bring-over is refused instead.
    if (!exported.error.isEmpty() || QFileInfo::exists(aside) || !QFile::rename(storePath, aside)) {
        result.failed = true;
        result.lines.append(!exported.error.isEmpty() ? exported.error : aside + QStringLiteral(": ") + texts.text(QStringLiteral("LangFile")) + QLatin1Char(' ') + texts.text(QStringLiteral("LangError")));
        return result;
    }
    // The import's result replaces this one whole, so its failed flag decides the undo below.
    result = ImportCalibrationCsv(exported.csv, storePath, kind, texts);
    if (result.failed) {
        // Back as it was: no new store, the earlier one at its own name.
        QFile::remove(storePath);
        if (!QFile::rename(aside, storePath))
            qCWarning(lcEarlierStore) << "could not put" << aside << "back as" << storePath;
    }
    return result;
}

QString EarlierStoreMessage(const QString& storePath, CalibrationKind kind, const TextSource& texts)
{
    return storePath + QStringLiteral(": ") + texts.text(QStringLiteral("CalEarlierStore")) + QLatin1Char(' ')
        + texts.text(QStringLiteral("CalEarlierStoreHow")) + QLatin1Char(' ') + commandFor(kind);
}

QString BringOverQuestion(const QString& storePath, const TextSource& texts)
{
    return storePath + QStringLiteral(": ") + texts.text(QStringLiteral("CalEarlierStore")) + QLatin1Char(' ')
        + texts.text(QStringLiteral("CalBringOverAsk")) + QLatin1Char(' ') + EarlierStoreAsideName(storePath);
}

QString BroughtOverMessage(const BroughtOver& result, const TextSource& texts)
{
    // The first line is the count, e.g. "CalBroughtOver: 12", followed by one line per refused row
    // or the failure's reason.
    QStringList lines{texts.text(QStringLiteral("CalBroughtOver")) + QStringLiteral(": ") + QString::number(result.added)};
    lines += result.lines;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace dunmere
