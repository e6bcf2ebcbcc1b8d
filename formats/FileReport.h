#pragma once
// The one place where the results and questions of readers and writers reach the user.

#include <optional>
#include <string>
#include <vector>

#include "formats/FileResult.h"
#include "platform/Platform.h"

namespace velmora {

// Shows the notes in order, then the error (titled "Error") of a failure that has one, with
// the failure's reason as its second line. Returns result.ok.
bool ShowFileResult(const FileResult& result, Platform& platform);

// A caller's own failure message ("Error Loading file: NAME") with the reason as its second
// line, when the result has no error of its own to carry the reason.
std::string WithReason(const std::string& text, const FileResult& result);

// Asks the notices (ConfirmExport), then runs each chooser in turn. The chosen files in the
// choosers' order, or nothing when the export must end.
std::optional<std::vector<std::string>> AnswerWriteQuestions(const WriteQuestions& questions,
                                                             Platform& platform);

} // namespace velmora
