#pragma once

// The program's name, title and version: shared by the report, the splash,
// the About window, the main window and the command-line program. The
// version comes from the project's version in CMakeLists.txt.

#include "report/version.h"

inline constexpr const char *ProgramName = "Kelvo";
inline constexpr const char *ApplicationTitle = "Kelvo Calculator";
