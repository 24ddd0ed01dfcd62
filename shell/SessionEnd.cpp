/*
 * Turns SIGTERM, SIGHUP and the session manager's commit-data request into one call that asks
 * InputHold to close the window with CloseMode::Finish. The signal handler only writes one byte
 * into a socket pair. A QSocketNotifier on the other end wakes the event loop, which reads the
 * byte and closes the window there. The pair is made once per process and shared by every
 * instance.
 */
#include "SessionEnd.h"

#include "link/DebugLog.h"
#include "link/InputHold.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace dunmere {

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

SessionEnd::SessionEnd(QObject& window) : window_(window)
{
    // Only the first instance makes the pair. If socketpair fails, no handler is installed, so
    // both signals keep their default action.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        DebugLog(QStringLiteral("No socket pair for SIGTERM and SIGHUP: they end the program at once"), 10);
        signalPipe[0] = signalPipe[1] = -1;
    }
    if (signalPipe[0] >= 0) {
        notifier_ = new QSocketNotifier(qintptr(signalPipe[1]), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
            closeWindow();
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls interrupted by the signal resume rather than fail with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { closeWindow(); });
    }
}

SessionEnd::~SessionEnd()
{
    // The default actions are restored only if this instance installed the handlers.
    if (notifier_) {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
    }
}

void SessionEnd::closeWindow()
{
    DebugLog(QStringLiteral("Session end or signal: closing"), 10);
    InputHold::requestClose(&window_, InputHold::CloseMode::Finish);
}

}  // namespace dunmere
