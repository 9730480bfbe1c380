// Russian sentences of the game-over explanation: not written yet. The overlay shows the
// Russian frame for the reason with an empty explanation until they are.
#include "game/Erklaerung.h"

namespace vimo {

std::string erklaerung_russisch(Spielende&) { return ""; }

} // namespace vimo
