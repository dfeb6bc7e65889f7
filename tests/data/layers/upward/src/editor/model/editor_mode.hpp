#pragma once
// A deliberate upward include: a value type may not use the state above it.
#include "editor/core/editor_state.hpp"
