#pragma once
// How a test interrupts a procedure at its exchange k: the sensor falls silent from k on,
// answers "?" at k, or the program closes while exchange k is under way.

#include <QString>

namespace dunmere::test {

enum class Cut { None, Silent, Question, Close };

inline constexpr Cut EveryCut[] = {Cut::Silent, Cut::Question, Cut::Close};

// "silent from exchange 12", "\"?\" at exchange 12", "closing at exchange 12": for failure messages.
inline QString cutAt(Cut cut, int k)
{
    const char* how = "";
    switch (cut) {
    case Cut::Silent: how = "silent from"; break;
    case Cut::Question: how = "\"?\" at"; break;
    case Cut::Close: how = "closing at"; break;
    case Cut::None: break;
    }
    return QStringLiteral("%1 exchange %2").arg(QLatin1String(how)).arg(k);
}

}  // namespace dunmere::test
