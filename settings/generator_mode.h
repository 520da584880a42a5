#pragma once

#include <optional>
#include <string>

namespace vexan {

// The four generator modes; the value is what config6.ini stores as "genMode". Functions
// take a plain int so that a value read from a file can be checked.
enum GeneratorMode : int { kModeEa4 = 0, kModeCi4 = 1, kModeEa5 = 2, kModeCi5 = 3 };

bool IsValidMode(int mode);
bool IsMql5(int mode);           // modes 2 and 3
bool IsIndicatorMode(int mode);  // modes 1 and 3; the others generate EAs and scripts

// "ea4", "ci4", "ea5", "ci5": the diagram file extension of the mode.
// Raise ExceptionCo for a mode outside 0 to 3.
std::string ModeToken(int mode);
// Exact comparison; nothing for any other text.
std::optional<GeneratorMode> ModeFromToken(const std::string& token);

// The mode's installed files below a user directory, joined with the platform separator.
struct ModePaths {
    std::string blockDefinitions;   // folder of *.def files
    std::string programTemplate;    // init_*.txt
    std::string indicatorDatabase;  // the indicator modes share the EA mode's database
};
// Raises ExceptionCo "Unknown mode in GetModePaths" for a mode outside 0 to 3.
ModePaths GetModePaths(const std::string& userDirectory, int mode);

// File-dialog filter ("EA Files (*.ea4)|*.ea4") and pattern ("*.ea4") of the mode. Raise
// ExceptionCo "Unknown mode in GetFilter" / "Unknown mode in GetDefaultExtension".
std::string GetFilter(int mode);
std::string GetDefaultExtension(int mode);

}  // namespace vexan
