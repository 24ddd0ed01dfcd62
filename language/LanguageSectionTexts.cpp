/*
 * Looks a key up in the file's "Language<n>" section and, when that setting is empty, falls back
 * to the program's own texts in the same language.
 */
#include "LanguageSectionTexts.h"

#include "ProgramTexts.h"
#include "link/Settings.h"

namespace dunmere {

LanguageSectionTexts::LanguageSectionTexts(int language, QString configPath)
    : language_(language), section_(QStringLiteral("Language") + QString::number(language)), path_(std::move(configPath))
{
}

QString LanguageSectionTexts::text(const QString& key) const
{
    const QString text = ReadSetting(section_, key, path_);
    return text.isEmpty() ? ProgramText(language_, key) : text;
}

}  // namespace dunmere
