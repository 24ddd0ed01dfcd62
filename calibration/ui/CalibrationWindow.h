#pragma once
// What the main window knows of a calibration window, moisture or Brix: what it is opened
// with, opening it, its timer, whether it is inside a long wait of its own, and its leaving.

#include "link/ClockTimer.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace dunmere {

class FileDialogs;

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
    QString storePath;                      // calibdb.mdb or brixcalibdb.mdb
    FileDialogs* fileDialogs = nullptr;     // the report's save dialog; none: no report
    QString reportFolder;                   // where that dialog starts
    QString caption;                        // the main window's caption, for the Brix window
};

class CalibrationWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens the store and starts the timer; false (after the LangCalib message) when the store
    // cannot be had, and the window is not shown.
    [[nodiscard]] virtual bool open() = 0;
    [[nodiscard]] virtual ClockTimer& updateTimer() = 0;
    // Inside a wait of its own (a best-fit search): the window must not go away under it; it
    // ends that wait when the program closes and then leaves through its next tick.
    [[nodiscard]] virtual bool busy() const { return false; }

signals:
    // The window hid itself on a close request: show the main window again.
    void hiddenForClose();
    // The window has left (after its last tick): restart the main window's work.
    void left(bool sensorKnown);
};

}  // namespace dunmere
