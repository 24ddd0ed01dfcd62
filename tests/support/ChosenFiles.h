#pragma once
// The file dialogs answered with paths a test chose, noting what they were asked: the start
// folder, the proposed name and the filter of every question.

#include "link/FileDialogs.h"

#include <QStringList>
#include <functional>

namespace dunmere::test {

class ChosenFiles final : public FileDialogs {
public:
    QString openFile(const QString& folder, const QString& filter) override { return choose(folder, QString(), filter); }
    QString saveFile(const QString& folder, const QString& proposedName, const QString& filter) override
    {
        return choose(folder, proposedName, filter);
    }

    // The answer to every question; or, when set, computed from the proposed name.
    QString path;
    std::function<QString(const QString& proposedName)> pathFor;
    QStringList folders;
    QStringList proposed;
    QStringList filters;
    QStringList titles;

private:
    QString choose(const QString& folder, const QString& proposedName, const QString& filter)
    {
        folders << folder;
        proposed << proposedName;
        filters << filter;
        titles << title();
        return pathFor ? pathFor(proposedName) : path;
    }
};

}  // namespace dunmere::test
