// The collection of object pointers that the program keeps its dynamic lists
// in (commands, display items, path elements, glyph names): an ordered list
// that owns its items, with the classic operations by index and by item.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace owl {

// A collection owns what it holds: Free, FreeAll and the destructor delete the
// items; Delete and AtDelete only take them out (the caller owns them then).
// Indexes run from 0 to Count() - 1. A bad index is refused rather than
// trusted: At gives nullptr, AtInsert and AtDelete change nothing.
template <class T> class Collection {
  public:
    // `limit` items are reserved at once; `delta` is the classic growth step,
    // kept for the callers that give it (storage grows on its own).
    explicit Collection(int limit = 10, int delta = 5) : delta_(delta) {
        if (limit > 0) {
            items_.reserve(static_cast<size_t>(limit));
        }
    }
    virtual ~Collection() { FreeAll(); }

    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    Collection(Collection&& other) noexcept
        : items_(std::move(other.items_)), delta_(other.delta_) {}
    Collection& operator=(Collection&& other) noexcept {
        if (this != &other) {
            FreeAll();
            items_ = std::move(other.items_);
            delta_ = other.delta_;
        }
        return *this;
    }

    int Count() const { return static_cast<int>(items_.size()); } // number of items
    bool IsEmpty() const { return items_.empty(); }               // Count() == 0
    int Delta() const { return delta_; }                          // the growth step given

    // The item at `index`, nullptr when the index is outside 0..Count()-1.
    T* At(int index) const { return Valid(index) ? items_[static_cast<size_t>(index)] : nullptr; }

    // Index of the first occurrence of `item`, -1 when it is not held.
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == item) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void Insert(T* item) { items_.push_back(item); } // appends

    // Inserts before `index` (index == Count() appends); false and nothing
    // inserted when the index is outside 0..Count() (the caller keeps the item).
    bool AtInsert(int index, T* item) {
        if (index < 0 || index > Count()) {
            return false;
        }
        items_.insert(items_.begin() + index, item);
        return true;
    }

    // Takes the item at `index` out without destroying it; false for a bad index.
    bool AtDelete(int index) {
        if (!Valid(index)) {
            return false;
        }
        items_.erase(items_.begin() + index);
        return true;
    }

    // Takes `item` out without destroying it; false when it is not held.
    bool Delete(const T* item) { return AtDelete(IndexOf(item)); }

    // Takes `item` out and destroys it; an item the collection does not hold is
    // left alone (it belongs to someone else) and false is returned.
    bool Free(T* item) {
        if (!Delete(item)) {
            return false;
        }
        delete item;
        return true;
    }

    // Destroys every item and empties the collection. Items are taken out
    // before they are destroyed, so a destructor that looks at the collection
    // sees it consistent.
    void FreeAll() {
        while (!items_.empty()) {
            T* item = items_.back();
            items_.pop_back();
            delete item;
        }
    }

    // Calls `action(item)` for every item in order. The count is read at each
    // step, so an action that appends is safe; one that removes items must not
    // rely on seeing every item.
    template <class Action> void ForEach(Action&& action) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            action(items_[i]);
        }
    }

    // Range-for over the items (pointers), in order.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::vector<T*> items_;
    int delta_;
};

} // namespace owl
