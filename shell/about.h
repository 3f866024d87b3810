#pragma once

// Strings of the About unit, shared by the splash, the About window, the main
// window and the position file.
inline constexpr const char *ProgramName = "Kelvo";
inline constexpr const char *ProgramVersion = "1.00.00";
inline constexpr const char *PositionFileName = "KelvoCalculator.cnf";
inline constexpr const char *ApplicationTitle = "Kelvo Calculator";
