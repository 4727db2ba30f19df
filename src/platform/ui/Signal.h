#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kst {

// A list of listeners that a widget calls when something happens (a click, a value change).
// Listeners added while the signal is being raised are first called next time; listeners removed
// while it is raised are not called any more.
//
// Listeners belong to the object whose signal they were added to: a copied signal (a copied
// widget) starts without any, and whoever wires the copy adds its own.
template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = unsigned;

  Signal() = default;
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) {
    RemoveAllListeners();
    return *this;
  }

  ListenerId AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(listener), true});
    entries_.push_back(entry);
    return entry->id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(entries_, [id](const std::shared_ptr<Entry>& e) {
      if (e->id != id) return false;
      e->alive = false;
      return true;
    });
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  size_t listenerCount() const { return entries_.size(); }

  // Calls every listener in the order they were added. A listener may destroy the signal's
  // owner; the call then still reaches the listeners that were registered when it began.
  void Invoke(Args... args) const {
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot)
      if (e->alive) e->fn(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace kst
