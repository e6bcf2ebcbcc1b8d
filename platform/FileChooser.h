#pragma once
// What a file chooser shows: the logic describes it, the platform runs it.

#include <string>

namespace velmora {

struct FileChooser {
    std::string title;
    std::string filter;        // "Description (*.A, *.B)|*.A;*.B|Other|*.C"
    std::string defaultExt;    // without the dot, added when the user types none
    std::string initialFolder; // empty: the platform's choice
    std::string fileName;      // proposed name
    bool multiSelect = false;
    bool overwritePrompt = false;
    bool mustExist = false;
};

} // namespace velmora
