/*
 * Holds the texts read for the language in use as slots, looked up by key name,
 * case-insensitively, through an index built once from LanguageKeySlots. A key without a slot
 * falls back to ProgramText for language_. replace swaps in a new set, rebuilds the texts joined
 * from several keys, then emits textsLoaded.
 */
#include "LanguageTexts.h"

#include "ProgramTexts.h"

#include <QHash>

namespace dunmere {

namespace {

// Lower-case key name -> its first read slot.
const QHash<QString, int>& slotIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        const auto& keys = LanguageKeySlots();
        for (int slot = 0; slot < LanguageSlotCount; ++slot) {
            const QString name = QString::fromLatin1(keys[slot]).toLower();
            // When a name occurs in more than one slot the first one wins, so a later duplicate is
            // never reached by key.
            if (!built.contains(name))
                built.insert(name, slot);
        }
        return built;
    }();
    return index;
}

}  // namespace

LanguageTexts::LanguageTexts(QObject* parent) : QObject(parent) {}

LanguageTexts& LanguageTexts::program()
{
    // One program-wide instance, created on first use.
    static LanguageTexts texts;
    return texts;
}

QString LanguageTexts::text(const QString& key) const
{
    const auto found = slotIndex().constFind(key.toLower());
    return found == slotIndex().cend() ? ProgramText(language_, key) : slots_[*found];
}

void LanguageTexts::replace(const LanguageSlots& readTexts, int editionType)
{
    slots_ = readTexts;
    editionType_ = editionType;
    // The joined texts are rebuilt before textsLoaded, so listeners never see them out of step
    // with the new slots.
    buildDerivedTexts();
    emit textsLoaded();
}

void LanguageTexts::buildDerivedTexts()
{
    const QString blank = QStringLiteral(" ");
    const QString calibration = text(QStringLiteral("LangCalibration"));
    noSensor_ = text(QStringLiteral("LangNo")) + blank + text(QStringLiteral("LangSensor"));
    noCalibration_ = text(QStringLiteral("LangNo")) + blank + calibration;
    writeFailed_ = text(QStringLiteral("LangWrite")) + blank + text(QStringLiteral("LangFailed"));
    invalidCalibration_ = text(QStringLiteral("LangInvalid")) + blank + calibration;
    deleteCalibration_ = text(QStringLiteral("LangDelete")) + blank + calibration + QStringLiteral("?");
}

}  // namespace dunmere
