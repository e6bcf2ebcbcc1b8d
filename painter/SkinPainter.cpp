/*
 * Draws the textured model into an 8-bit surface, noting for each view pixel which skin pixel it
 * shows, and paints on the skin through those notes. FullRender fills the surface, the depths and
 * texels_; Dab looks up texels_ under the brush, changes the skin and lists the changed pixels in
 * dirty_; QuickRefresh copies just those back to the view. Press, Move and Release carry one
 * stroke and its undo record. key_ remembers what the last render showed, so that a stale view is
 * redrawn before its notes are used. TablesReady has to run before anything is rendered or
 * painted.
 */
#include "painter/SkinPainter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "model/Model.h"
#include "platform/WorkerPool.h"
#include "render/CameraView.h"
#include "render/Raster.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora {

namespace {

constexpr int BorderColour = 0;

CameraParams CameraOf(const ViewState& v) {
    return {v.centreX, v.centreY, v.centreZ, v.yaw, v.pitch, v.focalLength, v.distance};
}

// FNV-1a over four lanes at once, so that the multiplications of one lane overlap the others'.
struct Hash {
    // The seeds differ, so lanes fed the same words still hold different values.
    std::array<uint64_t, 4> h{1469598103934665603ull, 1469598103934665603ull ^ 1,
                              1469598103934665603ull ^ 2, 1469598103934665603ull ^ 3};
    static uint64_t Mix(uint64_t lane, uint32_t word) { return (lane ^ word) * 1099511628211ull; }
    // Floats are hashed by bit pattern: 0.0 and -0.0 count as different, and a NaN with the same
    // bits as the same.
    static uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
    void Add(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
        h[0] = Mix(h[0], a);
        h[1] = Mix(h[1], b);
        h[2] = Mix(h[2], c);
        h[3] = Mix(h[3], d);
    }
    uint64_t Value() const {
        uint64_t v = h[0];
        for (std::size_t k = 1; k < 4; ++k)
            v = (v ^ h[k]) * 1099511628211ull;
        return v;
    }
};

// Work in chunks shared out among the tasks of a batch: each chunk is taken by one task, and
// Take returns once every chunk is done. It waits only for chunks that running tasks have
// taken, so it never waits on a task that has not started.
struct Phase {
    int count = 0;
    std::atomic<int> next{0}, done{0};
    template <class Work> void Take(Work&& work) {
        // fetch_add hands each index to one task. The counter runs past count once the chunks are
        // gone, which is harmless; count itself must be set before any task starts.
        for (int c = next.fetch_add(1); c < count; c = next.fetch_add(1)) {
            work(c);
            // Counted only after the work, so a task that sees done reach count also sees
            // everything the chunks wrote.
            done.fetch_add(1);
        }
        // Chunks take microseconds: spin up to half a millisecond before giving the core
        // away, as a busy system may not give it back for a whole time slice.
        const auto start = std::chrono::steady_clock::now();
        for (int spins = 1; done.load() < count; ++spins)
            if (spins % 64 == 0 &&
                std::chrono::steady_clock::now() - start > std::chrono::microseconds(500))
                std::this_thread::yield();
    }
};

// Marks the view as rendering for one scope and clears the mark on every way out. Copying is
// forbidden because a copy's destructor would clear it early. The view must not be null.
class RenderingFlag {
public:
    explicit RenderingFlag(ViewState* view) : view_(view) { view_->rendering = true; }
    ~RenderingFlag() { view_->rendering = false; }
    RenderingFlag(const RenderingFlag&) = delete;
    RenderingFlag& operator=(const RenderingFlag&) = delete;

private:
    ViewState* view_;
};

void DrawOrigin(TDIBitmap8& s, const CameraProjection& cam, int colour, const RowBand& band) {
    const int hw = s.width >> 1, hh = s.height >> 1;
    int x[6], y[6];
    float z[6];
    for (int k = 0; k < 6; ++k) {
        Vector3 model;
        // Pairs of k share an axis: 0 and 1 are x at +5 and -5, 4 and 5 are z at +5 and -5.
        model[k / 2] = k % 2 == 0 ? 5.0f : -5.0f;
        float sx, sy, d;
        // The signs of x and y are turned as for the model's vertices, so the cross lines up with
        // the model. One end that fails to project drops all three lines.
        if (!CameraProject({-model.x, -model.y, model.z}, cam, sx, sy, d))
            return;
        x[k] = static_cast<int>(float(hw) + sx);
        y[k] = static_cast<int>(float(hh) + sy);
        z[k] = 1.0f / d;
    }
    for (int a = 0; a < 6; a += 2)
        DrawLine3D(s, x[a], y[a], z[a], x[a + 1], y[a + 1], z[a + 1], colour, band);
}

// An empty side yields the other unchanged; a plain min and max with {0, 0, 0, 0} would stretch
// the result to the view's corner.
PainterRect Join(const PainterRect& a, const PainterRect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

} // namespace

SkinPainter::SkinPainter(UndoList& undo, UndoList& redo) : undo_(undo), redo_(redo) {
    Resize(16, 16);
}

void SkinPainter::TablesReady(const PainterInput& in) {
    ready_ = true;
    // Forgetting the model makes SyncPalette rebuild the colours for any non-null model, even if
    // its palette is the same as before.
    paletteModel_ = nullptr;
    SyncPalette(in);
}

// Brings colours_ and the surface to the palette the skin is shown in, and returns true only when
// they were rebuilt. The palette's contents are compared too, so one edited in place is noticed
// although model and skin index are unchanged.
bool SkinPainter::SyncPalette(const PainterInput& in) {
    if (!ready_)
        return false;
    const TCompleteModel* m = in.model;
    const bool hasSkin =
        m && in.skinIndex >= 0 && in.skinIndex < MaxSkins && in.skinIndex < m->num_skins;
    // Quake 1 skins, and the blank skin of a new document, come without a palette of their own
    // (all 768 bytes zero): they are shown and painted in the global palette.
    const Palette* own = hasSkin ? &m->skinPalettes[std::size_t(in.skinIndex)] : nullptr;
    const bool blank =
        own && std::all_of(own->begin(), own->end(), [](uint8_t v) { return v == 0; });
    const Palette& palette = own && !blank ? *own : GlobalPalette();
    if (paletteModel_ == m && paletteSkin_ == in.skinIndex && palette == colours_.Colours())
        return false;
    paletteModel_ = m;
    paletteSkin_ = in.skinIndex;
    colours_.Build(palette);
    surface_.SetPalette(palette, false);
    return true;
}

void SkinPainter::Resize(int width, int height) {
    surface_.SetSize(std::max(width, 1), std::max(height, 1));
    // -1 means that a view pixel shows no skin pixel. The records have one entry per pitch column,
    // like the depths, so one offset serves both.
    texels_.assign(std::size_t(surface_.pitch) * std::size_t(surface_.rows), -1);
    // SetSize leaves the depth buffer undefined: the next render clears all of it.
    previousRect_ = {0, 0, surface_.width, surface_.height};
    rendered_ = false;
    // The view index holds offsets made with the old pitch; zero forces a new one.
    indexedBytes_ = 0;
}

// Returns the skin's pixels only if at least skinwidth * skinheight of them exist, so callers may
// use any index below that product. The pointer goes into the model's own vector and lasts only
// until that is resized.
uint8_t* SkinPainter::SkinOf(const PainterInput& in) const {
    TCompleteModel* m = in.model;
    if (!m || m->num_skins <= 0 || in.skinIndex < 0 || in.skinIndex >= m->num_skins ||
        in.skinIndex >= MaxSkins || m->skinwidth <= 0 || m->skinheight <= 0)
        return nullptr;
    auto& pixels = m->skinPixels[std::size_t(in.skinIndex)];
    const std::size_t need = std::size_t(m->skinwidth) * std::size_t(m->skinheight);
    return pixels.size() >= need && need > 0 ? pixels.data() : nullptr;
}

SkinPainter::RenderKey SkinPainter::KeyOf(const PainterInput& in, bool geometry) const {
    RenderKey k;
    k.model = in.model;
    k.skinIndex = in.skinIndex;
    k.width = surface_.width;
    k.height = surface_.height;
    if (in.model) {
        k.skinWidth = in.model->skinwidth;
        k.skinHeight = in.model->skinheight;
    }
    if (in.camera) {
        const ViewState& v = *in.camera;
        k.camera = {v.centreX, v.centreY, v.centreZ, v.yaw, v.pitch, v.focalLength, v.distance};
    }
    // Hashing reads the whole mesh. Without it the stored hash is copied, so a comparison with
    // key_ then tests everything but the geometry.
    k.geometry = geometry ? GeometryHash(in) : key_.geometry;
    return k;
}

bool SkinPainter::Stale(const PainterInput& in) const {
    return !rendered_ || !(KeyOf(in, true) == key_);
}

int SkinPainter::Bands(const WorkerPool& pool) const {
    // Bands of about 64 rows keep a band's pixels, depths and texel records in the cache
    // while its triangles are drawn, which pays even on one thread; with more threads, two
    // bands each, so that the bands a model fills are shared out. Each band costs a pass over
    // the triangles and the set-up of those it cuts: none is thinner than 8 rows.
    const int rows = std::max(surface_.rows, 1);
    // With 480 rows and 4 threads this is max(7, 8), so 8 bands of 60 rows. With 20 rows and 8
    // threads 16 are wanted, but the lower limit on thickness leaves 2.
    const int wanted = std::max(rows / 64, pool.Size() * 2);
    return std::clamp(wanted, 1, std::max(rows / 8, 1));
}

bool SkinPainter::FullRender(const PainterInput& in) {
    WorkerPool& pool = SharedWorkerPool();
    return FullRender(in, &pool, Bands(pool));
}

// Covers the counts, two display flags, positions, triangles and skin coordinates. The skin's
// pixels are left out: painting changes them all the time, and QuickRefresh brings them to the
// view.
uint64_t SkinPainter::GeometryHash(const PainterInput& in) {
    if (!in.model)
        return 0;
    const TCompleteModel& m = *in.model;
    Hash h;
    h.Add(uint32_t(m.num_xyz), uint32_t(m.num_tris), uint32_t(m.num_st),
          uint32_t(in.drawBackfaces) | uint32_t(in.showOrigin) << 1);
    for (const ModelVertex& v : m.workVerts)
        h.Add(Hash::Bits(v.x), Hash::Bits(v.y), Hash::Bits(v.z));
    for (const ModelTriangle& t : m.tris)
        h.Add(uint32_t(uint16_t(t.vert[0])) | uint32_t(uint16_t(t.vert[1])) << 16,
              uint32_t(uint16_t(t.vert[2])) | uint32_t(uint16_t(t.st[0])) << 16,
              uint32_t(uint16_t(t.st[1])) | uint32_t(uint16_t(t.st[2])) << 16, uint32_t(t.visible));
    for (const SkinVertex& st : m.skinVerts)
        h.Add(Hash::Bits(st.s), Hash::Bits(st.t));
    return h.Value();
}

bool SkinPainter::FullRender(const PainterInput& in, WorkerPool* pool, int bandCount) {
    SyncPalette(in);
    // Cleared before the checks, so after a refused render TexelAt, Dab and QuickRefresh do not
    // use the old records.
    rendered_ = false;
    const uint8_t* skin = SkinOf(in);
    if (!ready_ || in.busy || !skin || !in.camera)
        return false;
    const TCompleteModel& m = *in.model;
    TDIBitmap8& s = surface_;
    const int W = s.width, H = s.height, pitch = s.pitch;
    if (s.texWidth != m.skinwidth || s.texHeight != m.skinheight)
        s.SetTexture(m.skinwidth, m.skinheight);
    const RenderingFlag flag(in.camera);

    const CameraProjection cam = CameraProjection::From(CameraOf(*in.camera));
    const int hw = W >> 1, hh = H >> 1;
    // The smaller of the stated count and the real vector size, so that neither can lead past the
    // end.
    const int nv = std::max(0, std::min(m.num_xyz, static_cast<int>(m.workVerts.size())));
    const int nt = std::max(0, std::min(m.num_tris, static_cast<int>(m.tris.size())));
    const int numSt = static_cast<int>(
        std::min<std::size_t>(m.skinVerts.size(), std::size_t(std::max(0, m.num_st))));
    const Vector3 centre{cam.cx, cam.cy, cam.cz};
    // Sized before the batch starts: the tasks then write separate elements and nothing is
    // reallocated under them.
    screen_.resize(std::size_t(nv));
    projected_.resize(std::size_t(nv));
    faceRows_.resize(std::size_t(nt));

    // The render runs as one batch of tasks, one per band. Before drawing, every task takes
    // part in two phases of chunks: the projection of the vertices (and the geometry's hash),
    // then the rows and facing of the triangles. One batch wakes the pool's threads once.
    constexpr int VertexChunk = 512, FaceChunk = 1024;
    // Rounded up: 1000 vertices make 2 chunks, the second one partly filled.
    const int vertexChunks = (nv + VertexChunk - 1) / VertexChunk;
    const int faceChunks = (nt + FaceChunk - 1) / FaceChunk;
    Phase projection, faces;
    projection.count = vertexChunks + 1; // the last chunk hashes the geometry
    faces.count = faceChunks;
    // One rectangle per chunk lets tasks measure without locks. Each starts inverted, so a chunk
    // in which nothing projects adds nothing to the joined rectangle.
    chunkRects_.assign(std::size_t(vertexChunks), PainterRect{W, H, 0, 0});
    uint64_t geometry = 0;

    const auto project = [&](int c) {
        if (c == vertexChunks) {
            geometry = GeometryHash(in);
            return;
        }
        PainterRect& rect = chunkRects_[std::size_t(c)];
        const int end = std::min(nv, (c + 1) * VertexChunk);
        for (int i = c * VertexChunk; i < end; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            ScreenVertex& sv = screen_[std::size_t(i)];
            sv = {};
            projected_[std::size_t(i)] = 0;
            float sx, sy, d;
            if (!CameraProject({-v.x, -v.y, v.z}, cam, sx, sy, d))
                continue;
            const int px = hw + static_cast<int32_t>(sx), py = hh + static_cast<int32_t>(sy);
            rect.minX = std::min(rect.minX, px);
            rect.minY = std::min(rect.minY, py);
            // The corner is placed one pixel right of px and the maximum is exclusive: px = 100
            // puts the corner at 101 and the rectangle over 100 to 102.
            rect.maxX = std::max(rect.maxX, px + 2);
            rect.maxY = std::max(rect.maxY, py + 2);
            sv.sx = float(px + 1);
            sv.sy = float(py);
            sv.invDepth = 1.0f / d;
            projected_[std::size_t(i)] = 1;
        }
    };
    // A triangle not drawn gets rows that no band takes.
    const auto rowsOf = [&](int c) {
        const int end = std::min(nt, (c + 1) * FaceChunk);
        constexpr float none = std::numeric_limits<float>::infinity();
        for (int i = c * FaceChunk; i < end; ++i) {
            FaceRows& rows = faceRows_[std::size_t(i)];
            // With a bottom of minus infinity the test in drawBand passes the triangle over in
            // every band.
            rows = {none, -none};
            const ModelTriangle& t = m.tris[std::size_t(i)];
            if (!t.visible)
                continue;
            bool ok = true;
            // Also what keeps the corner lookups in drawBand inside screen_, as only triangles
            // that pass here are drawn.
            for (int16_t k : t.vert)
                ok = ok && k >= 0 && k < nv && projected_[std::size_t(k)];
            if (!ok)
                continue;
            // Written as a negated test so that a face seen edge-on, with a dot of zero, or one
            // whose dot is NaN is left out too.
            if (!in.drawBackfaces && !(m.FaceViewDot(i, cam.cosYaw, cam.sinYaw, cam.cosPitch,
                                                     cam.sinPitch, centre, cam.distance) > 0))
                continue;
            const float y0 = screen_[std::size_t(t.vert[0])].sy,
                        y1 = screen_[std::size_t(t.vert[1])].sy,
                        y2 = screen_[std::size_t(t.vert[2])].sy;
            rows = {std::min({y0, y1, y2}), std::max({y0, y1, y2})};
        }
    };
    // The model rectangle is measured afresh; joined with the last one it covers everything
    // either render drew.
    const auto modelRect = [&] {
        PainterRect rect{W, H, 0, 0};
        for (const PainterRect& r : chunkRects_)
            rect = {std::min(rect.minX, r.minX), std::min(rect.minY, r.minY),
                    std::max(rect.maxX, r.maxX), std::max(rect.maxY, r.maxY)};
        rect.minX = std::clamp(rect.minX, 0, W);
        rect.maxX = std::clamp(rect.maxX, 0, W);
        rect.minY = std::clamp(rect.minY, 0, H);
        rect.maxY = std::clamp(rect.maxY, 0, H);
        return rect;
    };

    // Each band clears and draws its own rows: the pixels and depths whole (the origin's
    // depths may lie anywhere), the texel records only where this render or the last one drew
    // (they are read nowhere else).
    const auto drawBand = [&](const RowBand& band) {
        projection.Take(project);
        // Faces may use vertices from any chunk, so this phase can start only because the one
        // before returns with all vertices projected. Drawing in turn needs the rows of all faces.
        faces.Take(rowsOf);
        const int first = std::max(band.first, 0), end = std::min(band.end, H);
        if (first >= end)
            return;
        // Pixel rows lie bottom-up in memory, so the band's last row has the lowest address.
        // Depths and texel records run top-down. The fill takes in the whole pitch.
        std::fill(s.PixelAddress(0, end - 1), s.PixelAddress(0, first) + pitch,
                  uint8_t(in.backgroundColour & 0xFF));
        // Depths are stored as 1/d, so 0 stands for nothing drawn; TexelAt and Dab rely on it.
        std::fill(s.zBuffer + std::ptrdiff_t(first) * pitch,
                  s.zBuffer + std::ptrdiff_t(end) * pitch, 0.0f);
        // previousRect_ still describes the last render here; it is replaced only after all bands
        // are done.
        const PainterRect clear = Join(modelRect(), previousRect_);
        if (!clear.Empty()) {
            const std::size_t span = std::size_t(clear.maxX - clear.minX);
            for (int y = std::max(first, clear.minY); y < std::min(end, clear.maxY); ++y)
                std::fill_n(texels_.data() + std::size_t(y) * std::size_t(pitch) +
                                std::size_t(clear.minX),
                            span, -1);
        }
        // The triangles in order. Corners stand on whole rows, so a triangle draws the rows
        // [top, bottom) and one wholly above or below the band is passed over.
        const double top = band.first, bottom = band.end;
        for (int i = 0; i < nt; ++i) {
            const FaceRows& rows = faceRows_[std::size_t(i)];
            // A triangle with rows 40 to 64 is drawn by the band 0 to 64 and passed over by the
            // band 64 to 128.
            if (double(rows.bottom) <= top || double(rows.top) >= bottom)
                continue;
            const ModelTriangle& t = m.tris[std::size_t(i)];
            ScreenVertex v[3];
            for (int k = 0; k < 3; ++k) {
                // Copied because the skin coordinates belong to the triangle's corner, not to the
                // vertex, and because other tasks read the same screen_ entry. A corner with an
                // index out of range keeps the values its reset in project gave it.
                v[k] = screen_[std::size_t(t.vert[k])];
                const int st = t.st[k];
                if (st >= 0 && st < numSt) {
                    v[k].s = m.skinVerts[std::size_t(st)].s;
                    v[k].t = m.skinVerts[std::size_t(st)].t;
                }
            }
            FillTrianglePick(s, &v[0], &v[1], &v[2], skin, texels_.data(), band);
        }
        if (in.showOrigin)
            DrawOrigin(s, cam, in.originColour, band);
        // Drawn last, so that the border lies over the model and the origin lines.
        DrawRect(s, 0, 0, W - 1, H - 1, BorderColour, band);
    };
    const int bands = std::clamp(bandCount, 1, std::max(H, 1));
    if (bands == 1) {
        drawBand({});
    } else {
        // Even bands: any split draws the same pixels.
        const auto bandOf = [&](int i) {
            // Neighbouring bands share their limit, so no row is missed or drawn twice: 100 rows
            // in 3 bands give 0 to 33, 33 to 66 and 66 to 100. The product is taken in 64 bits so
            // that it cannot overflow.
            return RowBand{int32_t(int64_t(H) * i / bands), int32_t(int64_t(H) * (i + 1) / bands)};
        };
        // Without a pool the first band works through all chunks of both phases itself and the
        // later ones find them done, so Take does not wait forever.
        if (pool)
            pool->Run(bands, [&](int i) { drawBand(bandOf(i)); });
        else
            for (int i = 0; i < bands; ++i)
                drawBand(bandOf(i));
    }

    modelRect_ = modelRect();
    // Joined before previousRect_ is overwritten: the area that changed includes where the model
    // was last time.
    unionRect_ = Join(modelRect_, previousRect_);
    previousRect_ = modelRect_;
    rendered_ = true;
    key_ = KeyOf(in, false);
    // KeyOf was told not to hash and copied the old value; the hash made during the batch takes
    // its place.
    key_.geometry = geometry;
    // The view pixels now show other skin pixels, so the index is void. The render has drawn the
    // current skin, so nothing is left to refresh either.
    indexedBytes_ = 0;
    dirty_.clear();
    refreshAll_ = false;
    return true;
}

// Returns the skin pixel shown at a view position, or -1 outside the view, off the model or
// without a valid render. The result may exceed the skin's present size if that changed since the
// render, so callers check it.
int32_t SkinPainter::TexelAt(int x, int y) const {
    if (!rendered_ || x < 0 || y < 0 || x >= surface_.width || y >= surface_.height ||
        !previousRect_.Contains(x, y))
        return -1;
    const std::size_t at = std::size_t(y) * std::size_t(surface_.pitch) + std::size_t(x);
    return surface_.zBuffer[at] > 0 ? texels_[at] : -1;
}

// Afterwards the view pixels showing skin pixel t are viewPixels_[viewStart_[t]] up to
// viewStart_[t + 1]. With four skin pixels and a view showing 2, 0, 2, viewStart_ becomes 0, 1, 1,
// 3, 3, and pixel 2 owns entries 1 and 2.
void SkinPainter::BuildViewIndex(std::size_t skinBytes) {
    // Counting sort of the drawn view pixels by the skin pixel they show.
    viewStart_.assign(skinBytes + 1, 0);
    const PainterRect& r = previousRect_;
    const std::size_t pitch = std::size_t(surface_.pitch);
    for (int y = r.minY; y < r.maxY; ++y) {
        const int32_t* texel = texels_.data() + std::size_t(y) * pitch;
        for (int x = r.minX; x < r.maxX; ++x)
            if (uint32_t(texel[x]) < skinBytes)
                ++viewStart_[std::size_t(texel[x]) + 1];
    }
    for (std::size_t i = 0; i < skinBytes; ++i)
        viewStart_[i + 1] += viewStart_[i];
    viewPixels_.resize(std::size_t(viewStart_[skinBytes]));
    // A separate set of write positions, since viewStart_ must keep the starts for QuickRefresh.
    std::vector<int32_t> next(viewStart_.begin(), viewStart_.end() - 1);
    for (int y = r.minY; y < r.maxY; ++y) {
        const std::size_t row = std::size_t(y) * pitch;
        const int32_t* texel = texels_.data() + row;
        for (int x = r.minX; x < r.maxX; ++x)
            if (uint32_t(texel[x]) < skinBytes)
                viewPixels_[std::size_t(next[std::size_t(texel[x])]++)] = int32_t(row) + x;
    }
    indexedBytes_ = skinBytes;
}

// Copies changed skin pixels to the view without drawing triangles, and returns the rectangle
// touched, with exclusive maxima, or an empty one. dirty_ is empty afterwards on every path.
PainterRect SkinPainter::QuickRefresh(const PainterInput& in) {
    const uint8_t* skin = SkinOf(in);
    PainterRect changed{surface_.width, surface_.height, 0, 0};
    if (!rendered_ || !skin) {
        dirty_.clear();
        return {};
    }
    const std::size_t bytes = std::size_t(in.model->skinwidth) * std::size_t(in.model->skinheight);
    if (refreshAll_) {
        refreshAll_ = false;
        dirty_.clear();
        const PainterRect& r = previousRect_;
        const std::size_t rowPitch = std::size_t(surface_.pitch);
        for (int y = r.minY; y < r.maxY; ++y) {
            const int32_t* texel = texels_.data() + std::size_t(y) * rowPitch;
            uint8_t* row = surface_.PixelAddress(0, y);
            for (int x = r.minX; x < r.maxX; ++x)
                if (uint32_t(texel[x]) < bytes)
                    row[x] = skin[texel[x]];
        }
        return r;
    }
    // The index is built at the first refresh after a render, so renders that are not painted on
    // do not pay for it.
    if (indexedBytes_ != bytes)
        BuildViewIndex(bytes);
    // Only the view pixels of the skin pixels the dabs changed can differ from the skin.
    const int32_t pitch = surface_.pitch;
    for (const int32_t t : dirty_) {
        if (uint32_t(t) >= bytes)
            continue;
        const uint8_t value = skin[t];
        const int32_t end = viewStart_[std::size_t(t) + 1];
        for (int32_t k = viewStart_[std::size_t(t)]; k < end; ++k) {
            const int32_t at = viewPixels_[std::size_t(k)];
            // Undoes row * pitch + x: with a pitch of 320, 6415 is x 15 in row 20.
            const int32_t x = at % pitch, y = at / pitch;
            *surface_.PixelAddress(x, y) = value;
            changed.minX = std::min(changed.minX, x);
            changed.minY = std::min(changed.minY, y);
            changed.maxX = std::max(changed.maxX, x + 1);
            changed.maxY = std::max(changed.maxY, y + 1);
        }
    }
    dirty_.clear();
    return changed.Empty() ? PainterRect{} : changed;
}

PainterResult SkinPainter::Press(const PainterInput& in, const PainterPointer& p) {
    PainterResult r;
    if (!ready_ || !SkinOf(in))
        return r;
    // A new palette (an imported image) leaves the geometry as it was but not the colours.
    if (SyncPalette(in) || Stale(in))
        r.viewRendered = FullRender(in);
    toolState = current_ == PainterTool::Pan    ? PainterPan
                : current_ == PainterTool::Draw ? PainterDraw
                                                : PainterIdle;
    strokeOpacity_ = opacity * 0.01;
    lastX_ = p.x;
    lastY_ = p.y;
    // The swap frees the memory, which clear would keep.
    std::vector<uint8_t>().swap(marks_);
    const TCompleteModel& m = *in.model;
    // One byte per skin pixel, set once the stroke has met it. Compound strokes go without, as
    // they may build up on the same pixel.
    if (!compound)
        marks_.assign(std::size_t(m.skinwidth) * std::size_t(m.skinheight), 0);
    stroke_ = std::make_unique<SkinPaintUndoNode>();
    // Set up before the first dab, while the skin is still as the stroke found it.
    stroke_->Init("Paint", in.model, in.skinIndex);
    strokeSkin_ = in.skinIndex;
    strokeChanged_ = false;

    fadeOpacity_ = fadeColourOn_ = false;
    swapped_ = false;
    // Picking wins over the right button. Otherwise a right stroke paints with the colours
    // exchanged, until Release puts them back.
    if (p.alt) {
        toolState = PainterPick;
    } else if (p.right) {
        std::swap(fore, back);
        swapped_ = true;
    }
    if (fade < 1) {
        fadeStep_ = 0;
    } else {
        // With a fade of 50 the opacity drops by 0.02 per dab, so a full stroke is spent after
        // about 50 dabs.
        fadeStep_ = 1.0 / fade;
        fadeOpacity_ = fadeTo != FadeTo::Background;
        if (fadeTo != FadeTo::Transparent) {
            fadeColourOn_ = true;
            // Read after the swap above, so a right stroke fades the other way. Going from 200 to
            // 100 with a fade of 50 moves the channel by -2 per dab.
            const Rgb f = colours_.Colour(fore), b = colours_.Colour(back);
            fadeColour_ = {double(f.r), double(f.g), double(f.b)};
            fadeColourStep_ = {(double(b.r) - f.r) / fade, (double(b.g) - f.g) / fade,
                               (double(b.b) - f.b) / fade};
        }
    }
    // The press itself paints or picks once. In the pan tool it moves nothing, because the last
    // position was just set to this one.
    const PainterResult first = MoveAt(in, p);
    r.skinChanged = first.skinChanged;
    r.viewRendered = r.viewRendered || first.viewRendered;
    r.cameraChanged = first.cameraChanged;
    r.coloursPicked = first.coloursPicked;
    r.overModel = first.overModel;
    return r;
}

PainterResult SkinPainter::Move(const PainterInput& in, const PainterPointer& p) {
    return MoveAt(in, p);
}

PainterResult SkinPainter::MoveAt(const PainterInput& in, const PainterPointer& p) {
    PainterResult r;
    const auto inside = [this](int x, int y) {
        return x >= 0 && y >= 0 && x < surface_.width && y < surface_.height;
    };
    if (toolState == PainterPan) {
        // Taken from the last position to this one. MoveAt stores the position at its end in every
        // mode, so each move turns the camera only by its own step.
        const int dx = lastX_ - p.x, dy = lastY_ - p.y;
        if (in.camera && (dx != 0 || dy != 0) && (p.left || p.right)) {
            OrbitCamera(*in.camera, dx, dy, p.left, p.right);
            r.cameraChanged = true;
            r.viewRendered = FullRender(in);
        }
    } else if (toolState == PainterPick) {
        const uint8_t* skin = SkinOf(in);
        const int32_t t = TexelAt(p.x, p.y);
        // The model may have been changed since the render, so the record is checked against the
        // present size before the skin is read.
        if (p.alt && skin && t >= 0 && t < in.model->skinwidth * in.model->skinheight) {
            if (p.left)
                fore = skin[t];
            if (p.right)
                back = skin[t];
            r.coloursPicked = p.left || p.right;
        }
    } else if (toolState == PainterDraw && inside(p.x, p.y) && inside(lastX_, lastY_)) {
        // The view must show the document as it is now before its texel records are trusted.
        if (!rendered_ || !(KeyOf(in, false) == key_))
            r.viewRendered = FullRender(in);
        // The undo record and the marks belong to the skin the stroke began on, so another one is
        // not painted.
        if (in.skinIndex == strokeSkin_)
            r.skinChanged = Dab(in, p.x, p.y);
        if (r.skinChanged)
            lastRefresh_ = QuickRefresh(in);
    }
    r.overModel = inside(p.x, p.y) && TexelAt(p.x, p.y) >= 0;
    lastX_ = p.x;
    lastY_ = p.y;
    return r;
}

// Paints one round brush mark at a view position and returns whether any skin pixel changed. Brush
// pixels off the model are skipped, and fading moves on by one step per call, even if nothing
// changed.
bool SkinPainter::Dab(const PainterInput& in, int x, int y) {
    uint8_t* skin = SkinOf(in);
    if (!skin || !rendered_ || !stroke_)
        return false;
    const std::size_t bytes = std::size_t(in.model->skinwidth) * std::size_t(in.model->skinheight);
    if (!compound && marks_.size() != bytes)
        return false; // the skin changed size under the stroke
    uint8_t colour = fore;
    if (fadeColourOn_) {
        // Chosen before the fade moves on, so the first dab has the unfaded colour.
        colour = colours_.Index(
            {uint8_t(fadeColour_[0]), uint8_t(fadeColour_[1]), uint8_t(fadeColour_[2])});
        const Rgb b = colours_.Colour(back);
        const double target[3] = {double(b.r), double(b.g), double(b.b)};
        for (int k = 0; k < 3; ++k) {
            const double step = fadeColourStep_[std::size_t(k)];
            double& c = fadeColour_[std::size_t(k)];
            c += step;
            // Stops at the background colour; the direction of the step decides which side counts
            // as past it.
            if ((step > 0 && c > target[k]) || (step < 0 && c < target[k]))
                c = target[k];
        }
    }
    // Within one dab the opacity is fixed, so each old colour blends to one result: memoised
    // per index, at the stroke opacity and (for pixels already painted in a non-compound
    // stroke) at opacity 0.
    std::array<int16_t, 512> result;
    result.fill(-1);
    const Rgb paint = colours_.Colour(colour);
    const auto blended = [&](uint8_t old, bool again) {
        // The second half of the table is for pixels the stroke has already met, as they blend at
        // another opacity.
        int16_t& r = result[std::size_t(old) + (again ? 256 : 0)];
        if (r < 0)
            r = colours_.Index(
                BlendPaint(colours_.Colour(old), paint, again ? 0.0 : strokeOpacity_, effect));
        return uint8_t(r);
    };
    const int size = std::clamp(brushSize, MinBrushSize, MaxBrushSize);
    const double d = (size + 1) * 0.5;
    // The cast cuts toward zero. Size 4 gives d = 2.5 and offsets -1 to 2, four each way; only the
    // corner (2, 2) falls out, since 8 exceeds 6.25. Size 3 gives -1 to 1 and keeps all nine.
    const int from = static_cast<int>(1 - d);
    const std::size_t pitch = std::size_t(surface_.pitch);
    const PainterRect& r = previousRect_; // lies inside the view
    bool changed = false;
    for (int i = from; i < d; ++i) {
        const int px = x + i;
        if (px < r.minX || px >= r.maxX)
            continue;
        for (int j = from; j < d; ++j) {
            const int py = y + j;
            if (py < r.minY || py >= r.maxY || i * i + j * j > d * d)
                continue;
            const std::size_t view = std::size_t(py) * pitch + std::size_t(px);
            const int32_t p = texels_[view];
            if (!(surface_.zBuffer[view] > 0) || uint32_t(p) >= bytes)
                continue;
            bool again = false;
            if (!compound) {
                // Several view pixels can show one skin pixel, so the mark also stops a second
                // blend within the same dab.
                again = marks_[std::size_t(p)] != 0;
                marks_[std::size_t(p)] = 255;
            }
            const uint8_t v = blended(skin[p], again);
            // Pixels that keep their index are not listed, which spares the refresh and keeps an
            // idle stroke out of the undo list.
            if (skin[p] == v)
                continue;
            skin[p] = v;
            if (!refreshAll_)
                dirty_.push_back(p);
            changed = true;
        }
    }
    // Many dabs without a refresh: the next refresh redraws the whole model instead.
    if (dirty_.size() > bytes) {
        refreshAll_ = true;
        dirty_.clear();
    }
    if (fadeOpacity_)
        strokeOpacity_ = std::max(0.0, strokeOpacity_ - fadeStep_);
    strokeChanged_ = strokeChanged_ || changed;
    return changed;
}

// Ends the stroke and returns whether an undo record was added. That happens only for a draw
// stroke that changed pixels; picking, panning or dabs off the model leave none. The colours are
// put back in any case.
bool SkinPainter::Release(const PainterInput&) {
    if (swapped_)
        std::swap(fore, back);
    swapped_ = false;
    bool added = false;
    if (toolState == PainterDraw && stroke_ && strokeChanged_) {
        undo_.Add(stroke_->Clone());
        added = true;
    }
    stroke_.reset();
    std::vector<uint8_t>().swap(marks_);
    strokeChanged_ = false;
    toolState = PainterIdle;
    return added;
}

// Stops at the ends of the palette: 250 plus 10 gives 255 and does not wrap round.
void SkinPainter::StepFore(int delta) { fore = uint8_t(std::clamp(int(fore) + delta, 0, 255)); }

// Clicking the active tool goes back to the one before, so a second click on Draw after Pan
// returns to Pan.
void SkinPainter::ClickTool(PainterTool tool) {
    if (tool == current_) {
        std::swap(current_, previous_);
    } else {
        previous_ = current_;
        current_ = tool;
    }
}

// Returns false when there is nothing to undo. Otherwise the step may have altered what the view
// shows, so the render is marked invalid; this method does not redraw.
bool SkinPainter::Undo() {
    if (!undo_.head)
        return false;
    undo_.StepBack();
    rendered_ = false;
    return true;
}

bool SkinPainter::Redo() {
    if (!redo_.head)
        return false;
    // The redo list is stepped back like the undo list: its head is the next step to bring back.
    redo_.StepBack();
    rendered_ = false;
    return true;
}

} // namespace velmora
