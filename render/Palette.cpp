#include "render/Palette.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/Platform.h"
#include "render/Surface.h"

namespace velmora {

namespace {

Palette& MutableGlobalPalette() {
    static Palette palette{};
    return palette;
}

// Exact nearest-entry search over a palette whose entries are sorted along the axis with the
// widest spread. The search walks outward from the target's place on that axis and stops on a
// side once the axis distance alone exceeds the best distance; an equal axis distance is still
// looked at, so ties resolve to the lowest palette index exactly as a full scan would.
class NearestSearch {
public:
    // Palette components are multiplied by `scale`, so that targets with a fixed number of
    // fraction bits can be searched in integers without rounding.
    NearestSearch(const Palette& palette, int64_t scale) {
        int64_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min<int64_t>(lo[c], palette[std::size_t(3 * i + c)]);
                hi[c] = std::max<int64_t>(hi[c], palette[std::size_t(3 * i + c)]);
            }
        axis_ = 0;
        for (int c = 1; c < 3; ++c)
            if (hi[c] - lo[c] > hi[axis_] - lo[axis_])
                axis_ = c;
        for (int i = 0; i < 256; ++i) {
            Entry& e = entries_[std::size_t(i)];
            for (int c = 0; c < 3; ++c)
                e.c[c] = palette[std::size_t(3 * i + c)] * scale;
            e.index = i;
        }
        std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
            return a.c[axis_] < b.c[axis_];
        });
    }

    int Find(int64_t t0, int64_t t1, int64_t t2) const {
        const int64_t t[3] = {t0, t1, t2};
        const int64_t key = t[axis_];
        const auto first = std::lower_bound(entries_.begin(), entries_.end(), key,
                                            [this](const Entry& e, int64_t v) { return e.c[axis_] < v; });
        int hi = int(first - entries_.begin());
        int lo = hi - 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        int bestIndex = 256;
        bool loOpen = lo >= 0, hiOpen = hi < 256;
        while (loOpen || hiOpen) {
            // Take the side that is nearer on the sorted axis.
            bool takeHi;
            int64_t axisDist;
            if (loOpen && hiOpen) {
                const int64_t dl = key - entries_[std::size_t(lo)].c[axis_];
                const int64_t dh = entries_[std::size_t(hi)].c[axis_] - key;
                takeHi = dh <= dl;
                axisDist = takeHi ? dh : dl;
            } else {
                takeHi = hiOpen;
                axisDist = takeHi ? entries_[std::size_t(hi)].c[axis_] - key
                                  : key - entries_[std::size_t(lo)].c[axis_];
            }
            if (axisDist * axisDist > best) {
                // Everything further along this side is further still; if this was the nearer
                // side, the other one is done too.
                if (loOpen && hiOpen)
                    break;
                (takeHi ? hiOpen : loOpen) = false;
                continue;
            }
            const Entry& e = entries_[std::size_t(takeHi ? hi : lo)];
            const int64_t d0 = t[0] - e.c[0], d1 = t[1] - e.c[1], d2 = t[2] - e.c[2];
            const int64_t d = d0 * d0 + d1 * d1 + d2 * d2;
            if (d < best || (d == best && e.index < bestIndex)) {
                best = d;
                bestIndex = e.index;
            }
            if (takeHi)
                hiOpen = ++hi < 256;
            else
                loOpen = --lo >= 0;
        }
        return bestIndex;
    }

private:
    struct Entry {
        int64_t c[3];
        int index;
    };
    std::array<Entry, 256> entries_{};
    int axis_ = 0;
};

} // namespace

const Palette& GlobalPalette() { return MutableGlobalPalette(); }

void SetGlobalPalette(const Palette& palette) { MutableGlobalPalette() = palette; }

void BuildShadeTable(const Palette& palette, ShadeTable& table) {
    // Targets are k / 128 times a palette colour: in units of 1/128 they are integers, so the
    // search runs on palette colours scaled by 128 and gives the exact float result.
    const NearestSearch search(palette, 128);
    for (int r = 0; r < 256; ++r) {
        const int64_t red = palette[std::size_t(3 * r)];
        const int64_t green = palette[std::size_t(3 * r + 1)];
        const int64_t blue = palette[std::size_t(3 * r + 2)];
        // A colour that repeats an earlier entry has that entry's row.
        int same = -1;
        for (int q = 0; q < r && same < 0; ++q)
            if (palette[std::size_t(3 * q)] == red && palette[std::size_t(3 * q + 1)] == green &&
                palette[std::size_t(3 * q + 2)] == blue)
                same = q;
        uint8_t* row = table.data() + 256 * r;
        if (same >= 0) {
            std::copy_n(table.data() + 256 * same, 256, row);
            continue;
        }
        for (int k = 0; k < 256; ++k)
            row[k] = uint8_t(search.Find(k * red, k * green, k * blue));
    }
}

void BuildShadeTablePlain(const Palette& palette, ShadeTable& table) {
    for (int r = 0; r < 256; ++r) {
        for (int k = 0; k < 256; ++k) {
            const float scale = float(k * 0.0078125);
            const float tr = scale * float(palette[std::size_t(3 * r)]);
            const float tg = scale * float(palette[std::size_t(3 * r + 1)]);
            const float tb = scale * float(palette[std::size_t(3 * r + 2)]);
            double best = std::numeric_limits<double>::infinity();
            int bestIndex = 0;
            for (int i = 0; i < 256; ++i) {
                const double dr = double(tr) - palette[std::size_t(3 * i)];
                const double dg = double(tg) - palette[std::size_t(3 * i + 1)];
                const double db = double(tb) - palette[std::size_t(3 * i + 2)];
                const double d = dr * dr + dg * dg + db * db;
                if (d < best) {
                    best = d;
                    bestIndex = i;
                }
            }
            table[std::size_t(r * 256 + k)] = uint8_t(bestIndex);
        }
    }
}

uint16_t EncodeColour(const Palette& palette, uint8_t r, uint8_t g, uint8_t b) {
    for (int i = 0; i < 256; ++i)
        if (palette[std::size_t(3 * i)] == r && palette[std::size_t(3 * i + 1)] == g &&
            palette[std::size_t(3 * i + 2)] == b)
            return uint16_t(0x8000 + i);
    return uint16_t((r / 8) << 10 | (g / 8) << 5 | (b >> 3));
}

Rgb DecodeColour(const Palette& palette, uint16_t code) {
    if (code & 0x8000) {
        const std::size_t i = code & 0xFF;
        return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    }
    return {uint8_t(((code >> 10) & 31) << 3), uint8_t(((code >> 5) & 31) << 3),
            uint8_t((code & 31) << 3)};
}

void BuildPaintTable(const Palette& palette, PaintTable& table) {
    for (int i = 0x8000; i < 0x8100; ++i)
        table[std::size_t(i)] = uint8_t(i & 0xFF);
    const NearestSearch search(palette, 1);
    for (int code = 0x7FFF; code >= 0; --code) {
        const Rgb c = DecodeColour(palette, uint16_t(code));
        table[std::size_t(code)] = uint8_t(search.Find(c.r, c.g, c.b));
    }
}

void BuildPaintTablePlain(const Palette& palette, PaintTable& table) {
    for (int i = 0x8000; i < 0x8100; ++i)
        table[std::size_t(i)] = uint8_t(i & 0xFF);
    for (int code = 0x7FFF; code >= 0; --code) {
        const Rgb c = DecodeColour(palette, uint16_t(code));
        double best = 1e10;
        int bestIndex = 0;
        for (int i = 0; i < 256; ++i) {
            const double dr = double(c.r) - palette[std::size_t(3 * i)];
            const double dg = double(c.g) - palette[std::size_t(3 * i + 1)];
            const double db = double(c.b) - palette[std::size_t(3 * i + 2)];
            const double d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                bestIndex = i;
            }
        }
        table[std::size_t(code)] = uint8_t(bestIndex);
    }
}

bool LoadGlobalPalette(Platform& platform, const std::string& palFile) {
    const std::filesystem::path path = FindProgramFile(platform, palFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform.ShowError("Could not load \"" + path.string() + "\" - Exiting");
        return false;
    }
    // A short file keeps the rest of the palette as it was.
    Palette palette = GlobalPalette();
    in.read(reinterpret_cast<char*>(palette.data()), std::streamsize(palette.size()));
    SetGlobalPalette(palette);
    return true;
}

namespace {

bool ReadLightingFile(const std::filesystem::path& path, ShadeTable& table) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // Only a file of the table's exact size can belong to a palette; anything else is stale.
    if (std::filesystem::file_size(path, ec) != table.size() || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    ShadeTable read;
    if (!in.read(reinterpret_cast<char*>(read.data()), std::streamsize(read.size())))
        return false;
    table = read;
    return true;
}

bool WriteLightingFile(const std::filesystem::path& path, const ShadeTable& table) {
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(table.data()), std::streamsize(table.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

void LoadOrBuildLightingTable(Platform& platform, const std::string& lightFile,
                              TDIBitmap8& surface) {
    if (ReadLightingFile(FindProgramFile(platform, lightFile), surface.shadeTable))
        return;
    platform.ShowError("Could not find \"" + lightFile + "\". file Will be created");
    surface.SetPalette(GlobalPalette(), true);
    // The table is written where the user may write: the configuration folder.
    const std::filesystem::path folder =
        platform.ConfigFolder().empty() ? platform.ProgramFolder() : platform.ConfigFolder();
    if (!WriteLightingFile(folder / lightFile, surface.shadeTable))
        platform.ShowError("Could not write Brightness file");
}

} // namespace velmora
