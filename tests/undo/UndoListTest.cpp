/*
 * Checks UndoList through small fakes: a record that counts its Apply calls and a menu item that
 * remembers what it was last told. The pruning cases add records to a lone list and compare what
 * survives the limits. The linked cases join an undo and a redo list with LinkUndoPair, step back
 * through them and check that applied records change lists, that a new edit empties redo, and that
 * a menu item follows its own list.
 */
#include <gtest/gtest.h>

#include "model/Model.h"
#include "undo/UndoNodes.h"

namespace velmora {
namespace {

// A record of a given size that logs what is done to it.
struct SizedNode : BaseUndoNode {
    int bytes = 20;
    // Points to a counter owned by the test, which must outlive the record; null means that calls
    // are not counted.
    int* applied = nullptr;
    bool fits = true;
    SizedNode(std::string n, int size, int* log = nullptr) : bytes(size), applied(log) {
        name = std::move(n);
    }
    // The count goes up before the result is returned, so a record refused because fits is false
    // is counted too.
    bool Apply() override {
        if (applied)
            ++*applied;
        return fits;
    }
    std::unique_ptr<BaseUndoNode> Clone() const override {
        return std::make_unique<SizedNode>(name, bytes, applied);
    }
    int Size() const override { return bytes; }
};

struct MenuSpy : UndoMenuItem {
    // Both fields start at values that differ from the empty state, so finding false and "Undo "
    // later proves that the list made the call.
    bool enabled = true;
    std::string caption = "?";
    void SetUndoMenuState(bool on, const std::string& text) override {
        enabled = on;
        caption = text;
    }
};

std::vector<std::string> Names(const UndoList& list) {
    std::vector<std::string> out;
    for (const BaseUndoNode* r = list.head; r; r = r->next)
        out.push_back(r->name);
    return out;
}

// A limit of -1 is off. With records of 600, maxSize 1000 and minNodes 2, three adds leave r2 and
// r1: their 1200 is over the size limit, but the minimum count protects both. With maxNodes 0 the
// newest record still stays.
struct PruneCase {
    int maxNodes, minNodes, maxSize, recordSize, adds;
    std::vector<std::string> kept; // newest first
};

void PrintTo(const PruneCase& c, std::ostream* os) {
    *os << "maxNodes " << c.maxNodes << ", minNodes " << c.minNodes << ", maxSize " << c.maxSize
        << ", " << c.adds << " adds of " << c.recordSize;
}

class UndoPruning : public ::testing::TestWithParam<PruneCase> {};

TEST_P(UndoPruning, KeepsTheNewestRecords) {
    const PruneCase& c = GetParam();
    UndoList list;
    list.maxNodes = c.maxNodes;
    list.minNodes = c.minNodes;
    list.maxSize = c.maxSize;
    for (int i = 0; i < c.adds; ++i)
        list.Add(std::make_unique<SizedNode>("r" + std::to_string(i), c.recordSize));
    EXPECT_EQ(Names(list), c.kept);
    EXPECT_EQ(list.count, int(c.kept.size()));
    EXPECT_EQ(list.NodeCount(), int(c.kept.size()));
    EXPECT_EQ(list.TotalSize(), int64_t(c.recordSize) * int64_t(c.kept.size()));
}

INSTANTIATE_TEST_SUITE_P(Limits, UndoPruning,
                         ::testing::Values(PruneCase{3, -1, -1, 20, 5, {"r4", "r3", "r2"}},
                                           PruneCase{0, -1, -1, 20, 1, {"r0"}},
                                           PruneCase{0, -1, -1, 20, 4, {"r3"}},
                                           PruneCase{-1, 2, 1000, 600, 3, {"r2", "r1"}},
                                           // A single record larger than the limit is still kept.
                                           PruneCase{-1, -1, 10, 600, 2, {"r1"}},
                                           PruneCase{-1, -1, -1, 20, 4, {"r3", "r2", "r1", "r0"}}));

// The menu items are set straight on the fields, so SetUp calls UpdateMenu to push the first,
// empty state to them.
struct LinkedLists : ::testing::Test {
    UndoList undo, redo;
    MenuSpy undoItem, redoItem;
    int applied = 0;
    void SetUp() override {
        LinkUndoPair(undo, redo);
        undo.menuItem = &undoItem;
        redo.menuItem = &redoItem;
        undo.UpdateMenu();
        redo.UpdateMenu();
    }
};

TEST_F(LinkedLists, MenuCaptionsFollowTheHead) {
    EXPECT_FALSE(undoItem.enabled);
    EXPECT_EQ(undoItem.caption, "Undo ");
    undo.StepBack(); // empty: nothing happens
    EXPECT_EQ(undo.count, 0);
    EXPECT_EQ(redo.count, 0);
    EXPECT_FALSE(undoItem.enabled);

    undo.Add(std::make_unique<SizedNode>("Move", 20, &applied));
    EXPECT_TRUE(undoItem.enabled);
    EXPECT_EQ(undoItem.caption, "Undo Move");
    EXPECT_EQ(undo.HeadName(), "Move");
}

TEST_F(LinkedLists, UndoMovesToRedoAndANewEditEmptiesRedo) {
    undo.Add(std::make_unique<SizedNode>("Select", 20, &applied));
    undo.Add(std::make_unique<SizedNode>("Move", 20, &applied));
    undo.StepBack();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Names(undo), std::vector<std::string>{"Select"});
    EXPECT_EQ(Names(redo), std::vector<std::string>{"Move"});
    EXPECT_EQ(redoItem.caption, "Redo Move");
    EXPECT_TRUE(redoItem.enabled);

    // Redo must not empty the undo list it adds to.
    redo.StepBack();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Names(undo), (std::vector<std::string>{"Move", "Select"}));
    EXPECT_EQ(redo.count, 0);

    // This puts Move back on redo, so that the next Add has something to empty.
    undo.StepBack();
    EXPECT_EQ(redo.count, 1);
    undo.Add(std::make_unique<SizedNode>("Scale ", 20, &applied));
    EXPECT_EQ(redo.count, 0);
    EXPECT_EQ(redoItem.caption, "Redo ");
    EXPECT_FALSE(redoItem.enabled);
}

TEST_F(LinkedLists, ARecordThatNoLongerFitsLeavesNothingToRedo) {
    undo.Add(std::make_unique<SizedNode>("Move", 20, &applied));
    // Held in a local first, because fits must be set before ownership passes to the list.
    auto stale = std::make_unique<SizedNode>("Select", 20, &applied);
    stale->fits = false;
    undo.Add(std::move(stale));
    // Apply runs once and returns false: Select leaves undo but does not reach redo.
    undo.StepBack();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Names(undo), std::vector<std::string>{"Move"});
    EXPECT_EQ(redo.count, 0);
    EXPECT_FALSE(redoItem.enabled);
}

TEST_F(LinkedLists, ClearAllDisablesTheItem) {
    undo.Add(std::make_unique<SizedNode>("a", 20));
    undo.Add(std::make_unique<SizedNode>("b", 20));
    undo.ClearAll();
    EXPECT_EQ(undo.count, 0);
    EXPECT_EQ(undo.head, nullptr);
    EXPECT_FALSE(undoItem.enabled);
    EXPECT_EQ(undoItem.caption, "Undo ");
}

} // namespace
} // namespace velmora
