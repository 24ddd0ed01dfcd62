/*
 * Keeps a bounded frame history and writes frames out as text.
 */
#include "TrafficLog.h"

#include "FrameLine.h"

#include <QSaveFile>

namespace dunmere {

void TrafficLog::append(const BusFrame& frame)
{
    // At capacity 5000 holding 5000, the oldest goes first, so the size stays 5000.
    if (full())
        dropOldest();
    frames_.push_back(frame);
}

bool SaveTraffic(const QString& path, const QList<BusFrame>& frames, const TextSource& texts, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    for (const BusFrame& frame : frames)
        file.write((frameLine(frame, texts) + QLatin1Char('\n')).toUtf8());
    // The target file is replaced only here, so a failed save leaves the old file intact.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace dunmere
