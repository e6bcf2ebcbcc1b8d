#pragma once
// Undo and redo history: a chain of records, newest first, bounded by a record count and by the
// bytes its records hold. An undo list and its redo list are partners: stepping back one list
// pushes the inverse onto the other.

#include <cstdint>
#include <memory>
#include <string>

#include "undo/BaseUndoNode.h"

namespace velmora {

// What a list shows in its menu item ("Undo Move", disabled "Undo "). ui/ binds it to the item.
class UndoMenuItem {
public:
    virtual ~UndoMenuItem() = default;
    virtual void SetUndoMenuState(bool enabled, const std::string& caption) = 0;
};

class UndoList {
public:
    int32_t count = 0;
    int32_t maxNodes = -1;
    int32_t minNodes = -1;
    int32_t maxSize = -1;
    uint8_t clearPartnerOnAdd = 0;
    BaseUndoNode* head = nullptr;
    UndoList* partner = nullptr;
    UndoMenuItem* menuItem = nullptr;
    std::string captionPrefix;

    UndoList() = default;
    ~UndoList();
    UndoList(const UndoList&) = delete;
    UndoList& operator=(const UndoList&) = delete;

    // Takes ownership of the record and makes it the newest; prunes old records.
    void Add(std::unique_ptr<BaseUndoNode> record);
    // Undo on an undo list, redo on a redo list.
    void StepBack();
    void RemoveOldest();
    void RemoveHead();
    void ClearAll();
    void UpdateMenu();
    int NodeCount() const;
    int64_t TotalSize() const;
    std::string HeadName() const;
};

// Links an undo list and a redo list as partners with their captions.
void LinkUndoPair(UndoList& undo, UndoList& redo);

} // namespace velmora
