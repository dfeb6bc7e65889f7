// A deliberate sideways include: two features of one floor may not use each other.
#include "editor/core/editor_state.hpp"
#include "editor/spelling/spell_keys.hpp"
