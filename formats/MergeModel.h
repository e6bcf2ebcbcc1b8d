#pragma once
// Merge: another model's geometry, skin vertices and frames added to the document.

#include <filesystem>
#include <string>

#include "formats/FileResult.h"
#include "formats/ModelFiles.h"
#include "model/Model.h"

namespace velmora {

// Merges the model in `file` (read with the reader of `mergeKind`) into `doc`: the merged
// part is selected, the document's part is not. Returns the read's result (its notes and
// error), with ok false and doc unchanged also when the kind has no reader or the result would
// pass the model's limits (`error` then says why). The merged model's skins are not used.
FileResult MergeModel(TCompleteModel& doc, const std::filesystem::path& file, int mergeKind,
                      const ModelFileContext& context = {}, std::string* error = nullptr);
// The same with a model already read.
bool MergeModel(TCompleteModel& doc, TCompleteModel& merged, std::string* error = nullptr);

} // namespace velmora
