#pragma once
// What the main window knows of a calibration window, moisture or Brix: what it is opened
// with, opening it, its timer, whether it is inside a long wait of its own, and its leaving.

#include "link/ClockTimer.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace dunmere {

class FileDialogs;
class TextSource;

struct CalibrationSensorEntry {
    QString name;
    int address = 0;
};

struct CalibrationWindowSetup {
    QList<CalibrationSensorEntry> sensors;  // the Sensor page's rows in use
    int selectedEntry = 0;                  // the row marked on the Sensor page
    bool noSensor = false;                  // demonstration mode
    bool calibrationLock = false;           // rows holding data are read-only for this user
    QString programText;                    // "QX0068 v1.80", for the report
    int language = 0;                       // the language in use: the report's code page
    QString storePath;                      // calibdb.mdb or brixcalibdb.mdb
    FileDialogs* fileDialogs = nullptr;     // the report's save dialog; none: no report
    QString reportFolder;                   // where that dialog starts
};

// The sensors into the list, the one marked on the Sensor page chosen and its address shown;
// the chosen sensor's address.
int FillSensorList(QComboBox& list, QLabel& address, const CalibrationWindowSetup& setup);

// "Write Sensor <name>?", the name without its padding; an unnamed sensor makes
// "Write Sensor?".
[[nodiscard]] QString WriteSensorQuestion(const TextSource& texts, const QString& sensorName);

class CalibrationWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationWindow(int tickMs, QWidget* parent = nullptr);
    ~CalibrationWindow() override;
    CalibrationWindow(const CalibrationWindow&) = delete;
    CalibrationWindow& operator=(const CalibrationWindow&) = delete;

    // Opens the store and starts the timer; false (after the LangCalib message) when the store
    // cannot be had, and the window is not shown.
    [[nodiscard]] virtual bool open() = 0;
    [[nodiscard]] ClockTimer& updateTimer() { return timer_; }
    // Inside a wait of its own (a best-fit search): the window must not go away under it; it
    // ends that wait when the program closes and then leaves through its next tick.
    [[nodiscard]] virtual bool busy() const { return false; }

signals:
    // The window hid itself on a close request: show the main window again.
    void hiddenForClose();
    // The window has left (after its last tick): restart the main window's work.
    void left(bool sensorKnown);

protected:
    // A close request: true when the window may close at once (it never finished opening);
    // otherwise the next tick leaves.
    [[nodiscard]] virtual bool closeRequested() = 0;
    // The helper windows go with the window.
    virtual void closeHelpers() {}
    // The last work before leaving (the current record saved).
    virtual void beforeLeaving() {}
    // The timer's tick: tick() runs between the timer's stop and its restart, never inside
    // itself; it returns true when the window is to leave now.
    virtual bool tick() = 0;
    [[nodiscard]] virtual bool sensorKnown() const = 0;
    [[nodiscard]] bool hasLeft() const { return left_; }

    void closeEvent(QCloseEvent* event) override;

private:
    void onTimer();
    void leave();

    ClockTimer timer_;
    bool tickInProgress_ = false;
    bool left_ = false;
};

}  // namespace dunmere
