/*
 * Turns the position panel's input into a move of the view, and the shown position into a web map
 * page. Typed text is read from two fields and parsed into numbers or a place name; then either a
 * message appears in the panel, or the panel closes and PositionSearch::GoTo takes over. A
 * suggestion button joins that path near its end, with coordinates already known. The web map
 * command reads its coordinates back from the position overlay's text. The handlers keep no state
 * here: they work on the GUIControl passed in, and AddLocationCommands registers them by name.
 */
#include "ui/LocationCommands.h"

#include <array>
#include <string>

#include "core/ApplicationData.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/device/Browser.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/CommandTable.h"
#include "ui/ControlSteps.h"
#include "ui/DeviceLocation.h"
#include "ui/GUIControl.h"
#include "ui/PlaceSuggestions.h"
#include "ui/PositionSearch.h"
#include "ui/TypedPosition.h"
#include "ui/WebMapLink.h"

namespace kst {
namespace {

using Problem = TypedPosition::Problem;

// The panel's message for each problem of the typed text (text ids; %1 is the offending text).
struct ProblemText {
  Problem problem;
  std::string_view id;
};
// DataLocateFind searches these rows by problem. Problem::None needs no row, since the search is
// not reached with it; any other problem without a row would end the command with no message.
constexpr std::array kProblemTexts = {
    ProblemText{Problem::Empty, "INGAME_POSITION_EMPTY"},
    ProblemText{Problem::TooLong, "INGAME_POSITION_TOO_LONG"},
    ProblemText{Problem::NotANumber, "INGAME_POSITION_NOT_A_NUMBER"},
    ProblemText{Problem::LatitudeRange, "INGAME_POSITION_LATITUDE_RANGE"},
    ProblemText{Problem::LongitudeRange, "INGAME_POSITION_LONGITUDE_RANGE"},
};
constexpr std::string_view kUnknownPlace = "INGAME_POSITION_UNKNOWN_PLACE";
// Typed text shown back in a message is cut to this many characters.
constexpr size_t kQuotedLength = 40;

// Counts characters as Utf8::Next reads them, not bytes, so the cut does not split a multi-byte
// one. A text of 41 characters gives its first 40 and an ellipsis; one of exactly 40 gets no
// ellipsis, because pos has then reached the end.
std::string Quoted(std::string_view text) {
  std::string out;
  size_t pos = 0;
  for (size_t n = 0; pos < text.size() && n < kQuotedLength; ++n)
    Utf8::Append(out, Utf8::Next(text, pos));
  return pos < text.size() ? out + "…" : out;
}

// An empty message clears the label and is not logged.
void ShowMessage(GUIControl& gc, const std::string& message) {
  if (Text* label = Required(gc.InputPositionMessage, "InputPositionMessage"))
    label->text = message;
  if (!message.empty()) Log::Info("Position search: " + message);
}

// A field that is not assigned reads as empty text, just like one left blank.
std::string TextOf(const Ref<InputField>& field, std::string_view name) {
  const InputField* f = Required(field, name);
  return f ? f->text() : std::string();
}

// This is a toggle: GUIControl::Back closes the panel with the same command, which works because
// it first checks that the panel is open.
void DataLocate(GUIControl& gc) {
  ToggleShown(Required(gc, KST_GC_NODE(InputPositionPanel)));
}

void DataLocateDevice(GUIControl& gc) {
  gc.StartTask(DeviceLocation::LocateDevice(gc));
}

// Goes to what the fields say; typed text that says no position or known place leaves the view
// and the panel as they are and tells why in the panel.
void DataLocateFind(GUIControl& gc) {
  const ApplicationData* ado = RequiredState(gc);
  if (!ado) return;
  const TypedPosition typed = TypedPosition::Read(TextOf(gc.InputPositionLat, "InputPositionLat"),
                                                  TextOf(gc.InputPositionLon, "InputPositionLon"));
  double latitude = typed.latitude;
  double longitude = typed.longitude;
  // A name has no coordinates until it is looked up; if there is no PlaceSuggestions, the name
  // counts as unknown.
  if (typed.placeName) {
    PlaceSuggestions* search = PlaceSuggestions::Of(gc);
    const auto place = search ? search->FindExact(*typed.placeName) : std::nullopt;
    if (!place) {
      ShowMessage(gc, ado->Loka(kUnknownPlace, Quoted(*typed.placeName)));
      return;
    }
    latitude = place->latitude;
    longitude = place->longitude;
  } else if (typed.problem != Problem::None) {
    for (const ProblemText& p : kProblemTexts)
      if (p.problem == typed.problem) ShowMessage(gc, ado->Loka(p.id, Quoted(typed.offending)));
    return;
  }
  // Clears the message of an earlier failed try, which would otherwise still be there when the
  // panel opens again.
  ShowMessage(gc, {});
  SetShown(gc, KST_GC_NODE(InputPositionPanel), false);
  PositionSearch::GoTo(gc, latitude, longitude);
}

// "DataLocatePlace1" … "DataLocatePlace8": the place a suggestion button offers; the field
// then shows its name.
template <size_t N>
void DataLocatePlace(GUIControl& gc) {
  PlaceSuggestions* search = PlaceSuggestions::Of(gc);
  // Buttons count from 1 and the list from 0, so DataLocatePlace3 asks for Shown(2). Without a
  // place there, nothing changes.
  const auto place = search ? search->Shown(N - 1) : std::nullopt;
  if (!place) return;
  if (InputField* lat = gc.InputPositionLat.get()) lat->SetTextWithoutNotify(place->name);
  if (InputField* lon = gc.InputPositionLon.get()) lon->SetTextWithoutNotify({});
  ShowMessage(gc, {});
  SetShown(gc, KST_GC_NODE(InputPositionPanel), false);
  PositionSearch::GoTo(gc, place->latitude, place->longitude);
}

void OpenGoogleEarth(GUIControl& gc) {
  const Text* overlay = Required(gc.OverlayPosMarkerText, "OverlayPosMarkerText");
  if (!overlay) return;
  // Outside a region view the overlay shows nothing, and there is nothing to open.
  if (overlay->text.empty()) {
    Log::Info("OpenGoogleEarth: the position overlay shows no position");
    return;
  }
  // ShowPositionOverlay writes latitude and longitude on two lines and hides the overlay without
  // clearing its text, so the last position can still be read afterwards. A change to that layout
  // must be matched in ReadOverlay.
  const auto point = WebMapLink::ReadOverlay(overlay->text);
  if (!point) {
    Log::Error("OpenGoogleEarth: the position overlay shows no position: " + Quoted(overlay->text));
    return;
  }
  Browser::OpenURL(WebMapLink::Address(BuildSettings::Global().GetString("WebMapBaseUrl"),
                                       point->latitude, point->longitude));
}

constexpr CommandEntry kLocationCommands[] = {
    {"DataLocate", &DataLocate},
    {"DataLocateFind", &DataLocateFind},
    {"DataLocateDevice", &DataLocateDevice},
    {"DataLocatePlace1", &DataLocatePlace<1>},
    {"DataLocatePlace2", &DataLocatePlace<2>},
    {"DataLocatePlace3", &DataLocatePlace<3>},
    {"DataLocatePlace4", &DataLocatePlace<4>},
    {"DataLocatePlace5", &DataLocatePlace<5>},
    {"DataLocatePlace6", &DataLocatePlace<6>},
    {"DataLocatePlace7", &DataLocatePlace<7>},
    {"DataLocatePlace8", &DataLocatePlace<8>},
    {"OpenGoogleEarth", &OpenGoogleEarth, "OpenGoogleEarth"},
};

}  // namespace

void AddLocationCommands(CommandTable& table) {
  table.Add(CommandSection::Location, kLocationCommands);
}

}  // namespace kst
