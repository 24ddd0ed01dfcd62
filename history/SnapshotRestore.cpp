#include "SnapshotRestore.h"

#include "SnapshotValues.h"

#include "configfile/ConfigurationTransfer.h"
#include "link/Link.h"
#include "link/LinkObserver.h"

namespace dunmere {

QList<ValueDifference> CompareConfigurationValues(const QMap<int, QString>& from, const QMap<int, QString>& onto,
                                                  bool sameSensor, const TextSource& texts)
{
    QList<ValueDifference> out;
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        const int parameter = it.key();
        if (!IsRestorableParameter(parameter) || (IsFactoryReference(parameter) && !sameSensor))
            continue;
        const auto now = onto.constFind(parameter);
        if (now != onto.constEnd() && *now == it.value())
            continue;
        out.append({parameter, ParameterCaption(parameter, texts), it.value(),
                    now == onto.constEnd() ? QString() : *now});
    }
    return out;
}

SnapshotComparison CompareWithSensor(Link& link, int address, const Snapshot& snapshot, bool sameSensor,
                                     const TextSource& texts)
{
    SnapshotComparison c;
    {
        const ProcedureScope read(link, Procedure::ConfigurationRead);
        c.present = ReadConfigurationValues(link, address, snapshot.values.keys());
    }
    for (auto it = snapshot.values.constBegin(); it != snapshot.values.constEnd(); ++it) {
        if (!c.present.contains(it.key()))
            c.unread.append(it.key());
    }
    c.differences = CompareConfigurationValues(snapshot.values, c.present, sameSensor, texts);
    return c;
}

SnapshotRestoreResult RestoreConfigurationValues(Link& link, int address, const QList<ValueDifference>& differences)
{
    SnapshotRestoreResult result;
    QList<int> parameters;
    {
        const ProcedureScope restore(link, Procedure::SnapshotRestore);
        for (const ValueDifference& d : differences) {
            if (link.state().ProgramClosing)
                break;
            parameters.append(d.parameter);
            if (WriteRestoredValue(link, address, d.parameter, d.restored))
                ++result.written;
            else
                result.failed.append(d.parameter);
        }
    }
    const ProcedureScope read(link, Procedure::ConfigurationRead);
    const QMap<int, QString> after = ReadConfigurationValues(link, address, parameters);
    for (const ValueDifference& d : differences) {
        if (parameters.contains(d.parameter) && after.value(d.parameter) != d.restored)
            result.stillDiffer.append(d.parameter);
    }
    return result;
}

}  // namespace dunmere
