#pragma once
// The program's own name for its version, as the window's caption, the configuration file,
// the data log and the calibration report write it.

#include <QString>

namespace dunmere {

inline const QString ProgramVersionText = QStringLiteral("QX0068 v1.80");

}  // namespace dunmere
