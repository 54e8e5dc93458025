// Brings one tab of a tabbed panel in front of the others.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

class TabController : public engine::Component {
 public:
  // The sibling position that is drawn in front: the number of tabs (or the last position).
  std::int32_t tabCount = 0;

  void SetTabFront(engine::GameObject* tabObject);
};
