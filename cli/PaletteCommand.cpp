// velmora-cli palette SOURCE OUT.PAL: takes the palette out of an 8-bit PCX file (such as a
// game's colormap.pcx) or copies a 768-byte palette file, so that the editor can be switched
// to a game's colours in one step.

#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "formats/FileReport.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFile.h"
#include "render/ImageFiles.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora::cli {

namespace {

struct PaletteOptions {
    std::string source;
    std::string output;
};

// The whole file; anything but a regular file is refused without waiting on it.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& file, std::error_code& reason) {
    ReadOnlyFile in(file);
    std::vector<uint8_t> bytes;
    if (in.IsOpen()) {
        bytes.resize(std::size_t(in.Size()));
        if (in.ReadAt(0, bytes.data(), bytes.size()))
            return bytes;
    }
    // Reached when either the open or the read failed. `reason` is not written on success, so
    // RunPalette can use the same variable again for the write.
    reason = in.Reason();
    return std::nullopt;
}

bool WritePalette(const std::filesystem::path& file, const Palette& palette,
                  std::error_code& reason) {
    // An error from making the folders is not reported here: if the folder is really absent, the
    // write below fails and supplies the reason. A bare name such as QUAKE2.PAL has no parent, so
    // that step is skipped.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    return WriteFileReplacing(file, std::span<const uint8_t>(palette.data(), palette.size()),
                              reason);
}

// Empty when there is no error code, so the message then ends after the file name; otherwise the
// system's text goes on a line of its own.
std::string Reason(const std::error_code& reason) {
    return reason ? "\n" + reason.message() : std::string();
}

// Finishes the palette before it touches OUT, so a source that is refused leaves an existing
// output file as it was.
int RunPalette(const PaletteOptions& options) {
    std::error_code reason;
    const auto bytes = ReadAll(options.source, reason);
    if (!bytes) {
        std::cerr << "Could not read " << options.source << Reason(reason) << '\n';
        return ExitFileError;
    }
    Palette palette{};
    // The size decides before the content does: a file of exactly 768 bytes is copied as a palette
    // even if its first byte is 10, the value that otherwise marks a PCX file.
    if (bytes->size() == palette.size()) {
        std::copy(bytes->begin(), bytes->end(), palette.begin());
    } else if (!bytes->empty() && (*bytes)[0] == 10) {
        // A PCX file: it must read as an 8-bit image and end in a marked palette.
        ConsolePlatform platform;
        auto surface = std::make_unique<TDIBitmap8>();
        // Opens the source a second time, by name, to decode it; `bytes` then serves to check the
        // end of the file.
        const FileResult read = ReadPCX(*surface, options.source);
        if (!ShowFileResult(read, platform)) {
            // Makes sure that a failure without an error text of its own still gives the user a
            // message.
            if (read.error.empty())
                std::cerr << WithReason("Could not read the PCX file " + options.source, read)
                          << '\n';
            return ExitFileError;
        }
        const std::size_t tail = 769;
        // The palette block is a marker byte of 12 and 768 colour bytes, 769 in all, after a
        // header of 128, so the smallest size accepted is 897. In a file of 1000 bytes the marker
        // must stand at offset 231. The size is tested first because the subtraction would wrap
        // around in a shorter file.
        if (bytes->size() < 128 + tail || (*bytes)[bytes->size() - tail] != 12) {
            std::cerr << "The PCX file has no palette: " << options.source << '\n';
            return ExitFileError;
        }
        palette = surface->rgbPalette;
    } else {
        std::cerr << "Not an 8-bit PCX file or a 768-byte palette: " << options.source << '\n';
        return ExitFileError;
    }
    if (!WritePalette(options.output, palette, reason)) {
        std::cerr << "Could not write " << options.output << Reason(reason) << '\n';
        return ExitFileError;
    }
    return ExitOk;
}

void AddPaletteCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<PaletteOptions>();
    CLI::App* cmd = app.add_subcommand(
        "palette", "Write the 768-byte palette file OUT from an 8-bit PCX image with a palette\n"
                   "(for example a game's colormap.pcx) or from another 768-byte palette file\n"
                   "(.pal, .lmp). Exit status: 0 success, 1 a file cannot be read, holds no\n"
                   "palette or cannot be written, 2 wrong usage.");
    cmd->add_option("SOURCE", options->source, "8-bit PCX file or 768-byte palette file")
        ->required();
    cmd->add_option("OUT", options->output, "Palette file to write (for example QUAKE2.PAL)")
        ->required();
    // Runs while main parses the command line; the exit code goes back through `result`.
    cmd->callback([options, &result] { result = RunPalette(*options); });
}

const RegisterCommand registerPalette("palette", &AddPaletteCommand);

} // namespace

} // namespace velmora::cli
