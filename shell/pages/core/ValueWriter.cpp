/*
 * Collects the values a page means to write, then sends them and sorts each reply into a
 * WriteReport that WriteSummary turns into the closing message. number() checks a typed text with
 * CheckWritableNumber and passes the outcome to value(), so every refusal and its reason are
 * settled before anything is sent. send() must come after all the number() and value() calls,
 * because it announces the count of planned writes first and empties the plan afterwards.
 */
#include "ValueWriter.h"

#include "link/Transport.h"
#include "link/ValueFormat.h"
#include "link/WritingProcedure.h"
#include "sensor/WritableNumber.h"

namespace dunmere {

namespace {

QString rangeNumber(double value) { return FormatNumberValue(value); }

void addSection(QStringList& lines, const QString& heading, const QStringList& items)
{
    if (items.isEmpty())
        return;
    lines << heading;
    for (const QString& item : items)
        lines << QStringLiteral("    ") + item;
}

}  // namespace

QString RefusalReason(const PagesContext& ctx, const WritableNumber& check, const QString& typed)
{
    using R = WritableNumber::Refusal;
    // None yields an empty reason. Each refusal quotes the trimmed text, so "  12x " appears as
    // "12x".
    switch (check.refusal) {
    case R::None: break;
    case R::Empty: return ctx.tr("PageWriteEmpty");
    case R::NotANumber: return ctx.tr("PageWriteNotANumber").arg(typed.trimmed());
    case R::TooLarge: return ctx.tr("PageWriteTooLarge").arg(typed.trimmed(), rangeNumber(LargestSensorNumber));
    case R::OutsideRange:
        return ctx.tr("PageWriteOutsideRange").arg(typed.trimmed(), rangeNumber(check.range.minimum), rangeNumber(check.range.maximum));
    }
    return {};
}

void ValueWriter::number(const char* command, int parameter, const QString& typed, const QString& label)
{
    const WritableNumber check = CheckWritableNumber(parameter, typed);
    value(command, check.value, label, RefusalReason(ctx_, check, typed));
}

void ValueWriter::value(const char* command, const QString& value, const QString& label, const QString& reason)
{
    // Refused values count as attempted too, so the summary can read, for example, 3 written of 5
    // when 2 were refused here.
    ++report.attempted;
    // An empty value is never planned or sent. It goes to refusedHere as "label: reason".
    if (value.isEmpty()) {
        report.refusedHere << label + QStringLiteral(": ") + reason;
        return;
    }
    planned_.push_back({QString::fromLatin1(command), value, label});
}

void ValueWriter::send()
{
    // WritingProcedure is given the number of writes before the first one goes out.
    WritingProcedure::planWrites(int(planned_.size()));
    for (const Planned& p : planned_) {
        const QString reply = ctx_.link.WriteParameter(ctx_.sensor.address, p.command, p.value, p.label);
        // Each reply lands in exactly one list. FailureText means unanswered, "?" means refused by
        // the sensor, and anything else counts as written.
        if (reply == FailureText)
            report.unanswered << p.label;
        else if (reply == QStringLiteral("?"))
            report.refusedBySensor << p.label;
        else
            report.written << p.label;
    }
    // After clearing, a second send() with nothing newly planned announces 0 writes and sends
    // nothing.
    planned_.clear();
}

QString WriteSummary(const PagesContext& ctx, const WriteReport& report, bool confirmed, const QString& subject)
{
    // The one-line message appears only when the answers were confirmed and nothing was refused or
    // left unanswered.
    if (confirmed && report.clean())
        return subject + QLatin1Char(' ') + ctx.tr("LangWritten");
    QStringList lines;
    if (!confirmed)
        lines << ctx.tr("LangCommsError");
    // For example, 2 taken out of 4 attempted reads as the PageWriteCount text with 2 and 4.
    lines << subject + QStringLiteral(": ")
                 + (report.written.isEmpty() ? ctx.tr("PageWriteNothing")
                                             : ctx.tr("PageWriteCount").arg(report.written.size()).arg(report.attempted));
    addSection(lines, ctx.tr("PageWriteRefusedHere"), report.refusedHere);
    addSection(lines, ctx.tr("PageWriteRefusedBySensor"), report.refusedBySensor);
    addSection(lines, ctx.tr("PageWriteUnanswered"), report.unanswered);
    // Empty sections were left out by addSection, so only the lists that hold labels appear, each
    // under its heading.
    return lines.join(QLatin1Char('\r'));
}

}  // namespace dunmere
