// Something that holds on to a resource until told to let it go.
#pragma once

namespace engine {

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace engine
