#pragma once
// The seam through which procedures and windows ask the user for a file, so that tests can
// answer in place of the system's file dialog. Filters are given as "(*.txt)|*.txt": the text
// shown, a bar, the pattern.

#include <QString>
#include <utility>

namespace dunmere {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // An existing file chosen in folder; empty when the user cancelled.
    [[nodiscard]] virtual QString openFile(const QString& folder, const QString& filter) = 0;
    // Any name in folder, proposedName filled in; empty when the user cancelled. Whether an
    // existing file may be replaced is the caller's question.
    [[nodiscard]] virtual QString saveFile(const QString& folder, const QString& proposedName, const QString& filter) = 0;

    // The title of the dialogs that follow: what the file is for, and for which sensor.
    void setTitle(QString title) { title_ = std::move(title); }
    [[nodiscard]] const QString& title() const { return title_; }

private:
    QString title_;
};

}  // namespace dunmere
