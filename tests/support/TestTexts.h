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

class PlainTexts final : public TextSource {
public:
    QString text(const QString& key) const override { return key.startsWith(QLatin1String("Lang")) ? key.mid(4) : key; }
};

}  // namespace dunmere::test
