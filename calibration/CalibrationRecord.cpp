/*
 * Maps a CalibrationRecord to and from the ordered columns of table Calibration, for both the
 * moisture and the Brix kind. buildColumns lays out the list for one kind, and StoreColumns builds
 * each list once and caches it. Each StoreColumn finds the record member it reads or writes
 * through its Field and, for point columns, its row. RecordFromRow walks that list by index, so a
 * value's position in a row must match its column's position in the list. NewCalibrationRecord
 * supplies the defaults a newly added record starts with.
 */
#include "CalibrationRecord.h"

#include "BrixFit.h"
#include "CalibrationNumbers.h"

namespace dunmere {

namespace {

using Field = StoreColumn::Field;

// This order is the order of the table and of every SELECT and INSERT built from it, so moving a
// column changes which value lands in which member. Brix adds A Value, totsqrerror and two yes/no
// rule columns, while moisture has one Rules column instead.
QList<StoreColumn> buildColumns(CalibrationKind kind)
{
    const bool brix = kind == CalibrationKind::Brix;
    QList<StoreColumn> columns;
    auto text = [&](const char* name, Field field) { columns.append({QString::fromLatin1(name), ColumnType::Text, 255, field}); };
    // Yes/no columns carry size 0, because sizes are only checked for text columns.
    auto yesNo = [&](const char* name, Field field) { columns.append({QString::fromLatin1(name), ColumnType::YesNo, 0, field}); };
    text("ID", Field::ID);
    if (brix)
        text("A Value", Field::AValue);
    text("B Value", Field::BValue);
    text("C Value", Field::CValue);
    text("SSD", Field::Ssd);
    text("Error", Field::Error);
    if (brix) {
        text("totsqrerror", Field::TotSqrError);
        yesNo("Rules1", Field::Rules1);
        yesNo("Rules2", Field::Rules2);
    } else {
        yesNo("Rules", Field::Rules);
    }
    // Point text widths differ by kind: 50 characters for Brix and 255 for moisture. Date is 50 in
    // both.
    const int pointSize = brix ? 50 : 255;
    // Each point n gets four columns with row index n - 1. For n = 1, the columns Check 1, Date 1,
    // US 1 and M 1 all address rows[0].
    for (int n = 1; n <= CalibrationRowCount; ++n) {
        const QString number = QString::number(n);
        columns.append({QStringLiteral("Check ") + number, ColumnType::YesNo, 0, Field::Check, n - 1});
        columns.append({QStringLiteral("Date ") + number, ColumnType::Text, 50, Field::Date, n - 1});
        columns.append({QStringLiteral("US ") + number, ColumnType::Text, pointSize, Field::US, n - 1});
        columns.append({QStringLiteral("M ") + number, ColumnType::Text, pointSize, Field::M, n - 1});
    }
    return columns;
}

// Empty text becomes a null QVariant of type QString, so the store writes NULL rather than an
// empty string. setValue turns a NULL back into an empty QString.
QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text); }

// Yes/no columns hold 0 or 1 (or -1, as Jet wrote yes); a file from elsewhere may hold any
// number or a word. Any number but zero is yes, and so are the words for it; nothing else.
bool yesNoValue(const QVariant& value)
{
    // NULL counts as no before any conversion is tried.
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // d == d is false only for NaN, so a NaN counts as no even though it is not zero.
        return d != 0.0 && d == d;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Text is trimmed and matched ignoring case, so " Yes " is yes. Otherwise a numeric text
        // such as "-1" or "0.5" is yes, while "0" or "no" is no.
        const QString word = value.toString().trimmed();
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = word.toDouble(&ok);
        return ok && d != 0.0;
    }
    default: {
        bool ok = false;
        // Integer types and anything else that converts to a whole number land here. A value that
        // does not convert counts as no.
        const qlonglong n = value.toLongLong(&ok);
        return ok && n != 0;
    }
    }
}

}  // namespace

QVariant StoreColumn::valueOf(const CalibrationRecord& r) const
{
    switch (field) {
    case Field::ID: return textValue(r.ID);
    case Field::AValue: return textValue(r.aValue);
    case Field::BValue: return textValue(r.bValue);
    case Field::CValue: return textValue(r.cValue);
    case Field::Ssd: return textValue(r.ssd);
    case Field::Error: return textValue(r.error);
    case Field::TotSqrError: return textValue(r.totSqrError);
    case Field::Rules: return r.rules;
    case Field::Rules1: return r.rules1;
    case Field::Rules2: return r.rules2;
    // row is set only for the point columns and stays -1 for the others, so only Check, Date, US
    // and M may index rows.
    case Field::Check: return r.rows[size_t(row)].include;
    case Field::Date: return textValue(r.rows[size_t(row)].date);
    case Field::US: return textValue(r.rows[size_t(row)].unscaled);
    case Field::M: return textValue(r.rows[size_t(row)].lab);
    }
    // Reached only for a Field value outside the enum, which gives a null QVariant.
    return {};
}

void StoreColumn::setValue(CalibrationRecord& r, const QVariant& value) const
{
    // Both conversions are made for every column, and only the one matching the field is used. A
    // NULL becomes an empty text and a no.
    const QString text = value.isNull() ? QString() : value.toString();
    const bool yes = yesNoValue(value);
    switch (field) {
    case Field::ID: r.ID = text; break;
    case Field::AValue: r.aValue = text; break;
    case Field::BValue: r.bValue = text; break;
    case Field::CValue: r.cValue = text; break;
    case Field::Ssd: r.ssd = text; break;
    case Field::Error: r.error = text; break;
    case Field::TotSqrError: r.totSqrError = text; break;
    case Field::Rules: r.rules = yes; break;
    case Field::Rules1: r.rules1 = yes; break;
    case Field::Rules2: r.rules2 = yes; break;
    case Field::Check: r.rows[size_t(row)].include = yes; break;
    case Field::Date: r.rows[size_t(row)].date = text; break;
    case Field::US: r.rows[size_t(row)].unscaled = text; break;
    case Field::M: r.rows[size_t(row)].lab = text; break;
    }
}

// Fills a default-constructed record column by column, calling valueAt once for each index from 0
// to the column count minus 1.
CalibrationRecord RecordFromRow(CalibrationKind kind, const std::function<QVariant(int)>& valueAt)
{
    CalibrationRecord r;
    const QList<StoreColumn>& columns = StoreColumns(kind);
    for (int i = 0; i < columns.size(); ++i)
        columns[i].setValue(r, valueAt(i));
    return r;
}

const QList<StoreColumn>& StoreColumns(CalibrationKind kind)
{
    // The two lists are built on the first call only. The returned reference stays valid for the
    // rest of the program.
    static const QList<StoreColumn> moisture = buildColumns(CalibrationKind::Moisture);
    static const QList<StoreColumn> brix = buildColumns(CalibrationKind::Brix);
    return kind == CalibrationKind::Brix ? brix : moisture;
}

CalibrationRecord NewCalibrationRecord(CalibrationKind kind, const QString& name)
{
    CalibrationRecord r;
    r.ID = name;
    // Brix start coefficients come from DefaultBrixStart and are written as text through
    // NumberText. D goes into ssd, because Brix keeps coefficient D in that member.
    if (kind == CalibrationKind::Moisture) {
        r.rules = true;
    } else {
        r.rules1 = r.rules2 = true;
        const BrixCoefficients start = DefaultBrixStart();
        r.aValue = NumberText(start.A);
        r.bValue = NumberText(start.B);
        r.cValue = NumberText(start.C);
        r.ssd = NumberText(start.D);
    }
    return r;
}

}  // namespace dunmere
