/*
 * Turns one recorded bus frame into the Bus window's columns and into a single text line.
 * frameFields re-reads the frame's bytes through a binary-mode FrameReceiver to get the unescaped
 * body after STX. It takes the frame code from the two nibble characters and shows the rest as hex
 * or readable text. Noise, and bytes too short to hold a header, are shown as hex of the raw
 * bytes. frameLine joins the fields into aligned columns and appends the mark.
 */
#include "FrameLine.h"

#include <QDateTime>

namespace dunmere {

namespace {

// Printable characters as they are, the rest as \xNN, as the command line writes them.
QString readable(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<quint8>(b);
        // A backslash is written as an escape too, so a literal one is never read as the start of
        // \xNN.
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += QLatin1Char(b);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

}  // namespace

QString markText(BusFrame::Mark mark, const TextSource& texts)
{
    const char* key = nullptr;
    switch (mark) {
    case BusFrame::Mark::None: return {};
    case BusFrame::Mark::Retry: key = "LangBusMarkRetry"; break;
    case BusFrame::Mark::NoReply: key = "LangBusMarkNoReply"; break;
    case BusFrame::Mark::Checksum: key = "LangBusMarkChecksum"; break;
    case BusFrame::Mark::Malformed: key = "LangBusMarkMalformed"; break;
    case BusFrame::Mark::OtherAddress: key = "LangBusMarkOtherAddress"; break;
    case BusFrame::Mark::Late: key = "LangBusMarkLate"; break;
    case BusFrame::Mark::OtherMaster: key = "LangBusMarkOtherMaster"; break;
    case BusFrame::Mark::Noise: key = "LangBusMarkNoise"; break;
    }
    return texts.text(QString::fromLatin1(key));
}

FrameFields frameFields(const BusFrame& frame, const TextSource& texts)
{
    FrameFields f;
    f.time = QDateTime::fromMSecsSinceEpoch(frame.wallMs).toString(QStringLiteral("HH:mm:ss.zzz"));
    f.direction = frame.outgoing ? QStringLiteral(">") : QStringLiteral("<");
    f.address = frame.address >= 0 ? QString::number(frame.address) : QStringLiteral("-");
    f.mark = markText(frame.mark, texts);
    if (frame.mark == BusFrame::Mark::Noise) {
        f.text = hex(frame.bytes);
        return f;
    }
    // Read as a binary frame, so that the text stays as it came (no decimal comma).
    frame::FrameReceiver rx(frame::FrameReceiver::Mode::Binary);
    // Only the first complete frame is read; any bytes after it are left out of the text.
    for (const char b : frame.bytes) {
        if (rx.feed(b))
            break;
    }
    const QByteArray& body = rx.received();
    // The body begins with the address character and the two FrameCode characters, so anything
    // shorter has no header to decode.
    if (body.size() < 3) {
        f.text = hex(frame.bytes);
        return f;
    }
    // Each character is 64 plus a nibble: 'A' (65) and 'B' (66) give 1 * 16 + 2 = 18.
    const int code = (static_cast<quint8>(body[1]) - 64) * 16 + (static_cast<quint8>(body[2]) - 64);
    f.frameCode = QString::number(code);
    f.text = frame.binary ? hex(body.mid(3)) : readable(body.mid(3));
    return f;
}

QString frameLine(const BusFrame& frame, const TextSource& texts)
{
    const FrameFields f = frameFields(frame, texts);
    // Address and frame code are padded to widths 2 and 3, so the payload column lines up across
    // lines.
    QString line = QStringLiteral("%1 %2 %3 %4  %5").arg(f.time, f.direction, f.address.rightJustified(2), f.frameCode.rightJustified(3), f.text);
    if (!f.mark.isEmpty())
        line += QStringLiteral("  ! ") + f.mark;
    return line;
}

}  // namespace dunmere
