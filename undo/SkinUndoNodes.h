#pragma once
// Records of the skin editor and the skin painter: moves, rotations and scalings of marked skin
// vertices, the skin selection, the skin mesh, and one skin's pixels.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Records.h"
#include "undo/BaseUndoNode.h"
#include "undo/FlagsUndoNode.h"

namespace velmora {

using Double2 = std::array<double, 2>;

// One byte per skin vertex: mode 0 the skin vertices' own selection, mode 1 the corners of
// triangles selected in the skin editor.
std::vector<uint8_t> MarkSkinVertices(const TCompleteModel& model, int mode);

class SkinMarksUndoNode : public BaseUndoNode {
public:
    std::vector<uint8_t> marks;
    int32_t markCount = 0;

protected:
    void InitMarks(const std::string& recordName, TCompleteModel* model, int mode);
    bool Fits() const;
    void CopyMarksTo(SkinMarksUndoNode& other) const;
    // Calls change on every marked skin vertex.
    template <class Change> void ForEachMarked(Change change) {
        for (int i = 0; i < markCount; ++i)
            if (marks[std::size_t(i)])
                change(SkinVert(i));
    }
    SkinVertex& SkinVert(int i) const;
};

class SkinMoveUndoNode : public SkinMarksUndoNode {
public:
    Double2 delta{0, 0};

    void Init(const std::string& recordName, TCompleteModel* model, const Double2& offset,
              int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 44; }
};

class SkinRotateUndoNode : public SkinMarksUndoNode {
public:
    double angle = 0;
    Double2 pivot{0, 0};

    void Init(const std::string& recordName, TCompleteModel* model, const Double2& centre,
              double rotation, int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 60; }
};

class SkinScaleUndoNode : public SkinMarksUndoNode {
public:
    Double2 factors{1, 1};
    Double2 pivot{0, 0};

    void Init(const std::string& recordName, TCompleteModel* model, const Double2& centre,
              const Double2& scale, int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 60; }
};

// The skin editor's selection: flags is what Apply restores, otherFlags the state it replaced.
class SkinSelectUndoNode : public FlagsUndoNode {
public:
    std::vector<uint8_t> otherFlags;

    void Init(const std::string& recordName, TCompleteModel* model, int selectMode,
              const uint8_t* first, const uint8_t* second);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return 2 * flagCount + 36; }

protected:
    int ElementCount(const TCompleteModel& model) const override;
    std::size_t ElementsHeld(const TCompleteModel& model) const override;
    uint8_t& Flag(TCompleteModel& model, std::size_t element) const override;
    FlagKind Kind() const override;
};

// The skin mesh: skin vertices and the triangles that index them.
class SkinVertsUndoNode : public BaseUndoNode {
public:
    std::vector<SkinVertex> savedSkinVerts;
    std::vector<ModelTriangle> savedTris;
    int32_t savedNumSt = 0;
    int32_t savedNumTris = 0;

    void Init(const std::string& recordName, TCompleteModel* model);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return 40 * savedNumTris + 12 * savedNumSt + 36; }
};

// One skin's pixels (not its palette).
class SkinPaintUndoNode : public BaseUndoNode {
public:
    int32_t skinIndex = -1;
    int32_t savedWidth = 0, savedHeight = 0;
    std::vector<uint8_t> savedPixels;

    void Init(const std::string& recordName, TCompleteModel* model, int skin);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return savedWidth * savedHeight + 36; }

private:
    bool Fits() const;
};

} // namespace velmora
