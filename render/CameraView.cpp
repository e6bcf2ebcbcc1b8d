/*
 * Draws models in perspective into an 8-bit surface in two stages: work done once per model, then
 * work done per band of rows. PrepareModel projects and lights the vertices and lists the
 * triangles to show; DrawModel only reads that result, so several bands can share it.
 * RenderCameraPane prepares the models, cuts the rows with BandEdges, then draws the reference
 * model, grid, origin, document, tool overlay and border in that order. Bands may run at the same
 * time on one surface, so per-band code must write only its own rows, and the shared texture size
 * is changed only between band passes.
 */
#include "render/CameraView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "platform/WorkerPool.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"

namespace velmora {

namespace {

// Replaces the scheme's tick colour for selected vertices, and only while vertices are what is
// being selected.
constexpr int SelectedTickColour = 221;
constexpr int BorderColour = 0;
// More grid lines than this per axis would take forever to draw and show nothing useful.
constexpr double MaxGridLines = 4096;

// Directions of unit length, so the dot product with a unit normal is the cosine of the angle
// between them.
const Vector3 Lights[3] = {{0.57735f, 0.57735f, 0.57735f},
                           {-0.6666f, 0.6666f, 0.3333f},
                           {0.08909f, -0.89087f, -0.445435f}};

// Keeps the light loop inside the Lights array: a setting of 0 still uses one light, and 7 uses
// three.
int LightsInUse(const RenderOptions& o) { return std::clamp(o.numLights, 1, 3); }

// Adds up the lights in front of the surface and caps the sum at 1. For the normal (0, 0, 1) and
// three lights this is 0.577 + 0.333, with the third light skipped as negative, so about 0.911.
// Callers scale the result into a table column and a fixed-point integer, and both rely on the
// range 0 to 1.
double LightAt(const Vector3& n, int lights) {
    double sum = 0;
    for (int k = 0; k < lights; ++k) {
        const double d = Dot(Lights[k], n);
        if (d > 0)
            sum += d;
    }
    return sum > 1 ? 1.0 : sum;
}

// Rounds toward zero, so -3.7 becomes -3.
int32_t Trunc(float v) { return static_cast<int32_t>(v); } // values are saturated already

// The stored count and the array may disagree, so the smaller one bounds the loops: num_xyz 10
// with 8 working vertices gives 8, and a negative count gives 0.
int VertexCount(const TCompleteModel& m) {
    return std::max(0, std::min(m.num_xyz, static_cast<int>(m.workVerts.size())));
}
int TriangleCount(const TCompleteModel& m) {
    return std::max(0, std::min(m.num_tris, static_cast<int>(m.tris.size())));
}

// The skin a model is textured with: the chosen one when it has it, else skin 0, else none.
const uint8_t* ChooseTexture(const TCompleteModel& m, int skinIndex) {
    if (m.num_skins <= 0 || m.skinwidth <= 0 || m.skinheight <= 0)
        return nullptr;
    const int index = (skinIndex >= 0 && skinIndex < m.num_skins) ? skinIndex : 0;
    // num_skins is not itself limited to MaxSkins, so the index needs this second check before it
    // reaches the array.
    if (index >= MaxSkins)
        return nullptr;
    const auto& pixels = m.skinPixels[std::size_t(index)];
    // Multiplied as size_t so that large dimensions do not overflow int. A skin holding fewer
    // bytes than this counts as no texture.
    const std::size_t need = std::size_t(m.skinwidth) * std::size_t(m.skinheight);
    return pixels.size() >= need ? pixels.data() : nullptr;
}

// A point projected for drawing origin marks and grid lines: (trunc(w/2 + sx), trunc(h/2 + sy)).
struct LinePoint {
    int x = 0, y = 0;
    float invDepth = 0;
};
// Adds the pane centre before truncating, whereas model vertices are truncated first. With hw =
// 100 and sx = -0.5 a line point lands on 99, a vertex on 100. When it returns false, out is left
// as it was.
bool ProjectForLine(const Vector3& p, const CameraProjection& cam, int hw, int hh, LinePoint& out) {
    float sx, sy, d;
    if (!CameraProject(p, cam, sx, sy, d))
        return false;
    out.x = static_cast<int>(float(hw) + sx);
    out.y = static_cast<int>(float(hh) + sy);
    // Larger means nearer. CameraProject refuses depths of 1 or less, so this is at most 1.
    out.invDepth = 1.0f / d;
    return true;
}

// Draws three axis lines reaching 5 units each way from the model origin. The six ends are
// projected before anything is drawn, so one end too close to the eye drops the whole mark instead
// of leaving part of it.
void DrawOrigin(TDIBitmap8& s, const CameraProjection& cam, int colour, const RowBand& band) {
    const int hw = s.width >> 1, hh = s.height >> 1;
    LinePoint ends[6];
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            Vector3 model;
            model[axis] = side == 0 ? 5.0f : -5.0f;
            const Vector3 p{-model.x, -model.y, model.z};
            if (!ProjectForLine(p, cam, hw, hh, ends[axis * 2 + side]))
                return;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const LinePoint& a = ends[axis * 2];
        const LinePoint& b = ends[axis * 2 + 1];
        DrawLine3D(s, a.x, a.y, a.invDepth, b.x, b.y, b.invDepth, colour, band);
    }
}

// Holds the view's rendering flag up for the guard's lifetime and lowers it on any exit from the
// scope, exceptions included. A null view is accepted. The destructor writes false instead of an
// earlier value, so two guards on the same view must not overlap.
class RenderingFlag {
public:
    explicit RenderingFlag(ViewState* view) : view_(view) {
        if (view_)
            view_->rendering = true;
    }
    ~RenderingFlag() {
        if (view_)
            view_->rendering = false;
    }
    // A copy would lower the flag when it is destroyed, while the first guard is still in use.
    RenderingFlag(const RenderingFlag&) = delete;
    RenderingFlag& operator=(const RenderingFlag&) = delete;

private:
    ViewState* view_;
};

} // namespace

// DrawModel reads the two fields together: surfaceMode 1 draws outlines whatever the fill, and
// with surfaceMode 2 the fill mode decides whether the texture is plain (0) or Gouraud shaded (2).
// A value outside the listed modes leaves both fields unchanged.
void SetRenderMode(RenderOptions& o, RenderMode mode) {
    switch (mode) {
    case RenderMode::Wireframe:
        o.fillMode = 0, o.surfaceMode = 1;
        break;
    case RenderMode::Flat:
        o.fillMode = 1, o.surfaceMode = 0;
        break;
    case RenderMode::Gouraud:
        o.fillMode = 2, o.surfaceMode = 0;
        break;
    case RenderMode::Textured:
        o.fillMode = 0, o.surfaceMode = 2;
        break;
    case RenderMode::TexturedGouraud:
        o.fillMode = 2, o.surfaceMode = 2;
        break;
    }
}

// Takes a copy of the settings, so the drawing code works from one fixed set of values and does
// not read the menus.
RenderOptions GatherRenderOptions(const ViewMenus& menus, const ViewState& view) {
    RenderOptions o;
    SetRenderMode(o, menus.mode3D);
    o.normals = menus.normals;
    o.showGrid = menus.showGrid;
    // The menu says whether back faces are drawn and the option whether they are dropped, hence
    // the negation.
    o.cullBackFaces = !menus.drawBackfaces3D;
    o.showOrigin = menus.showOrigin;
    o.showTicks = menus.vertexTicks;
    o.selectMode = menus.selectMode;
    // Filled by position, so the order must match the member order of CameraParams.
    o.camera = {view.centreX, view.centreY,     view.centreZ, view.yaw,
                view.pitch,   view.focalLength, view.distance};
    o.numLights = menus.numLights;
    o.gridSize = view.gridSize;
    o.gridMin = view.gridMin;
    o.gridMax = view.gridMax;
    o.groundHeight = view.groundHeight;
    return o;
}

// The trigonometry is done in double and then narrowed to float. Vertex projection and the
// back-face test both use these narrowed values.
CameraProjection CameraProjection::From(const CameraParams& c) {
    CameraProjection p;
    p.cx = float(c.centreX);
    p.cy = float(c.centreY);
    p.cz = float(c.centreZ);
    p.cosYaw = float(std::cos(c.yaw));
    p.sinYaw = float(std::sin(c.yaw));
    p.cosPitch = float(std::cos(c.pitch));
    p.sinPitch = float(std::sin(c.pitch));
    p.focal = float(c.focalLength);
    p.distance = float(c.distance);
    return p;
}

// Moves the point by the view centre, turns it by yaw, then by pitch, pushes it out by the
// distance and divides by depth. With zero angles and centre, focal 200 and distance 80, the point
// (10, 5, 20) gets depth 20 + 80 = 100, so sx = 200 * 10 / 100 = 20 and sy = 10. On failure the
// three outputs are not written.
bool CameraProject(const Vector3& p, const CameraProjection& cam, float& sx, float& sy,
                   float& depth) {
    const double a = double(p.x) + cam.cx;
    const double b = double(p.y) + cam.cy;
    const double c = double(p.z) + cam.cz;
    const double x1 = a * cam.cosYaw + b * cam.sinYaw;
    const double y1 = b * cam.cosYaw - a * cam.sinYaw;
    const double d = c * cam.cosPitch + y1 * cam.sinPitch + cam.distance;
    const double y2 = y1 * cam.cosPitch - c * cam.sinPitch;
    // Written as a negated comparison so that a NaN depth fails too; an infinite one is caught by
    // the second test.
    if (!(d > 1.0) || !std::isfinite(d))
        return false;
    const double px = cam.focal * x1 / d;
    const double py = cam.focal * y2 / d;
    // Must come before the clamp, which would let a NaN through.
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    // A point just beyond the depth limit can land enormously far off the pane. The clamp keeps
    // the later conversions to integers in range.
    sx = float(std::clamp(px, -PaneCoordLimit, PaneCoordLimit));
    sy = float(std::clamp(py, -PaneCoordLimit, PaneCoordLimit));
    depth = float(d);
    return true;
}

// Overwrites old entries as well as resizing, so a vertex that is skipped afterwards reads as not
// projected. A negative count empties the arrays.
void ProjectedVertices::Reset(int count) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, count));
    x.assign(n, 0);
    y.assign(n, 0);
    depth.assign(n, 0.0f);
    projected.assign(n, 0);
}

// Draws each grid line as a chain of step-long segments, so a part too close to the eye is left
// out without losing the rest of the line. With -128 to 128 and step 16, each pass draws 16 lines,
// at -112 up to 128, of 16 segments each.
void DrawGroundGrid(TDIBitmap8& s, const RenderOptions& o, int colour, const RowBand& band) {
    const float step = o.gridSize, lo = o.gridMin, hi = o.gridMax, g = o.groundHeight;
    // The negated test also rejects a NaN step. The extent is subtracted in double, since two
    // large floats could overflow.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi) ||
        !std::isfinite(g) || (double(hi) - lo) / step > MaxGridLines)
        return;
    const CameraProjection cam = CameraProjection::From(o.camera);
    const int hw = s.width >> 1, hh = s.height >> 1;
    for (int pass = 0; pass < 2; ++pass) {
        // Each line is drawn at the value after the step while the value before it was
        // below the maximum, so the line at the minimum itself is not drawn.
        for (float before = lo; before < hi;) {
            // When the step does not divide the extent, the last line lies past the maximum: 0 to
            // 10 by 4 gives lines at 4, 8 and 12.
            const float v = before + step;
            // Near 1e9 neighbouring floats are 64 apart, so adding 16 changes nothing and the loop
            // would not end without this test.
            if (!(v > before)) // the step vanished against the value: stop
                break;
            before = v;
            for (float u = lo; u < hi;) {
                const float u2 = u + step;
                if (!(u2 > u))
                    break;
                // The first pass holds y and runs along x, the second the reverse. Grid points go
                // to the projection as they are, without the x and y sign change applied to model
                // points.
                const Vector3 a = pass == 0 ? Vector3{u, v, g} : Vector3{v, u, g};
                const Vector3 b = pass == 0 ? Vector3{u2, v, g} : Vector3{v, u2, g};
                LinePoint pa, pb;
                if (ProjectForLine(a, cam, hw, hh, pa) && ProjectForLine(b, cam, hw, hh, pb))
                    DrawLine3D(s, pa.x, pa.y, pa.invDepth, pb.x, pb.y, pb.invDepth, colour, band);
                u = u2;
            }
        }
    }
}

namespace {

// What a model's drawing needs once its vertices are projected; shared by every band.
struct CameraModel {
    // Indexed like the working vertices. Entries of vertices that failed to project keep their
    // initial values and must not be drawn.
    std::vector<ScreenVertex> screen;
    std::vector<int> faces;                 // the triangles drawn, in order
    // Parallel to faces: entry f of each describes triangle faces[f].
    std::vector<float> faceTop, faceBottom; // their corners' least and greatest screen rows
    // Points into the model's own skin pixels, so the model must outlive this and keep that buffer
    // unchanged. Null means no usable skin.
    const uint8_t* texture = nullptr;
};

// Projects the model's vertices and lights them, and sets the surface's texture size to the
// skin's: everything of a model's render that is not per pixel row.
CameraModel PrepareModel(TDIBitmap8& s, const TCompleteModel& m, const RenderOptions& o,
                         int skinIndex, ProjectedVertices& out) {
    const int nv = VertexCount(m);
    const int nt = TriangleCount(m);
    // The surface is only read here, for its width and height. UseSkinSize changes the texture
    // size later, which lets both models be prepared before either is drawn.
    const int hw = s.width >> 1, hh = s.height >> 1;
    const CameraProjection cam = CameraProjection::From(o.camera);
    const int lights = LightsInUse(o);
    CameraModel prepared;

    // Every working vertex is projected once.
    out.Reset(nv);
    std::vector<ScreenVertex>& screen = prepared.screen;
    screen.resize(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        const ModelVertex& v = m.workVerts[std::size_t(i)];
        float sx, sy, d;
        // A vertex that fails keeps its projected flag at 0, which later removes the triangles and
        // marks that depend on it.
        if (!CameraProject({-v.x, -v.y, v.z}, cam, sx, sy, d))
            continue;
        const std::size_t k = std::size_t(i);
        out.projected[k] = 1;
        out.x[k] = Trunc(sx);
        out.y[k] = Trunc(sy);
        out.depth[k] = d;
        // Filled triangles use an x one pixel to the right of the one used for outlines and ticks:
        // with hw = 100 and out.x = 7, fills use 108 and outlines 107.
        screen[k].sx = float(hw + out.x[k] + 1);
        screen[k].sy = float(hh + out.y[k]);
        screen[k].invDepth = 1.0f / d;
    }

    // Vertex intensities from the mean of the normals of the triangles using each vertex.
    {
        // Three consecutive sums per vertex, for x, y and z. Hidden triangles are counted too, so
        // hiding a face does not change the shading of its neighbours.
        std::vector<double> sum(static_cast<std::size_t>(nv) * 3, 0.0);
        std::vector<int> uses(static_cast<std::size_t>(nv), 0);
        for (int i = 0; i < nt; ++i) {
            const ModelTriangle& t = m.tris[std::size_t(i)];
            for (int16_t c : t.vert) {
                // Indices come from the model data. One outside the vertex range is ignored here,
                // and its triangle is left out of the face list below.
                if (c < 0 || c >= nv)
                    continue;
                const std::size_t k = std::size_t(c);
                sum[k * 3] += t.normal.x;
                sum[k * 3 + 1] += t.normal.y;
                sum[k * 3 + 2] += t.normal.z;
                ++uses[k];
            }
        }
        for (int i = 0; i < nv; ++i) {
            const std::size_t k = std::size_t(i);
            if (uses[k] == 0)
                continue;
            // The mean is not brought back to unit length, so vertices on sharp edges come out
            // darker. Normals (1, 0, 0) and (0, 1, 0) average to (0.5, 0.5, 0), which the first
            // light alone lights at 0.577; a unit vector that way would get 0.816.
            const Vector3 n{float(sum[k * 3] / uses[k]), float(sum[k * 3 + 1] / uses[k]),
                            float(sum[k * 3 + 2] / uses[k])};
            const double light = LightAt(n, lights);
            // Fixed point with 30 fractional bits: light 1 becomes 1073741824, which still fits an
            // int32_t, and 0.5 becomes 536870912.
            screen[k].intensity = static_cast<int32_t>(light * 32768.0 * 32768.0);
        }
    }

    // A triangle is drawn when all three corners projected, it is shown, and it faces the eye
    // unless back faces are drawn.
    const Vector3 centre{cam.cx, cam.cy, cam.cz};
    prepared.faces.reserve(std::size_t(nt));
    prepared.faceTop.reserve(std::size_t(nt));
    prepared.faceBottom.reserve(std::size_t(nt));
    for (int i = 0; i < nt; ++i) {
        const ModelTriangle& t = m.tris[std::size_t(i)];
        // The range checks come before the projected flag in the chain below, so a bad index is
        // not used to read the array.
        bool ok = t.visible != 0;
        for (int16_t c : t.vert)
            ok = ok && c >= 0 && c < nv && out.projected[std::size_t(c)];
        if (!ok)
            continue;
        // The negated comparison also drops a face whose value is exactly zero or NaN.
        if (o.cullBackFaces && !(m.FaceViewDot(i, cam.cosYaw, cam.sinYaw, cam.cosPitch,
                                               cam.sinPitch, centre, cam.distance) > 0))
            continue;
        prepared.faces.push_back(i);
        // Rows grow downward, so the top is the smallest sy.
        float top = screen[std::size_t(t.vert[0])].sy, bottom = top;
        for (int k = 1; k < 3; ++k) {
            top = std::min(top, screen[std::size_t(t.vert[k])].sy);
            bottom = std::max(bottom, screen[std::size_t(t.vert[k])].sy);
        }
        prepared.faceTop.push_back(top);
        prepared.faceBottom.push_back(bottom);
    }

    prepared.texture = ChooseTexture(m, skinIndex);
    return prepared;
}

// A textured model draws with the surface's texture size set to its skin's.
void UseSkinSize(TDIBitmap8& s, const TCompleteModel& m, const CameraModel& prepared) {
    // Without a usable skin the surface keeps its present texture size. This changes state that
    // bands share, so it has to run before they start.
    if (prepared.texture && (s.texWidth != m.skinwidth || s.texHeight != m.skinheight))
        s.SetTexture(m.skinwidth, m.skinheight);
}

// Band edges that share out the estimated work evenly: a row costs about as much to clear
// as one triangle span costs to draw. Any split draws the same pixels; this one only keeps
// the threads equally busy, the rows a model covers going into thinner bands.
std::vector<int32_t> BandEdges(int rows, int bands, const CameraModel* const* models, int count) {
    // Starts as a list of changes: a face adds 1 at its first row and takes 1 away just after its
    // last. Rows 2 to 4 give +1 at row 2 and -1 at row 5. The extra entry takes the -1 of faces
    // that reach the bottom row.
    std::vector<int64_t> cost(std::size_t(rows) + 1, 0);
    for (int k = 0; k < count; ++k) {
        const CameraModel& m = *models[k];
        for (std::size_t f = 0; f < m.faces.size(); ++f) {
            // A face wholly above or below the pane has both ends clamped to the same entry, so it
            // cancels out and adds no cost.
            const double top = std::clamp(double(m.faceTop[f]), 0.0, double(rows));
            const double bottom = std::clamp(double(m.faceBottom[f]) + 1, 0.0, double(rows));
            cost[std::size_t(top)] += 1;
            cost[std::size_t(bottom)] -= 1;
        }
    }
    int64_t spans = 0, total = 0;
    for (int r = 0; r < rows; ++r) {
        // The running sum turns the changes into the number of faces crossing row r. The 1 added
        // next stands for clearing the row, so the total is above zero even with no faces.
        spans += cost[std::size_t(r)];
        cost[std::size_t(r)] = 1 + spans;
        total += cost[std::size_t(r)];
    }
    std::vector<int32_t> edges{0};
    int64_t done = 0;
    // Cuts where done / total reaches cut / bands, compared by multiplication to stay in integers.
    // With 8 rows, 2 bands and two faces on rows 0 and 1, the costs are 3, 3 and six times 1,
    // total 12; half is reached after row 1, so the edges become 0, 2, 8.
    for (int r = 0; r + 1 < rows && int(edges.size()) < bands; ++r) {
        done += cost[std::size_t(r)];
        const int cut = int(edges.size()); // edge `cut` starts band `cut`
        const int rowsAfter = rows - (r + 1), bandsAfter = bands - cut;
        // Cut once the share is reached, or when the rows left are just one per band left.
        if ((done * bands >= total * cut && rowsAfter >= bandsAfter) || rowsAfter == bandsAfter)
            edges.push_back(int32_t(r + 1));
    }
    // Adds the closing edge. The list ends with bands + 1 entries, because band i runs from edge i
    // to edge i + 1.
    while (int(edges.size()) <= bands)
        edges.push_back(int32_t(rows));
    return edges;
}

// Draws the model's rows of the band: faces, normals and vertex marks.
void DrawModel(TDIBitmap8& s, const TCompleteModel& m, const RenderOptions& o,
               const ColourScheme& scheme, const CameraModel& prepared,
               const ProjectedVertices& out, const RowBand& band) {
    const int nv = VertexCount(m);
    const int hw = s.width >> 1, hh = s.height >> 1;
    const CameraProjection cam = CameraProjection::From(o.camera);
    const int lights = LightsInUse(o);
    const std::vector<ScreenVertex>& screen = prepared.screen;
    const uint8_t* texture = prepared.texture;

    const int wire = scheme.Colour(ColourEntry::Wireframe3D);
    const int face = scheme.Colour(ColourEntry::Face3D);
    const int selOutline = scheme.Colour(ColourEntry::FaceSelectionOutline);
    const int selFace = scheme.Colour(ColourEntry::FaceSelection);
    const int selTint = scheme.Colour(ColourEntry::TexturedSelection);
    const int normalHi = scheme.Colour(ColourEntry::NormalHilight);
    const int normalLo = scheme.Colour(ColourEntry::NormalLolight);
    const int numSt = static_cast<int>(
        std::min<std::size_t>(m.skinVerts.size(), static_cast<std::size_t>(std::max(0, m.num_st))));

    const bool allNormals = o.normals == 2;
    // Held as double so that adding the margin cannot overflow when the band's end is a very large
    // integer.
    const double bandTop = band.first, bandBottom = band.end;
    for (std::size_t f = 0; f < prepared.faces.size(); ++f) {
        const int i = prepared.faces[f];
        const ModelTriangle& t = m.tris[std::size_t(i)];
        // A face drawn wholly above or below the band is passed over (a few rows' margin for
        // the rasterizers' rounding), unless its normal, which may reach into the band, is drawn.
        if ((double(prepared.faceBottom[f]) + 8 < bandTop ||
             double(prepared.faceTop[f]) >= bandBottom + 8) &&
            !(allNormals || (o.normals == 1 && t.selected)))
            continue;
        // Two forms of the same triangle: integer corners for outlines, and vertices with depth,
        // intensity and texture position for fills.
        ScreenPoint corners[3];
        ScreenVertex sv[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t v = std::size_t(t.vert[k]);
            corners[k] = {hw + out.x[v], hh + out.y[v]};
            sv[k] = screen[v];
        }
        // Shades a flat face by table lookup, with one row of 256 entries per colour. Light 0.5
        // reads column 64, so colour 10 reads entry 10 * 256 + 64 = 2624; full light reads column
        // 128, still within the row.
        auto faceColour = [&](int row) {
            const double light = LightAt(t.normal, lights);
            const int column = static_cast<int>(light * 128);
            return int(s.shadeTable[std::size_t(row) * 256 + std::size_t(column)]);
        };
        // A texture index outside the model's list leaves that corner's s and t at their initial
        // values.
        auto setTexels = [&] {
            for (int k = 0; k < 3; ++k) {
                const int st = t.st[k];
                if (st >= 0 && st < numSt) {
                    sv[k].s = m.skinVerts[std::size_t(st)].s;
                    sv[k].t = m.skinVerts[std::size_t(st)].t;
                }
            }
        };

        // The selected state of a face shows only while faces are being selected; in other modes
        // it is drawn like the rest.
        const bool selected = o.selectMode == SelectFaces && t.selected;
        if (o.surfaceMode == 1) {
            DrawPolygon(s, corners, 3, selected ? selOutline : wire, band);
        } else if (selected) {
            // The fill goes first and the tint second, so with a Gouraud fill and a texture both
            // are applied, one over the other. In the plain textured mode only the tint is drawn.
            setTexels();
            if (o.fillMode == 2)
                FillTriangleGouraud(s, &sv[0], &sv[1], &sv[2], selFace, band);
            else if (o.fillMode == 1)
                FillTriangleFlat(s, &sv[0], &sv[1], &sv[2], faceColour(selFace), band);
            if (o.surfaceMode == 2 && texture)
                FillTriangleTint(s, &sv[0], &sv[1], &sv[2], texture, selTint, band);
        } else {
            setTexels();
            if (o.surfaceMode == 0) {
                if (o.fillMode == 2)
                    FillTriangleGouraud(s, &sv[0], &sv[1], &sv[2], face, band);
                else if (o.fillMode == 1)
                    FillTriangleFlat(s, &sv[0], &sv[1], &sv[2], faceColour(face), band);
            } else if (o.surfaceMode == 2 && texture) {
                if (o.fillMode == 2)
                    FillTriangleTexturedGouraud(s, &sv[0], &sv[1], &sv[2], texture, band);
                else if (o.fillMode == 0)
                    FillTriangleTextured(s, &sv[0], &sv[1], &sv[2], texture, band);
            }
        }

        if (o.normals == 2 || (o.normals == 1 && t.selected)) {
            const Vector3 c = t.centre;
            // The mark runs three times the stored normal, in the opposite direction from it.
            const Vector3 e = t.centre - t.normal * 3.0;
            float csx, csy, cd, esx, esy, ed;
            if (CameraProject({-c.x, -c.y, c.z}, cam, csx, csy, cd) &&
                CameraProject({-e.x, -e.y, e.z}, cam, esx, esy, ed)) {
                const int sx = hw + Trunc(csx), sy = hh + Trunc(csy);
                // Measured from the start point already truncated to a pixel, so that adding ex
                // below gives the end pixel.
                const int ex = Trunc(float(hw) + esx - float(sx));
                const int ey = Trunc(float(hh) + esy - float(sy));
                // Two halves in two colours show which way the mark points. Both use the same
                // shifted midpoint so that they meet; for ex = -5 the shift gives -3. These lines
                // carry no depth, so they are not hidden by faces drawn earlier.
                DrawLine(s, sx, sy, sx + (ex >> 1), sy + (ey >> 1), normalHi, band);
                DrawLine(s, sx + (ex >> 1), sy + (ey >> 1), sx + ex, sy + ey, normalLo, band);
            }
        }
    }

    // Vertex marks over the faces.
    if (o.showTicks) {
        const int tick = scheme.Colour(ColourEntry::Tick);
        for (int i = 0; i < nv; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            if (!v.visible || !out.projected[std::size_t(i)])
                continue;
            const int x = hw + out.x[std::size_t(i)], y = hh + out.y[std::size_t(i)];
            const int colour =
                (o.selectMode == SelectVertices && v.selected) ? SelectedTickColour : tick;
            // A cross reaching two pixels each way from the vertex.
            DrawLine(s, x, y - 2, x, y + 2, colour, band);
            DrawLine(s, x - 2, y, x + 2, y, colour, band);
        }
    } else if (o.selectMode == SelectVertices) {
        const int colour = scheme.Colour(ColourEntry::VertexSelection);
        for (int i = 0; i < nv; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            const int y = hh + out.y[std::size_t(i)];
            // PutPixel is not given the band, so the row is tested here. Otherwise bands drawn at
            // the same time could write to each other's rows.
            if (v.visible && v.selected && out.projected[std::size_t(i)] && band.Contains(y))
                s.PutPixel(hw + out.x[std::size_t(i)], y, colour);
        }
    }
}

// Clears the band's rows of the pixels and the depth buffer.
void ClearBand(TDIBitmap8& s, int colour, const RowBand& band) {
    // A default band stands for the whole surface, so its limits are cut to the rows that exist.
    const int64_t first = std::max<int64_t>(band.first, 0);
    const int64_t end = std::min<int64_t>(band.end, s.rows);
    if (first >= end)
        return;
    const auto pitch = static_cast<std::ptrdiff_t>(s.pitch);
    // The buffer holds reciprocal depth, so 0 is the farthest value. Its rows run top-down with
    // the same pitch as the pixels.
    if (s.zBuffer)
        std::fill(s.zBuffer + first * pitch, s.zBuffer + end * pitch, 0.0f);
    // Pixel rows are stored bottom-up: the band's rows end at the top row's address.
    if (s.pixels)
        std::fill(s.PixelAddress(0, int(end - 1)), s.PixelAddress(0, int(first)) + pitch,
                  uint8_t(colour & 0xFF));
}

} // namespace

void RenderModelInCamera(TDIBitmap8& s, const TCompleteModel& m, const RenderOptions& o,
                         const ColourScheme& scheme, int skinIndex, ProjectedVertices& out) {
    // Nothing is cleared here, so the model is drawn over the pixels and depths already on the
    // surface.
    const CameraModel prepared = PrepareModel(s, m, o, skinIndex, out);
    UseSkinSize(s, m, prepared);
    DrawModel(s, m, o, scheme, prepared, out, {});
}

int CameraPaneBands(const TDIBitmap8& surface, const WorkerPool& pool) {
    // The bands are cut so that each holds about the same share of the model's spans, so two
    // a thread are enough to even out threads that start late; each further band costs a pass
    // over the projected triangles and the set-up of those it cuts (one band is the quickest on
    // one thread). None is thinner than 16 rows.
    if (pool.Size() <= 1)
        return 1;
    const int rows = std::max(surface.rows, 1);
    // Four threads and 480 rows give 8 bands, while 64 rows allow only 4. The inner maximum keeps
    // the upper limit at 1 or more on small surfaces, as std::clamp needs limits in order.
    return std::clamp(pool.Size() * 2, 1, std::max(rows / 16, 1));
}

int RenderCameraPane(TDIBitmap8& s, const TCompleteModel& document, const RenderOptions& o,
                     const ColourScheme& scheme, const CameraScene& scene,
                     ProjectedVertices& projected) {
    return RenderCameraPane(s, document, o, scheme, scene, projected, nullptr, 1);
}

int RenderCameraPane(TDIBitmap8& s, const TCompleteModel& document, const RenderOptions& o,
                     const ColourScheme& scheme, const CameraScene& scene,
                     ProjectedVertices& projected, WorkerPool& pool) {
    return RenderCameraPane(s, document, o, scheme, scene, projected, &pool,
                            CameraPaneBands(s, pool));
}

int RenderCameraPane(TDIBitmap8& s, const TCompleteModel& document, const RenderOptions& o,
                     const ColourScheme& scheme, const CameraScene& scene,
                     ProjectedVertices& projected, WorkerPool* pool, int bandCount) {
    const auto start = std::chrono::steady_clock::now();
    // Created before any drawing and released on return, so the flag covers preparation as well as
    // the bands.
    const RenderingFlag flag(scene.view);

    // Everything that is not per row first: both models' projections and face lists.
    ProjectedVertices scratch;
    // The reference model's vertices go to scratch, because the caller's arrays must describe the
    // document alone.
    CameraModel reference, model;
    if (scene.referenceModel)
        reference = PrepareModel(s, *scene.referenceModel, o, scene.skinIndex, scratch);
    // An empty document still clears the caller's arrays, so positions from an earlier render are
    // not taken for current ones.
    if (document.num_xyz <= 0)
        projected.Reset(0);
    else
        model = PrepareModel(s, document, o, scene.skinIndex, projected);

    // Each band draws everything that falls on its rows.
    const int rows = std::max(s.rows, 0);
    // No more bands than rows, so that BandEdges can give each at least one row.
    const int bands = std::clamp(bandCount, 1, std::max(rows, 1));
    // The document comes first so that a count of 1 leaves the reference model out of the cost
    // estimate.
    const CameraModel* models[2] = {&model, &reference};
    const std::vector<int32_t> edges =
        bands > 1 ? BandEdges(rows, bands, models, scene.referenceModel ? 2 : 1)
                  : std::vector<int32_t>{};
    auto bandOf = [&](int i) { return RowBand{edges[std::size_t(i)], edges[std::size_t(i) + 1]}; };
    // A single band is drawn as the default RowBand and needs no edges. With a pool, the code
    // after each call relies on Run having finished its bands, since the texture size changes
    // next.
    auto forEachBand = [&](const std::function<void(const RowBand&)>& draw) {
        if (bands == 1) {
            draw({});
        } else if (pool) {
            pool->Run(bands, [&](int i) { draw(bandOf(i)); });
        } else {
            for (int i = 0; i < bands; ++i)
                draw(bandOf(i));
        }
    };
    const int background = scheme.Colour(ColourEntry::Background3D);

    // The reference model is drawn with its own skin size; the surface's texture size is put
    // back before the document is drawn, so the reference's bands are finished first.
    if (scene.referenceModel) {
        // This pass also clears the surface. The depths it leaves are kept for the second pass,
        // which is how the two models hide each other correctly.
        const int texW = s.texWidth, texH = s.texHeight;
        s.SetTexture(scene.referenceModel->skinwidth, scene.referenceModel->skinheight);
        UseSkinSize(s, *scene.referenceModel, reference);
        forEachBand([&](const RowBand& band) {
            ClearBand(s, background, band);
            DrawModel(s, *scene.referenceModel, o, scheme, reference, scratch, band);
        });
        s.SetTexture(texW, texH);
    }
    if (document.num_xyz > 0)
        UseSkinSize(s, document, model);

    const int hw = s.width >> 1, hh = s.height >> 1;
    const CameraProjection cam = CameraProjection::From(o.camera);

    forEachBand([&](const RowBand& band) {
        // With a reference model the rows are already cleared, and clearing again would erase it.
        if (!scene.referenceModel)
            ClearBand(s, background, band);
        if (o.showGrid)
            DrawGroundGrid(s, o, scheme.Colour(ColourEntry::Grid3D), band);
        if (o.showOrigin)
            DrawOrigin(s, cam, scheme.Colour(ColourEntry::Origin), band);
        // The tool overlay sits inside this test as well, so an empty document shows no selection
        // box.
        if (document.num_xyz > 0) {
            DrawModel(s, document, o, scheme, model, projected, band);

            const ToolOverlay& ov = scene.overlay;
            const int box = scheme.Colour(ColourEntry::SelectBox);
            // Overlay points are offsets from the pane centre. The sum is made in double and
            // clamped before the conversion, so a far-off point cannot overflow the integer.
            auto place = [&](const Vector3& p) {
                return ScreenPoint{static_cast<int32_t>(std::clamp(
                                       double(hw) + p.x, -PaneCoordLimit, PaneCoordLimit)),
                                   static_cast<int32_t>(std::clamp(
                                       double(hh) + p.y, -PaneCoordLimit, PaneCoordLimit))};
            };
            // Fails for an index outside the document's vertices or for a vertex that did not
            // project; the lines that need that corner are then left out.
            auto corner = [&](int k, ScreenPoint& pt) {
                const int v = ov.corners[k];
                if (!projected.IsProjected(v))
                    return false;
                pt = {hw + projected.x[std::size_t(v)], hh + projected.y[std::size_t(v)]};
                return true;
            };
            if (ov.pane == ViewPane::CameraView) {
                const ScreenPoint a = place(ov.anchor);
                ScreenPoint c0, c1;
                if (ov.kind == OverlayKind::BuildFaceSecond && corner(0, c0)) {
                    DrawLine(s, c0.x, c0.y, a.x, a.y, box, band);
                } else if (ov.kind == OverlayKind::BuildFaceThird) {
                    // Both corners are looked up first, since each of the three lines needs a
                    // different pair of ends and is drawn on its own.
                    const bool have0 = corner(0, c0), have1 = corner(1, c1);
                    if (have0 && have1)
                        DrawLine(s, c0.x, c0.y, c1.x, c1.y, box, band);
                    if (have0)
                        DrawLine(s, c0.x, c0.y, a.x, a.y, box, band);
                    if (have1)
                        DrawLine(s, c1.x, c1.y, a.x, a.y, box, band);
                } else if (ov.kind == OverlayKind::SelectBox) {
                    const ScreenPoint r = place(ov.release);
                    DrawRect(s, a.x, a.y, r.x, r.y, box, band);
                }
            }
        }
        // Drawn last so that no model, grid or overlay line covers the border. The far corner is
        // the last pixel, hence the -1.
        DrawRect(s, 0, 0, s.width - 1, s.height - 1, BorderColour, band);
    });

    // Whole milliseconds divided by 10 and rounded down: 257 ms returns 25, and anything under 10
    // ms returns 0.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() /
                            10);
}

} // namespace velmora
