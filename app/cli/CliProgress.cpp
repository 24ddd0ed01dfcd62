#include "CliProgress.h"

#include "CliPlant.h"

#include <cstdio>
#include <unistd.h>

namespace dunmere::cli {

CliProgress::CliProgress() : terminal_(isatty(STDERR_FILENO) == 1) {}

CliProgress::~CliProgress() { clear(); }

namespace {

// Back to the first of the lines shown.
QByteArray upToFirst(int linesShown)
{
    return linesShown > 1 ? "\033[" + QByteArray::number(linesShown - 1) + 'A' : QByteArray();
}

}  // namespace

void CliProgress::showLines(const QStringList& lines)
{
    if (forParent_) {
        for (const QString& line : lines)
            std::fprintf(stderr, "%c%s\n", WorkerProgressMark, line.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    if (!terminal_ || lines.isEmpty())
        return;
    // Each line: carriage return, the text, the rest of the old line erased.
    QByteArray bytes = upToFirst(linesShown_);
    for (qsizetype i = 0; i < lines.size(); ++i)
        bytes += '\r' + lines[i].toLocal8Bit() + "\033[K" + (i + 1 < lines.size() ? "\n" : "");
    // Fewer lines than before: the old ones below go.
    if (lines.size() < linesShown_)
        bytes += "\033[J";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    linesShown_ = int(lines.size());
}

void CliProgress::clear()
{
    if (linesShown_ == 0)
        return;
    const QByteArray bytes = upToFirst(linesShown_) + "\r\033[J";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    linesShown_ = 0;
}

}  // namespace dunmere::cli
