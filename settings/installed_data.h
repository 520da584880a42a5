#pragma once

#include <string>
#include <vector>

namespace vexan {

// The folder of the data shipped with the program (mode folders, diagram templates, help):
// the build folder when the program runs from the build tree, else share/vexan beside the
// program's bin folder (wherever the tree was installed), else the configured prefix's.
std::string ApplicationDirectory();

// Copies each mode folder current_v7/<mode> that the user directory lacks, whole, from the
// application directory. A folder that exists is never touched, so a block the user deleted
// stays deleted and no user file is overwritten. A folder is copied under a temporary name
// and renamed, so a failed copy never leaves a partial mode folder behind. Returns one
// message per folder that could not be copied.
std::vector<std::string> InstallMissingModeFolders(const std::string& userDirectory,
                                                   const std::string& applicationDirectory);

}  // namespace vexan
