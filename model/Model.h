#pragma once
// TCompleteModel: one animated, skinned triangle model. Header counts are authoritative; the
// arrays are sized from them by AllocateArrays and kept in step by every reader and tool.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Bones.h"
#include "model/KeptFields.h"
#include "model/Records.h"

namespace velmora {

inline constexpr int32_t IdentIDP2 = 0x32504449; // "IDP2"
inline constexpr int32_t IdentIDPO = 0x4F504449; // "IDPO"

enum class FlagKind {
    VertSelected = 0,
    TriSelected = 1,
    SkinVertSelected = 2,
    TriSkinSelected = 3
};

// Bytes the MD2 GL-command builder's working storage accounts for in MemorySize: a
// 65536-word buffer, its counts, 4096 use marks and three 128-entry strips.
inline constexpr int64_t GlCommandStorageBytes = 65536 * 4 + 8 + 4096 * 4 + 3 * 128 * 4 + 4;

class TCompleteModel {
public:
    // The MD2-style header, in file order.
    int32_t ident = 0;
    int32_t version = 0;
    int32_t skinwidth = 0;
    int32_t skinheight = 0;
    int32_t framesize = 0;
    int32_t num_skins = 0;
    int32_t num_xyz = 0;
    int32_t num_st = 0;
    int32_t num_tris = 0;
    int32_t num_glcmds = 0;
    int32_t num_frames = 0;
    int32_t ofs_skins = 0;
    int32_t ofs_st = 0;
    int32_t ofs_tris = 0;
    int32_t ofs_frames = 0;
    int32_t ofs_glcmds = 0;
    int32_t ofs_end = 0;

    // Skins: images are skinwidth x skinheight palette indices, top row first.
    std::array<std::vector<uint8_t>, MaxSkins> skinPixels;
    std::array<std::array<uint8_t, 768>, MaxSkins> skinPalettes{};
    std::array<std::array<char, 64>, MaxSkins> skinNames{};

    std::vector<SkinVertex> skinVerts;
    std::vector<ModelTriangle> tris;
    std::vector<ModelVertex> workVerts;
    std::array<std::vector<ModelVertex>, MaxFrames> frameVerts;
    std::vector<FrameInfo> frames;

    uint8_t isEmpty = 1;
    TBoneList bones;
    int32_t seqCount = 0;
    std::array<AnimSequence, MaxSequences> sequences{};
    // What the game file it was read from held beyond the fields above.
    TKeptFields keptFields;

    TCompleteModel() = default;
    TCompleteModel(const TCompleteModel&) = delete;
    TCompleteModel& operator=(const TCompleteModel&) = delete;

    void FreeArrays();
    void AllocateArrays(bool freeFirst);
    void CopyFrom(const TCompleteModel& source);

    void Interpolate(double position, int nextFrame);
    void StoreWorkingVerts(int frame);
    void GetFlags(uint8_t* buffer, FlagKind kind) const;
    int64_t MemorySize() const;

    void UpdateNormals();
    void UpdateNormalsFromFrame(int frame);
    void UpdateSelectedNormals();
    float FaceViewDot(int tri, float cosYaw, float sinYaw, float cosPitch, float sinPitch,
                      const Vector3& viewCentre, float distance) const;

    bool GrowConnected(uint8_t* marks, uint8_t mode) const;
    void RemoveUnusedSkinVerts();

    void BuildSequences();
    int FirstFrameOf(std::string_view name) const;
    int LastFrameOf(std::string_view name) const;

    std::string_view SkinName(int i) const { return FixedName(skinNames[i]); }
    void SetSkinName(int i, std::string_view name);
    std::string_view FrameName(int f) const { return FixedName(frames[f].name); }

private:
    void UpdateNormalsOver(const ModelVertex* positions, bool selectedOnly);
};

// The 17 header fields, in file order: the files that store the header walk this list.
inline constexpr std::array<int32_t TCompleteModel::*, 17> ModelHeaderFields = {
    &TCompleteModel::ident,      &TCompleteModel::version,    &TCompleteModel::skinwidth,
    &TCompleteModel::skinheight, &TCompleteModel::framesize,  &TCompleteModel::num_skins,
    &TCompleteModel::num_xyz,    &TCompleteModel::num_st,     &TCompleteModel::num_tris,
    &TCompleteModel::num_glcmds, &TCompleteModel::num_frames, &TCompleteModel::ofs_skins,
    &TCompleteModel::ofs_st,     &TCompleteModel::ofs_tris,   &TCompleteModel::ofs_frames,
    &TCompleteModel::ofs_glcmds, &TCompleteModel::ofs_end,
};

} // namespace velmora
