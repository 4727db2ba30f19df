/*
 * Keeps command entries in one vector sorted by section and runs a command by walking it once from
 * front to back. Add finds the place for a group, so Dispatch needs no sorting or section logic.
 * An entry may swap the command in mid-walk, which affects only the entries behind it.
 */
#include "ui/CommandTable.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "ui/GUIControl.h"

namespace kst {

CommandTable& CommandTable::Main() {
  static CommandTable table;
  return table;
}

void CommandTable::Add(CommandSection section, std::span<const CommandEntry> entries) {
  // The position behind the section's last entry, so later groups follow earlier ones.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), section,
                             [](CommandSection s, const Placed& p) { return s < p.section; });
  // Collected first and inserted in one go, since inserting inside the loop would invalidate `at`.
  std::vector<Placed> placed;
  for (const CommandEntry& e : entries) {
    KST_ASSERT(!e.command.empty(), "CommandTable::Add: an entry without a command");
    // A command may recur in a section with another action or event.
    const bool twice = std::any_of(entries_.begin(), entries_.end(), [&](const Placed& p) {
      return p.section == section && p.entry.command == e.command && p.entry.action == e.action &&
             p.entry.event == e.event;
    });
    KST_ASSERT(!twice, "CommandTable::Add: \"" + std::string(e.command) +
                           "\" is in its section already (entries added twice?)");
    placed.push_back(Placed{section, e});
  }
  entries_.insert(at, placed.begin(), placed.end());
}

void CommandTable::Dispatch(GUIControl& gc, std::string_view command) const {
  for (const Placed& p : entries_) {
    const CommandEntry& e = p.entry;
    if (e.command != command) continue;
    if (e.action) e.action(gc);
    if (!e.event.empty()) gc.AnalyticSendData(e.event);
    // The walk goes on instead of restarting, so replacements can't loop.
    if (!e.then.empty()) command = e.then;
  }
}

bool CommandTable::Handles(std::string_view command) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Placed& p) { return p.entry.command == command; });
}

std::vector<CommandEntry> CommandTable::Sequence() const {
  std::vector<CommandEntry> out;
  for (const Placed& p : entries_) out.push_back(p.entry);
  return out;
}

}  // namespace kst
