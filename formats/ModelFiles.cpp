#include "formats/ModelFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/Aqm.h"

// The game formats live in their own files; until they exist their rows read nothing.
#if __has_include("formats/Md2.h")
#include "formats/Md2.h"
#define VELMORA_HAVE_MD2 1
#endif
#if __has_include("formats/Mdl.h")
#include "formats/Mdl.h"
#define VELMORA_HAVE_MDL 1
#endif

namespace velmora {

namespace {

bool ReadAqmFile(TCompleteModel& dest, const std::filesystem::path& file, Platform&,
                 const ModelFileContext&) {
    return ReadAqm(dest, file);
}

bool WriteAqmFile(const TCompleteModel& model, const std::filesystem::path& file, Platform&,
                  const ModelFileContext&) {
    return WriteAqm(model, file);
}

#ifdef VELMORA_HAVE_MD2
constexpr ModelReader Md2Reader = &ReadMd2;
constexpr ModelWriter Md2Writer = &WriteMd2File;
#else
constexpr ModelReader Md2Reader = nullptr;
constexpr ModelWriter Md2Writer = nullptr;
#endif
#ifdef VELMORA_HAVE_MDL
constexpr ModelReader MdlReader = &ReadMdl;
constexpr ModelWriter MdlWriter = &WriteMdlFile;
#else
constexpr ModelReader MdlReader = nullptr;
constexpr ModelWriter MdlWriter = nullptr;
#endif
// One row per kind of file; a format that gains a writer puts it in its row.
const std::array<ModelFileFormat, 3> Formats = {{
    {".AQM", MergeKindAqm, &ReadAqmFile, &WriteAqmFile},
    {".MD2", MergeKindMd2, Md2Reader, Md2Writer},
    {".MDL", MergeKindMdl, MdlReader, MdlWriter},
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

bool ReadModelFile(const std::filesystem::path& file, TCompleteModel& dest, Platform& platform,
                   const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    if (!format || !format->read)
        return false;
    return format->read(dest, file, platform, context);
}

bool WriteModelFile(const std::filesystem::path& file, const TCompleteModel& model,
                    Platform& platform, const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    if (!format || !format->write)
        return false;
    return format->write(model, file, platform, context);
}

} // namespace velmora
