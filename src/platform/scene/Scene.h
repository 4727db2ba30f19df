#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kst {

class Node;

// A loaded scene: a name and its top nodes. The engine owns scenes; one of them is active (new
// top nodes go there) and one holds the persistent nodes that survive every scene load.
class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false);
  ~Scene();
  Scene(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool persistent() const { return persistent_; }
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  size_t rootCount() const { return roots_.size(); }

 private:
  friend class Node;
  friend class Engine;
  std::string name_;
  bool persistent_;
  std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace kst
