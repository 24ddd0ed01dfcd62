#pragma once
// The program's own texts, beyond the keys of the language file: shipped as texts/*.ini beside
// config.ini, one file per subsystem, each with a [Language<n>] section per language, UTF-8,
// lines "Key=Text" ("\n" in a text is a line break). They are not copied into the data folder:
// they come with the program and change with it. A key that a language lacks reads as the
// English one (Language0), so a text added later shows in English rather than not at all.

#include <QHash>
#include <QString>

namespace dunmere {

// Empty when no file holds the key.
[[nodiscard]] QString ProgramText(int language, const QString& key);

// Every key of every section, as read from the folder's texts/*.ini: section (lower case,
// e.g. "language3") -> key (lower case) -> text. For checks of the shipped files.
using ProgramTextSections = QHash<QString, QHash<QString, QString>>;
[[nodiscard]] ProgramTextSections ReadProgramTexts(const QString& shippedDataDir);

}  // namespace dunmere
