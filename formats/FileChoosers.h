#pragma once
// The file choosers of the File menu.

#include <string>

#include "platform/FileChooser.h"

namespace velmora {

// Open, Merge and the reference model: any model file, which must exist.
FileChooser OpenModelChooser(const std::string& initialFolder);
// Save and Save As: a project file, proposing `proposedName`.
FileChooser SaveChooser(const std::string& initialFolder, const std::string& proposedName);

} // namespace velmora
