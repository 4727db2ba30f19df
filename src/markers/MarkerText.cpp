// The marker's label texts and styles: text by kind, and for city and feature labels the style of
// their feature code, place rank or population.
#include <string>

#include "core/ApplicationData.h"
#include "markers/CanvasPlacement.h"
#include "markers/FeatureStyles.h"
#include "markers/GPSMarker.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "tiles/TileManager.h"

namespace kst {
namespace {

// An empty code counts as absent. A plain search would find it in any text, so a rule with an
// empty unlessContains could never match.
bool Contains(std::string_view text, std::string_view code) {
  return !code.empty() && text.find(code) != std::string_view::npos;
}

// Either of the two codes is enough for a hit, and the excluding code overrules both.
bool Matches(const FeatureRule& rule, std::string_view code) {
  const bool hit = Contains(code, rule.contains) || Contains(code, rule.alsoContains);
  return hit && !Contains(code, rule.unlessContains);
}

std::string Bold(const std::string& text) {
  return "<b>" + text + "</b>";
}

Vec4 Colour255(const Vec3& rgb) {
  return {rgb.x / 255, rgb.y / 255, rgb.z / 255, 1};
}

// The parts of a marker that its label styles change.
struct LabelParts {
  GPSMarker& marker;
  Text& text;
  Shadow* shadow;  // the text's drop shadow, when it has one
  Node* canvas;
  Graphic* icon;  // the label's icon (GPSMarker::IconGraphic)

  // Also switches the icon off; a style that wants the icon has to enable it after this call.
  void LabelAt(float h) const {
    if (canvas) SetCanvasLocalPosition(*canvas, {0, h, 0});
    if (icon) icon->SetEnabled(false);
  }
  // The pin is round: p.x is its width in both directions and p.y its length.
  void Pin(const Vec2& p) const {
    if (marker.goCylinder) marker.goCylinder->SetLocalScale({p.x, p.y, p.x});
  }
  void ShadowOn(const Vec2& offset, const Vec4& colour) const {
    if (!shadow) return;
    shadow->SetEnabled(true);
    shadow->effectDistance = offset;
    shadow->effectColor = colour;
  }
};

std::string RuleText(const FeatureRule& rule, const GPSMarker& m) {
  const std::string elevation = " (" + std::to_string(m.Elevation) + " m)";
  switch (rule.text) {
    case FeatureText::Bold:
      return Bold(m.Text_Headline);
    case FeatureText::Plain:
      return m.Text_Headline;
    case FeatureText::WithElevation:
      return m.Text_Headline + elevation;
    case FeatureText::BoldWithElevationUnless0:
      // Only the first character is tested, so a first content text such as "0" drops the
      // elevation.
      return Bold(m.Text_Headline) + (m.Text_Content1.starts_with("0") ? "" : elevation);
  }
  return m.Text_Headline;
}

// Writes the rule's settings over whatever the label has. Optional settings that are absent or
// zero leave the present value alone, which lets an earlier matching rule's value stand.
void ApplyRule(const FeatureRule& rule, const LabelParts& parts) {
  GPSMarker& m = parts.marker;
  Text& text = parts.text;
  text.text = RuleText(rule, m);
  if (rule.colour) text.color = Colour255(*rule.colour);
  if (rule.bestFit) {
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = rule.fontSize;
    // Keeps the smallest size from exceeding the largest: with a minimum of 14 and a rule size of
    // 10, both become 10.
    if (text.resizeTextMinSize > rule.fontSize) text.resizeTextMinSize = rule.fontSize;
  } else {
    text.fontSize = rule.fontSize;
  }
  if (rule.middleRight) text.alignment = TextAnchor::MiddleRight;
  if (rule.turn != 0) text.node()->SetLocalEulerAngles({0, 0, rule.turn});
  if (rule.canvasWidth > 0 && parts.canvas)
    if (auto* rect = parts.canvas->GetComponent<RectTransform>())
      rect->SetSizeDelta({rule.canvasWidth, rect->sizeDelta().y});
  parts.LabelAt(rule.labelAt);
  parts.Pin(rule.pin);
  const float s = rule.shadowOffset;
  if (rule.shadow == FeatureShadow::Light)
    parts.ShadowOn({s, -s}, Vec4(1 / 1.5f));
  else if (rule.shadow == FeatureShadow::Lake)
    parts.ShadowOn({s, -s}, Colour255({113, 192, 255}));
  if (rule.priority) m.Priority = *rule.priority;
  // Scales the marker's parent, so everything else below that parent is scaled with it.
  if (rule.parentScale > 0 && m.node()->parent())
    m.node()->parent()->SetLocalScale(Vec3(rule.parentScale));
}

void ApplyPlaceStyle(const PlaceStyle& style, const LabelParts& parts) {
  const GPSMarker& m = parts.marker;
  parts.text.text = style.bold ? Bold(m.Text_Headline) : m.Text_Headline;
  parts.text.fontSize = style.fontSize;
  parts.LabelAt(style.labelAt);
  parts.Pin(style.pin);
  // Must follow LabelAt, which has just switched the icon off.
  if (parts.icon) parts.icon->SetEnabled(style.icon);
  if (style.blackShadow) parts.ShadowOn({0.35f, -0.35f}, {0, 0, 0, 1});
}

// Applies every matching rule in table order, so where two rules set the same thing the later one
// wins. A code with a "P" then gets a place style on top, which replaces text, font size, label
// height and pin but keeps, for example, the rule's colour and priority.
void ApplyFeatureCode(const LabelParts& parts) {
  const std::string& code = parts.marker.Text_Content2;
  bool country = false;
  for (const FeatureRule& rule : kFeatureRules) {
    if (!Matches(rule, code)) continue;
    ApplyRule(rule, parts);
    // "PCL" itself contains "P", so without this flag a country label would be restyled as a town
    // below.
    country = country || rule.contains == "PCL";
  }
  if (country || !Contains(code, "P")) return;
  // A rank found in the code decides the style; the population is used only when there is none.
  if (const auto rank = PlaceRank(code))
    ApplyPlaceStyle(RankStyleOf(*rank), parts);
  else
    ApplyPlaceStyle(PopulationStyleOf(parts.marker.Population), parts);
}

}  // namespace

// Writes the text for the marker's kind first, then styles tile city labels by their feature code.
// A marker without a label text is left entirely unchanged, its height included.
void GPSMarker::SetMarkerText() {
  Text* text = LabelText();
  if (!text) return;
  const std::string headline = Bold(Text_Headline);
  switch (GPSMarkerType) {
    case MarkerType::Sign:
    case MarkerType::SignSat:
    case MarkerType::SignHigh:
    case MarkerType::DataMarkerTile:
      text->text = headline + "\n" + Text_Content1 + "\n" + Text_Content2;
      break;
    case MarkerType::City:
    case MarkerType::CityTiles:
      text->text = headline;
      break;
    case MarkerType::Disaster: {
      text->resizeTextForBestFit = true;
      // Falls back to the global application state when the marker has no reference of its own;
      // with neither, the label shows the unlocalised headline.
      const ApplicationData* ado = ADO ? ADO.get() : ApplicationData::GetADO();
      text->text = ado ? Bold(ado->Loka(ASCIName)) : headline;
      break;
    }
    case MarkerType::SignTileLoader:
      text->resizeTextForBestFit = true;
      text->text.clear();
      break;
  }
  // Tile city labels without a feature code stop here too, so they keep the bold headline and
  // their present height.
  if (GPSMarkerType != MarkerType::CityTiles || Text_Content2.empty()) return;

  Node* canvas = GPSCanvas ? GPSCanvas->node() : nullptr;
  ApplyFeatureCode({*this, *text, text->GetComponent<Shadow>(), canvas, IconGraphic()});

  // Terrain height of a label on the curved tiles. A flat-map label's holder is lifted by the
  // refresh instead (lifting both would raise the label twice its height).
  const ApplicationData* ado = ADO.get();
  const TileManager* tiles = ado ? ado->tileManager.get() : nullptr;
  if (TileHight != 0 && tiles && MarkerOnSphere) {
    const Vec3 p = node()->localPosition();
    // The height is set, not added, so calling this again does not raise the label further. A
    // TileHight of 2 with a HightScale of 0.5 gives y = 1.
    node()->SetLocalPosition({p.x, TileHight * tiles->HightScale, p.z});
  }
}

}  // namespace kst
