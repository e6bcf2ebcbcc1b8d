#pragma once
// One fresh application state per test: the document state, a scripted platform and a
// recording notifier, with the document commands over them.

#include <memory>

#include "formats/Aqm.h"
#include "formats/DocumentCommands.h"
#include "platform/ScriptedPlatform.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora::test {

class DocumentTest : public testing::Test {
protected:
    std::unique_ptr<DocumentState> state = std::make_unique<DocumentState>();
    ScriptedPlatform platform;
    Notifier notifier;
    DocumentCommands commands{*state, platform, notifier};
    TempDir dir;

    TCompleteModel& Doc() { return state->document; }

    // Writes a project file made from MakeModel and returns its path.
    std::string ProjectFile(const std::string& name, const ModelShape& shape = {},
                            float base = 0.0f, const std::string& prefix = "frame") {
        auto m = MakeModel(shape, base, prefix);
        const auto path = (dir / name).string();
        EXPECT_TRUE(WriteAqm(*m, path));
        return path;
    }
    // Opens a file through the Open command's dialog.
    void OpenThroughDialog(const std::string& file) {
        platform.openAnswers.push_back({file});
        commands.OpenClick();
    }
};

} // namespace velmora::test
