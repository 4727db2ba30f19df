/*
 * Gives each object its own life token and clears it on destruction.
 */
#include "platform/scene/Object.h"

namespace kst {

Object::Object() : life_(std::make_shared<LifeToken>()) {
  life_->object = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  life_->object = nullptr;
}

}  // namespace kst
