#pragma once
// Frame names in and out of text: names from the lines of a text file, frame names made safe
// as file names for the per-frame exports, and the C header that numbers the frames.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

// Names separated by control characters and bytes from 128 up (runs of them count as one),
// each cut to 16 bytes; at most `maxNames`. A last name that ends the text counts too.
std::vector<std::string> ParseFrameNames(std::span<const uint8_t> text, int maxNames);
// Names frames 0, 1, ... in turn; returns how many were named.
int ApplyFrameNames(TCompleteModel& model, const std::vector<std::string>& names);

// The header: a comment, then "#define FRAME_<name>\t<number>" per frame, then MODEL_SCALE.
// Characters a C identifier cannot hold become '_'; a repeated identifier gets "_<frame>".
std::string HeaderText(const TCompleteModel& model);
// "Could not open file: " and the name when it cannot be written.
FileResult WriteHeaderFile(const TCompleteModel& model, const std::filesystem::path& file);

// How "Export Model to ..." names its files.
enum class ExportNaming {
    FileNamePlusFrameNumber, // the chosen name's stem followed by the zero-padded frame number
    FrameNameOnly,           // the chosen folder and each frame's name
};
// Digits of the frame numbers: 1 below 10 frames, 2 below 100, 3 below 1000, else 4.
int FrameNumberDigits(int frameCount);
// A frame name as a file name: no folders, drives, climbing or control bytes; empty names
// become the padded frame number; a name met before (ignoring case) gets "_<frame>".
std::vector<std::string> FrameFileNames(const TCompleteModel& model);
// The file of every frame; `extension` with its dot (".ASC").
std::vector<std::filesystem::path> ModelExportFiles(const TCompleteModel& model,
                                                    const std::filesystem::path& chosen,
                                                    ExportNaming naming,
                                                    const std::string& extension);

} // namespace velmora
