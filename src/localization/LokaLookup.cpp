// The text lookup of the application state: ids to texts of the current language, with values
// filled into the placeholders "%1", "%2", ….
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/ApplicationData.h"

namespace kst {
namespace {

constexpr int kGermanSlot = 0;

std::string Bracketed(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '[';
  out += text;
  out += ']';
  return out;
}

const StringTable* TableAt(const ApplicationData& ado, int slot) {
  if (slot < 0 || slot >= ApplicationData::kLanguageCount) return nullptr;
  const auto& table = ado.LokaHT[static_cast<size_t>(slot)];
  return table ? &*table : nullptr;
}

const std::string* EntryOf(const StringTable* table, std::string_view id) {
  if (!table) return nullptr;
  const auto it = table->find(id);
  return it == table->end() ? nullptr : &it->second;
}

// Replaces every occurrence of `from`, scanning left to right; the inserted text is not scanned
// again by this call (a later placeholder's pass does see it).
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// "%1" is replaced first, then "%2", and so on: with ten values, "%10" has become the first value
// followed by "0" before its own turn comes.
template <class Values>
std::string Fill(const ApplicationData& ado, std::string_view id, const Values& values) {
  const std::string* entry = EntryOf(TableAt(ado, ado.language), id);
  if (!entry) return Bracketed(id);
  std::string text = *entry;
  int number = 1;
  for (std::string_view value : values) ReplaceAll(text, "%" + std::to_string(number++), value);
  return text;
}

}  // namespace

std::string ApplicationData::Loka(std::string_view StringID) const {
  const StringTable* table = TableAt(*this, language);
  if (!table) return Bracketed(StringID);
  const std::string* entry = EntryOf(table, StringID);
  if (!entry) return Bracketed(StringID);
  if (!entry->empty()) return *entry;
  // An empty text shows the German one, marked with the current language code. An id missing
  // from German (or no German table at all) counts as a text that is not empty: the mark alone.
  const std::string* german = EntryOf(TableAt(*this, kGermanSlot), StringID);
  if (german && german->empty()) return *entry;
  return Bracketed(SelectedLanguage) + (german ? *german : std::string());
}

std::string ApplicationData::Loka(std::string_view StringID, std::string_view Variable1) const {
  return Fill(*this, StringID, std::initializer_list<std::string_view>{Variable1});
}

std::string ApplicationData::Loka(std::string_view StringID, std::string_view Variable1,
                                  std::string_view Variable2) const {
  return Fill(*this, StringID, std::initializer_list<std::string_view>{Variable1, Variable2});
}

std::string ApplicationData::Loka(std::string_view StringID, std::string_view Variable1,
                                  std::string_view Variable2, std::string_view Variable3) const {
  return Fill(*this, StringID,
              std::initializer_list<std::string_view>{Variable1, Variable2, Variable3});
}

std::string ApplicationData::Loka(std::string_view StringID, std::string_view Variable1,
                                  std::string_view Variable2, std::string_view Variable3,
                                  std::string_view Variable4) const {
  return Fill(*this, StringID,
              std::initializer_list<std::string_view>{Variable1, Variable2, Variable3, Variable4});
}

std::string ApplicationData::Loka(std::string_view StringID,
                                  const std::vector<std::string>& Variable) const {
  return Fill(*this, StringID, Variable);
}

}  // namespace kst
