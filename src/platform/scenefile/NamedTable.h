#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kst {

// A small table of values by name that keeps the order of insertion; adding a name again
// replaces its value. The registries of component types and asset kinds are built on it (they
// hold a few dozen entries, so a linear search is the fastest choice).
template <class Value>
class NamedTable {
 public:
  void Set(std::string_view name, Value value) {
    if (Value* v = Find(name)) {
      *v = std::move(value);
      return;
    }
    entries_.emplace_back(std::string(name), std::move(value));
  }
  Value* Find(std::string_view name) {
    for (auto& [n, v] : entries_)
      if (n == name) return &v;
    return nullptr;
  }
  const Value* Find(std::string_view name) const {
    return const_cast<NamedTable*>(this)->Find(name);
  }
  bool Remove(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == name) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (auto& e : entries_) names.push_back(e.first);
    return names;
  }
  const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace kst
