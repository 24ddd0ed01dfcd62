#pragma once
// The service report from the main window: the file asked for through the dialog seam, then
// a small window that names the sensor being read with a bar over the sensors, and its
// Cancel. While the sensors are read the program takes only that Cancel and a close request
// (either ends the reading, and no file is written); the outcome goes to the message window.

#include "shell/report/core/BusReportReading.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dunmere {

class FileDialogs;
class Messages;

class FrmReport final : public QDialog, private ReportProgress {
    Q_OBJECT
public:
    enum class Outcome { NoFile, Written, Cancelled, Failed };

    // Asks for the file in folder, reads the sensors at addresses and writes the report there.
    static Outcome run(QWidget* parent, ReportEnvironment& env, const QList<int>& addresses, FileDialogs& dialogs,
                       const QString& folder, Messages& messages);

    // The window while it is open (tests click its Cancel).
    [[nodiscard]] static FrmReport* current();

private:
    FrmReport(QWidget* parent, const TextSource& texts);
    ~FrmReport() override;
    void readingSensor(int index, int count, int address) override;
    bool cancelled() override { return cancelled_; }
    void reject() override { cancelled_ = true; }

    const TextSource& texts_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace dunmere
