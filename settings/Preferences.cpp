/*
 * Turns the preferences record into a flat run of chunks and back. A chunk is a four-byte tag, a
 * four-byte payload length and the payload, with numbers stored low byte first. Reading walks the
 * chunks and hands each payload to the Apply function for its tag, which reads it through a
 * bounded Cursor; unknown tags are passed over by their length. Writing mirrors this through
 * Writer, and the header chunk must come first because the reader refuses anything else in front
 * of it.
 */
#include "settings/Preferences.h"

#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/SafeFile.h"

namespace velmora {

namespace {

constexpr int32_t TagHeader = 0x41514D56; // "VMQA"
constexpr int32_t TagPlacement = 33;
constexpr int32_t TagRecent = 34;
constexpr int32_t TagColours = 35;
constexpr int32_t TagColourIndex = 37;
constexpr int32_t TagNamed32 = 160;
constexpr int32_t TagNamedInt = 162;
constexpr int32_t TagNamedText = 163;
constexpr int32_t TagNamedFlag = 164;
constexpr int32_t TagNamedByte = 165;

constexpr const char* UndoNames[UndoKindCount][3] = {
    {"UMaxNodes", "UMinNodes", "UMaxSize"},
    {"SMaxNodes", "SMinNodes", "SMaxSize"},
    {"PMaxNodes", "PMinNodes", "PMaxSize"},
};

// A view of one payload: every read stays inside it and says when it could not.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    // The zero must lie inside the payload; a name cut off before it yields nothing and leaves the
    // position where it was. The returned view points into the caller's bytes, so it has to be
    // copied if it is to outlive them.
    std::optional<std::string_view> Text() {
        if (Remaining() == 0)
            return std::nullopt;
        const auto* begin = bytes_.data() + pos_;
        const auto* end = static_cast<const uint8_t*>(std::memchr(begin, 0, Remaining()));
        if (!end)
            return std::nullopt;
        const std::string_view text(reinterpret_cast<const char*>(begin), std::size_t(end - begin));
        pos_ += text.size() + 1;
        return text;
    }
    // Assembled byte by byte, so the result does not depend on the machine's byte order or on
    // alignment: 10 00 00 00 in hexadecimal reads as 16.
    std::optional<int32_t> Int() {
        if (Remaining() < 4)
            return std::nullopt;
        const auto* p = bytes_.data() + pos_;
        pos_ += 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24);
    }
    std::optional<uint8_t> Byte() {
        if (Remaining() < 1)
            return std::nullopt;
        return bytes_[pos_++];
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Every negative limit becomes -1, the one value that stands for no limit: -7 gives -1, while 0
// and 12 pass unchanged.
int32_t ClampLimit(int32_t v) { return v < -1 ? -1 : v; }

void ApplyPlacement(Cursor c, Preferences& prefs) {
    const auto name = c.Text();
    const auto left = c.Int(), top = c.Int(), width = c.Int(), height = c.Int();
    const auto maximized = c.Byte(), onTop = c.Byte();
    // The fields are read in file order before anything is stored, so a payload that ends early
    // leaves the window's placement wholly as it was.
    if (!name || !left || !top || !width || !height || !maximized || !onTop)
        return;
    WindowPlacement* p = prefs.Placement(*name);
    // An empty window is one that was never placed (written before it was first shown).
    if (!p || *width <= 0 || *height <= 0)
        return;
    p->left = *left;
    p->top = *top;
    p->width = *width;
    p->height = *height;
    p->maximized = *maximized == 1;
    p->stayOnTop = *onTop == 1;
    p->loaded = true;
}

void ApplyRecent(Cursor c, Preferences& prefs) {
    const auto count = c.Int();
    if (!count)
        return;
    const int wanted = std::clamp(*count, 0, RecentCount);
    // Names collect in a local array first, so one missing terminator leaves the old list intact.
    // On success the whole array is replaced: with two names read, the slots after them become
    // empty.
    std::array<std::string, RecentCount> names;
    for (int i = 0; i < wanted; ++i) {
        const auto name = c.Text();
        if (!name)
            return;
        names[std::size_t(i)] = std::string(*name);
    }
    prefs.recentCount = wanted;
    prefs.recentFiles = std::move(names);
}

void ApplyColours(Cursor c, Preferences& prefs) {
    const auto count = c.Int();
    if (!count)
        return;
    const int wanted = std::clamp(*count, 0, ColourScheme::StoredEntryCount);
    struct Entry {
        std::string_view name;
        uint8_t index;
    };
    std::vector<Entry> entries;
    // A damaged entry ends the list; those before it count.
    for (int i = 0; i < wanted; ++i) {
        // Behind its name each entry is a small chunk of its own: tag 37, length 1, then the index
        // byte.
        const auto name = c.Text();
        const auto tag = c.Int(), length = c.Int();
        if (!name || !tag || !length || *tag != TagColourIndex || *length != 1)
            break;
        const auto index = c.Byte();
        if (!index)
            break;
        entries.push_back({*name, *index});
    }
    // File entries are matched in the scheme's order: one out of order is passed over.
    std::size_t next = 0;
    for (int entry = 0; entry < wanted && next < entries.size(); ++entry) {
        if (EqualsIgnoringCase(entries[next].name, ColourScheme::EntryName(entry))) {
            prefs.scheme.SetColour(entry, entries[next].index);
            ++next;
        }
    }
}

// The tag fixes how the value after the name is stored, so a known name under a tag of another
// type has no effect. A name matching none of those tested is ignored.
void ApplyNamed(int32_t tag, Cursor c, Preferences& prefs) {
    const auto name = c.Text();
    if (!name)
        return;
    auto is = [&](std::string_view n) { return EqualsIgnoringCase(*name, n); };
    if (tag == TagNamed32 || tag == TagNamedInt) {
        const auto value = c.Int();
        if (!value)
            return;
        if (is("GPos")) {
            // The four bytes hold the float's bit pattern, not a rounded integer. Such bits can
            // also spell an infinity or NaN, and these become 0.
            const float f = std::bit_cast<float>(*value);
            prefs.groundPlane = std::isfinite(f) ? f : 0.0f;
            return;
        }
        if (is("PanelWidth")) {
            prefs.panelWidth = std::clamp(*value, MinPanelWidth, MaxPanelWidth);
            return;
        }
        for (int k = 0; k < UndoKindCount; ++k) {
            UndoLimits& limits = prefs.undo[std::size_t(k)];
            if (is(UndoNames[k][0]))
                // The record just added must survive: a list of none keeps one.
                limits.maxNodes = *value == 0 ? 1 : ClampLimit(*value);
            else if (is(UndoNames[k][1]))
                limits.minNodes = ClampLimit(*value);
            else if (is(UndoNames[k][2]))
                limits.maxSize = ClampLimit(*value);
        }
        return;
    }
    if (tag == TagNamedText) {
        const auto value = c.Text();
        if (value && is("BasePath"))
            prefs.basePath = std::string(*value);
        return;
    }
    // Flags and bytes.
    const auto value = c.Byte();
    if (value && is("Grid"))
        prefs.grid = *value != 0;
}

// ---- writing ----

class Writer {
public:
    void Int(int32_t v) {
        const auto u = uint32_t(v);
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(u >> (8 * k)));
    }
    void Byte(uint8_t v) { bytes.push_back(v); }
    void Text(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    // Starts a chunk; End fills in its length.
    std::size_t Begin(int32_t tag) {
        Int(tag);
        Int(0);
        // An index rather than a pointer, because the vector may reallocate as the payload grows.
        return bytes.size();
    }
    // The length field sits in the four bytes just before start. For the header chunk Begin leaves
    // 8 bytes and returns 8, the version makes it 12, and End writes 12 - 8 = 4 into bytes 4 to 7.
    void End(std::size_t start) {
        const auto length = uint32_t(bytes.size() - start);
        for (int k = 0; k < 4; ++k)
            bytes[start - 4 + std::size_t(k)] = uint8_t(length >> (8 * k));
    }
    void NamedInt(int32_t tag, std::string_view name, int32_t v) {
        const auto s = Begin(tag);
        Text(name);
        Int(v);
        End(s);
    }

    std::vector<uint8_t> bytes;
};

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal takes its length from the first
    // range only. The casts matter too: std::tolower is undefined for negative values other than
    // EOF, which a signed char can hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The names must be set before any reading, since Placement finds a slot by comparing them. The
// painter's undo limits keep their -1 defaults.
Preferences::Preferences() {
    for (std::size_t i = 0; i < placements.size(); ++i)
        placements[i].name = std::string(PlacementWindowNames[i]);
    Undo(UndoKind::Main).maxSize = DefaultUndoSize;
    Undo(UndoKind::Skin).maxSize = DefaultUndoSize;
}

WindowPlacement* Preferences::Placement(std::string_view name) {
    for (WindowPlacement& p : placements)
        if (EqualsIgnoringCase(p.name, name))
            return &p;
    return nullptr;
}

bool ReadPreferences(std::span<const uint8_t> bytes, Preferences& prefs) {
    std::size_t pos = 0;
    bool first = true;
    while (pos < bytes.size()) {
        const std::size_t remaining = bytes.size() - pos;
        // A chunk needs at least its eight header bytes; one to seven stray bytes at the end make
        // the read fail, though the chunks before them stay applied.
        if (remaining < 8)
            return false;
        Cursor head(bytes.subspan(pos, 8));
        const int32_t tag = *head.Int();
        const int32_t length = *head.Int();
        // The sign is tested before the cast, which would turn -1 into a huge size. The length is
        // compared with what is left, which is at least 8 here, so the subtraction cannot wrap.
        if (length < 0 || std::size_t(length) > remaining - 8)
            return false;
        const Cursor payload(bytes.subspan(pos + 8, std::size_t(length)));
        // Moved on before the payload is looked at, so header, unknown and unusable chunks all
        // leave pos at the next chunk.
        pos += 8 + std::size_t(length);
        if (tag == TagHeader) {
            Cursor c = payload;
            const auto version = c.Int();
            if (!version || *version != PreferencesVersion)
                return false;
            first = false;
            continue;
        }
        if (first)
            return false;
        switch (tag) {
        case TagPlacement:
            ApplyPlacement(payload, prefs);
            break;
        case TagRecent:
            ApplyRecent(payload, prefs);
            break;
        case TagColours:
            ApplyColours(payload, prefs);
            break;
        case TagNamed32:
        case TagNamedInt:
        case TagNamedText:
        case TagNamedFlag:
        case TagNamedByte:
            ApplyNamed(tag, payload, prefs);
            break;
        default:
            break; // 161 and unknown tags
        }
    }
    // Empty input never enters the loop and counts as a failure.
    return !first;
}

bool ReadPreferences(const std::filesystem::path& file, Preferences& prefs) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, MaxPreferencesFileSize, bytes))
        return false;
    return ReadPreferences(std::span<const uint8_t>(bytes), prefs);
}

std::vector<uint8_t> EncodePreferences(const Preferences& prefs) {
    Writer w;
    {
        const auto s = w.Begin(TagHeader);
        w.Int(PreferencesVersion);
        w.End(s);
    }
    for (const WindowPlacement& p : prefs.placements) {
        const auto s = w.Begin(TagPlacement);
        w.Text(p.name);
        w.Int(p.left);
        w.Int(p.top);
        w.Int(p.width);
        w.Int(p.height);
        w.Byte(p.maximized ? 1 : 0);
        w.Byte(p.stayOnTop ? 1 : 0);
        w.End(s);
    }
    {
        // Clamped as in the reader, so the number written matches the names that follow even if
        // recentCount is out of range.
        const int count = std::clamp(prefs.recentCount, 0, RecentCount);
        const auto s = w.Begin(TagRecent);
        w.Int(count);
        for (int i = 0; i < count; ++i)
            w.Text(prefs.recentFiles[std::size_t(i)]);
        w.End(s);
    }
    {
        const auto s = w.Begin(TagColours);
        w.Int(ColourScheme::StoredEntryCount);
        for (int i = 0; i < ColourScheme::StoredEntryCount; ++i) {
            w.Text(ColourScheme::EntryName(i));
            w.Int(TagColourIndex);
            w.Int(1);
            w.Byte(uint8_t(prefs.scheme.Colour(i)));
        }
        w.End(s);
    }
    {
        const auto s = w.Begin(TagNamedByte);
        w.Text("ToolPage");
        w.Byte(prefs.toolPage);
        w.End(s);
    }
    {
        const auto s = w.Begin(TagNamedText);
        w.Text("BasePath");
        w.Text(prefs.basePath);
        w.End(s);
    }
    {
        const auto s = w.Begin(TagNamedFlag);
        w.Text("Grid");
        w.Byte(prefs.grid ? 1 : 0);
        w.End(s);
    }
    // The bits are kept, so the value comes back exactly: 1.0 is 3F800000 and is stored as 00 00
    // 80 3F.
    w.NamedInt(TagNamed32, "GPos", std::bit_cast<int32_t>(prefs.groundPlane));
    for (int k = 0; k < UndoKindCount; ++k) {
        const UndoLimits& limits = prefs.undo[std::size_t(k)];
        w.NamedInt(TagNamedInt, UndoNames[k][0], limits.maxNodes);
        w.NamedInt(TagNamedInt, UndoNames[k][1], limits.minNodes);
        w.NamedInt(TagNamedInt, UndoNames[k][2], limits.maxSize);
    }
    w.NamedInt(TagNamedInt, "PanelWidth", prefs.panelWidth);
    // A member of a local is not moved implicitly on return; without std::move the buffer would be
    // copied.
    return std::move(w.bytes);
}

bool WritePreferences(const std::filesystem::path& file, const Preferences& prefs) {
    const std::vector<uint8_t> bytes = EncodePreferences(prefs);
    return WriteFileReplacing(file, std::span<const uint8_t>(bytes));
}

} // namespace velmora
