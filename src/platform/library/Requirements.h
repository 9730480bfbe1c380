#pragma once
// What code expects of the symbol library, checked against what was loaded.
// One requirement a line; '#' starts a comment; FRAMES is "all" or a list like "1,3" or "1-6,9":
//   symbol NAME [frames>=N | frames=N | frames<=N]
//   label NAME LABEL [FRAME]
//   child NAME FRAMES CHILD [clip [SYMBOL] | text | shape]
//   textfield NAME FRAMES CHILD [multiline] [wordWrap] [selectable] [bold] [italic] [visible] [align=A]
//       (a flag prefixed with '!' requires it to be off)
// CHILD is an instance name that must be alive, as that kind, on every listed frame.
#include <string>
#include <vector>

#include "platform/Symbol.h"

namespace vimo {

// The unmet requirements, one message each, starting with "line N:"; empty when all are met.
// A line that cannot be read counts as unmet.
std::vector<std::string> checkRequirements(const SymbolLibrary& library, const std::string& requirementsText);

} // namespace vimo
