/*
 * Defines Scene's members where Node is complete, as destroying the roots requires.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Node.h"

namespace kst {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() = default;

}  // namespace kst
