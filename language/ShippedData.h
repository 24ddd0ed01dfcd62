#pragma once
// The texts that come with the program (config.ini and the help files) and their copy into
// the data folder.

#include <QString>
#include <QStringList>

namespace dunmere {

// Where the shipped config.ini and help/ are: the source tree's data/ for a program run from
// the build tree, else the installed share/dunmere beside the program's prefix, else the
// configured install location.
[[nodiscard]] QString ShippedDataFolder();

// Creates DataFolder() when needed and copies in every shipped help/*.txt it lacks, and the
// shipped config.ini when it has none. An existing file is never replaced; each copy lands
// under its name only when complete. Returns the names of the files copied.
QStringList SeedDataFolder(const QString& shippedDataDir);

}  // namespace dunmere
