// An immutable value held once and shared: an editor state, its undo steps and
// the clipboard hold the same cell list instead of copies of it.
//
//   Shared<std::vector<IRealCell>> cells(IReal::parseCells("C7,F7"));
//   for (const IRealCell& cell : *cells) draw(cell);
//
// Equality is value equality (two handles of one value compare equal at once);
// `sameAs` tells whether two handles hold the very same value.
#pragma once

#include <memory>
#include <utility>

namespace pindrake::core::edit {

template <typename T>
class Shared {
 public:
  // The empty value of T (one instance for the whole process).
  Shared() : ptr_(emptyValue()) {}
  explicit Shared(T value) : ptr_(std::make_shared<const T>(std::move(value))) {}

  const T& operator*() const { return *ptr_; }
  const T* operator->() const { return ptr_.get(); }

  bool sameAs(const Shared& other) const { return ptr_ == other.ptr_; }
  bool operator==(const Shared& other) const { return ptr_ == other.ptr_ || *ptr_ == *other.ptr_; }

 private:
  static const std::shared_ptr<const T>& emptyValue() {
    static const std::shared_ptr<const T> empty = std::make_shared<const T>();
    return empty;
  }

  std::shared_ptr<const T> ptr_;
};

}  // namespace pindrake::core::edit
