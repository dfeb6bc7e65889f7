#pragma once
#include "editor/core/editor_state.hpp"
