/*
 * Picks a mesh reader or writer by comparing the file's upper-cased extension with fixed strings;
 * the content is not looked at here, and the chosen function's result is returned as it is.
 */
#include "formats/MeshFiles.h"

#include <cctype>

#include "formats/Asc.h"
#include "formats/Lwo.h"
#include "formats/Sqf.h"
#include "formats/ThreeDs.h"

namespace velmora {

namespace {
// Gives the extension with its dot, or an empty string without one. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
std::string Ext(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}
} // namespace

bool IsMeshImportFile(const std::filesystem::path& file) {
    const std::string e = Ext(file);
    return e == ".ASC" || e == ".3DS" || e == ".SQF" || e == ".LWO";
}

bool IsMeshExportFile(const std::filesystem::path& file) {
    const std::string e = Ext(file);
    return e == ".ASC" || e == ".3DS";
}

ImportResult ImportMeshFile(TCompleteModel& model, const std::filesystem::path& file,
                            const ImportOptions& options) {
    const std::string e = Ext(file);
    if (e == ".ASC")
        return ReadAsc(model, file, options);
    if (e == ".3DS")
        return Read3ds(model, file, options);
    if (e == ".SQF")
        return ReadSqf(model, file, options);
    if (e == ".LWO")
        return ReadLwo(model, file, options);
    return ImportResult::Fail(ImportResult::Status::Malformed,
                              "Cannot import files of this kind: " + file.string());
}

FileResult WriteMeshFrame(const TCompleteModel& model, const std::filesystem::path& file,
                          int frame) {
    // Everything that is not .3DS is written as ASC, even a file without an extension, so
    // IsMeshExportFile has to be asked beforehand.
    if (Ext(file) == ".3DS")
        return Write3dsFrame(model, file, frame);
    return WriteAscFrame(model, file, frame);
}

} // namespace velmora
