#pragma once

#include <cstddef>
#include <string_view>

#include "markers/MarkerLine.h"
#include "platform/scene/Object.h"

namespace kst {

class ApplicationData;
class Camera;
class GPSMarker;
class GUIControl;
class Node;
class NodeTemplate;

// Makes markers from marker lines into one group node, as the user marker import and the
// disaster feed do: the node template of the line's keyword, attached to the globe keeping its
// world placement, the marker's position (longitude stored west positive) and texts, its label
// canvas hidden until the refresh shows it, then attached to the group keeping its world
// placement, the whole marker on layer 5. A disaster line further gets its localised headline,
// its node name, its icon (the graphic named "Icon", else its first image) tinted by the alert
// level and its button opening the information panel.
class MarkerBuilder {
 public:
  static constexpr int kMarkerLayer = 5;

  MarkerBuilder(ApplicationData& ado, GUIControl& gc, Node& group);

  // The marker of one line; null (logged once per builder) when the keyword has no template.
  GPSMarker* Build(const MarkerLine& line);
  size_t built() const { return built_; }
  // The group still exists.
  bool groupAlive() const { return static_cast<bool>(group_); }

 private:
  const NodeTemplate* TemplateOf(MarkerKeyword keyword) const;
  void SetUpDisaster(GPSMarker& marker, const MarkerLine& line);

  ApplicationData& ado_;
  GUIControl& gc_;
  Ref<Node> group_;
  Ref<Camera> camera_;
  size_t built_ = 0;
  bool missingTemplateLogged_ = false;
};

}  // namespace kst
