#pragma once
// A file or folder that refuses every change while the object lives (or until release()):
// read-only, and immutable where the tests run as root, who writes through permissions.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

namespace dunmere::test {

class ReadOnlyPath {
public:
    explicit ReadOnlyPath(QString path) : path_(std::move(path)), permissions_(QFile::permissions(path_))
    {
        QFile::setPermissions(path_, permissions_ & (QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_});
    }
    ~ReadOnlyPath() { release(); }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    void release()
    {
        if (released_)
            return;
        released_ = true;
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        QFile::setPermissions(path_, permissions_);
    }

    // Whether this file system could lock it: a file cannot be opened for appending, a folder
    // takes no new file.
    [[nodiscard]] bool locked() const
    {
        if (QFileInfo(path_).isDir()) {
            QFile probe(path_ + QStringLiteral("/.probe"));
            const bool created = probe.open(QIODevice::WriteOnly);
            if (created)
                probe.remove();
            return !created;
        }
        QFile file(path_);
        return !file.open(QIODevice::WriteOnly | QIODevice::Append);
    }

private:
    QString path_;
    QFileDevice::Permissions permissions_;
    bool released_ = false;
};

}  // namespace dunmere::test
