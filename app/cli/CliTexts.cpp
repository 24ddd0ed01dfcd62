/*
 * Supplies command-line texts from the language section of config.ini: the data folder's file, or
 * the shipped one when it does not exist, then the program's built-in texts, then the key itself.
 * StderrMessages hands each message to the output and returns true whatever the buttons.
 */
#include "CliTexts.h"

#include "CliOutput.h"

#include "language/ProgramTexts.h"
#include "language/ShippedData.h"
#include "link/DataFolder.h"
#include "link/Settings.h"

#include <QFileInfo>

namespace dunmere::cli {

IniTexts::IniTexts(int language)
{
    // Read only: the command line never seeds or rewrites the data folder.
    path_ = ConfigFilePath();
    if (!QFileInfo::exists(path_))
        path_ = ShippedDataFolder() + QStringLiteral("/config.ini");
    // A negative language means none was chosen: the saved setting decides, and an unreadable or
    // negative setting becomes 0.
    if (language < 0) {
        bool ok = false;
        language = ReadSetting(QStringLiteral("Settings"), QStringLiteral("Language"), path_).toInt(&ok);
        if (!ok || language < 0)
            language = 0;
    }
    language_ = language;
    section_ = QStringLiteral("Language%1").arg(language_);
}

bool IniTexts::languageKnown() const
{
    return !ReadSetting(section_, QStringLiteral("LangLanguage"), path_).isEmpty();
}

QString IniTexts::text(const QString& key) const
{
    QString value = ReadSetting(section_, key, path_);
    if (value.isEmpty())
        value = ProgramText(language_, key);
    return value.isEmpty() ? key : value;
}

bool StderrMessages::show(const QString& text, MessageButtons)
{
    output_.message(text);
    return true;
}

}  // namespace dunmere::cli
