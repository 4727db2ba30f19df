#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace kst {

class ApplicationData;
class Text;

// Keeps the text label on its node in the current language: the label shows the text of
// `StringID`, with "%1" and "%2" filled from `var1`/`var2` or from the texts of the ids
// `StringID1`/`StringID2`. It registers itself with the application state, fills the label in
// its first active frame and again whenever the language index changes; UpdateLoka refreshes
// every active one at once. An empty StringID makes it do nothing.
//
// Each frame costs one integer comparison; texts are looked up only when the language changed.
class LokaID final : public Component {
  KST_COMPONENT(LokaID)
 public:
  std::string StringID;
  std::string var1;
  std::string var2;
  std::string StringID1;
  std::string StringID2;
  int language = -1;  // the language index last applied to the label

  LokaID() = default;
  // A copy (a node template's instance) has the scene values only: it finds its application
  // state and label anew and registers itself.
  LokaID(const LokaID& other);

  // Finds the application state through the node "ADO"; the language counts as not yet applied.
  void Awake() override;
  // Registers with the application state once, then re-applies the text when the language
  // index has changed.
  void Update() override;
  // Recomputes the label's text from the ids and values (a later rule wins):
  //   no var1, no var2            → Loka(StringID)
  //   var1, no var2               → Loka(StringID, var1)
  //   var1 and var2               → Loka(StringID, var1, var2)
  //   StringID1, no StringID2     → Loka(StringID, Loka(StringID1))
  //   StringID1 and StringID2     → Loka(StringID, Loka(StringID1), Loka(StringID2))
  // With var2 but no var1 and no StringID1 no rule holds and the label keeps its text.
  void SetText();

  bool addedToADO() const { return addedToADO_; }

  void Fields(FieldVisitor& v) override;

 private:
  Ref<ApplicationData> ADO;
  Ref<Text> TextObject;
  bool addedToADO_ = false;
};

}  // namespace kst
