/*
 * Asks a yes-or-no question on standard error; the answer line is trimmed and lowercased, and
 * anything but y or yes is no.
 */
#include "CliPrompt.h"

#include <QTextStream>
#include <cstdio>

namespace dunmere::cli {

bool askYes(const QString& question)
{
    std::fprintf(stderr, "%s [y/N] ", question.toLocal8Bit().constData());
    std::fflush(stderr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

}  // namespace dunmere::cli
