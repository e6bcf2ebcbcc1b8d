/*
 * Draws lines, rectangles, polygons and triangles on small surfaces and checks which pixels come
 * out. Random lines and polygons are drawn twice, once by the primitive and once by a slow walk
 * built on RefWalk, and the two surfaces must hold the same memory. Triangles are checked against
 * coverage, texels and shades worked out by hand, read back through Columns, Coverage and
 * GetPixel. All depth checks share one rule: a larger value is nearer and an equal one loses. A
 * test that draws over the same place again therefore needs a larger depth, a cleared zBuffer or a
 * fresh surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "render/Raster.h"
#include "render/Surface.h"
#include "tests/render/ReferenceRaster.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

using test::MakeSurface;
using test::Memory;

// Columns set to `colour` in image row y.
std::vector<int> Columns(const TDIBitmap8& s, int y, int colour, int limit = -1) {
    std::vector<int> xs;
    // A negative limit scans the visible width. Passing s.pitch also scans whatever bytes lie
    // between the width and the end of the row, so stray writes there are seen.
    const int end = limit < 0 ? s.width : limit;
    for (int x = 0; x < end; ++x)
        if (s.PixelAddress(x, y)[0] == colour)
            xs.push_back(x);
    return xs;
}
std::vector<int> Range(int from, int to) { // inclusive
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// ---------------------------------------------------------------------------------------
// Lines and polygons against the step-by-step walks of tests/render/ReferenceRaster.h.

using reference::RefDrawLine;
using reference::RefWalk;

// Walks each edge of the closed polygon, keeps the smallest and largest x met in each row, then
// fills between them. An edge leaves out its end point, but the next edge starts there, so no
// vertex is lost. The point list must not be empty, since p[0] seeds the row range.
void RefFillPolygon(TDIBitmap8& s, const std::vector<ScreenPoint>& p, uint8_t c) {
    const int64_t H = s.rows;
    int64_t ymin = p[0].y, ymax = p[0].y;
    for (const auto& q : p) {
        ymin = std::min<int64_t>(ymin, q.y);
        ymax = std::max<int64_t>(ymax, q.y);
    }
    if (ymin < 0)
        ymin = 0;
    if (ymin >= H)
        ymin = H - 1;
    if (ymax < 0)
        ymin = 0;
    // Rows are filled from ymin up to but excluding ymax, so with this clamp the bottom row H - 1
    // is never filled.
    if (ymax >= H)
        ymax = H - 1;
    if (ymax - ymin <= 0)
        return;
    // The starting values are reversed on purpose: a row no edge touches keeps left = pitch and
    // right = 0, which makes the fill loop below run zero times.
    std::vector<int64_t> left(std::size_t(ymax - ymin), s.pitch),
        right(std::size_t(ymax - ymin), 0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        // The modulo joins the last point to the first. A single point joins to itself, and the
        // walk then plots nothing.
        const auto& b = p[(i + 1) % p.size()];
        RefWalk::Run(a.x, a.y, b.x, b.y, [&](int64_t x, int64_t y) {
            if (y >= ymin && y < ymax) {
                left[std::size_t(y - ymin)] = std::min(left[std::size_t(y - ymin)], x);
                right[std::size_t(y - ymin)] = std::max(right[std::size_t(y - ymin)], x);
            }
        });
    }
    for (int64_t r = 0; r < ymax - ymin; ++r) {
        const int64_t l = std::max<int64_t>(left[std::size_t(r)], 0);
        const int64_t rt = std::min<int64_t>(right[std::size_t(r)], s.pitch - 1);
        // The fill starts one column right of the left edge and includes the right edge: left 2
        // and right 8 give columns 3 to 8. As left is at least 0 here, column 0 is never filled.
        for (int64_t x = l + 1; x <= rt; ++x)
            *s.PixelAddress(int(x), int(ymin + r)) = c;
    }
}

// One line to draw and the full set of pixels it must leave. The order of pixels doesn't matter,
// but each must be listed once, because the test compares sorted lists.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels; // exactly the pixels drawn
};

class DrawLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineCases, DrawsExactlyThesePixels) {
    const LineCase& c = GetParam();
    TDIBitmap8 s = MakeSurface(20, 10, 0);
    DrawLine(s, c.x1, c.y1, c.x2, c.y2, 5);
    std::vector<std::pair<int, int>> drawn;
    // The scan goes on to the pitch, so a pixel written past the width fails the case as well.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < s.pitch; ++x)
            if (s.PixelAddress(x, y)[0] == 5)
                drawn.push_back({x, y});
    // The scan collects row by row while pairs sort by x first, so both lists are sorted before
    // they are compared.
    std::sort(drawn.begin(), drawn.end());
    auto want = c.pixels;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(drawn, want);
}

// Lists the pixels of a horizontal run with both ends included. DrawLine leaves out its end point,
// so a line from x = 0 to 5 is expected as Row(y, 0, 4).
std::vector<std::pair<int, int>> Row(int y, int from, int to) {
    std::vector<std::pair<int, int>> v;
    for (int x = from; x <= to; ++x)
        v.push_back({x, y});
    return v;
}
// The vertical counterpart of Row, also with both ends included and from not greater than to, even
// for a line drawn upwards.
std::vector<std::pair<int, int>> Column(int x, int from, int to) {
    std::vector<std::pair<int, int>> v;
    for (int y = from; y <= to; ++y)
        v.push_back({x, y});
    return v;
}

// The expected pixels follow from clipping first and then leaving out the end point. On the 20
// wide surface a crossing horizontal line is clipped to end at 19, so 18 is its last pixel. A
// downward vertical line is clipped to end at row 10 and so reaches row 9, while an upward one
// ends at row 0 and stops at row 1. In huge_shallow the line crosses x = 0 at y = 4.5 and rises
// far less than a pixel over the surface, so both ends truncate to row 4.
INSTANTIATE_TEST_SUITE_P(
    Clip, DrawLineCases,
    ::testing::Values(LineCase{"point", 10, 10, 10, 10, {}},
                      LineCase{"first_point_only", 0, 0, 5, 0, Row(0, 0, 4)},
                      LineCase{"swapped", 5, 2, 0, 2, Row(2, 0, 4)},
                      LineCase{"horizontal_across", -50, 3, 70, 3, Row(3, 0, 18)},
                      LineCase{"vertical_across", 4, -50, 4, 60, Column(4, 0, 9)},
                      LineCase{"vertical_up", 4, 60, 4, -50, Column(4, 1, 9)},
                      LineCase{"left_of_surface", -30, 0, -1, 9, {}},
                      LineCase{"below_surface", 0, 10, 19, 30, {}},
                      LineCase{"diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{"diagonal_clipped_left", -2, -2, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
                      LineCase{"huge_horizontal", -2000000000, 3, 2000000000, 3, Row(3, 0, 18)},
                      LineCase{"huge_vertical", 7, -2000000000, 7, 2000000000, Column(7, 0, 9)},
                      LineCase{
                          "huge_diagonal",
                          -2000000000,
                          -2000000000,
                          2000000000,
                          2000000000,
                          {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
                      LineCase{"huge_shallow", -2000000000, 0, 2000000000, 9, Row(4, 0, 18)}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

TEST(DrawLine, MatchesTheStepByStepWalkOnRandomLines) {
    std::mt19937 rng(7);
    // The range reaches well past all four sides of the 61 x 37 surface, so lines inside, crossing
    // and wholly outside all occur.
    std::uniform_int_distribution<int> coord(-90, 120);
    TDIBitmap8 fast = MakeSurface(61, 37, 0), ref = MakeSurface(61, 37, 0);
    for (int i = 0; i < 20000; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        DrawLine(fast, x1, y1, x2, y2, i & 0xFF);
        RefDrawLine(ref, x1, y1, x2, y2, uint8_t(i & 0xFF));
        // Both surfaces gather all lines drawn so far and are compared only now and then to save
        // time. The line printed on failure is the latest one; the one that differs may be any
        // drawn since the previous comparison.
        if (i % 50 == 0) {
            ASSERT_EQ(Memory(fast), Memory(ref))
                << "line " << x1 << "," << y1 << " " << x2 << "," << y2;
        }
    }
}

// Row 5 stops at column 6 while row 0 reaches column 7: the corner (7, 5) stays 0, in keeping with
// lines that leave out their end point.
TEST(DrawRect, BorderLeavesTheBottomRightCorner) {
    TDIBitmap8 s = MakeSurface(8, 6, 0);
    DrawRect(s, 0, 0, 7, 5, 3);
    EXPECT_EQ(Columns(s, 0, 3), Range(0, 7));
    EXPECT_EQ(Columns(s, 5, 3), Range(0, 6));
    EXPECT_EQ(Columns(s, 3, 3), (std::vector<int>{0, 7}));
    EXPECT_EQ(s.GetPixel(7, 5), 0);
}

TEST(FillPolygon, MatchesTheStepByStepWalk) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-40, 80);
    // Counts of 1 and 2 give degenerate polygons, which must match the reference too. Larger ones
    // may cross themselves, as the points are random.
    std::uniform_int_distribution<int> count(1, 6);
    for (int i = 0; i < 3000; ++i) {
        std::vector<ScreenPoint> p(std::size_t(count(rng)));
        for (auto& q : p)
            q = {coord(rng), coord(rng)};
        // Each polygon gets fresh surfaces, so a mismatch always belongs to the polygon whose
        // number is printed.
        TDIBitmap8 fast = MakeSurface(37, 29, 0), ref = MakeSurface(37, 29, 0);
        FillPolygon(fast, p.data(), int(p.size()), 9);
        RefFillPolygon(ref, p, 9);
        ASSERT_EQ(Memory(fast), Memory(ref)) << "polygon " << i;
    }
}

// The left edge sits at x = 2 and the right one at x = 8, giving columns 3 to 8. Rows 2 to 5 are
// filled, and the lowest row of the outline, 6, is left out.
TEST(FillPolygon, SquareFillsRightOfItsLeftEdge) {
    TDIBitmap8 s = MakeSurface(16, 12, 0);
    const ScreenPoint square[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    FillPolygon(s, square, 4, 4);
    for (int y = 2; y < 6; ++y)
        EXPECT_EQ(Columns(s, y, 4), Range(3, 8)) << y;
    EXPECT_TRUE(Columns(s, 6, 4).empty());
    FillPolygon(s, square, 0, 4); // no points: nothing
    // The rows run from -9 to -2. The top is clamped to 0, which lies below the bottom at -2, so
    // no row is left to fill.
    const ScreenPoint above[] = {{2, -9}, {8, -9}, {8, -2}};
    const auto before = Memory(s);
    FillPolygon(s, above, 3, 6); // no rows: nothing
    EXPECT_EQ(Memory(s), before);
}

// The edges span up to four billion columns, so coordinate differences don't fit in 32 bits. The
// lowest point is at y = 4, which makes row 3 the last one filled. Column 0 stays empty because
// the left edge is clamped to 0 and the fill starts one column to its right.
TEST(FillPolygon, HugeEdgesStayBounded) {
    TDIBitmap8 s = MakeSurface(16, 12, 0);
    const ScreenPoint p[] = {{-2000000000, 3}, {2000000000, 4}, {5, -2000000000}};
    FillPolygon(s, p, 3, 4);
    // Row 3 and the rows up to the top all reach beyond both sides of the surface.
    for (int y = 0; y <= 3; ++y)
        EXPECT_EQ(Columns(s, y, 4, s.pitch), Range(1, 15)) << y;
}

TEST(DrawLine3D, KeepsTheNearerAndWalksWithoutClipping) {
    TDIBitmap8 s = MakeSurface(10, 6, 0);
    DrawLine3D(s, 0, 2, 0.5f, 10, 2, 0.5f, 1);
    EXPECT_EQ(Columns(s, 2, 1), Range(0, 9));
    DrawLine3D(s, 0, 2, 0.25f, 10, 2, 0.25f, 2); // farther: hidden
    EXPECT_TRUE(Columns(s, 2, 2).empty());
    // The depth falls by 0.08 per step from 1.0 at x = 10, which is off the surface. Column 9 gets
    // 0.92 and column 4 gets 0.52, both above the stored 0.5, while column 3 would get 0.44 and
    // stays hidden.
    DrawLine3D(s, 10, 2, 1.0f, 0, 2, 0.2f, 3); // right to left, nearer on the right
    EXPECT_EQ(Columns(s, 2, 3), Range(4, 9));
    EXPECT_NEAR(s.zBuffer[2 * s.pitch + 9], 0.92f, 1e-6);

    // Far ends cost nothing and still draw what lies on the surface.
    TDIBitmap8 d = MakeSurface(10, 6, 0);
    DrawLine3D(d, -1000000000, -1000000000, 1.0f, 1000000000, 1000000000, 1.0f, 4);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(d.GetPixel(k, k), 4) << k;
    // Depth 2.0 is needed to pass at (5, 5), where the diagonal has already stored 1.0.
    DrawLine3D(d, -2000000000, 5, 2.0f, 2000000000, 5, 2.0f, 5);
    EXPECT_EQ(Columns(d, 5, 5), Range(0, 9));
}

// The reference is written out here because a 3D line is neither clipped nor reordered: it is
// walked from its first point to its last, with the depth carried along.
TEST(DrawLine3D, MatchesTheStepByStepWalk) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-60, 90);
    std::uniform_real_distribution<float> depth(0.0f, 1.0f);
    TDIBitmap8 fast = MakeSurface(41, 23, 0), ref = MakeSurface(41, 23, 0);
    for (int i = 0; i < 5000; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const float z1 = depth(rng), z2 = depth(rng);
        const uint8_t c = uint8_t(i & 0xFF);
        DrawLine3D(fast, x1, y1, z1, x2, y2, z2, c);
        // With both ends beyond the same side no point of the walk can reach the surface, so
        // skipping the reference changes nothing but the running time.
        if ((x1 < 0 && x2 < 0) || (x1 >= 41 && x2 >= 41) || (y1 < 0 && y2 < 0) ||
            (y1 >= 23 && y2 >= 23))
            continue;
        // The walk makes one step per unit of the longer axis, so this is also the number of depth
        // steps. Zero steps means a single point, which draws nothing and would divide by zero
        // below.
        const int64_t steps = std::max(std::llabs(x2 - x1), std::llabs(y2 - y1));
        if (steps == 0)
            continue;
        const float dz = (z2 - z1) / float(steps);
        float z = z1;
        RefWalk::Run(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
            if (x >= 0 && x < 41 && y >= 0 && y < 23 && z > ref.zBuffer[y * ref.pitch + x]) {
                ref.zBuffer[y * ref.pitch + x] = z;
                *ref.PixelAddress(int(x), int(y)) = c;
            }
            // The depth must advance on points off the surface and on hidden ones too. Otherwise a
            // line entering from outside would arrive with the depth of its first point.
            z += dz;
        });
    }
    EXPECT_EQ(Memory(fast), Memory(ref));
}

// ---------------------------------------------------------------------------------------
// Triangles

ScreenVertex V(float sx, float sy, float z = 0.5f, float s = 0, float t = 0, int32_t i = 0) {
    ScreenVertex v;
    v.sx = sx;
    v.sy = sy;
    // The default of 0.5 lies above the 0 of a cleared depth buffer, so a vertex made without a
    // depth is visible on a new surface.
    v.invDepth = z;
    v.s = s;
    v.t = t;
    v.intensity = i;
    return v;
}

// Gives one list of columns per row, with an empty list for a row not touched. Scanning to the
// pitch makes writes beyond the width count as wrong coverage.
std::vector<std::vector<int>> Coverage(const TDIBitmap8& s, int colour) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < s.rows; ++y)
        rows.push_back(Columns(s, y, colour, s.pitch));
    return rows;
}

// Spans include both end columns, and a span of zero width still gives one pixel, as in the first
// row of right_angle. In middle_left, row 3 has its edges at x = 2 and x = 4 + 3 * 0.4 = 5.2,
// which fills columns 2 to 5.
TEST(FillTriangle, WalksBothEdgesAndSwitches) {
    struct Case {
        const char* name;
        ScreenVertex a, b, c;
        std::vector<std::vector<int>> rows;
    };
    // Stands for a row without pixels, so that each case can list all 6 rows of the surface.
    const std::vector<int> none;
    const Case cases[] = {
        // Edge A meets edge B's end at the same row: both switch and the walk ends.
        {"right_angle",
         V(1, 0),
         V(5, 4),
         V(1, 4),
         {{1}, {1, 2}, {1, 2, 3}, Range(1, 4), none, none}},
        // A horizontal top edge starts with the switch of that edge.
        {"flat_top",
         V(1, 0),
         V(5, 0),
         V(1, 4),
         {Range(1, 5), Range(1, 4), Range(1, 3), Range(1, 2), none, none}},
        // All three within one pixel row: both counts are 0.
        {"sliver", V(0, 2.1f), V(9, 2.5f), V(4, 2.9f), {none, none, none, none, none, none}},
        // The middle vertex on edge B: B switches, A runs on.
        {"middle_left",
         V(4, 0),
         V(6, 5),
         V(0, 2),
         {{4}, {2, 3, 4}, Range(0, 4), Range(2, 5), {4, 5}, none}},
    };
    for (const Case& c : cases) {
        TDIBitmap8 s = MakeSurface(8, 6, 0);
        FillTriangleFlat(s, &c.a, &c.b, &c.c, 7);
        EXPECT_EQ(Coverage(s, 7), c.rows) << c.name;
    }
}

TEST(FillTriangle, NearerSurfaceWinsWhateverTheOrder) {
    const ScreenVertex near[] = {V(0, 0, 0.8f), V(8, 0, 0.8f), V(0, 8, 0.8f)};
    const ScreenVertex far[] = {V(0, 0, 0.3f), V(8, 0, 0.3f), V(0, 8, 0.3f)};
    // The near triangle is colour 1 in both rounds; only the drawing order changes. The first
    // round tests that the far one is rejected, the second that the near one overwrites it.
    for (int order = 0; order < 2; ++order) {
        TDIBitmap8 s = MakeSurface(8, 8, 0);
        const ScreenVertex* first = order ? far : near;
        const ScreenVertex* second = order ? near : far;
        FillTriangleFlat(s, &first[0], &first[1], &first[2], order ? 2 : 1);
        FillTriangleFlat(s, &second[0], &second[1], &second[2], order ? 1 : 2);
        EXPECT_EQ(s.GetPixel(2, 2), 1) << order;
        EXPECT_FLOAT_EQ(s.zBuffer[2 * s.pitch + 2], 0.8f);
    }
    TDIBitmap8 s = MakeSurface(8, 8, 0);
    FillTriangleFlat(s, &near[0], &near[1], &near[2], 1);
    FillTriangleFlat(s, &near[0], &near[1], &near[2], 2); // equal depth keeps the first
    EXPECT_EQ(s.GetPixel(2, 2), 1);
}

// A 4 x 3 texture whose texel at (column c, row r) is 10 * r + c + 1.
struct Texture {
    // The values run from 1 to 24 and no two are equal, so a pixel tells exactly which texel it
    // came from and can't be mistaken for the cleared 0.
    std::vector<uint8_t> pixels;
    Texture() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                pixels.push_back(uint8_t(10 * r + c + 1));
    }
};

TEST(FillTriangle, TexelCoordinatesWrapAndClampAtTheEdges) {
    const Texture tex;
    struct Case {
        float s, t;
        int texel;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 1},   // column 0, row 0
        {4.0f, 0.5f, 1},   // u = texWidth: column 0
        {-1.0f, 0.5f, 4},  // left of the texture: wraps to the last column
        {2.0f, 3.0f, 23},  // v = texHeight: the last row
        {2.0f, 99.0f, 23}, // far below: clamped to the last row
        {2.0f, -5.0f, 3},  // above: the first row
        {1e9f, 1e9f, 24},  // beyond 16.16: saturated, still inside
    };
    for (const Case& c : cases) {
        TDIBitmap8 s = MakeSurface(8, 8, 0);
        s.SetTexture(4, 3);
        // All three vertices share one texture coordinate, so the steps are zero and pixel (1, 1)
        // shows how that coordinate alone is mapped. For 1e9 the fixed-point value saturates and
        // its whole part is 32767: 32767 % 4 is column 3, the row is clamped to the last, and the
        // texel is 24.
        const ScreenVertex a = V(0, 0, 0.5f, c.s, c.t), b = V(8, 0, 0.5f, c.s, c.t),
                           d = V(0, 8, 0.5f, c.s, c.t);
        FillTriangleTextured(s, &a, &b, &d, tex.pixels.data());
        EXPECT_EQ(s.GetPixel(1, 1), c.texel) << c.s << "," << c.t;
    }
}

TEST(FillTriangle, TexturedSpanSteps16Point16) {
    const Texture tex;
    TDIBitmap8 s = MakeSurface(8, 4, 0);
    // Here t = 1.5 selects texture row 1, whose texels are 11 to 14.
    s.SetTexture(4, 3);
    // s runs 0..8 over 8 pixels on each row: one texel per pixel, wrapping after column 3.
    const ScreenVertex a = V(0, 0, 0.5f, 0, 1.5f), b = V(8, 0, 0.5f, 8, 1.5f),
                       c = V(8, 4, 0.5f, 8, 1.5f);
    FillTriangleTextured(s, &a, &b, &c, tex.pixels.data());
    std::vector<int> row0;
    for (int x = 0; x < 8; ++x)
        row0.push_back(s.GetPixel(x, 0));
    EXPECT_EQ(row0, (std::vector<int>{11, 12, 13, 14, 11, 12, 13, 14}));
}

// Intensity picks a column in the 256 entry ramp of a colour. Full intensity is 2^30, which
// shifted by 22 bits would give 256, the first entry of the next colour's ramp. It is therefore
// held one below, giving column 127 for the flat fill (shift by 23) and 255 for the textured one
// (shift by 22).
TEST(FillTriangle, FullLightIsClampedToTheLastColumn) {
    const Texture tex;
    TDIBitmap8 s = MakeSurface(8, 8, 0);
    s.SetTexture(4, 3);
    for (int c = 0; c < 256; ++c)
        s.shadeTable[std::size_t(c)] = 0;
    // Marker values are planted in exactly the entries the lookups must hit.
    s.shadeTable[6 * 256 + 127] = 77; // flat ramp of colour 6
    s.shadeTable[1 * 256 + 255] = 88; // textured ramp of texel 1
    s.shadeTable[1 * 256 + 128] = 99; // texel 1 as itself
    const int32_t full = FullIntensity;
    const ScreenVertex a = V(0, 0, 0.5f, 0.5f, 0.5f, full), b = V(8, 0, 0.5f, 0.5f, 0.5f, full),
                       c = V(0, 8, 0.5f, 0.5f, 0.5f, full);
    FillTriangleGouraud(s, &a, &b, &c, 6);
    EXPECT_EQ(s.GetPixel(1, 1), 77);
    TDIBitmap8 t = s;
    // The copy keeps the 0.5 depths of the first fill, and equal depth loses, so without this
    // reset the next fill would draw nothing.
    std::fill(t.zBuffer, t.zBuffer + t.PixelBytes(), 0.0f);
    FillTriangleTexturedGouraud(t, &a, &b, &c, tex.pixels.data());
    EXPECT_EQ(t.GetPixel(1, 1), 88);

    // Half intensity is 2^29, which shifted by 22 bits gives column 128.
    const ScreenVertex ha = V(0, 0, 0.5f, 0.5f, 0.5f, full / 2),
                       hb = V(8, 0, 0.5f, 0.5f, 0.5f, full / 2),
                       hc = V(0, 8, 0.5f, 0.5f, 0.5f, full / 2);
    std::fill(t.zBuffer, t.zBuffer + t.PixelBytes(), 0.0f);
    FillTriangleTexturedGouraud(t, &ha, &hb, &hc, tex.pixels.data());
    EXPECT_EQ(t.GetPixel(1, 1), 99);

    // Negative or huge intensities stay inside the table.
    const ScreenVertex na = V(0, 0, 0.9f, 0.5f, 0.5f, -5),
                       nb = V(8, 0, 0.9f, 0.5f, 0.5f, std::numeric_limits<int32_t>::max()),
                       nc = V(0, 8, 0.9f, 0.5f, 0.5f, std::numeric_limits<int32_t>::min());
    FillTriangleTexturedGouraud(t, &na, &nb, &nc, tex.pixels.data());
    FillTriangleGouraud(t, &na, &nb, &nc, 255);
}

TEST(FillTriangle, PickRecordsTheTexelOfEveryPixelWritten) {
    const Texture tex;
    TDIBitmap8 s = MakeSurface(8, 6, 0);
    s.SetTexture(4, 3);
    // -1 marks a pixel without a record, as 0 is a valid texel offset.
    std::vector<int32_t> records(s.PixelBytes(), -1);
    const ScreenVertex a = V(0, 0, 0.5f, 0, 0), b = V(8, 0, 0.5f, 4, 0), c = V(0, 6, 0.5f, 0, 3);
    FillTrianglePick(s, &a, &b, &c, tex.pixels.data(), records.data());
    int written = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const int32_t r = records[std::size_t(y * s.pitch + x)];
            // A depth above 0 tells that the fill wrote this pixel, since the buffer starts at 0
            // and the triangle lies at 0.5. Pixel, depth and record must be written together or
            // not at all.
            if (s.zBuffer[y * s.pitch + x] > 0) {
                ASSERT_GE(r, 0);
                ASSERT_LT(r, 12);
                EXPECT_EQ(s.GetPixel(x, y), tex.pixels[std::size_t(r)]);
                ++written;
            } else {
                EXPECT_EQ(r, -1);
            }
        }
    // Guards against passing with nothing drawn, when the checks for written pixels would never
    // run.
    EXPECT_GT(written, 10);
}

TEST(FillTriangle, TintRampsFromTheBaseByBrightness) {
    std::vector<uint8_t> tex(4 * 3, 0);
    // Offset 5 is row 1, column 1 of the 4 wide texture, the texel that coordinates (1.5, 1.5)
    // select. The other texels stay colour 0.
    tex[5] = 3;
    TDIBitmap8 s = MakeSurface(8, 8, 0);
    Palette p{};
    // The palette holds three bytes per colour, so colour 3 starts at byte 9.
    p[9] = 255;
    p[10] = 255;
    p[11] = 255; // colour 3 white
    s.SetPalette(p, false);
    s.SetTexture(4, 3);
    const ScreenVertex a = V(0, 0, 0.5f, 1.5f, 1.5f), b = V(8, 0, 0.5f, 1.5f, 1.5f),
                       c = V(0, 8, 0.5f, 1.5f, 1.5f);
    FillTriangleTint(s, &a, &b, &c, tex.data(), 224);
    // The average of the three channels, 255, is reduced to 16 levels: 255 >> 4 is 15, and the
    // base 224 gives 239.
    EXPECT_EQ(s.GetPixel(1, 1), 224 + (255 >> 4));
    EXPECT_EQ(Columns(s, 1, 224 + 15), Range(0, 6)); // up to but excluding trunc(x2) = 7
}

TEST(FillTriangle, HostileInputDrawsNothingOrStaysBounded) {
    const Texture tex;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TDIBitmap8 s = MakeSurface(16, 12, 0);
    s.SetTexture(4, 3);
    std::vector<int32_t> records(s.PixelBytes(), 0);
    // Each triangle has one bad value: a column, a row or a depth. The flat colour is 1 and texel
    // (0, 0) is also 1, so the search for colour 1 at the end covers both fills.
    const ScreenVertex bad[][3] = {
        {V(nan, 0), V(8, 0), V(0, 8)},
        {V(0, inf), V(8, 0), V(0, 8)},
        {V(0, 0, nan), V(8, 0), V(0, 8)},
    };
    for (const auto& t : bad) {
        FillTriangleFlat(s, &t[0], &t[1], &t[2], 1);
        FillTriangleTextured(s, &t[0], &t[1], &t[2], tex.pixels.data());
    }
    const ScreenVertex badTexel[] = {V(0, 0, 0.5f, nan), V(8, 0), V(0, 8)};
    FillTriangleTextured(s, &badTexel[0], &badTexel[1], &badTexel[2], tex.pixels.data());
    FillTriangleTint(s, &badTexel[0], &badTexel[1], &badTexel[2], tex.pixels.data(), 1);
    TDIBitmap8 untextured = s;
    // Column wrapping takes a remainder by texWidth, so a width of 0 has to be refused before any
    // texel is looked up.
    untextured.texWidth = 0;
    const ScreenVertex ok[] = {V(0, 0), V(8, 0), V(0, 8)};
    FillTriangleTextured(untextured, &ok[0], &ok[1], &ok[2], tex.pixels.data());
    FillTriangleTint(untextured, &ok[0], &ok[1], &ok[2], tex.pixels.data(), 1);
    EXPECT_TRUE(Columns(untextured, 1, 1).empty());
    EXPECT_TRUE(Columns(s, 1, 1).empty());

    // Vertices two billion pixels away: the rows off the surface cost nothing.
    s = MakeSurface(16, 12, 0);
    // The assignment above replaced the whole surface, so the texture size has to be set again.
    s.SetTexture(4, 3);
    // The side edges are four billion rows long, more than 32 bits can count. The surface lies
    // about halfway down, where the triangle still spans some two billion columns, so each row is
    // filled from side to side.
    const ScreenVertex far[] = {V(-2e9f, -2e9f, 0.5f, 0, 0), V(2e9f, -2e9f, 0.5f, 4, 0),
                                V(8, 2e9f, 0.5f, 2, 3)};
    FillTriangleFlat(s, &far[0], &far[1], &far[2], 3);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(Columns(s, y, 3), Range(0, 15)) << y;
    FillTriangleTextured(s, &far[0], &far[1], &far[2], tex.pixels.data());
    FillTriangleTexturedGouraud(s, &far[0], &far[1], &far[2], tex.pixels.data());
    FillTrianglePick(s, &far[0], &far[1], &far[2], tex.pixels.data(), records.data());
    FillTriangleTint(s, &far[0], &far[1], &far[2], tex.pixels.data(), 1);
    FillTriangleGouraud(s, &far[0], &far[1], &far[2], 1);

    // A span a ten-thousandth of a pixel wide with a large texture step.
    const ScreenVertex thin[] = {V(3, 0, 0.9f, 0, 0), V(3.0001f, 0, 0.9f, 4, 3),
                                 V(3, 8, 0.9f, 4, 0)};
    FillTriangleTextured(s, &thin[0], &thin[1], &thin[2], tex.pixels.data());
    FillTriangleTexturedGouraud(s, &thin[0], &thin[1], &thin[2], tex.pixels.data());
    FillTrianglePick(s, &thin[0], &thin[1], &thin[2], tex.pixels.data(), records.data());
}

// A surface with no pixels (never sized, or sized to nothing in either direction) takes every
// primitive without writing: no storage appears, its header and sizes stay as they were.
TEST(Raster, EmptySurfaceIsSafe) {
    // -1 marks the surface that is never sized. The others are sized to 8 x 8 first, so they also
    // test shrinking a surface that had pixels.
    const std::pair<int, int> sizes[] = {{-1, -1}, {0, 0}, {0, 6}, {6, 0}};
    for (const auto& [w, h] : sizes) {
        TDIBitmap8 s;
        if (w >= 0) {
            s.SetSize(8, 8);
            s.SetSize(w, h);
        }
        s.SetTexture(4, 4);
        // These are taken after sizing and SetTexture, so the comparisons below see only what the
        // drawing calls change.
        const auto info = s.bitmapInfo;
        const int32_t width = s.width, height = s.height, pitch = s.pitch, rows = s.rows;
        const uint8_t texture[16] = {};
        // Zero serves as the untouched value here, so the final check only notices records other
        // than 0.
        int32_t records[64] = {};
        const ScreenVertex t[] = {V(0, 0, 0.5f, 0, 0, FullIntensity), V(8, 0, 0.5f, 3, 0),
                                  V(0, 8, 0.5f, 0, 3, FullIntensity)};
        const ScreenPoint p[] = {{0, 0}, {5, 5}, {0, 5}};
        DrawLine(s, 0, 0, 5, 5, 1);
        DrawRect(s, 0, 0, 5, 5, 1);
        DrawPolygon(s, p, 3, 1);
        FillPolygon(s, p, 3, 1);
        DrawLine3D(s, 0, 0, 1, 5, 5, 1, 1);
        FillTriangleFlat(s, &t[0], &t[1], &t[2], 1);
        FillTriangleGouraud(s, &t[0], &t[1], &t[2], 1);
        FillTriangleTextured(s, &t[0], &t[1], &t[2], texture);
        FillTriangleTexturedGouraud(s, &t[0], &t[1], &t[2], texture);
        FillTriangleTint(s, &t[0], &t[1], &t[2], texture, 16);
        FillTrianglePick(s, &t[0], &t[1], &t[2], texture, records);
        s.PutPixel(0, 0, 1);
        s.Clear(3);
        EXPECT_EQ(s.PixelBytes(), 0u) << w << "x" << h;
        EXPECT_EQ(s.GetPixel(0, 0), 0) << w << "x" << h;
        EXPECT_EQ(s.width, width);
        EXPECT_EQ(s.height, height);
        EXPECT_EQ(s.pitch, pitch);
        EXPECT_EQ(s.rows, rows);
        EXPECT_TRUE(s.bitmapInfo == info) << w << "x" << h;
        EXPECT_TRUE(
            std::all_of(std::begin(records), std::end(records), [](int32_t r) { return r == 0; }))
            << w << "x" << h;
    }
}

} // namespace
} // namespace velmora
