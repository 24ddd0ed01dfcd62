#pragma once
// A plant's buses side by side: a whole-bus command (search, backup, check) given several
// buses runs one dunmere-cli per bus at the same time, each with its own link and clock on its
// own thread, and merges their results in the order the buses were given. On a terminal each
// bus has its own progress line.
//
// A bus worker is dunmere-cli started with --bus-worker: one bus, its lines starting with the
// bus, its result as a JSON document on standard output that also holds those lines
// ("lines"), and its progress as lines of their own on standard error.

#include "CliOptions.h"

namespace dunmere::cli {

class CliOutput;
struct AcrossBuses;

// Runs options.command on every bus of options.buses side by side; the worst exit status.
// Every sensor a bus found is added to across, for check's closing report.
[[nodiscard]] int RunOnBusesSideBySide(const Options& options, CliOutput& output, AcrossBuses& across);

// How a worker's progress line begins on its standard error.
inline constexpr char WorkerProgressMark = '\x1e';

}  // namespace dunmere::cli
