#pragma once
// The data and trend window: samples the rows in use (normal turns) or the selected
// sensor's raw blocks (raw turns), draws a trend of one reading, shows each row's latest
// value and writes the data log. It replaces the main window while it is open; the main
// window's task timer stays stopped until it exits. Its flags and the flow of a pass of its
// trend timer are the state object's; this window shows and collects.

#include "datalog/DataLog.h"
#include "datalog/DataWindowState.h"
#include "datalog/TrendAcquisition.h"
#include "datalog/TrendGraph.h"

#include "link/ClockTimer.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dunmere {

class ExchangeGuard;
class FileDialogs;
class Link;
class Messages;
class SensorModel;
class TextSource;
class TrendView;
struct TrendPicture;

struct DataWindowContext {
    Link& link;
    const TextSource& texts;
    Messages& messages;
    ExchangeGuard& guard;
    const SensorModel& sensors;
    bool brixAvailable = false;
    bool secondChannel = false;
    QString identification;  // the program's part number and version, for the log header
    FileDialogs* dialogs = nullptr;  // none: every file question counts as cancelled
};

class FrmData final : public QWidget {
    Q_OBJECT
public:
    explicit FrmData(DataWindowContext context, QWidget* parent = nullptr);
    ~FrmData() override;
    FrmData(const FrmData&) = delete;
    FrmData& operator=(const FrmData&) = delete;

    // Tests answer the file questions in place of the system's dialog.
    void setFileDialogs(FileDialogs* dialogs) { ctx_.dialogs = dialogs; }

    // Opening: the rows' header facts, the lists, then shown (unless the program is closing)
    // with its timers running. mainWindow is placed over and hidden.
    void open(QWidget* mainWindow);

    // The close request, as the window's close box gives it.
    void requestExit();
    // The program is closing and no turn is running: exit at once (the log's final flush
    // included).
    void unload();
    // Stops a log with its final flush. Lines the file cannot take are not dropped unasked:
    // the user writes them again, saves them to another file or discards them. False when
    // the user keeps the log (and the window) instead; the program must not close then.
    [[nodiscard]] bool finishLog();

    void UpdateGraph();
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] const TrendAcquisition& acquisition() const { return acquisition_; }
    [[nodiscard]] const DataLog& log() const { return log_; }
    [[nodiscard]] const TrendPicture& picture() const;
    [[nodiscard]] bool exitRequested() const { return state_.exitRequested; }

signals:
    // ExitDataForm ran: the main window comes back with its task timer. The window deletes
    // itself afterwards.
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // FrmData.cpp: the controls, opening and leaving.
    void build();
    void applyTexts();
    void ExitDataForm();

    // FrmDataTurn.cpp: the acquisition turn.
    void readHeaderFacts();
    void syncTicked();
    void onTrendTimer();
    void showRowLabels();
    void showLogTime();

    // FrmDataGraph.cpp: the graph, its scale and the graphed reading.
    [[nodiscard]] int readingAtPosition(int position) const;
    [[nodiscard]] bool askClearTrend();
    void onListGraph(int position);

    // FrmDataLogging.cpp: the interval, the ticked readings, the log file and the CSV export.
    void fillRateList();
    void selectRateOf(int seconds);
    void onListLogRate(int position);
    void onCheckReading(int k);
    void onCmdLog();
    void OpenLogFile();
    void CloseLogFile();
    void loggingStopped();
    [[nodiscard]] bool settlePendingLines();
    void closeLogAtExit();
    [[nodiscard]] QString fileErrorText() const;
    void onLogTimer();
    void showFlushOutcome(DataLog::FlushOutcome outcome);
    void setLoggingControlsEnabled(bool enabled);
    void exportCsv();
    [[nodiscard]] QString documentsFolder() const;
    // A file to write, asked in the documents folder's Dunmere folder; empty when cancelled.
    // The file dialog, titled with what it is for.
    [[nodiscard]] QString chooseFile(const QString& title, const QString& proposedName, const QString& filter);
    [[nodiscard]] QString t(const char* key) const;

    DataWindowContext ctx_;
    DataLog log_;
    TrendAcquisition acquisition_;
    DataWindowState state_;
    QList<SensorHeaderFacts> headerFacts_;
    QStringList readingNames_;
    QList<int> offered_;

    ClockTimer drawTimer_;
    ClockTimer trendTimer_;
    ClockTimer logTimer_;

    QPointer<QWidget> mainWindow_;  // shown again as soon as this window is asked to close
    bool settling_ = false;     // the user is being asked about unwritten log lines
    bool opening_ = false;
    bool filling_ = false;      // the program fills or reselects a list: no questions
    bool paused_ = false;
    int GraphChoice = 0;
    int scaleTop_ = 50;
    int scaleBottom_ = -5;

    TrendView* TrendBox = nullptr;
    QLineEdit* TextScaleMax = nullptr;
    QLineEdit* TextScaleMin = nullptr;
    QLabel* LblTrendInt = nullptr;
    QLabel* LblInterval = nullptr;
    QLabel* LblTime1 = nullptr;
    QLabel* LblTime = nullptr;
    QLabel* LblTime2 = nullptr;
    QLabel* LblPointer = nullptr;
    QComboBox* ListGraph = nullptr;
    QComboBox* ListLogRate = nullptr;
    std::array<QLabel*, 6> LblSensor{};
    std::array<QLabel*, 6> LblSensorValue{};
    QGroupBox* FrameLogging = nullptr;
    std::array<QCheckBox*, ReadingCount> CheckReading{};
    QLabel* LblLog = nullptr;
    QLabel* LblLogTime = nullptr;
    QPushButton* CmdLog = nullptr;
    QPushButton* CmdPause = nullptr;
    QPushButton* CmdExportCsv = nullptr;
};

}  // namespace dunmere
