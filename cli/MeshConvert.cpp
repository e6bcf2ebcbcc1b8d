/*
 * Reads the input of a conversion and writes its mesh output. ReadConvertInput gives callers a
 * TCompleteModel whether the file was a model or a mesh. On the way out, CheckMeshOptions turns
 * away mesh options that do not fit the output, and WriteMeshOutput writes one frame or a file for
 * each frame. WriteMeshOutput does not test the output's type itself, so IsMeshOutput has to be
 * asked first.
 */
#include "cli/MeshConvert.h"

#include "cli/FileMessages.h"

#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "formats/EmptyDocument.h"
#include "formats/FileReport.h"
#include "formats/FrameNames.h"
#include "formats/MeshFiles.h"

namespace velmora::cli {

void AddMeshOutputOptions(CLI::App* convert, MeshOutputOptions& options) {
    CLI::Option* frame = convert->add_option(
        "--frame", options.frame, "ASC or 3DS output: the frame to write (from 0; default 0)");
    CLI::Option* each = convert->add_flag(
        "--each-frame", options.eachFrame,
        "ASC or 3DS output: one file per frame, OUT's name followed by the frame number");
    convert
        ->add_flag("--names", options.names,
                   "With --each-frame: name each file after its frame instead, in OUT's folder")
        ->needs(each);
    // Giving both is a parse error, which main turns into the usage exit code.
    frame->excludes(each);
    // The default frame is 0, so the number alone cannot show whether --frame 0 was typed; this
    // flag can, and CheckMeshOptions needs it. The lambda holds a reference, so `options` must
    // outlive the parsing.
    frame->each([&options](const std::string&) { options.frameGiven = true; });
}

bool ReadConvertInput(const std::string& file, TCompleteModel& model, Platform& platform,
                      const ModelFileContext& context, bool* skinPaletteLoaded) {
    if (!IsMeshImportFile(file)) {
        const FileResult read = ReadModelFile(file, model, context);
        // Set for model files even when the read failed, but left untouched for mesh files, so the
        // caller must give it a starting value.
        if (skinPaletteLoaded)
            *skinPaletteLoaded = read.skinPaletteLoaded;
        return ReportFileResult(read, platform, "Error Loading file: " + file);
    }
    // A mesh joins a new document, as Import Append Verts adds it to one.
    auto doc = std::make_unique<TCompleteModel>();
    MakeEmptyDocument(*doc, 320, 200);
    // Importing into a separate document leaves the caller's model as it was when the import
    // fails.
    const ImportResult r = ImportMeshFile(*doc, file, ImportOptions{});
    if (!r.ok()) {
        std::cerr << "Could not import file: " << file << ": " << r.error << '\n';
        return false;
    }
    // Both calls come before the copy, so the caller's model receives their results.
    doc->Interpolate(0, -1);
    doc->UpdateNormals();
    model.CopyFrom(*doc);
    return true;
}

bool IsMeshOutput(const std::string& output) { return IsMeshExportFile(output); }

bool CheckMeshOptions(const std::string& output, const MeshOutputOptions& options) {
    // --names needs no test of its own, since the parser accepts it just together with
    // --each-frame.
    if (IsMeshOutput(output) || (!options.frameGiven && !options.eachFrame))
        return true;
    std::cerr << "--frame and --each-frame apply to .asc and .3ds output only\n";
    return false;
}

int WriteMeshOutput(const TCompleteModel& model, const std::string& output,
                    const MeshOutputOptions& options) {
    // Tested first, because the range message below would otherwise read "0 to -1".
    if (model.num_frames <= 0) {
        std::cerr << "The model has no frames: nothing written\n";
        return ExitFileError;
    }
    if (!options.eachFrame) {
        if (options.frame < 0 || options.frame >= model.num_frames) {
            std::cerr << "--frame " << options.frame << ": the model has frames 0 to "
                      << model.num_frames - 1 << '\n';
            return ExitUsage;
        }
        const FileResult r = WriteMeshFrame(model, output, options.frame);
        if (!r.ok) {
            std::cerr << r.error << '\n';
            return ExitFileError;
        }
        return ExitOk;
    }
    // Upper-cases the extension, so "run.asc" passes ".ASC" on. The cast matters because toupper
    // is undefined for negative char values.
    std::string ext = std::filesystem::path(output).extension().string();
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto files = ModelExportFiles(
        model, output,
        options.names ? ExportNaming::FrameNameOnly : ExportNaming::FileNamePlusFrameNumber, ext);
    // Stops at the shorter of the frame count and the name list. A failed write ends the loop but
    // leaves the earlier files in place, and their names have already been printed.
    for (int f = 0; f < model.num_frames && std::size_t(f) < files.size(); ++f) {
        const FileResult r = WriteMeshFrame(model, files[std::size_t(f)], f);
        if (!r.ok) {
            std::cerr << r.error << '\n';
            return ExitFileError;
        }
        std::cout << files[std::size_t(f)].string() << '\n';
    }
    return ExitOk;
}

} // namespace velmora::cli
