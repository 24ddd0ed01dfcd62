#include "CliInterrupt.h"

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

}  // namespace dunmere::cli
