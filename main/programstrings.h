#pragma once

// The program's name, version and the name of its position file: shared by
// the splash, the About window, the main window and the command-line program.
inline constexpr const char *ProgramName = "Kelvo";
inline constexpr const char *ProgramVersion = "1.00.00";
inline constexpr const char *PositionFileName = "KelvoCalculator.cnf";
inline constexpr const char *ApplicationTitle = "Kelvo Calculator";
