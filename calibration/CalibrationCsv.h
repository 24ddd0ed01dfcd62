#pragma once
// The table Calibration as mdb-export writes it from a store of the earlier Windows edition:
// a header row of column names, then one row per calibration; fields separated by commas,
// texts in double quotes (a quote inside doubled, line breaks kept), an empty unquoted field
// for NULL, yes/no as 1/0 or TRUE/FALSE; UTF-8.

#include "CalibrationRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <utility>

namespace dunmere {

struct CsvCalibrations {
    QList<CalibrationRecord> records;
    QList<int> lines;       // the line each record starts on
    QList<std::pair<int, QString>> problems;  // the line of each row that could not be read, and why
    QString fault;          // the file as a whole cannot be read (no header, unknown column ...)
};

// Columns are matched by name in any letter case and any order; a column of the table that
// the file lacks stays empty (no for yes/no), a column the table does not have is a fault.
[[nodiscard]] CsvCalibrations ReadCalibrationCsv(const QByteArray& csv, CalibrationKind kind);

}  // namespace dunmere
