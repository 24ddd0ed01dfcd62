// A row of a calibration store (calibdb.mdb, brixcalibdb.mdb) turned into the record the
// calibration windows bind: every column's value as SQLite may hand it over from a file
// written by anything, whatever the column was declared as. Beyond not crashing: the record
// written back column by column and read again is the same record, a yes/no column of NULL or
// zero reads no and one of any other whole number yes, and a text column keeps its text.
// Links: dunmere_calibration
//
// Input: one byte choosing the store (moisture or Brix), then one line per column in the
// store's column order: its first byte gives the value's type (N NULL, I a whole number
// written out, R a real from the next eight bytes as they are, T a UTF-8 text, B bytes),
// the rest of the line its content. Columns without a line are NULL.

#include "FuzzInput.h"
#include "calibration/CalibrationRecord.h"

#include <cstdlib>
#include <cstring>

using namespace dunmere;

namespace {

QVariant columnValue(const QByteArray& line)
{
    if (line.isEmpty())
        return {};
    const QByteArray content = line.mid(1);
    switch (line.at(0)) {
    case 'I':
        return QVariant(content.toLongLong());
    case 'R': {
        double d = 0;
        const QByteArray raw = content.leftJustified(sizeof d, '\0', true);
        std::memcpy(&d, raw.constData(), sizeof d);
        return QVariant(d);
    }
    case 'T':
        return QVariant(QString::fromUtf8(content));
    case 'B':
        return QVariant(content);
    default:
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzInput in(data, size);
    const CalibrationKind kind = in.choice(2) == 0 ? CalibrationKind::Moisture : CalibrationKind::Brix;
    const QList<QByteArray> lines = in.pieces();
    QList<QVariant> row;
    for (const QByteArray& line : lines)
        row.append(columnValue(line));
    const auto valueAt = [&row](int i) { return i < row.size() ? row.at(i) : QVariant(); };

    const CalibrationRecord record = RecordFromRow(kind, valueAt);
    const QList<StoreColumn>& columns = StoreColumns(kind);
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant given = valueAt(i);
        const QVariant read = columns[i].valueOf(record);
        if (columns[i].type == ColumnType::YesNo) {
            if (given.isNull() && read.toBool())
                std::abort();
            if (given.typeId() == QMetaType::LongLong && read.toBool() != (given.toLongLong() != 0))
                std::abort();
        } else if (given.typeId() == QMetaType::QString && given.toString() != read.toString()) {
            std::abort();
        }
    }
    const CalibrationRecord again = RecordFromRow(kind, [&](int i) { return columns[i].valueOf(record); });
    if (!(again == record))
        std::abort();
    return 0;
}
