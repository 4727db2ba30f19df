/*
 * Turns one parsed marker line at a time into a node with a GPSMarker, copied from the template of
 * its keyword. Build fills in position and texts, lets SetUpDisaster replace some of them for feed
 * lines, and only then has the marker write its label. The group and camera are held as
 * references, so a group that is destroyed between two calls is noticed instead of used.
 */
#include "markers/MarkerBuilder.h"

#include <string>

#include "core/ApplicationData.h"
#include "markers/DisasterKinds.h"
#include "markers/GPSMarker.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/NodeTemplate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "ui/GUIControl.h"

namespace kst {
namespace {

// The template field of ApplicationData for each keyword, in MarkerKeyword's order.
constexpr std::shared_ptr<NodeTemplate> ApplicationData::*kTemplates[] = {
    &ApplicationData::MarkerCityTemplate,       &ApplicationData::MarkerSignTemplate,
    &ApplicationData::MarkerSignRaisedTemplate, &ApplicationData::MarkerSatelliteTemplate,
    &ApplicationData::MarkerDisasterTemplate,
};

// The marker's icon: the graphic of its node named "Icon" (a picture or an icon-font symbol),
// otherwise its first image. Inactive nodes count.
Graphic* IconOf(Node& marker) {
  for (Graphic* g : marker.GetComponentsInChildren<Graphic>(true))
    if (g->node()->name() == "Icon") return g;
  return marker.GetComponentInChildren<Image>(true);
}

}  // namespace

MarkerBuilder::MarkerBuilder(ApplicationData& ado, GUIControl& gc, Node& group)
    : ado_(ado), gc_(gc), group_(&group) {
  if (ado.ActiveCamera) camera_ = ado.ActiveCamera->GetComponent<Camera>();
}

const NodeTemplate* MarkerBuilder::TemplateOf(MarkerKeyword keyword) const {
  // The keyword's number is an unchecked index, so a new keyword needs an entry at the same place
  // in kTemplates.
  return (ado_.*kTemplates[static_cast<size_t>(keyword)]).get();
}

GPSMarker* MarkerBuilder::Build(const MarkerLine& line) {
  Node* group = group_.get();
  const NodeTemplate* source = TemplateOf(line.keyword);
  Node* node = source && group ? source->Instantiate() : nullptr;
  GPSMarker* marker = node ? node->GetComponent<GPSMarker>() : nullptr;
  // Also reached when the group is gone or the template's node has no GPSMarker; a node already
  // made is destroyed so that none is left over.
  if (!marker) {
    if (node) Engine::Get().DestroyImmediate(node);
    if (!missingTemplateLogged_)
      Log::Error("Markers: no marker template for " + std::string(MarkerKeywordText(line.keyword)) +
                 "; such lines make no marker");
    missingTemplateLogged_ = true;
    return nullptr;
  }
  if (Node* globe = gc_.Globe.get()) node->SetParent(globe, true);
  marker->RotationCamera = camera_;
  // 13.4 degrees east is stored as -13.4, the sign that CombinerCellOf expects.
  marker->GPSLON = -line.longitude;
  marker->GPSLAT = line.latitude;
  marker->GPSString.clear();
  marker->Text_Headline = line.headline;
  marker->Text_Content1 = line.content1;
  marker->Text_Content2 = line.content2;
  // Must come before SetMarkerText, which takes a disaster's label from the ASCIName set there.
  if (line.keyword == MarkerKeyword::Disaster) SetUpDisaster(*marker, line);
  marker->SetMarkerText();
  if (auto* canvas = node->GetComponentInChildren<Canvas>(true)) {
    canvas->node()->SetActive(false);
    if (line.keyword == MarkerKeyword::Disaster) canvas->worldCamera = camera_;
  }
  node->SetParent(group, true);
  ApplicationData::SetLayerRecursively(node, kMarkerLayer);
  // Counts finished markers only; MarkerBatchImport compares this with its cap.
  ++built_;
  return marker;
}

void MarkerBuilder::SetUpDisaster(GPSMarker& marker, const MarkerLine& line) {
  const DisasterHeadline headline = DisasterHeadlineOf(line.headline);
  // Without a localisation id the kind serves as ASCIName and the headline stays as written in the
  // feed.
  marker.ASCIName = std::string(headline.kind);
  if (!headline.lokaId.empty()) {
    marker.ASCIName = std::string(headline.lokaId);
    marker.Text_Headline = ado_.Loka(headline.lokaId);
  }
  // Uses the line's own headline, not the localised one. OptimizeMarker looks for "GPSMarker" in
  // the name of a pin's parent, so the prefix matters.
  marker.node()->SetName("GPSMarker_" + line.headline);
  if (Graphic* icon = IconOf(*marker.node())) icon->color = AlertLevelColour(headline.alertLevel);
  if (auto* button = marker.node()->GetComponentInChildren<Button>(true)) {
    // The click handler can outlive the marker or the interface, so it holds references and does
    // nothing once either is gone.
    const Ref<GPSMarker> self(&marker);
    const Ref<GUIControl> gc(&gc_);
    button->onClick.AddListener([self, gc] {
      if (self && gc) gc->ShowDisasterInfo(*self);
    });
  }
}

}  // namespace kst
