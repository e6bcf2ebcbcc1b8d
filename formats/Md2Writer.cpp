#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "formats/GlCommands.h"
#include "formats/KeptQuake.h"
#include "formats/Md2.h"
#include "formats/Normals.h"
#include "formats/QuakeCommon.h"
#include "formats/QuakeIo.h"
#include "formats/SkinPaths.h"

namespace velmora {

namespace {

constexpr int32_t FrameHeadSize = 40;

struct Md2Layout {
    int32_t framesize, ofs_skins, ofs_st, ofs_tris, ofs_frames, ofs_glcmds, ofs_end;
};

Md2Layout LayoutFor(const TCompleteModel& m, int32_t glCommandCount) {
    Md2Layout l{};
    l.framesize = FrameHeadSize + 4 * m.num_xyz;
    l.ofs_skins = Md2HeaderSize;
    l.ofs_st = l.ofs_skins + 64 * m.num_skins;
    l.ofs_tris = l.ofs_st + 4 * m.num_st;
    l.ofs_frames = l.ofs_tris + 12 * m.num_tris;
    l.ofs_glcmds = l.ofs_frames + l.framesize * m.num_frames;
    l.ofs_end = l.ofs_glcmds + 4 * glCommandCount;
    return l;
}

// Lower case, '/' separators, zeros after the end; the last byte always ends the name, since
// the game reads the field as a terminated string.
std::array<char, 64> CleanSkinName(const std::array<char, 64>& name) {
    std::array<char, 64> out{};
    for (std::size_t i = 0; i + 1 < name.size() && name[i] != '\0'; ++i) {
        const char c = name[i];
        out[i] = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The box of frame f: the file's own while the frame's positions are as read (`kept`), the
// frame's bounds otherwise.
QuantisationBox FrameBox(const TCompleteModel& m, int f, bool kept) {
    if (kept) {
        const KeptFrame& k = m.keptFields.frames[std::size_t(f)];
        QuantisationBox box;
        std::copy(k.scale.begin(), k.scale.end(), box.scale);
        std::copy(k.origin.begin(), k.origin.end(), box.origin);
        return box;
    }
    Vector3 min, max;
    PositionBounds(m, f, f, min, max);
    return BoxOfBounds(min, max);
}

// Frame positions in the 0..255 cube of the frame's box, into `out` (the frame's size);
// `packed` is scratch space of three bytes a vertex.
void EncodeFrame(uint8_t* out, const TCompleteModel& m, int f, const QuantisationBox& box,
                 const std::vector<uint8_t>& indices, std::vector<uint8_t>& packed) {
    const auto& verts = m.frameVerts[std::size_t(f)];
    quake::ByteWriter head;
    for (float s : box.scale)
        head.F32(s);
    for (float t : box.origin)
        head.F32(t);
    std::memcpy(out, head.bytes.data(), head.bytes.size());
    std::memcpy(out + head.bytes.size(), m.frames[std::size_t(f)].name, 16);
    out += head.bytes.size() + 16;
    packed.resize(3 * verts.size());
    QuantiseFrame(verts, box, packed.data());
    const uint8_t* in = packed.data();
    const uint8_t* index = indices.data();
    for (std::size_t i = 0; i < verts.size(); ++i, out += 4, in += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = index[i];
    }
}

} // namespace

QuantisationBox Md2FrameBox(const TCompleteModel& m, int f) {
    return FrameBox(m, f, m.keptFields.ident == IdentIDP2 && KeptFrameHolds(m, f));
}

std::vector<ExportNotice> Md2ExportNotices(const TCompleteModel& m) {
    using K = ExportNotice::Kind;
    std::vector<ExportNotice> notices;
    if (m.num_skins >= MaxSkins + 1)
        notices.push_back(
            {K::Refusal, "Error", "Warning: Too Many Skins to Save. File Save aborted."});
    else if (m.num_frames >= MaxFrames + 1)
        notices.push_back(
            {K::Refusal, "Error", "Warning: Too Many Frames to Save. File Save aborted."});
    if (!notices.empty())
        return notices;
    if (m.num_frames > Md2GameFrameLimit)
        notices.push_back({K::Warning, "Error", "Warning: Too Many Frames for Quake 2 to Handle."});
    // The game's loader refuses these too; say so before the user ships the file.
    if (m.num_xyz > Md2GameVertexLimit)
        notices.push_back(
            {K::Warning, "Error", "Warning: Too Many Vertices for Quake 2 to Handle."});
    if (m.num_tris > Md2GameTriangleLimit)
        notices.push_back({K::Warning, "Error", "Warning: Too Many Faces for Quake 2 to Handle."});
    if (m.num_xyz == 0 || m.num_st == 0 || m.num_tris == 0 || m.num_frames == 0)
        notices.push_back({K::Warning, "Error",
                           "Warning: Quake 2 cannot load a Model without Vertices, Skin "
                           "Vertices, Faces or Frames."});
    if (m.num_skins > 0 && m.skinheight > Md2GameSkinHeightLimit)
        notices.push_back({K::Warning, "Error", "Warning: Skin too tall for Quake 2 to Handle."});
    return notices;
}

void CleanMd2SkinData(TCompleteModel& m) {
    for (int i = 0; i < m.num_skins && i < MaxSkins; ++i)
        m.skinNames[std::size_t(i)] = CleanSkinName(m.skinNames[std::size_t(i)]);
    for (SkinVertex& sv : m.skinVerts) {
        sv.s = CleanSkinCoord(sv.s, m.skinwidth);
        sv.t = CleanSkinCoord(sv.t, m.skinheight);
    }
}

namespace {

// What an MD2 file of the model needs before its first byte is written.
struct Md2Plan {
    std::vector<SkinVertex> cleaned; // the skin coordinates as the file stores them
    std::vector<int32_t> glCommands;
    int32_t glCommandCount = 0;
};

// False when the model cannot be written (its array sizes disagree with the header counts).
bool PlanMd2(const TCompleteModel& m, Md2Plan& plan) {
    if (!ConsistentForExport(m))
        return false;
    // The GL commands map the same cleaned coordinates as the skin-coordinate section.
    plan.cleaned = m.skinVerts;
    for (SkinVertex& sv : plan.cleaned) {
        sv.s = CleanSkinCoord(sv.s, m.skinwidth);
        sv.t = CleanSkinCoord(sv.t, m.skinheight);
    }
    // The commands read with the model while its triangles and skin coordinates are unchanged.
    if (m.keptFields.ident == IdentIDP2 && !m.keptFields.glCommands.empty() &&
        KeptMappingHolds(m)) {
        plan.glCommands = m.keptFields.glCommands;
        plan.glCommandCount = int32_t(plan.glCommands.size());
    } else {
        GlCommandBuilder gl(m, &plan.cleaned);
        gl.Build();
        plan.glCommands = std::move(gl.glCommands);
        plan.glCommandCount = gl.glCommandCount;
    }
    return true;
}

// The file of a model PlanMd2 accepted, piece by piece into `sink`.
void EmitMd2(const TCompleteModel& m, const Md2Plan& plan, ProgressDisplay* progress,
             quake::ByteSink& sink) {
    const Md2Layout l = LayoutFor(m, plan.glCommandCount);
    sink.Expect(std::size_t(l.ofs_end));
    quake::ByteWriter w; // each piece, before it goes to the sink
    const int32_t header[17] = {
        IdentIDP2, Md2Version, m.skinwidth,  m.skinheight,        l.framesize,  m.num_skins,
        m.num_xyz, m.num_st,   m.num_tris,   plan.glCommandCount, m.num_frames, l.ofs_skins,
        l.ofs_st,  l.ofs_tris, l.ofs_frames, l.ofs_glcmds,        l.ofs_end};
    for (int32_t v : header)
        w.I32(v);
    for (int i = 0; i < m.num_skins; ++i)
        w.Bytes(CleanSkinName(m.skinNames[std::size_t(i)]).data(), 64);
    for (const SkinVertex& sv : plan.cleaned) {
        w.I16(int16_t(SkinPixel(sv.s, m.skinwidth)));
        w.I16(int16_t(SkinPixel(sv.t, m.skinheight)));
    }
    for (const ModelTriangle& t : m.tris) {
        for (int16_t v : t.vert)
            w.I16(v);
        for (int16_t s : t.st)
            w.I16(s);
    }
    sink.Take(w);
    if (progress)
        progress->SetRange(100);
    // The file's own boxes and normal indices while a frame is as read; the others' worked out.
    const KeptFrameChecks kept = CheckKeptFrames(m);
    const bool fromMd2 = m.keptFields.ident == IdentIDP2;
    const auto normals = ModelNormalIndices(m, &kept.normals);
    std::vector<uint8_t> frame(std::size_t(l.framesize)), packed;
    for (int f = 0; f < m.num_frames; ++f) {
        if (progress) {
            progress->SetLabel(std::string(m.FrameName(f)));
            progress->SetPosition(int(int64_t(f) * 100 / m.num_frames));
        }
        const auto i = std::size_t(f);
        const QuantisationBox box = FrameBox(m, f, fromMd2 && kept.positions[i]);
        EncodeFrame(frame.data(), m, f, box,
                    kept.normals[i] ? m.keptFields.frames[i].normals : normals[i], packed);
        sink.Put(frame.data(), frame.size());
    }
    for (int32_t word : plan.glCommands)
        w.I32(word);
    sink.Take(w);
}

// Plans and writes the file, straight from the encoder: a large model's file is never held
// whole. The GL command count written goes to `glCommandCount`.
FileResult WriteMd2Stream(const TCompleteModel& model, const std::filesystem::path& file,
                          ProgressDisplay* progress, int32_t* glCommandCount) {
    Md2Plan plan;
    std::error_code reason;
    const bool written =
        PlanMd2(model, plan) &&
        quake::WriteStreamed(
            file, [&](quake::ByteSink& sink) { EmitMd2(model, plan, progress, sink); }, reason);
    if (!written)
        return FileResult::SystemError(reason, "Could not write file: " + file.string());
    if (glCommandCount)
        *glCommandCount = plan.glCommandCount;
    return FileResult::Success();
}

} // namespace

Md2Encoding EncodeMd2(const TCompleteModel& m, ProgressDisplay* progress) {
    Md2Encoding out;
    Md2Plan plan;
    if (!PlanMd2(m, plan))
        return out;
    quake::ByteSink sink(out.bytes);
    EmitMd2(m, plan, progress, sink);
    out.glCommandCount = plan.glCommandCount;
    return out;
}

void StoreMd2Header(TCompleteModel& m, int32_t glCommandCount) {
    const Md2Layout l = LayoutFor(m, glCommandCount);
    m.num_glcmds = glCommandCount;
    m.framesize = l.framesize;
    m.ofs_skins = l.ofs_skins;
    m.ofs_st = l.ofs_st;
    m.ofs_tris = l.ofs_tris;
    m.ofs_frames = l.ofs_frames;
    m.ofs_glcmds = l.ofs_glcmds;
    m.ofs_end = l.ofs_end;
    m.ident = IdentIDP2;
    m.version = Md2Version;
}

FileResult WriteMd2File(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext&) {
    return WriteMd2Stream(model, file, nullptr, nullptr);
}

std::string Md2SkinNameFor(const std::string& chosen, const std::string& basePath,
                           const std::filesystem::path& modelFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto folderOf = [&](const fs::path& p) {
        fs::path n = fs::absolute(p, ec).lexically_normal();
        return n.has_filename() ? n : n.parent_path();
    };
    const fs::path file = fs::absolute(fs::path(chosen), ec).lexically_normal();
    auto relativeTo = [&](const fs::path& folder) -> std::optional<std::string> {
        const fs::path rel = file.lexically_relative(folderOf(folder));
        if (rel.empty() || *rel.begin() == "..")
            return std::nullopt;
        return rel.generic_string();
    };
    if (!basePath.empty())
        if (auto r = relativeTo(basePath))
            return *r;
    // Outside the base folder (or with none set), a file under the game's players/ or models/
    // is named from the game folder, where the game and the reader look for it.
    if (const auto game = GameFolderOf(file))
        if (auto r = relativeTo(*game))
            return *r;
    if (auto r =
            relativeTo(modelFile.parent_path().empty() ? fs::path(".") : modelFile.parent_path()))
        return *r;
    return file.filename().string();
}

WriteQuestions Md2ExportQuestions(const TCompleteModel& model, const std::string& basePath) {
    WriteQuestions q;
    q.notices = Md2ExportNotices(model);
    for (int i = 0; i < model.num_skins; ++i) {
        FileChooser chooser;
        chooser.title = "Choose the PCX File of Skin " + std::to_string(i + 1);
        chooser.filter = "PCX Files (*.PCX)|*.PCX";
        chooser.defaultExt = "PCX";
        chooser.initialFolder = basePath;
        q.choosers.push_back(std::move(chooser));
    }
    return q;
}

FileResult WriteMd2(TCompleteModel& model, const std::filesystem::path& file,
                    const std::vector<std::string>& skinFiles, const std::string& basePath,
                    ProgressDisplay* progress) {
    if (skinFiles.size() != std::size_t(std::max(model.num_skins, 0)))
        return FileResult::Failure();
    for (int i = 0; i < model.num_skins; ++i)
        model.SetSkinName(i, Md2SkinNameFor(skinFiles[std::size_t(i)], basePath, file));
    CleanMd2SkinData(model);
    int32_t glCommandCount = 0;
    FileResult result = WriteMd2Stream(model, file, progress, &glCommandCount);
    if (result.ok)
        StoreMd2Header(model, glCommandCount);
    return result;
}

} // namespace velmora
