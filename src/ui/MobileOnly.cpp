/*
 * Awake sets the node active or inactive from the platform test.
 */
#include "ui/MobileOnly.h"

#include "platform/env/Environment.h"
#include "platform/scene/Node.h"

namespace kst {

void MobileOnly::Awake() {
  node()->SetActive(Environment::Current().IsMobilePlatform());
}

}  // namespace kst
