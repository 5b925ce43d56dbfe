// Makes the component object of the class that a kind number names.
#pragma once

#include <memory>

#include "forgemodel/ComponentNode.h"

namespace forge {

// A new component of the kind's class built with the three values; null
// for the kinds without component (0, 20, 21, 26 and above, negatives).
std::unique_ptr<CComponentNode> CreateComponent(int kind, int creationType, int formView);

// The component as the class T when it is one, else null.
template <class T>
T *ComponentAs(CComponentNode *component) {
  return IsValidComponent(component) ? dynamic_cast<T *>(component) : nullptr;
}
template <class T>
const T *ComponentAs(const CComponentNode *component) {
  return IsValidComponent(component) ? dynamic_cast<const T *>(component) : nullptr;
}

}  // namespace forge
