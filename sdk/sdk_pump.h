// Runs the installed SDK providers once per frame, so their events reach the game on the main
// thread from the frame loop.
#pragma once

#include "engine/core/component.h"

class SdkPump : public engine::Component {
 protected:
  void Update() override;
};
