#pragma once
// The end of the desktop session, SIGTERM and SIGHUP close the program as a user's close that
// chose to let a running procedure finish: nobody is there to answer a question, and a sensor
// left half written is worse than a shutdown that waits. The wait is bounded (InputHold).

#include <QObject>

class QSocketNotifier;

namespace dunmere {

class SessionEnd final : public QObject {
    Q_OBJECT
public:
    // window: what is closed (the main window).
    explicit SessionEnd(QObject& window);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void closeWindow();

    QObject& window_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace dunmere
