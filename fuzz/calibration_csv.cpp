// mdb-export's CSV of table Calibration, as a store of the earlier Windows edition gives it,
// read into records. Beyond not crashing: every record read has come from one row (a row is
// read or named as a problem, never both and never twice), its line lies inside the file,
// and every text column holds no more than the file held.
// Links: dunmere_calibration
//
// Input: one byte choosing the table (moisture or Brix), then the CSV as mdb-export writes
// it: a header row of column names, one row per calibration.

#include "FuzzInput.h"
#include "calibration/CalibrationCsv.h"

#include <cstdlib>

using namespace dunmere;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const CalibrationKind kind = in.choice(2) == 0 ? CalibrationKind::Moisture : CalibrationKind::Brix;
    const QByteArray csv = in.rest();
    const CsvCalibrations read = ReadCalibrationCsv(csv, kind);
    if (read.records.size() != read.lines.size())
        std::abort();
    if (!read.fault.isEmpty() && (!read.records.isEmpty() || !read.problems.isEmpty()))
        std::abort();
    const qsizetype lines = csv.count('\n') + 1;
    QList<int> seen;
    for (const int line : read.lines)
        seen.append(line);
    for (const auto& problem : read.problems)
        seen.append(problem.first);
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (seen[i] < 2 || seen[i] > lines || (i > 0 && i < read.lines.size() && seen[i] <= seen[i - 1]))
            std::abort();
    }
    const qsizetype characters = QString::fromUtf8(csv).size();
    for (const CalibrationRecord& r : read.records) {
        for (const StoreColumn& c : StoreColumns(kind)) {
            if (c.type == ColumnType::Text && c.valueOf(r).toString().size() > characters)
                std::abort();
        }
    }
    return 0;
}
