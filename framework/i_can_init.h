// A component that a persistent singleton initialises once.
#pragma once

namespace Kandor {

class ICanInit {
 public:
  virtual ~ICanInit() = default;
  virtual void Init() = 0;
};

}  // namespace Kandor
