/*
 * Loads the shipped *.ini files in the texts folder of the shipped data once, into sections keyed
 * by lower-case name, each mapping a lower-case key to its text. ProgramText looks a key up in
 * section language<n> and falls back to language0 when that gives nothing.
 */
#include "ProgramTexts.h"

#include "ShippedData.h"
#include "link/DebugLog.h"

#include <QDir>
#include <QFile>

namespace dunmere {

namespace {

void readTextFile(const QString& path, ProgramTextSections& sections)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog(QStringLiteral("Program texts: cannot read %1").arg(path), 1);
        return;
    }
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Blank lines and lines starting with ";" or "#" are skipped; a bracketed line starts a new
    // section.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines before any section, or with no key before "=", are ignored.
        if (section.isEmpty() || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        QString text = line.mid(equals + 1).trimmed();
        // A literal backslash-n in the file becomes a line break.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        auto& keys = sections[section];
        // The first text for a key is kept; files are read in name order, so an earlier file wins
        // over a later one.
        if (!keys.contains(key))
            keys.insert(key, text);
    }
}

const ProgramTextSections& shipped()
{
    // Read once, on first use; later changes to the files are not picked up.
    static const ProgramTextSections sections = ReadProgramTexts(ShippedDataFolder());
    return sections;
}

QString lookUp(const QString& section, const QString& key)
{
    const auto found = shipped().constFind(section);
    return found == shipped().cend() ? QString() : found->value(key);
}

}  // namespace

ProgramTextSections ReadProgramTexts(const QString& shippedDataDir)
{
    ProgramTextSections sections;
    const QDir folder(shippedDataDir + QStringLiteral("/texts"));
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& name : files)
        readTextFile(folder.filePath(name), sections);
    return sections;
}

QString ProgramText(int language, const QString& key)
{
    const QString lowerKey = key.toLower();
    const QString text = lookUp(QStringLiteral("language") + QString::number(language), lowerKey);
    // An empty text also falls back: a key missing from language3 gives language0's text, or empty
    // if that has none either.
    return text.isEmpty() ? lookUp(QStringLiteral("language0"), lowerKey) : text;
}

}  // namespace dunmere
