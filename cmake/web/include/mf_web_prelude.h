// Included before every source of the web build. musl's <limits.h> defines PAGE_SIZE as a macro
// (glibc's does not), which would rewrite the engine's own constants of that name; taken in once
// here and undone, its include guard keeps it from coming back.
#pragma once

#include <limits.h>
#undef PAGE_SIZE
