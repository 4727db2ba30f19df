/*
 * Plays a user against the running main scene: it finds widgets by path, checks that a pointer
 * could reach them, queues input events and steps frames so that the program handles them. Tap and
 * Hold first pass through Reachable, which refuses hidden, off-screen or covered widgets, so a
 * test cannot press what a user could not. Other checks describe the screen as a whole: which view
 * shows, whether widgets overlap or leave the screen, and whether labels are translated. They
 * answer with assertion results whose failure text names the widget and the reason.
 */
#include "support/ClickThrough.h"

#include <sstream>

#include <algorithm>

#include "core/ApplicationData.h"
#include "localization/LokaID.h"
#include "platform/env/Environment.h"
#include "platform/env/QuitRequest.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetHitTest.h"
#include "support/MainScene.h"

namespace kst::test {
namespace {

constexpr std::string_view kMainMenu = "Root/CanvasMainMenu";
constexpr std::string_view kInViewBar = "Root/CanvasInGameMenu/UI_InGameMenu";
constexpr std::string_view kViewBarButtons[] = {
    "Root/CanvasInGameMenu/UI_InGameMenu/ButtonMainMenu",
    "Root/CanvasInGameMenu/UI_InGameMenu/ButtonOptions"};
// The map-style button restyles the root globe: it belongs to the globe view entered with
// "EnterGlobe…", not to the globe or region scenes the scene loader opens.
constexpr std::string_view kMapsButton =
    "Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelectionSymbol";

// A node without a canvas above it is never drawn. The decision lies with the root canvas, not
// with a nested one between it and the node.
bool OnEnabledCanvas(const Node& node) {
  const Canvas* canvas = node.GetComponentInParent<Canvas>();
  if (!canvas) return false;
  const Canvas* root = canvas->rootCanvas();
  return root && root->enabled() && root->node()->activeInHierarchy();
}

// Takes null, so a failed Find can be passed straight in and counts as not shown.
bool IsShown(const Node* node) {
  return node && node->activeInHierarchy() && OnEnabledCanvas(*node);
}

// Whether `widget` is `node`, or one of its ancestors or descendants (a tap on a button's label
// reaches the button).
bool SameWidget(const Node* widget, const Node* node) {
  for (const Node* n = widget; n; n = n->parent())
    if (n == node) return true;
  for (const Node* n = node; n; n = n->parent())
    if (n == widget) return true;
  return false;
}

void CollectTexts(const Node& node, std::vector<ShownText>& out) {
  // Stops the whole branch, since nothing below an inactive node is active in the hierarchy.
  if (!node.activeInHierarchy()) return;
  if (const Text* t = node.GetComponent<Text>(); t && t->enabled() && OnEnabledCanvas(node)) {
    // A text with a symbol counts as empty here, because it has no words to read or translate.
    std::string shown = t->symbol.empty() ? t->PlainText() : std::string();
    if (!shown.empty()) out.push_back({node.path(), std::move(shown)});
  }
  for (const auto& c : node.children()) CollectTexts(*c, out);
}

// Gathers descendants that draw something and leaves out the starting node. Containers without an
// enabled graphic are not listed, but their children are still visited.
void CollectWidgets(const Node& node, std::vector<const Node*>& out) {
  for (const auto& c : node.children()) {
    if (!c->activeInHierarchy()) continue;
    if (const Graphic* g = c->GetComponent<Graphic>(); g && g->enabled()) out.push_back(c.get());
    CollectWidgets(*c, out);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
  return out << b.path << " [" << b.left << ", " << b.bottom << " – " << b.right << ", " << b.top
             << "]";
}

ClickThrough::ClickThrough(MainScene& scene) : scene_(scene) {
  // The language files the program ships, as the program reads them.
  scene_.environment().SetStreamingAssetsPath(std::string(KST_BUILD_CONTENT_DIR) +
                                              "/StreamingAssets");
}

// The size goes to both the renderer and the environment, so that the two agree. The forced update
// then lays the canvases out again, and a box read right after this call fits the new screen.
void ClickThrough::SetScreen(int width, int height) {
  Screen::SetSize(width, height);
  scene_.environment().SetScreenSize(width, height);
  Environment::SetCurrent(scene_.environment());
  Canvas::ForceUpdateCanvases();
}

ScreenBox ClickThrough::screen() const {
  return {"the screen", 0, 0, static_cast<float>(Screen::width()),
          static_cast<float>(Screen::height())};
}

// Splits the path at its first slash: "Root/CanvasMainMenu" looks for a root "Root" and, below it,
// "CanvasMainMenu". Several scenes may have a root of the same name, so the search goes on until
// one of them contains the rest. Inactive nodes are found too, which lets Shown tell "hidden" from
// "not in the scene".
Node* ClickThrough::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == path.npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* s : scene_.engine().allScenes())
    for (auto& r : s->roots())
      if (r->name() == first) {
        if (rest.empty()) return r.get();
        if (Node* hit = r->FindChild(rest)) return hit;
      }
  return nullptr;
}

std::optional<ScreenBox> ClickThrough::BoxOf(std::string_view path) const {
  const Node* node = Find(path);
  RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
  if (!rect) return std::nullopt;
  // Brings pending layout up to date, as the corners would otherwise be those of an earlier state.
  Canvas::ForceUpdateCanvases();
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 lie opposite each other, lower left and upper right. World units are taken as
  // pixels, which fits overlay canvases; TapInScene projects through a camera instead.
  return ScreenBox{std::string(path), corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

::testing::AssertionResult ClickThrough::Reachable(std::string_view path, ScreenBox& box) const {
  if (auto shown = Shown(path); !shown) return shown << " (not tapped)";
  // Shown has just found a rectangle for this path, so the optional holds a value here.
  box = *BoxOf(path);
  const Vec2 centre = box.Centre();
  const Selectable* top = WidgetHitTest::TopSelectable(centre);
  // The hit may be a parent or child of the requested node, such as the button around a label. Any
  // other widget on top means that a tap would go elsewhere.
  if (!top || !SameWidget(top->node(), Find(path))) {
    // Asked again for the message alone. When there are hits but no top widget, a graphic blocks
    // the point without being a widget that can act.
    const auto hits = WidgetHitTest::RaycastAll(centre);
    return ::testing::AssertionFailure()
           << box << " is covered at its centre by "
           << (hits.empty() ? std::string("nothing that takes a tap")
                            : hits.front().graphic->node()->path())
           << (top ? "" : " (no enabled widget there)") << " (not tapped)";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClickThrough::Tap(std::string_view path, int settleFrames) {
  ScreenBox box;
  if (auto reachable = Reachable(path, box); !reachable) return reachable;
  TapAt(box.Centre(), settleFrames);
  return ::testing::AssertionSuccess() << "tapped " << box;
}

::testing::AssertionResult ClickThrough::Hold(std::string_view path, int frames, int settleFrames) {
  ScreenBox box;
  if (auto reachable = Reachable(path, box); !reachable) return reachable;
  scene_.Queue(PointerMoved{box.Centre()});
  scene_.Queue(MouseButtonChanged{0, true});
  // The button stays down for this many frames before the release is queued.
  scene_.Step(frames);
  scene_.Queue(MouseButtonChanged{0, false});
  scene_.Step(1 + settleFrames);
  return ::testing::AssertionSuccess() << "held " << box << " for " << frames << " frames";
}

::testing::AssertionResult ClickThrough::TapInScene(const Node& widget, int settleFrames) {
  const std::string path = widget.path();
  if (!IsShown(&widget)) return ::testing::AssertionFailure() << path << " is not shown";
  auto* rect = widget.GetComponent<RectTransform>();
  const Canvas* canvas = widget.GetComponentInParent<Canvas>();
  Camera* camera = canvas ? canvas->eventCamera() : nullptr;
  // Without a camera the world position cannot be turned into a screen point.
  if (!rect || !camera) return ::testing::AssertionFailure() << path << " has no scene camera";
  Canvas::ForceUpdateCanvases();
  const auto corners = rect->GetWorldCorners();
  // The middle of two opposite corners is the centre of the rectangle, even when it is turned in
  // space.
  const Vec3 screenPoint = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  const Vec2 centre(screenPoint.x, screenPoint.y);
  // A box without size, so the Inside test below checks the single point.
  const ScreenBox at{path, centre.x, centre.y, centre.x, centre.y};
  // A point behind the camera can still project to coordinates within the screen, so its depth is
  // checked as well.
  if (screenPoint.z <= 0 || !at.Inside(screen()))
    return ::testing::AssertionFailure() << path << " is not on the screen (" << at << ")";
  const Selectable* top = WidgetHitTest::TopSelectable(centre);
  if (!top || !SameWidget(top->node(), &widget))
    return ::testing::AssertionFailure()
           << path << " is covered at " << at << " by "
           << (top ? top->node()->path() : std::string("nothing that takes a tap"));
  TapAt(centre, settleFrames);
  return ::testing::AssertionSuccess() << "tapped " << path << " at " << at;
}

// Press and release fall into different frames, so the program sees the button held for one frame.
// Even with no settle frames a tap takes two steps: one for the press and one for the release.
void ClickThrough::TapAt(const Vec2& point, int settleFrames) {
  scene_.Queue(PointerMoved{point});
  scene_.Queue(MouseButtonChanged{0, true});
  scene_.Step();
  scene_.Queue(MouseButtonChanged{0, false});
  scene_.Step(1 + settleFrames);
}

// Follows the same pattern as a tap: down in one frame, up in the next.
void ClickThrough::PressKey(Key key, int settleFrames) {
  scene_.Queue(KeyChanged{key, true});
  scene_.Step();
  scene_.Queue(KeyChanged{key, false});
  scene_.Step(1 + settleFrames);
}

void ClickThrough::Type(std::string_view text, int settleFrames) {
  scene_.router().QueueText(std::string(text));
  scene_.Step(1 + settleFrames);
}

void ClickThrough::Paste(std::string clipboard, int settleFrames) {
  // The function owns its copy of the text, because it is kept by the router and called later.
  scene_.router().SetClipboard([text = std::move(clipboard)] { return text; });
  // The order matters: V must go down while Control is held. All four events are queued before the
  // same step.
  scene_.Queue(KeyChanged{Key::LeftControl, true});
  scene_.Queue(KeyChanged{Key::V, true});
  scene_.Queue(KeyChanged{Key::V, false});
  scene_.Queue(KeyChanged{Key::LeftControl, false});
  scene_.Step(1 + settleFrames);
}

bool ClickThrough::PressEscape(int settleFrames) {
  PressKey(Key::Escape, 0);
  // Asked before the settle frames run. Only an Escape that the router still hands out can end the
  // program, and whether it does so is then up to QuitRequest.
  const bool ends = scene_.router().TakeEscape() && QuitRequest::EscapeQuits();
  scene_.Step(settleFrames);
  return ends;
}

::testing::AssertionResult ClickThrough::Shown(std::string_view path) const {
  // The checks run from coarse to fine, so the message names the first thing that keeps the widget
  // from view. Unlike IsShown, this also needs a rectangle that overlaps the screen.
  const Node* node = Find(path);
  if (!node) return ::testing::AssertionFailure() << path << " is not in the scene";
  if (!node->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is hidden";
  if (!OnEnabledCanvas(*node))
    return ::testing::AssertionFailure() << path << " is on a canvas that is not drawn";
  const auto box = BoxOf(path);
  if (!box) return ::testing::AssertionFailure() << path << " has no rectangle";
  if (!box->Overlaps(screen()))
    return ::testing::AssertionFailure() << *box << " lies outside the screen";
  return ::testing::AssertionSuccess() << *box << " is shown";
}

::testing::AssertionResult ClickThrough::NotShown(std::string_view path) const {
  // Not the exact opposite of Shown: a missing node passes, while an active widget outside the
  // screen fails both checks.
  if (IsShown(Find(path))) return ::testing::AssertionFailure() << path << " is shown";
  return ::testing::AssertionSuccess() << path << " is not shown";
}

::testing::AssertionResult ClickThrough::NoneShown(const std::vector<std::string>& paths) const {
  std::ostringstream shown;
  // Collects every offender before failing, so one run lists them all.
  for (const std::string& p : paths)
    if (IsShown(Find(p))) shown << "\n  " << p;
  if (!shown.str().empty()) return ::testing::AssertionFailure() << "shown:" << shown.str();
  return ::testing::AssertionSuccess() << "none shown";
}

::testing::AssertionResult ClickThrough::InMainMenu() const {
  const ApplicationData* ado = ApplicationData::GetADO();
  // An empty scene name means that no scene is entered. Missing application data is accepted here,
  // whereas InGlobeView fails on it.
  if (ado && !ado->m_SceneName.empty())
    return ::testing::AssertionFailure() << "the scene " << ado->m_SceneName << " is entered";
  if (auto shown = Shown(kMainMenu); !shown) return shown;
  if (IsShown(Find(kInViewBar)))
    return ::testing::AssertionFailure() << "the in-view bar shows over the main menu";
  return ::testing::AssertionSuccess() << "the main menu shows";
}

::testing::AssertionResult ClickThrough::InGlobeView() const {
  const ApplicationData* ado = ApplicationData::GetADO();
  if (!ado || ado->m_SceneName.empty())
    return ::testing::AssertionFailure() << "no globe or region scene is entered";
  // Both menus could be active at once, so the main menu must be gone as well as the bar being
  // there.
  if (IsShown(Find(kMainMenu)))
    return ::testing::AssertionFailure() << "the main menu shows over " << ado->m_SceneName;
  for (std::string_view button : kViewBarButtons)
    if (auto shown = Shown(button); !shown)
      return shown << " in " << ado->m_SceneName << ": no in-view bar";
  // Other scenes are not asked for the map-style button.
  if (ado->m_SceneName.starts_with("EnterGlobe"))
    if (auto shown = Shown(kMapsButton); !shown)
      return shown << " in " << ado->m_SceneName << ": no map-style button";
  return ::testing::AssertionSuccess() << ado->m_SceneName << " shows with its in-view bar";
}

::testing::AssertionResult ClickThrough::OnScreen(std::string_view path) const {
  const Node* node = Find(path);
  if (!IsShown(node)) return ::testing::AssertionFailure() << path << " is not shown";
  std::vector<const Node*> widgets;
  CollectWidgets(*node, widgets);
  std::ostringstream outside;
  for (const Node* w : widgets) {
    const auto box = BoxOf(w->path());
    // Inside asks for the whole box, so a widget that is partly cut off is reported, although
    // Shown would accept it.
    if (box && !box->Inside(screen())) outside << "\n  " << *box;
  }
  if (!outside.str().empty())
    return ::testing::AssertionFailure()
           << "outside the screen " << screen() << ":" << outside.str();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClickThrough::ChildrenApart(std::string_view path) const {
  const Node* node = Find(path);
  if (!IsShown(node)) return ::testing::AssertionFailure() << path << " is not shown";
  std::vector<std::string> children;
  // Looks at direct children alone. Deeper nodes normally lie within their parents and would count
  // as overlaps.
  for (const auto& c : node->children())
    if (c->activeInHierarchy() && c->GetComponent<RectTransform>()) children.push_back(c->path());
  return Apart(children);
}

::testing::AssertionResult ClickThrough::Apart(const std::vector<std::string>& paths) const {
  std::vector<ScreenBox> boxes;
  // Hidden widgets and boxes without area are left out, since neither covers anything a user can
  // see.
  for (const std::string& p : paths)
    if (IsShown(Find(p)))
      if (auto b = BoxOf(p); b && b->right > b->left && b->top > b->bottom) boxes.push_back(*b);
  std::ostringstream overlaps;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].Overlaps(boxes[j])) overlaps << "\n  " << boxes[i] << " and " << boxes[j];
  if (!overlaps.str().empty())
    return ::testing::AssertionFailure() << "overlapping:" << overlaps.str();
  return ::testing::AssertionSuccess();
}

std::vector<ShownText> ClickThrough::ShownTexts() const {
  std::vector<ShownText> out;
  // Goes through all scenes the engine holds, so labels of additionally loaded scenes are checked
  // too.
  for (Scene* s : scene_.engine().allScenes())
    for (auto& r : s->roots()) CollectTexts(*r, out);
  return out;
}

::testing::AssertionResult ClickThrough::NoneUntranslated() const {
  const ApplicationData* ado = ApplicationData::GetADO();
  if (!ado) return ::testing::AssertionFailure() << "no application state";
  constexpr size_t kEnglish = 1;
  const auto& english = ado->LokaHT[kEnglish];
  const bool inEnglish = ado->language == static_cast<int>(kEnglish);
  std::ostringstream found;
  for (const ShownText& t : ShownTexts()) {
    // A label in square brackets stands for an id without a text. The size check lets a bare "[]"
    // pass.
    if (t.text.size() > 2 && t.text.front() == '[' && t.text.back() == ']') {
      found << "\n  " << t.path << ": \"" << t.text << "\" (no text for the id)";
      continue;
    }
    // In English each label would match its own table, and without that table there is nothing to
    // compare with.
    if (inEnglish || !english) continue;
    for (const auto& [id, text] : *english)
      if (text == t.text && ado->Loka(id) != text) {
        found << "\n  " << t.path << ": \"" << t.text << "\" (English of " << id << ")";
        // Several ids can share one English text; the first match is enough to report the label
        // once.
        break;
      }
  }
  if (!found.str().empty())
    return ::testing::AssertionFailure() << "untranslated labels:" << found.str();
  return ::testing::AssertionSuccess() << "every label in the language";
}

::testing::AssertionResult ClickThrough::AllCarryTextIds(
    const std::vector<std::string>& writtenByCode) const {
  std::ostringstream found;
  for (const ShownText& t : ShownTexts()) {
    const Node* node = Find(t.path);
    // The id must sit on the label's own node; one on a parent does not count.
    if (!node || node->GetComponent<LokaID>()) continue;
    // Exemptions match the end of the path, so "Panel/Title" covers that label under any root.
    const bool exempt = std::any_of(writtenByCode.begin(), writtenByCode.end(),
                                    [&](const std::string& end) { return t.path.ends_with(end); });
    if (!exempt) found << "\n  " << t.path << ": \"" << t.text << "\"";
  }
  if (!found.str().empty())
    return ::testing::AssertionFailure() << "labels without a text id:" << found.str();
  return ::testing::AssertionSuccess() << "every label carries a text id";
}

}  // namespace kst::test
