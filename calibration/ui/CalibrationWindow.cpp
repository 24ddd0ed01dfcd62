/*
 * Fills the sensor list, builds the write question and runs the shared life of a calibration
 * window. Timer ticks never overlap. A close request hides the window and leaves the leaving to
 * the next tick, unless the subclass allows an immediate close. Leaving closes the helper windows,
 * runs the last work, closes the window and signals whether a sensor was known.
 */
#include "CalibrationWindow.h"

#include "link/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>

namespace dunmere {

int FillSensorList(QComboBox& list, QLabel& address, const CalibrationWindowSetup& setup)
{
    for (const CalibrationSensorEntry& s : setup.sensors)
        list.addItem(s.name);
    // An out-of-range selection is clamped: selectedEntry 7 with three sensors chooses entry 2.
    const int entry = qBound(0, setup.selectedEntry, int(setup.sensors.size()) - 1);
    list.setCurrentIndex(entry);
    const int chosen = setup.sensors[entry].address;
    address.setText(QString::number(chosen));
    return chosen;
}

QString WriteSensorQuestion(const TextSource& texts, const QString& sensorName)
{
    QString question = texts.text(QStringLiteral("LangWrite")) + u' ' + texts.text(QStringLiteral("LangSensor"));
    if (const QString name = sensorName.trimmed(); !name.isEmpty())
        question += u' ' + name;
    return question + u'?';
}

CalibrationWindow::CalibrationWindow(int tickMs, QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing only hides the window; it is not deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    timer_.setInterval(tickMs);
    connect(&timer_, &ClockTimer::timeout, this, &CalibrationWindow::onTimer);
}

CalibrationWindow::~CalibrationWindow() { timer_.stop(); }

void CalibrationWindow::closeEvent(QCloseEvent* event)
{
    // Once left, or when the subclass allows it, the close is accepted and the timer stops.
    if (left_ || closeRequested()) {
        timer_.stop();
        event->accept();
        return;
    }
    // The next tick leaves, so that no exchange of a tick (nor a search) is cut short.
    closeHelpers();
    event->ignore();
    hide();
    emit hiddenForClose();
}

void CalibrationWindow::onTimer()
{
    // A tick that arrives while another runs, after leaving or during a wait of the window's own
    // is dropped.
    if (tickInProgress_ || left_ || busy())
        return;
    tickInProgress_ = true;
    // The timer is stopped during the tick, so a long exchange queues no further timeouts, and the
    // interval counts from the tick's end.
    timer_.stop();
    const bool leaving = tick();
    tickInProgress_ = false;
    if (leaving) {
        leave();
        return;
    }
    timer_.start();
}

void CalibrationWindow::leave()
{
    timer_.stop();
    closeHelpers();
    beforeLeaving();
    // left_ is set before close(), so closeEvent accepts instead of hiding again.
    left_ = true;
    close();
    emit left(sensorKnown());
}

}  // namespace dunmere
