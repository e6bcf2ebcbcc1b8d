// Editing in the real window: picks and drags sent as Qt mouse events to the panes, undo through
// the Edit menu, and the undo lists across document loads.
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include "UiTestSupport.h"
#include "editor/Selection.h"
#include "render/ColourScheme.h"
#include "render/OrthoView.h"
#include "ui/PaneArea.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

using PanePixels = std::array<std::vector<uint8_t>, 4>;

PanePixels Snapshot(TMainForm& w) {
    w.PaneArea()->repaint();
    PanePixels p;
    for (int i = 0; i < 4; ++i) {
        const TDIBitmap8& s = w.Surface(ViewPane(i));
        auto& out = p[std::size_t(i)];
        out.reserve(std::size_t(s.width) * std::size_t(s.height));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                out.push_back(s.GetPixel(x, y));
    }
    return p;
}

// Pixel rectangle, inclusive.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    void Add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Contains(int x, int y, int margin) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

// Where the model's working vertices fall in a pane (pane-local pixels).
Box ModelBox(TMainForm& w, ViewPane pane) {
    Box b;
    Application& app = w.App();
    const TDIBitmap8& s = w.Surface(pane);
    const TCompleteModel& m = app.Model();
    for (int i = 0; i < m.num_xyz; ++i) {
        if (pane == ViewPane::CameraView) {
            if (app.projected.IsProjected(i))
                b.Add(s.width / 2 + app.projected.x[std::size_t(i)],
                      s.height / 2 + app.projected.y[std::size_t(i)]);
        } else {
            const ScreenPoint p =
                WorldToPane(pane, m.workVerts[std::size_t(i)].Pos(), app.view, s.width, s.height);
            b.Add(p.x, p.y);
        }
    }
    return b;
}

// Counts the pixels that differ between two snapshots of a pane, and those that differ
// outside `where` (grown by `margin`).
std::pair<int, int> Differences(TMainForm& w, const PanePixels& a, const PanePixels& b,
                                ViewPane pane, const Box& where, int margin) {
    const TDIBitmap8& s = w.Surface(pane);
    const auto& pa = a[std::size_t(int(pane))];
    const auto& pb = b[std::size_t(int(pane))];
    int changed = 0, outside = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (pa[std::size_t(y * s.width + x)] != pb[std::size_t(y * s.width + x)]) {
                ++changed;
                outside += where.Contains(x, y, margin) ? 0 : 1;
            }
    return {changed, outside};
}

void SaveShot(TMainForm& w, const char* name) {
    if (const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(dir).filePath(name));
}

// A client point of a pane from a pane-local pixel.
QPoint ClientPoint(TMainForm& w, ViewPane pane, int px, int py) {
    const PaneRect r = w.App().editor.Layout().Rect(pane);
    return {r.x + px, r.y + py};
}

// Opens the bundled sample with the real palette when the build has them, else the small
// model of the test support.
TMainForm& ShowModel(Harness& h) {
    const QString sample = QString(VELMORA_BIN_DIR) + "/sample.aqm";
    const QString palette = QString(VELMORA_SOURCE_DIR) + "/data/QUAKE2.PAL";
    QString file;
    if (QFile::exists(sample) && QFile::exists(palette)) {
        QFile::remove(h.ProgramPath("QUAKE2.PAL"));
        QFile::remove(h.ProgramPath("QUAKE2.LIG")); // built from the real palette
        if (QFile::copy(palette, h.ProgramPath("QUAKE2.PAL")))
            file = sample;
    }
    if (file.isEmpty())
        file = WriteSampleModel(h.programDir.filePath("walker.aqm"));
    TMainForm& w = h.Show(file);
    w.resize(1000, 720);
    QCoreApplication::processEvents();
    w.FitAllClick();
    return w;
}

std::vector<Vector3> Positions(const TCompleteModel& m) {
    std::vector<Vector3> p;
    for (int i = 0; i < m.num_xyz; ++i)
        p.push_back(m.workVerts[std::size_t(i)].Pos());
    return p;
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private slots:
    // A box pick in XYView, a Move drag there, and "&Undo": the selected vertices follow the
    // pointer in the model and in every pane, the others stay, and undo restores both.
    void boxSelectThenMoveShowsInEveryPaneAndUndoPutsItBack() {
        Harness h;
        TMainForm& w = ShowModel(h);
        Application& app = *h.app;
        TCompleteModel& m = app.Model();
        QVERIFY(m.num_xyz >= 4);
        QCOMPARE(app.editor.currentTool, ToolButton::Select);
        const ViewPane xy = ViewPane::XYView;
        const PaneRect rect = app.editor.Layout().Rect(xy);

        // The box's right edge goes into a gap between vertex columns near the middle of the
        // model, so no vertex lies on an edge of it.
        const TDIBitmap8& xySurface = w.Surface(xy);
        std::vector<ScreenPoint> points;
        for (int i = 0; i < m.num_xyz; ++i)
            points.push_back(WorldToPane(xy, m.workVerts[std::size_t(i)].Pos(), app.view,
                                         xySurface.width, xySurface.height));
        const Box all = ModelBox(w, xy);
        std::vector<int> columns;
        for (const ScreenPoint& p : points)
            columns.push_back(p.x);
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        // The gap of at least 4 pixels nearest the middle.
        int edge = -1;
        const double middle = (all.x0 + all.x1) / 2.0;
        for (std::size_t i = 1; i < columns.size(); ++i) {
            const int at = (columns[i] + columns[i - 1]) / 2;
            if (columns[i] - columns[i - 1] >= 4 &&
                (edge < 0 || std::abs(at - middle) < std::abs(edge - middle)))
                edge = at;
        }
        QVERIFY2(edge > all.x0 && edge < all.x1, "no gap between the model's vertex columns");
        const QPoint from = ClientPoint(w, xy, std::max(1, all.x0 - 6), std::max(1, all.y0 - 6));
        const QPoint to = ClientPoint(w, xy, edge, std::min(rect.height - 2, all.y1 + 6));
        std::vector<uint8_t> expected(std::size_t(m.num_xyz), 0);
        int expectedCount = 0;
        for (int i = 0; i < m.num_xyz; ++i)
            if (points[std::size_t(i)].x < edge) {
                expected[std::size_t(i)] = 1;
                ++expectedCount;
            }
        QVERIFY(expectedCount > 0 && expectedCount < m.num_xyz);

        const PanePixels start = Snapshot(w);
        SaveShot(w, "edit-1-before.png");
        SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(app.editor.toolState, ToolState::BoxSelect);
        // The rubber band is drawn in the pane being dragged in.
        const PanePixels band = Snapshot(w);
        QVERIFY(band[std::size_t(xy)] != start[std::size_t(xy)]);
        SaveShot(w, "edit-2-box.png");
        SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(app.editor.toolState, ToolState::Idle);
        for (int i = 0; i < m.num_xyz; ++i)
            QVERIFY2(m.workVerts[std::size_t(i)].selected == expected[std::size_t(i)],
                     qPrintable(QString("vertex %1").arg(i)));
        QCOMPARE(w.CountsText(), QString("%1/%2/%2").arg(expectedCount).arg(m.num_xyz));
        QCOMPARE(QString::fromStdString(app.mainUndo.HeadName()), QString("Select"));

        // Selected vertices are drawn in the selection colour in the orthographic panes.
        const PanePixels selected = Snapshot(w);
        SaveShot(w, "edit-3-selected.png");
        std::array<Box, 4> where;
        for (int p = 0; p < 4; ++p)
            where[std::size_t(p)] = ModelBox(w, ViewPane(p));
        const int selectionColour = ColourScheme().Colour(ColourEntry::VertexSelection);
        for (int i = 0; i < m.num_xyz; ++i)
            if (expected[std::size_t(i)]) {
                const ScreenPoint p = points[std::size_t(i)];
                QCOMPARE(int(xySurface.GetPixel(p.x, p.y)), selectionColour);
            }

        // The Move drag: right and up, in steps, as a hand would.
        w.Button("Move")->click();
        QCOMPARE(app.editor.currentTool, ToolButton::Move);
        const std::vector<Vector3> before = Positions(m);
        const QPoint grab = ClientPoint(w, xy, rect.width / 2, rect.height / 2);
        const QPoint shift(40, -24);
        SendMouse(w, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(app.editor.toolState, ToolState::MoveDrag);
        for (int step = 1; step <= 4; ++step)
            SendMouse(w, QEvent::MouseMove, grab + shift * step / 4, Qt::NoButton, Qt::LeftButton);
        // The read-outs show the distance moved so far, in model units.
        const std::vector<Vector3> during = Positions(m);
        int firstSelected = 0;
        while (!expected[std::size_t(firstSelected)])
            ++firstSelected;
        const std::size_t probe = std::size_t(firstSelected);
        const Vector3 moved = during[probe] - before[probe];
        const QStringList readouts = w.ReadoutTexts();
        for (int a = 0; a < 3; ++a)
            QVERIFY2(std::abs(readouts[a].toDouble() - double(moved[a])) <=
                         1e-3 * std::max(1.0, std::abs(double(moved[a]))),
                     qPrintable(readouts.join(' ')));
        SendMouse(w, QEvent::MouseButtonRelease, grab + shift, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(app.editor.toolState, ToolState::Idle);

        // In the model: the selection moved by one vector, nothing else did.
        const std::vector<Vector3> after = Positions(m);
        // (Its on-screen size is checked below; a drag in XYView never changes Z.)
        QCOMPARE(moved.z, 0.0f);
        for (int i = 0; i < m.num_xyz; ++i) {
            const Vector3 d = after[std::size_t(i)] - before[std::size_t(i)];
            const Vector3 want = expected[std::size_t(i)] ? moved : Vector3{};
            for (int a = 0; a < 3; ++a)
                QVERIFY2(std::abs(d[a] - want[a]) < 1e-3f,
                         qPrintable(QString("vertex %1 axis %2").arg(i).arg(a)));
        }
        // On screen: the moved vertices follow the pointer in XYView.
        for (int i = 0; i < m.num_xyz; ++i)
            if (expected[std::size_t(i)]) {
                const ScreenPoint p = WorldToPane(xy, after[std::size_t(i)], app.view,
                                                  xySurface.width, xySurface.height);
                QVERIFY(std::abs(p.x - (points[std::size_t(i)].x + shift.x())) <= 1);
                QVERIFY(std::abs(p.y - (points[std::size_t(i)].y + shift.y())) <= 1);
            }
        // Every pane changed, and only where the model is or was.
        const PanePixels movedPixels = Snapshot(w);
        SaveShot(w, "edit-4-moved.png");
        for (int p = 0; p < 4; ++p) {
            Box b = where[std::size_t(p)];
            const Box now = ModelBox(w, ViewPane(p));
            b.Add(now.x0, now.y0);
            b.Add(now.x1, now.y1);
            const auto [changed, outside] =
                Differences(w, selected, movedPixels, ViewPane(p), b, 3);
            QVERIFY2(changed > 0, qPrintable(QString("pane %1: %2 pixels").arg(p).arg(changed)));
            QVERIFY2(
                outside == 0,
                qPrintable(QString("pane %1: %2 pixels away from the model").arg(p).arg(outside)));
        }

        // "&Undo" puts the vertices and every pane back.
        QAction* undo = w.Action("&Edit/&Undo");
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QString("Undo Move "));
        undo->trigger();
        const std::vector<Vector3> undone = Positions(m);
        for (int i = 0; i < m.num_xyz; ++i)
            for (int a = 0; a < 3; ++a)
                QVERIFY2(std::abs(undone[std::size_t(i)][a] - before[std::size_t(i)][a]) < 1e-3f,
                         qPrintable(QString("vertex %1 axis %2").arg(i).arg(a)));
        QCOMPARE(QString::fromStdString(app.mainUndo.HeadName()), QString("Select"));
        const PanePixels back = Snapshot(w);
        SaveShot(w, "edit-5-undone.png");
        for (int p = 0; p < 4; ++p)
            QVERIFY2(back[std::size_t(p)] == selected[std::size_t(p)],
                     qPrintable(QString("pane %1").arg(p)));
        // And "&Redo" moves them again.
        w.Action("&Edit/&Redo")->trigger();
        QVERIFY(Snapshot(w) == movedPixels);
    }

    // Every load that replaces the document (New, Open, a recent file, a dropped file) empties
    // the undo lists and disables both Edit items.
    // A click on a vertex refreshes the counts once, from the selection notification, and
    // asks for the panes through the notifications alone.
    void clickSelectRefreshesTheCountsOnce() {
        Harness h;
        TMainForm& w = ShowModel(h);
        Application& app = *h.app;
        const TCompleteModel& m = app.Model();
        const ViewPane xy = ViewPane::XYView;
        const TDIBitmap8& s = w.Surface(xy);
        const ScreenPoint p = WorldToPane(xy, m.workVerts[0].Pos(), app.view, s.width, s.height);
        const QPoint at = ClientPoint(w, xy, p.x, p.y);
        QLabel* counts = w.Label("Counts");
        // Connected after the window's own handler: it sees the refreshed text, then marks it,
        // so a refresh by hand after the notification would show as a replaced mark.
        int refreshes = 0;
        QString seen;
        app.notifier.Connect(Notification::SelectionChanged, [&] {
            ++refreshes;
            seen = counts->text();
            counts->setText("mark");
        });
        app.notifier.StartRecording();
        SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QVERIFY(m.workVerts[0].selected);
        QCOMPARE(refreshes, 1);
        const StatusCounts c = GetStatusCounts(m, app.editor.selectMode);
        QCOMPARE(seen, QString::fromStdString(c.selected + "/" + c.visible + "/" + c.total));
        QCOMPARE(counts->text(), QString("mark"));
        const auto& log = app.notifier.Log();
        QCOMPARE(std::count(log.begin(), log.end(), Notification::SelectionChanged), 1);
        QVERIFY(std::count(log.begin(), log.end(), Notification::RepaintViews) >= 1);
    }

    void replacingTheDocumentEmptiesTheUndoLists() {
        Harness h;
        const QString a = WriteSampleModel(h.programDir.filePath("first.aqm"));
        const QString b = WriteSampleModel(h.programDir.filePath("second.aqm"));
        TMainForm& w = h.Show(a);
        Application& app = *h.app;
        const std::function<void()> loads[] = {
            [&] { w.Action("&File/&New")->trigger(); },
            [&] {
                h.platform.openAnswers.push_back({b.toStdString()});
                w.Action("&File/&Open...")->trigger();
            },
            [&] { w.Action("&File/MRUItem2")->trigger(); },
            [&] { w.OpenDroppedFiles({b}); },
        };
        int round = 0;
        for (const auto& load : loads) {
            ++round;
            if (app.Model().num_xyz == 0) // after New: something to select again
                w.OpenDroppedFiles({a});
            w.Action("&Edit/Select &All")->trigger();
            w.Action("&Edit/Select &None")->trigger();
            w.Action("&Edit/&Undo")->trigger();
            QVERIFY(app.mainUndo.NodeCount() > 0 && app.mainRedo.NodeCount() > 0);
            QVERIFY(w.Action("&Edit/&Redo")->isEnabled());
            app.document.modified = false; // no save question in between
            load();
            QVERIFY2(app.mainUndo.NodeCount() == 0 && app.mainRedo.NodeCount() == 0,
                     qPrintable(QString("load %1").arg(round)));
            QVERIFY(!w.Action("&Edit/&Undo")->isEnabled());
            QVERIFY(!w.Action("&Edit/&Redo")->isEnabled());
        }
        QVERIFY(h.platform.Messages().empty());
    }

    // While "Animate" is down the working vertices hold a blend of two frames. The window
    // follows the editor's playing flag: the time bar and the repaint leave the playback alone,
    // and "&Undo" stops it before storing anything, so the blend never reaches a frame.
    void undoDuringPlaybackStopsItAndKeepsTheBlendOutOfTheFrame() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        Application& app = *h.app;
        TCompleteModel& m = app.Model();
        w.Action("&Edit/Select &All")->trigger(); // something to undo
        const PanePixels selected = Snapshot(w);
        w.Button("Animate")->setChecked(true);
        app.editor.playing = true;
        m.workVerts[0].x = 0.5f; // halfway to frame 1
        auto* timeBar = w.findChild<QScrollBar*>("TimeScrollBar");
        timeBar->setValue(2);
        QCOMPARE(app.document.currentFrame, 0);
        // The orthographic panes are the playback timer's to render.
        const std::size_t xy = std::size_t(ViewPane::XYView);
        RequestAllPanes(app.view);
        w.RequestRepaint();
        QVERIFY(Snapshot(w)[xy] == selected[xy]);

        w.Action("&Edit/&Undo")->trigger();
        QVERIFY(!app.editor.playing);
        QVERIFY(!w.Button("Animate")->isChecked());
        QCOMPARE(m.frameVerts[0][0].x, 0.0f);
        QCOMPARE(m.workVerts[0].x, 0.0f);
        QCOMPARE(w.CountsText(), QString("0/4/4"));
        QVERIFY(Snapshot(w)[xy] != selected[xy]); // drawn again, without the selection
    }
};

VELMORA_UI_TEST_MAIN(EditingTest)
#include "EditingTest.moc"
