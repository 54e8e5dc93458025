#include "battle/action_controller.h"

// The class is abstract: its one source keeps the type's home next to its header.
