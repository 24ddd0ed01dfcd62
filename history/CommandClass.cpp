/*
 * Classifies one outgoing command payload by its first byte (and for "P" by its second) into a
 * CommandClass, pulling out the parameter, value, address, name or block number the history needs,
 * and always fills a readable text of at most 64 bytes. A payload that fits no known pattern keeps
 * the default kind Change.
 */
#include "CommandClass.h"

#include <QRegularExpression>

namespace dunmere {

namespace {

// Printable ASCII passes through, and every other byte becomes \x with two lowercase hex digits,
// so byte 0x0A shows as "\x0a".
QString readable(const QByteArray& payload)
{
    QString out;
    for (const char c : payload) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// "P" sub-commands that only ask: identification, the sweep, raw values, trend block, extremes.
bool askingP(unsigned char code) { return code == 0x01 || code == 0x0A || code == 0x0B || code == 0x0C || code == 0x0E; }

}  // namespace

CommandClass ClassifyCommand(const QByteArray& payload)
{
    CommandClass c;
    // Only the first 64 bytes are rendered, with "..." marking a longer payload.
    c.text = readable(payload.left(64)) + (payload.size() > 64 ? QStringLiteral("...") : QString());
    if (payload.isEmpty())
        return c;
    const char head = payload.at(0);
    const QString rest = QString::fromLatin1(payload.mid(1));
    if (head == 'R') {
        bool ok = false;
        // "R 12" reads parameter 12, while "R12x" fails toInt and so counts as a Change with
        // parameter 0.
        c.parameter = rest.trimmed().toInt(&ok);
        c.kind = ok ? CommandClass::Kind::Read : CommandClass::Kind::Change;
        return c;
    }
    if (head == 'W') {
        // "W5 1" from the pages, "W 5 1" from the restore.
        static const QRegularExpression write(QStringLiteral("^\\s*(\\d+)\\s(.*)$"));
        // The digits must be followed by one whitespace character: "W5 1" gives parameter 5 and
        // value "1", but a bare "W5" does not match and stays a Change.
        const auto m = write.match(rest);
        if (m.hasMatch()) {
            c.kind = CommandClass::Kind::ParameterWrite;
            c.parameter = m.captured(1).toInt();
            c.value = m.captured(2).trimmed();
        }
        return c;
    }
    if (head == 'A') {
        // "A4" and "A 4" are both a query, and every other "A" command stays a Change.
        if (rest.trimmed() == QLatin1String("4"))
            c.kind = CommandClass::Kind::Query;
        return c;
    }
    // A lone "P" with no sub-command byte stays a Change.
    if (head == 'P' && payload.size() >= 2) {
        const auto code = static_cast<unsigned char>(payload.at(1));
        if (code == 0x01) {
            c.kind = CommandClass::Kind::Identify;
        } else if (askingP(code)) {
            c.kind = CommandClass::Kind::Query;
        } else if (code == 0x11 && payload.size() >= 13) {
            // P, 0x11, identity (8), blank, address (2 digits), four blanks, name.
            c.kind = CommandClass::Kind::AddressChange;
            c.identity = QString::fromLatin1(payload.mid(2, 8));
            // With exactly 13 bytes the name starting at byte 17 is empty.
            c.newAddress = QString::fromLatin1(payload.mid(11, 2)).toInt();
            c.name = QString::fromLatin1(payload.mid(17)).trimmed();
        } else if (code == 0x12 && payload.size() >= 7) {
            c.kind = CommandClass::Kind::FirmwareBlock;
            // Five characters after the code give the block number; text that is not a number
            // yields 0.
            c.block = QString::fromLatin1(payload.mid(2, 5)).toInt();
        }
    }
    return c;
}

}  // namespace dunmere
