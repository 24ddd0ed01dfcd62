/*
 * Alters a simulated sensor's reply frame to mimic line faults. A FaultSet holds the chosen faults
 * as flags plus an added latency. parseFault builds a set from command-line names one at a time,
 * and combinedWith merges two sets. applyFaults turns one encoded reply frame into the WireReply
 * the simulator sends, or into no reply at all.
 */
#include "Faults.h"

#include "link/Frame.h"

namespace dunmere::sim {

namespace {

// Bytes a noisy line produces; none of them is a control byte of the frame layout.
const QByteArray LineNoise("\x55\xAA\x7E\x00\xC3", 5);

}  // namespace

// secondMaster and refuse count as faults here, but applyFaults does not change the bytes for
// them.
bool FaultSet::any() const
{
    return silence || latencyMs != 0 || noiseBeforeStx || wrongChecksum || bitFlip || doubleBitFlip || droppedByte || secondStx || lateReply
        || secondMaster || closeMidReply || refuse;
}

// Flags are OR-ed and latencies add up. For example, 200 ms combined with 300 ms gives 500 ms.
FaultSet FaultSet::combinedWith(const FaultSet& o) const
{
    FaultSet f;
    f.silence = silence || o.silence;
    f.latencyMs = latencyMs + o.latencyMs;
    f.noiseBeforeStx = noiseBeforeStx || o.noiseBeforeStx;
    f.wrongChecksum = wrongChecksum || o.wrongChecksum;
    f.bitFlip = bitFlip || o.bitFlip;
    f.doubleBitFlip = doubleBitFlip || o.doubleBitFlip;
    f.droppedByte = droppedByte || o.droppedByte;
    f.secondStx = secondStx || o.secondStx;
    f.lateReply = lateReply || o.lateReply;
    f.secondMaster = secondMaster || o.secondMaster;
    f.closeMidReply = closeMidReply || o.closeMidReply;
    f.refuse = refuse || o.refuse;
    return f;
}

std::optional<WireReply> applyFaults(const FaultSet& faults, const QByteArray& frame, qint64 latencyMs)
{
    if (faults.silence)
        return std::nullopt;
    // closeAfter starts at −1 and is changed only by closeMidReply.
    WireReply reply{frame, latencyMs + faults.latencyMs, -1};
    QByteArray& bytes = reply.bytes;
    // The frame ends ETX, checksum high, checksum low; its middle lies inside the payload.
    const qsizetype middle = qMax<qsizetype>(1, (bytes.size() - 3) / 2);
    if (faults.wrongChecksum)
        bytes[bytes.size() - 1] = char(0x40 + ((bytes.back() - 0x40 + 1) & 0x0F));
    // The bit flips act on fixed positions before any byte is dropped, inserted or prepended, so
    // they hit the payload in every combination. The size guards skip frames too short to have
    // those payload bytes.
    if (faults.bitFlip && bytes.size() > 7)
        bytes[4] = char(bytes[4] ^ 0x01);  // the lowest bit of the payload's first byte
    if (faults.doubleBitFlip && bytes.size() > 8) {
        bytes[4] = char(bytes[4] ^ 0x01);
        bytes[5] = char(bytes[5] ^ 0x01);
    }
    // When both apply, the byte is removed first, and the second STX then goes into the same
    // position.
    if (faults.droppedByte)
        bytes.remove(middle, 1);
    if (faults.secondStx)
        bytes.insert(middle, frame::STX);
    // Noise is prepended after every other change so it shifts none of the positions used above.
    if (faults.noiseBeforeStx)
        bytes.prepend(LineNoise);
    if (faults.lateReply)
        reply.delayMs += FaultSet::LateReplyMs;
    // The cut point is half of the final byte count, including any noise, inserted STX or dropped
    // byte.
    if (faults.closeMidReply)
        reply.closeAfter = bytes.size() / 2;
    return reply;
}

bool parseFault(const QString& name, FaultSet& f, QString& error)
{
    // Names are matched after trimming and lower-casing, so " Late " and "LATE" are both accepted.
    const QString n = name.trimmed().toLower();
    if (n == u"none") {
        // "none" clears every earlier fault in f. Every other name adds to what f already holds,
        // so repeated calls accumulate.
        f = FaultSet{};
    } else if (n == u"silence") {
        f.silence = true;
    } else if (n.startsWith(u"latency=")) {
        bool ok = false;
        const qint64 ms = n.mid(8).toLongLong(&ok);
        // An invalid latency leaves f unchanged and fills error with the name as the user gave it.
        if (!ok || ms < 0 || ms > 60'000) {
            error = QStringLiteral("latency needs a number of milliseconds from 0 to 60000: %1").arg(name);
            return false;
        }
        f.latencyMs = ms;
    } else if (n == u"noise") {
        f.noiseBeforeStx = true;
    } else if (n == u"checksum") {
        f.wrongChecksum = true;
    } else if (n == u"flip") {
        f.bitFlip = true;
    } else if (n == u"flip2") {
        f.doubleBitFlip = true;
    } else if (n == u"drop") {
        f.droppedByte = true;
    } else if (n == u"stx") {
        f.secondStx = true;
    } else if (n == u"late") {
        f.lateReply = true;
    } else if (n == u"master") {
        f.secondMaster = true;
    } else if (n == u"close") {
        f.closeMidReply = true;
    } else if (n == u"refuse") {
        f.refuse = true;
    } else {
        // Unknown names fail with the list of known ones, and f is not changed.
        error = QStringLiteral("unknown fault \"%1\"; known: %2").arg(name, faultNames());
        return false;
    }
    return true;
}

QString faultNames()
{
    return QStringLiteral("none, silence, latency=MS, noise, checksum, flip, flip2, drop, stx, late, master, close, refuse");
}

}  // namespace dunmere::sim
