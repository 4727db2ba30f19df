/*
 * Ties a label to the application state: Awake fetches that state, Update enters the component in
 * its list and watches the language index, and SetText looks up the text and records the index it
 * used, which quiets Update until the next change.
 */
#include "localization/LokaID.h"

#include <algorithm>

#include "core/ApplicationData.h"
#include "platform/ui/Text.h"

namespace kst {

LokaID::LokaID(const LokaID& other)
    : Component(other),
      StringID(other.StringID),
      var1(other.var1),
      var2(other.var2),
      StringID1(other.StringID1),
      StringID2(other.StringID2) {}

void LokaID::Awake() {
  ADO = ApplicationData::GetADO();
  language = -1;
}

void LokaID::Update() {
  if (!addedToADO_) {
    if (!TextObject) TextObject = GetComponent<Text>();
    if (ADO) {
      auto& list = ADO->m_LokaObjectList;
      if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.emplace_back(this);
        addedToADO_ = true;
        SetText();
      }
    }
  }
  if (ADO && language != ADO->language) SetText();
}

void LokaID::SetText() {
  if (StringID.empty()) return;
  if (!TextObject) TextObject = GetComponent<Text>();
  // Leaving here keeps the old index, so Update tries again in the next frame.
  if (!TextObject || !ADO) return;
  std::string& text = TextObject->text;
  if (var1.empty() && var2.empty()) text = ADO->Loka(StringID);
  if (!var1.empty() && var2.empty()) text = ADO->Loka(StringID, var1);
  if (!var1.empty() && !var2.empty()) text = ADO->Loka(StringID, var1, var2);
  // The conditions are not exclusive: with both var1 and StringID1 set, the text made from var1 is
  // written first and then overwritten here.
  if (!StringID1.empty() && StringID2.empty()) text = ADO->Loka(StringID, ADO->Loka(StringID1));
  if (!StringID1.empty() && !StringID2.empty())
    text = ADO->Loka(StringID, ADO->Loka(StringID1), ADO->Loka(StringID2));
  language = ADO->language;
}

void LokaID::Fields(FieldVisitor& v) {
  Visit(v, "StringID", StringID);
  Visit(v, "var1", var1);
  Visit(v, "var2", var2);
  Visit(v, "StringID1", StringID1);
  Visit(v, "StringID2", StringID2);
  Visit(v, "language", language);
}

}  // namespace kst
