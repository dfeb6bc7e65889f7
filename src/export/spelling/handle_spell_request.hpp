// One request carried out with the running Aspell.
#pragma once

#include "export/spelling/aspell_process.hpp"
#include "export/spelling/spell_request.hpp"

namespace vt {

// Check: at most 128 words ("Spelling batch too large"), each valid for
// Aspell ("Invalid word for Aspell", nothing written then), sent as "^word"
// lines in one exchange; an empty batch writes nothing. AddWord: "*word",
// "#" and "^word" (add, save, check again); the word must then be correct
// ("Aspell did not accept the dictionary addition"). Errors of the exchange
// and of the replies come back as they are.
SpellReply handle_spell_request(AspellProcess& process, const SpellRequest& request);

}  // namespace vt
