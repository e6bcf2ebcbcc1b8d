#pragma once
// The base of every undo record. A record puts one kind of change back on its target model.

#include <memory>
#include <string>

namespace velmora {

class TCompleteModel;

class BaseUndoNode {
public:
    BaseUndoNode* prev = nullptr; // next newer record (null at the head)
    BaseUndoNode* next = nullptr; // next older record
    TCompleteModel* target = nullptr;
    std::string name;

    BaseUndoNode() = default;
    virtual ~BaseUndoNode() = default;
    BaseUndoNode& operator=(const BaseUndoNode&) = delete;

    // Writes the recorded state back into target; false when nothing could be applied.
    virtual bool Apply() { return false; }
    virtual std::unique_ptr<BaseUndoNode> Clone() const;
    // Replaces the recorded data by the target's current state.
    virtual void Capture() {}
    virtual int Size() const { return 20; }

protected:
    // What Clone builds on: a copy holds the same record but belongs to no list yet.
    BaseUndoNode(const BaseUndoNode& other) : target(other.target), name(other.name) {}
};

} // namespace velmora
