/*
 * Keeps a doubly linked chain of owned records, newest at the head, and moves steps between two
 * partner lists. Add takes a record over and prunes from the old end, while StepBack hands an
 * inverse to the partner, applies the head and deletes it. The removal helpers leave the menu
 * alone, so their callers refresh it afterwards.
 */
#include "undo/UndoList.h"

namespace velmora {

std::unique_ptr<BaseUndoNode> BaseUndoNode::Clone() const {
    return std::unique_ptr<BaseUndoNode>(new BaseUndoNode(*this));
}

UndoList::~UndoList() {
    // Records only; the menu item and the partner belong to others.
    menuItem = nullptr;
    while (head)
        RemoveHead();
}

void UndoList::Add(std::unique_ptr<BaseUndoNode> owned) {
    if (!owned)
        return;
    if (clearPartnerOnAdd && partner)
        partner->ClearAll();
    BaseUndoNode* record = owned.release();
    record->prev = nullptr;
    // The first record skips the limits below, so it is kept even if it alone exceeds maxSize.
    if (!head) {
        record->next = nullptr;
        head = record;
        count = 1;
        UpdateMenu();
        return;
    }
    record->next = head;
    head->prev = record;
    head = record;
    ++count;
    if (maxNodes != -1 && NodeCount() > maxNodes)
        RemoveOldest();
    // One Add drops at most one record for size, and only while the list holds more than minNodes.
    if (maxSize != -1) {
        const int n = NodeCount();
        if (n > minNodes && TotalSize() > maxSize)
            RemoveOldest();
    }
    if (maxNodes != -1 && count > maxNodes)
        RemoveOldest();
    UpdateMenu();
}

void UndoList::StepBack() {
    if (!head)
        return;
    BaseUndoNode* inverse = nullptr;
    if (partner) {
        // Redoing pushes onto the undo list, whose flag would otherwise clear the redo list and
        // delete the head still in use here.
        const uint8_t keep = partner->clearPartnerOnAdd;
        partner->clearPartnerOnAdd = 0;
        std::unique_ptr<BaseUndoNode> clone = head->Clone();
        // Capture must precede Apply, because snapshot records save the model as it is now.
        clone->Capture();
        inverse = clone.get();
        partner->Add(std::move(clone));
        partner->clearPartnerOnAdd = keep;
    }
    // A record that no longer fits the model puts nothing back, so it has nothing to redo.
    if (!head->Apply() && inverse && partner->head == inverse) {
        partner->RemoveHead();
        partner->UpdateMenu();
    }
    RemoveHead();
    UpdateMenu();
}

void UndoList::RemoveOldest() {
    // Never prunes the newest record: a list that holds one record keeps it.
    if (!head || !head->next)
        return;
    BaseUndoNode* oldest = head;
    while (oldest->next)
        oldest = oldest->next;
    oldest->prev->next = nullptr;
    delete oldest;
    --count;
}

void UndoList::RemoveHead() {
    if (!head)
        return;
    BaseUndoNode* old = head;
    head = old->next;
    if (head)
        head->prev = nullptr;
    delete old;
    --count;
}

void UndoList::ClearAll() {
    while (head)
        RemoveHead();
    count = 0;
    UpdateMenu();
}

void UndoList::UpdateMenu() {
    if (!menuItem)
        return;
    if (head)
        menuItem->SetUndoMenuState(true, captionPrefix + head->name);
    else
        menuItem->SetUndoMenuState(false, captionPrefix);
}

int UndoList::NodeCount() const {
    int n = 0;
    for (const BaseUndoNode* r = head; r; r = r->next)
        ++n;
    return n;
}

int64_t UndoList::TotalSize() const {
    int64_t total = 0;
    for (const BaseUndoNode* r = head; r; r = r->next)
        total += r->Size();
    return total;
}

std::string UndoList::HeadName() const { return head ? head->name : std::string(); }

void LinkUndoPair(UndoList& undo, UndoList& redo) {
    undo.partner = &redo;
    undo.clearPartnerOnAdd = 1;
    undo.captionPrefix = "Undo ";
    redo.partner = &undo;
    // Only a new edit on the undo list discards the redo steps. The redo list has no limits, as -1
    // switches each one off.
    redo.clearPartnerOnAdd = 0;
    redo.captionPrefix = "Redo ";
    redo.maxNodes = redo.minNodes = redo.maxSize = -1;
}

} // namespace velmora
