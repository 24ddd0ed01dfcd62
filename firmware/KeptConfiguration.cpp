/*
 * Keeps two ConfigSnapshot readings of one sensor, one before a firmware upgrade and one after,
 * and works on them by position. read fills one slot and stops at that slot's first failed read.
 * changes and incomplete compare the Before and After slots, and restore writes chosen old replies
 * back and has the sensor store them. changes() pairs entries by index, so it means something only
 * after both readings.
 */
#include "KeptConfiguration.h"

#include "link/Link.h"
#include "sensor/ParameterRegister.h"

namespace dunmere {

namespace {

bool firmwareIdentification(int parameter) { return parameter == 50 || parameter == 51; }

// Unlike taken, realValue compares the reply untrimmed and also rejects an empty one.
bool realValue(const QString& reply) { return reply != FailureText && reply != QLatin1String("?") && !reply.isEmpty(); }

// The sensor answered and did not refuse.
bool taken(const QString& reply) { return reply != FailureText && reply.trimmed() != QLatin1String("?"); }

// A "?" never goes through the index or number reading into something shown as a setting.
QString shown(const QString& value, const QString& reply) { return realValue(reply) ? value : reply.trimmed(); }

}  // namespace

bool KeptConfiguration::read(Link& link, int address, int slot, const GoOn& goOn)
{
    const int total = int(SnapshotEntries().size());
    // The stop predicate is asked before each read: a failed read ends the reading at once, and
    // goOn, when given, can end it earlier; an empty goOn reads every entry.
    snapshot_.ReadConfigSnapshot(link, address, slot,
                                 [&](int done) { return !snapshot_.readFailed(slot) && (!goOn || goOn(done, total)); });
    return !snapshot_.readFailed(slot) && !snapshot_.cutShort(slot);
}

QList<ConfigurationChange> KeptConfiguration::changes() const
{
    QList<ConfigurationChange> out;
    const auto& beforeValues = snapshot_.values(ConfigSnapshot::Before);
    const auto& afterValues = snapshot_.values(ConfigSnapshot::After);
    const auto& beforeParameters = snapshot_.parameters(ConfigSnapshot::Before);
    const auto& afterParameters = snapshot_.parameters(ConfigSnapshot::After);
    const auto& beforeReplies = snapshot_.replies(ConfigSnapshot::Before);
    const auto& afterReplies = snapshot_.replies(ConfigSnapshot::After);
    // Entries are paired by position up to the shorter reading, so an After reading that was cut
    // short is compared only over its first entries.
    const qsizetype count = qMin(beforeValues.size(), afterValues.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int parameter = beforeParameters.at(i);
        // A changed hardware kind reads another coefficient set: those positions are not the
        // same parameters and cannot be compared or restored.
        if (parameter != afterParameters.at(i) || firmwareIdentification(parameter))
            continue;
        // shown() keeps a "?" or a failure reply as raw text, so a setting that went from a value
        // to "?" counts as a change.
        const QString before = shown(beforeValues.at(i), beforeReplies.at(i));
        const QString after = shown(afterValues.at(i), afterReplies.at(i));
        if (before == after)
            continue;
        const ParameterInfo* info = FindParameter(parameter);
        ConfigurationChange change{parameter, before, after, beforeReplies.at(i).trimmed(), false};
        // restore writes back only the restorable changes; the others are still listed for the
        // user.
        change.restorable = info && info->writeCommand && realValue(beforeReplies.at(i)) && !change.before.isEmpty();
        out.append(change);
    }
    return out;
}

bool KeptConfiguration::incomplete() const
{
    return snapshot_.readFailed(ConfigSnapshot::Before) || snapshot_.readFailed(ConfigSnapshot::After)
           || snapshot_.cutShort(ConfigSnapshot::Before) || snapshot_.cutShort(ConfigSnapshot::After);
}

QString KeptConfiguration::firmwareTextBefore() const
{
    const qsizetype at = snapshot_.parameters(ConfigSnapshot::Before).indexOf(50);
    // indexOf gives -1 when parameter 50 was never read, for example when the reading failed
    // before reaching it; the result is then empty.
    const QString reply = at < 0 ? QString() : snapshot_.replies(ConfigSnapshot::Before).at(at);
    return reply == FailureText ? QString() : reply.trimmed();
}

bool KeptConfiguration::restore(Link& link, int address, const QList<ConfigurationChange>& changes) const
{
    bool answered = true;
    bool wrote = false;
    for (const ConfigurationChange& change : changes) {
        if (!change.restorable)
            continue;
        // In changes(), restorable is set only where FindParameter found the parameter with a
        // write command.
        const QString prefix = QString::fromLatin1(FindParameter(change.parameter)->writeCommand);
        // As read, not as shown: a formatted value may have lost decimals.
        answered = taken(link.WriteParameter(address, prefix, change.reply, prefix)) && answered;
        wrote = true;
    }
    // A store refused with "?" leaves the values to go at the next restart.
    if (wrote)
        answered = taken(link.SendAction(address, QStringLiteral("1"))) && answered;
    return answered;
}

QString KeptConfiguration::describe(const ConfigurationChange& change)
{
    const ParameterInfo* info = FindParameter(change.parameter);
    // An unknown parameter is described without a meaning, as in "7: a -> b".
    const QString meaning = info ? QStringLiteral(" ") + QString::fromLatin1(info->meaning) : QString();
    return QString::number(change.parameter) + meaning + QStringLiteral(": ") + change.before + QStringLiteral(" -> ")
           + change.after;
}

}  // namespace dunmere
