/*
 * Adds up frame times while the node shows and hides it at the limit; OnEnable restarts the count.
 */
#include "ui/TimedNotice.h"

#include "platform/scene/Engine.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Node.h"

namespace kst {

void TimedNotice::Update() {
  shownFor_ += Engine::Get().deltaTime();
  if (shownFor_ >= Seconds) node()->SetActive(false);
}

void TimedNotice::Fields(FieldVisitor& v) {
  Visit(v, "Seconds", Seconds);
}

}  // namespace kst
