#pragma once
// The stored-calibration controls both calibration windows share: the list of calibrations,
// new (with its name frame), delete, the report, and the two pages of the point grid. It
// keeps the store and the current record; the window says how its fields fill a record and
// how a record fills its fields, and adds its own work when the list or the record changes.

#include "calibration/CalibrationStore.h"

#include <QObject>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace dunmere {

class FileDialogs;
class Link;
class Messages;
class TextSource;

class StoredCalibrations final : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<void(CalibrationRecord&)> collect;            // the window's fields into the record
        std::function<void(const CalibrationRecord&)> show;         // a record into the window's fields
        std::function<void(bool enabled)> setControlsEnabled;       // around selecting and deleting
    };
    // Where the report goes: the dialog seam (none: every report is a cancel), its start folder,
    // the program's identification for the preamble and the language in use (its code page).
    struct Report {
        FileDialogs* dialogs = nullptr;
        QString folder;
        QString programText;
        int language = 0;
    };

    StoredCalibrations(CalibrationKind kind, Link& link, const TextSource& texts, Messages& messages, Host host,
                       QObject* parent = nullptr);
    StoredCalibrations(const StoredCalibrations&) = delete;
    StoredCalibrations& operator=(const StoredCalibrations&) = delete;

    void setReport(Report report) { report_ = std::move(report); }
    // The frames of rows 1-10 and 11-20 that CmdNP pages between.
    void setPages(QGroupBox* first, QGroupBox* second);
    // The list with its new and delete buttons in a row, and the name frame below them.
    void addListTo(QVBoxLayout& layout);
    void applyTexts();

    // Opens the store; false after the LangCalib message when there is none to be had.
    [[nodiscard]] bool open(const QString& path);
    [[nodiscard]] CalibrationStore& store() { return store_; }
    [[nodiscard]] bool firstCalibration() const { return list_.firstCalibration(); }
    [[nodiscard]] bool hasRecord() const { return current_.has_value(); }

    // Lists the calibrations and makes the first (or the last) current; with none, the
    // first-calibration state.
    void fillCalList(bool selectLast);
    // Saves the window's fields into the current record when they changed; a failed save
    // keeps the old record and the next save tries again.
    void saveCurrent();
    void showPage(int page);

    QComboBox* ListCal = nullptr;
    QPushButton* CmdNew = nullptr;
    QPushButton* CmdDeleteCal = nullptr;
    QGroupBox* FrameNew = nullptr;
    QLineEdit* TextNew = nullptr;
    QPushButton* CmdNewOK = nullptr;
    QPushButton* CmdNewCancel = nullptr;
    QPushButton* CmdNP = nullptr;
    QPushButton* CmdSave = nullptr;

signals:
    // The list was filled: with no calibration the window is in the first-calibration state.
    void listFilled(bool firstCalibration);
    // A record was made current and shown (by the list, a new calibration or a delete).
    void recordShown();
    // A new calibration was made and is current.
    void created();
    // The current calibration was deleted.
    void deleted();

private:
    void select(int index);
    void onNew();
    void onNewOk();
    void onNewCancel();
    void onDelete();
    // A store of the earlier Windows edition at the path: say so, and bring its calibrations
    // over when mdb-export is at hand and the user agrees. True when a store is there now.
    bool bringOverEarlierStore(const QString& path);
    void onReport();
    void message(const QString& text);

    Link& link_;
    const TextSource& texts_;
    Messages& messages_;
    Host host_;
    Report report_;
    CalibrationStore store_;
    CalibrationList list_;
    std::optional<CalibrationRecord> current_;  // as last loaded or saved
    std::array<QGroupBox*, 2> pages_{};
};

}  // namespace dunmere
