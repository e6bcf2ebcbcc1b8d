/*
 * Fills in the choosers for opening and saving model files; running them is left to the caller.
 */
#include "formats/FileChoosers.h"

namespace velmora {

namespace {

// A label, a bar, then the patterns separated by semicolons. The patterns inside the label are
// only text, so both halves must change together.
constexpr const char* ModelFilter = "Quake Models (*.MD2, *.AQM, *.MDL)|*.MD2;*.AQM;*.MDL";
constexpr const char* AqmFilter = "Advanced Quake Models (*.AQM)|*.AQM";

} // namespace

FileChooser OpenModelChooser(const std::string& initialFolder) {
    FileChooser c;
    c.title = "Open File for Editing...";
    c.filter = ModelFilter;
    c.defaultExt = "MD2";
    c.initialFolder = initialFolder;
    c.mustExist = true;
    return c;
}

FileChooser SaveChooser(const std::string& initialFolder, const std::string& proposedName) {
    FileChooser c;
    c.title = "Save to AQM File...";
    c.filter = AqmFilter;
    c.defaultExt = "AQM";
    c.initialFolder = initialFolder;
    c.fileName = proposedName;
    c.overwritePrompt = true;
    return c;
}

} // namespace velmora
