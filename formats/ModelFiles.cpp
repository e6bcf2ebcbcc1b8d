#include "formats/ModelFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/Aqm.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"

namespace velmora {

namespace {

FileResult ReadAqmFile(TCompleteModel& dest, const std::filesystem::path& file,
                       const ModelFileContext&) {
    return ReadAqm(dest, file);
}

FileResult WriteAqmFile(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext&) {
    return WriteAqm(model, file);
}

// One row per kind of file; a format that gains a writer puts it in its row.
const std::array<ModelFileFormat, 3> Formats = {{
    {".AQM", MergeKindAqm, &ReadAqmFile, &WriteAqmFile},
    {".MD2", MergeKindMd2, &ReadMd2, &WriteMd2File},
    {".MDL", MergeKindMdl, &ReadMdl, &WriteMdlFile},
}};

std::string UpperExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

} // namespace

std::span<const ModelFileFormat> ModelFileFormats() { return Formats; }

const ModelFileFormat* FindModelFileFormat(const std::filesystem::path& file) {
    const std::string ext = UpperExtension(file);
    for (const auto& f : Formats)
        if (f.extension == ext)
            return &f;
    return nullptr;
}

const ModelFileFormat* FindModelFileFormat(int mergeKind) {
    for (const auto& f : Formats)
        if (f.mergeKind == mergeKind)
            return &f;
    return nullptr;
}

bool IsAqmFile(const std::filesystem::path& file) { return UpperExtension(file) == ".AQM"; }

FileResult ReadModelFile(const std::filesystem::path& file, TCompleteModel& dest,
                         const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    if (!format || !format->read)
        return FileResult::Failure();
    return format->read(dest, file, context);
}

FileResult WriteModelFile(const std::filesystem::path& file, const TCompleteModel& model,
                          const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    if (!format || !format->write)
        return FileResult::Failure();
    return format->write(model, file, context);
}

} // namespace velmora
