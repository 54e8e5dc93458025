// The name of what draws for the current context, as its driver gives it.
#pragma once

#include <string>

namespace engine {

// Empty when the context names nothing. A browser masks the name behind its own ("WebKit WebGL");
// there the driver's name is asked of the page where the browser tells it.
std::string GlRendererName();

}  // namespace engine
