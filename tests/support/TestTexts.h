#pragma once
// Language texts for tests: each key reads back as its own name (KeyTexts), or as its name
// without "Lang" (PlainTexts, for texts composed into readable lines), so a test sees which
// text was used.

#include "link/Messages.h"

namespace dunmere::test {

class KeyTexts final : public TextSource {
public:
    QString text(const QString& key) const override { return key; }
};

// Keys as texts, but the question asked when a window is closed during a write as it reads,
// with its numbers filled in.
class CloseQuestionTexts final : public TextSource {
public:
    QString text(const QString& key) const override
    {
        if (key == QLatin1String("WaitCloseQuestion"))
            return QStringLiteral("%1: still being written. %2");
        if (key == QLatin1String("WaitLeftValuesOf"))
            return QStringLiteral("%1 of %2 written");
        return key;
    }
};

class PlainTexts final : public TextSource {
public:
    QString text(const QString& key) const override { return key.startsWith(QLatin1String("Lang")) ? key.mid(4) : key; }
};

}  // namespace dunmere::test
