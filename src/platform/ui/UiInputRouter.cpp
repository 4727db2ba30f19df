/*
 * Routes queued window events to widgets first and passes on to the input source what they leave.
 * Deliver replays the queue in order, and Handle sends each event to the pointer or key methods,
 * whose result says whether it was taken. A press is remembered in presses_ from PointerDown to
 * PointerUp, so moves and the release go to the widget that was pressed, not to what lies under
 * the pointer by then. focused_ names the input field that receives typed text and key presses; a
 * completed click sets it, and a press elsewhere or Escape clears it.
 */
#include "platform/ui/UiInputRouter.h"

#include <algorithm>
#include <utility>

#include "platform/input/InputSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownListLayout.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WidgetHitTest.h"

namespace kst {
namespace {

// Shares the pointer numbering with finger ids, so one press list serves both.
constexpr int kMouse = -1;

// The open drop-down list row under a screen point.
struct RowHit {
  Dropdown* dropdown = nullptr;
  int row = -1;
};

// Also collects every expanded drop-down in `open`, hit or not, so that the caller can tell a
// press beside a list from one with no list open.
RowHit OpenListRowAt(const Vec2& at, std::vector<Dropdown*>& open) {
  RowHit hit;
  for (Dropdown* d : Engine::Get().FindObjectsOfType<Dropdown>()) {
    if (!d->expanded()) continue;
    open.push_back(d);
    auto* rt = d->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    Vec2 local;
    if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(
                   *rt, at, canvas ? canvas->eventCamera() : nullptr, local))
      continue;
    const int row = DropdownListLayout::RowAt(*d, rt->rect(), local);
    if (row >= 0) hit = {d, row};
  }
  return hit;
}

// Where a point lies along the slider's direction, 0 at its start and 1 at its end.
float SliderFraction(Slider& slider, const Vec2& at) {
  auto* rt = slider.GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  Vec2 local;
  // Without a usable position the slider's present fraction is returned, so the drag asks for
  // where it already stands.
  if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(
                 *rt, at, canvas ? canvas->eventCamera() : nullptr, local))
    return slider.normalizedValue();
  const Rect r = rt->rect();
  // The rectangle's x is its left edge in local space: with x = -50, width 200 and local.x = 0 the
  // fraction is 0.25, or 0.75 for RightToLeft. Points outside give values beyond 0 to 1, which
  // Drag clamps.
  const float x = r.width > 0 ? (local.x - r.x) / r.width : 0;
  const float y = r.height > 0 ? (local.y - r.y) / r.height : 0;
  switch (slider.direction) {
    case Slider::Direction::LeftToRight:
      return x;
    case Slider::Direction::RightToLeft:
      return 1 - x;
    case Slider::Direction::BottomToTop:
      return y;
    case Slider::Direction::TopToBottom:
      return 1 - y;
  }
  return x;
}

}  // namespace

UiInputRouter::UiInputRouter(InputSource& source) : source_(source) {}

void UiInputRouter::Queue(const InputEvent& event) {
  queue_.emplace_back(event);
}

void UiInputRouter::QueueText(std::string typed) {
  queue_.emplace_back(TypedText{std::move(typed)});
}

void UiInputRouter::Deliver() {
  std::vector<std::variant<InputEvent, TypedText>> events;
  // Events queued while these are handled land in the emptied queue and wait for the next Deliver;
  // the list being walked never grows.
  events.swap(queue_);
  for (auto& e : events) {
    if (auto* typed = std::get_if<TypedText>(&e)) {
      HandleText(typed->text);
    } else {
      Handle(std::get<InputEvent>(e));
    }
  }
}

bool UiInputRouter::wantsTextInput() const {
  // The field can end its editing by itself, so holding a reference is not enough.
  return focused_ && focused_->isFocused();
}

bool UiInputRouter::TakeEscape() {
  // Reads and clears in one step, so a press is reported once.
  return std::exchange(escape_, false);
}

// The result points into presses_ and is valid only until an entry is added or removed.
UiInputRouter::Press* UiInputRouter::FindPress(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

void UiInputRouter::Handle(const InputEvent& event) {
  bool taken = false;
  if (const auto* moved = std::get_if<PointerMoved>(&event)) {
    mouse_ = moved->position;
    // The result is ignored on purpose: mouse positions go on to the input source even during a
    // held press, while moves of a finger that holds a press do not.
    PointerMove(kMouse, mouse_);
  } else if (const auto* placed = std::get_if<PointerPlaced>(&event)) {
    mouse_ = placed->position;
    PointerMove(kMouse, mouse_);
  } else if (const auto* button = std::get_if<MouseButtonChanged>(&event)) {
    // Other mouse buttons skip the widgets and go straight to the input source.
    if (button->button == 0)
      taken = button->down ? PointerDown(kMouse, mouse_) : PointerUp(kMouse, mouse_);
  } else if (const auto* finger = std::get_if<FingerChanged>(&event)) {
    switch (finger->action) {
      case FingerAction::Down:
        taken = PointerDown(finger->fingerId, finger->position);
        break;
      case FingerAction::Move:
        taken = PointerMove(finger->fingerId, finger->position);
        break;
      case FingerAction::Up:
      // A cancelled finger must also drop its press; a leftover entry would make PointerDown
      // swallow the next press with that id.
      case FingerAction::Cancel:
        taken = PointerUp(finger->fingerId, finger->position);
        break;
    }
  } else if (const auto* key = std::get_if<KeyChanged>(&event)) {
    taken = OnKey(*key);
  }
  if (!taken) source_.Apply(event);
}

void UiInputRouter::HandleText(std::string_view typed) {
  if (wantsTextInput()) focused_->AppendText(typed);
}

void UiInputRouter::Unfocus(const Selectable* keep) {
  if (focused_ && focused_.get() != keep) {
    InputField* f = focused_.get();
    // Cleared before the field is told, so wantsTextInput already answers false during the call.
    focused_ = nullptr;
    f->DeactivateInputField();
  }
}

bool UiInputRouter::PointerDown(int pointer, const Vec2& at) {
  if (FindPress(pointer)) return true;  // a second press of a held pointer
  std::vector<Dropdown*> open;
  const RowHit row = OpenListRowAt(at, open);
  if (row.dropdown) {
    // Only the row is noted here; PointerUp selects it if the release is on the same row.
    presses_.push_back({pointer, nullptr, row.dropdown, row.row});
    return true;
  }
  if (!open.empty()) {
    // A press beside an open list closes it and goes nowhere else.
    for (Dropdown* d : open) d->Hide();
    // An entry without a target makes the rest of this press count as taken too, so the engine
    // sees no release without its press.
    presses_.push_back({pointer, nullptr, nullptr, -1});
    return true;
  }
  const auto hits = WidgetHitTest::RaycastAll(at);
  Selectable* widget = WidgetHitTest::TopSelectable(at);
  // Runs before the empty check, so a press on the bare scene also takes the keyboard from a
  // field.
  Unfocus(widget);
  if (hits.empty()) return false;
  presses_.push_back({pointer, widget, nullptr, -1});
  if (widget) {
    // The widget's PointerDown may destroy it. The Drag after it moves a slider to the pressed
    // point at once, without waiting for a move.
    const Ref<Selectable> alive(widget);
    widget->PointerDown();
    if (alive) Drag(*widget, at);
  }
  return true;
}

bool UiInputRouter::PointerMove(int pointer, const Vec2& at) {
  Press* press = FindPress(pointer);
  if (!press) return false;
  if (press->widget) Drag(*press->widget, at);
  // Taken even when the widget is gone, because the press still belongs to the interface.
  return true;
}

void UiInputRouter::Drag(Selectable& widget, const Vec2& at) {
  // Interactability is asked on every move, so a slider disabled during a drag stops following.
  if (auto* slider = dynamic_cast<Slider*>(&widget); slider && slider->IsInteractable())
    slider->SetNormalizedValue(std::clamp(SliderFraction(*slider, at), 0.0f, 1.0f));
}

bool UiInputRouter::PointerUp(int pointer, const Vec2& at) {
  Press* found = FindPress(pointer);
  if (!found) return false;
  // Copied and erased before any widget code runs: the erase invalidates `found`, and a handler
  // then sees the pointer as released.
  const Press press = *found;
  presses_.erase(presses_.begin() + (found - presses_.data()));
  if (Dropdown* list = press.list.get()) {
    std::vector<Dropdown*> open;
    const RowHit row = OpenListRowAt(at, open);
    if (row.dropdown == list && row.row == press.row) list->SelectOption(row.row);
    return true;
  }
  Selectable* widget = press.widget.get();
  if (!widget) return true;
  const Ref<Selectable> alive(widget);
  widget->PointerUp();
  // A slider is dragged, not clicked; the others act when the release is still over them.
  if (!alive || dynamic_cast<Slider*>(widget)) return true;
  // Tested afresh, so a release elsewhere, or on a widget that is no longer interactable, does not
  // click.
  if (WidgetHitTest::TopSelectable(at) != widget) return true;
  widget->Click();
  if (alive)
    if (auto* field = dynamic_cast<InputField*>(widget); field && field->isFocused())
      focused_ = field;
  return true;
}

bool UiInputRouter::OnKey(const KeyChanged& key) {
  // Tracked before the early returns, so Control counts even when it was pressed before a field
  // got the keyboard.
  if (key.key == Key::LeftControl) leftControl_ = key.down;
  if (key.key == Key::RightControl) rightControl_ = key.down;
  if (!key.down) return false;  // releases always reach the engine
  if (wantsTextInput()) {
    InputField* field = focused_.get();
    switch (key.key) {
      case Key::V:
        if ((leftControl_ || rightControl_) && clipboard_) field->AppendText(clipboard_());
        break;
      case Key::Backspace:
        field->Backspace();
        break;
      case Key::Return:
      case Key::KeypadEnter:
        field->AppendText("\n");
        break;
      case Key::Escape:
        Unfocus(nullptr);
        break;
      default:
        break;
    }
    // An edit above may have ended the field's focus; the reference is then dropped.
    if (focused_ && !focused_->isFocused()) focused_ = nullptr;
    return true;
  }
  if (key.key == Key::Escape) {
    bool closed = false;
    for (Dropdown* d : Engine::Get().FindObjectsOfType<Dropdown>())
      if (d->expanded()) {
        d->Hide();
        closed = true;
      }
    if (closed) return true;
    // Set only when neither a field nor an open list used the key. The press still goes on to the
    // engine.
    escape_ = true;
  }
  return false;
}

}  // namespace kst
