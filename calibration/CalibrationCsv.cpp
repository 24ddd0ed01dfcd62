/*
 * Parses mdb-export CSV into calibration records. The byte-order mark is stripped, splitRows cuts
 * the UTF-8 text into rows of fields while tracking quotes and source lines, and the header is
 * matched case-insensitively to the store's columns. Each later row is then set field by field
 * through the column setters. A header problem ends reading with only fault set; a bad data row is
 * recorded in problems with its line and skipped.
 */
#include "CalibrationCsv.h"

#include "CalibrationStore.h"

#include <QHash>
#include <QVariant>

namespace dunmere {

namespace {

struct CsvField {
    QString text;
    // Tells an empty quoted text "" from an empty unquoted field, which is NULL.
    bool quoted = false;
};

struct CsvRow {
    QList<CsvField> fields;
    // The 1-based line the row starts on; a quoted line break makes a row span several lines.
    int line = 1;
};

// Splits the text into rows of fields; a quote left open runs to the end and is reported.
QList<CsvRow> splitRows(const QString& text, bool& unterminated)
{
    QList<CsvRow> rows;
    CsvRow row;
    CsvField field;
    bool inQuotes = false;
    // A quote opens a quoted text only as a field's first character; elsewhere it is kept, so ab"c
    // reads as ab"c.
    bool fieldStarted = false;
    int line = 1;
    unterminated = false;
    auto endField = [&] {
        row.fields.append(field);
        field = {};
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no row.
        if (!(row.fields.size() == 1 && row.fields.first().text.isEmpty() && !row.fields.first().quoted))
            rows.append(row);
        row = {};
        // The next row starts on the line just counted past the newline.
        row.line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                // A doubled quote inside a quoted text gives one quote: "a""b" reads as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.text += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // The line break stays in the field but still counts towards later rows' line
                // numbers.
                if (c == u'\n')
                    ++line;
                field.text += c;
            }
            continue;
        }
        if (c == u'"' && !fieldStarted) {
            inQuotes = true;
            field.quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            continue;
        } else {
            field.text += c;
            fieldStarted = true;
        }
    }
    unterminated = inQuotes;
    // Ends a last row that has no trailing newline; text ending in a newline adds nothing more.
    if (fieldStarted || !row.fields.isEmpty())
        endRow();
    return rows;
}

}  // namespace

CsvCalibrations ReadCalibrationCsv(const QByteArray& csv, CalibrationKind kind)
{
    CsvCalibrations result;
    QByteArray bytes = csv;
    // The mark is removed before decoding, so it cannot become part of the first column name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    bool unterminated = false;
    const QList<CsvRow> rows = splitRows(QString::fromUtf8(bytes), unterminated);
    // An empty file or one of blank lines only.
    if (rows.isEmpty()) {
        result.fault = QStringLiteral("no header row of column names");
        return result;
    }
    const QList<StoreColumn>& columns = StoreColumns(kind);
    QHash<QString, int> byName;
    for (int i = 0; i < columns.size(); ++i)
        byName.insert(columns[i].name.toLower(), i);
    QList<int> columnOf;  // for each field of the file, the table's column
    bool hasId = false;
    for (const CsvField& f : rows.first().fields) {
        const int column = byName.value(f.text.trimmed().toLower(), -1);
        if (column < 0) {
            result.fault = QStringLiteral("line 1: \"%1\" is not a column of table Calibration of %2")
                               .arg(f.text, CalibrationStoreFileName(kind));
            return result;
        }
        // e.g. "ID" and "id" both map to column 0 and count as a duplicate.
        if (columnOf.contains(column)) {
            result.fault = QStringLiteral("line 1: column \"%1\" twice").arg(f.text);
            return result;
        }
        // The table's first column, ID, must be present.
        hasId = hasId || column == 0;
        columnOf.append(column);
    }
    if (!hasId) {
        result.fault = QStringLiteral("line 1: no column ID");
        return result;
    }
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // An open quote swallows the rest of the file into the last row, so that row is reported
        // and dropped.
        if (unterminated && r == rows.size() - 1) {
            result.problems.append({row.line, QStringLiteral("a quoted text is not closed")});
            break;
        }
        // A row with the wrong field count is skipped while later rows are still read.
        if (row.fields.size() != columnOf.size()) {
            result.problems.append(
                {row.line, QStringLiteral("%1 fields where the header has %2").arg(row.fields.size()).arg(columnOf.size())});
            continue;
        }
        CalibrationRecord record;
        for (qsizetype i = 0; i < columnOf.size(); ++i) {
            const CsvField& f = row.fields[i];
            // An empty unquoted field is NULL: empty text, or no for a yes/no column.
            const QVariant value = f.text.isEmpty() && !f.quoted ? QVariant() : QVariant(f.text);
            // Table columns absent from the file are never set, so the record keeps their
            // defaults.
            columns[columnOf[i]].setValue(record, value);
        }
        result.records.append(record);
        // lines stays parallel to records: entry k holds record k's starting line.
        result.lines.append(row.line);
    }
    return result;
}

}  // namespace dunmere
