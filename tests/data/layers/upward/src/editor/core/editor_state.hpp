#pragma once
#include "editor/model/editor_mode.hpp"
