#include "CliInterrupt.h"

#include "link/Link.h"

#include <csignal>

namespace dunmere::cli {

namespace {

volatile std::sig_atomic_t interruptedFlag = 0;

extern "C" void onInterrupt(int)
{
    interruptedFlag = 1;
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

InterruptScope::InterruptScope()
{
    interruptedFlag = 0;
    previous_ = std::signal(SIGINT, onInterrupt);
}

InterruptScope::~InterruptScope() { std::signal(SIGINT, previous_); }

bool InterruptScope::interrupted() { return interruptedFlag != 0; }

StopOnInterrupt::StopOnInterrupt(Link& link) : link_(link)
{
    // The signal only sets a flag; it is looked at as each frame goes out or comes in.
    traffic_ = QObject::connect(&link_, &Link::traffic, &link_, [this](bool, const QByteArray&) {
        if (!stopped_ && InterruptScope::interrupted()) {
            stopped_ = true;
            link_.stopProcedure();
        }
    });
}

StopOnInterrupt::~StopOnInterrupt()
{
    QObject::disconnect(traffic_);
    if (stopped_)
        link_.resumeAfterStop();
}

}  // namespace dunmere::cli
