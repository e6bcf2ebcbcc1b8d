#include "render/Palette.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/Platform.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFile.h"
#include "render/Surface.h"

namespace velmora {

namespace {

Palette& MutableGlobalPalette() {
    static Palette palette{};
    return palette;
}

// Both tables search the palette along a line of targets: the brightness steps k of one colour
// (targets k * colour / 128) and the 32 blue values of one red and green. Along such a line the
// squared distance to entry i is, up to a term common to all entries, a_i - x * b_i: a straight
// line in the step x. The nearest entry at every step is therefore read off the lower envelope
// of 256 lines, built in one pass over lines sorted by slope. All of it is integer arithmetic,
// so it is exact. Where envelope lines are equal at a step, entries off the envelope can tie
// too; they all have slopes between those of the equal envelope lines, so that stretch of the
// sorted lines is scanned for the lowest index, as the plain search would find it.
struct Line {
    int64_t a, b;
    int index;
};

// `lines` sorted by b, then a, then index. Writes the nearest index for x = 0 .. steps - 1.
void EnvelopeArgmin(const Line* lines, int count, int steps, uint8_t* out) {
    int hull[256]; // positions in `lines`
    int size = 0;
    for (int n = 0; n < count; ++n) {
        const Line& l = lines[n];
        if (size > 0 && lines[hull[size - 1]].b == l.b)
            continue; // the same slope with a larger a (or index) is never nearer
        while (size >= 2) {
            const Line& l1 = lines[hull[size - 2]];
            const Line& l2 = lines[hull[size - 1]];
            // l2 is dropped when l takes over from l1 no later than l2 would.
            if ((l.a - l1.a) * (l2.b - l1.b) <= (l2.a - l1.a) * (l.b - l1.b))
                --size;
            else
                break;
        }
        hull[size++] = n;
    }
    auto value = [lines](int n, int64_t x) { return lines[n].a - x * lines[n].b; };
    int j = 0;
    for (int x = 0; x < steps; ++x) {
        int64_t current = value(hull[j], x);
        int runStart = j; // first envelope line of those equal to the minimum at x
        while (j + 1 < size) {
            const int64_t next = value(hull[j + 1], x);
            if (next > current)
                break;
            if (next < current)
                runStart = j + 1;
            current = next;
            ++j;
        }
        if (runStart == j) {
            out[x] = uint8_t(lines[hull[j]].index);
            continue;
        }
        int best = 256;
        for (int n = hull[runStart]; n <= hull[j]; ++n)
            if (value(n, x) == current && lines[n].index < best)
                best = lines[n].index;
        out[x] = uint8_t(best);
    }
}

} // namespace

const Palette& GlobalPalette() { return MutableGlobalPalette(); }

void SetGlobalPalette(const Palette& palette) { MutableGlobalPalette() = palette; }

void BuildShadeTable(const Palette& palette, ShadeTable& table) {
    // With T = k * c / 128, |T - p|^2 = (k^2 |c|^2 + 256 (64 |p|^2 - k c.p)) / 16384: the
    // entry order at step k is that of the line 64 |p|^2 - k (c.p).
    int64_t norm[256];
    for (int i = 0; i < 256; ++i) {
        const int64_t r = palette[std::size_t(3 * i)], g = palette[std::size_t(3 * i + 1)],
                      b = palette[std::size_t(3 * i + 2)];
        norm[i] = 64 * (r * r + g * g + b * b);
    }
    Line lines[256];
    for (int r = 0; r < 256; ++r) {
        const int64_t red = palette[std::size_t(3 * r)];
        const int64_t green = palette[std::size_t(3 * r + 1)];
        const int64_t blue = palette[std::size_t(3 * r + 2)];
        uint8_t* row = table.data() + 256 * r;
        // A colour that repeats an earlier entry has that entry's row.
        int same = -1;
        for (int q = 0; q < r && same < 0; ++q)
            if (palette[std::size_t(3 * q)] == red && palette[std::size_t(3 * q + 1)] == green &&
                palette[std::size_t(3 * q + 2)] == blue)
                same = q;
        if (same >= 0) {
            std::copy_n(table.data() + 256 * same, 256, row);
            continue;
        }
        // Sorting packed integer keys (slope, then a, then index) is several times quicker
        // than sorting records: b < 2^18, a < 2^24, index < 2^8.
        int64_t dot[256];
        uint64_t keys[256];
        for (int i = 0; i < 256; ++i) {
            dot[i] = red * palette[std::size_t(3 * i)] + green * palette[std::size_t(3 * i + 1)] +
                     blue * palette[std::size_t(3 * i + 2)];
            keys[i] = uint64_t(dot[i]) << 32 | uint64_t(norm[i]) << 8 | uint64_t(i);
        }
        std::sort(keys, keys + 256);
        // The first of each slope has the smallest a and then the lowest index; the rest of
        // that slope is never nearer and never wins a tie.
        int count = 0;
        for (int n = 0; n < 256; ++n) {
            const int i = int(keys[n] & 0xFF);
            if (count > 0 && lines[count - 1].b == dot[i])
                continue;
            lines[count++] = {norm[i], dot[i], i};
        }
        EnvelopeArgmin(lines, count, 256, row);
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
    // For one red R and green G, the distance to entry p at blue B = 8x is
    // (R - pr)^2 + (G - pg)^2 + pb^2 - 16 x pb + B^2: a line in x whose slope (16 pb) does not
    // depend on R and G, so the slope order is found once.
    int order[256];
    for (int i = 0; i < 256; ++i)
        order[i] = i;
    std::stable_sort(order, order + 256, [&palette](int x, int y) {
        return palette[std::size_t(3 * x + 2)] < palette[std::size_t(3 * y + 2)];
    });
    Line lines[256];
    for (int r5 = 0; r5 < 32; ++r5) {
        for (int g5 = 0; g5 < 32; ++g5) {
            const int64_t R = r5 << 3, G = g5 << 3;
            int64_t a[256], b[256];
            for (int i = 0; i < 256; ++i) {
                const int64_t dr = R - palette[std::size_t(3 * i)];
                const int64_t dg = G - palette[std::size_t(3 * i + 1)];
                const int64_t pb = palette[std::size_t(3 * i + 2)];
                a[i] = dr * dr + dg * dg + pb * pb;
                b[i] = 16 * pb;
            }
            // One line per slope: the smallest a, then the lowest index. The others are never
            // nearer and never win a tie.
            int count = 0;
            for (int n = 0; n < 256;) {
                int best = order[n];
                int end = n + 1;
                for (; end < 256 && b[order[end]] == b[best]; ++end)
                    if (a[order[end]] < a[best] || (a[order[end]] == a[best] && order[end] < best))
                        best = order[end];
                lines[count++] = {a[best], b[best], best};
                n = end;
            }
            uint8_t out[32];
            EnvelopeArgmin(lines, count, 32, out);
            const int base = (r5 << 10) | (g5 << 5);
            for (int x = 0; x < 32; ++x)
                table[std::size_t(base | x)] = out[x];
        }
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
    // Never waits on a pipe or a device.
    ReadOnlyFile in(path);
    if (!in.IsOpen()) {
        platform.ShowError("Could not load \"" + path.string() + "\" - Exiting");
        return false;
    }
    // A short file keeps the rest of the palette as it was.
    Palette palette = GlobalPalette();
    in.ReadAt(0, palette.data(), std::size_t(std::min<uint64_t>(in.Size(), palette.size())));
    SetGlobalPalette(palette);
    return true;
}

namespace {

bool ReadLightingFile(const std::filesystem::path& path, ShadeTable& table) {
    // Only a file of the table's exact size can belong to a palette; anything else is stale.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, table.size(), bytes) || bytes.size() != table.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), table.begin());
    return true;
}

bool WriteLightingFile(const std::filesystem::path& path, const ShadeTable& table) {
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    return WriteFileReplacing(path, std::span<const uint8_t>(table.data(), table.size()));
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
