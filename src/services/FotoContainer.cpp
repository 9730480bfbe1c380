/*
 * Builds the photo panel clip and holds it on its first frame.
 */
#include "services/FotoContainer.h"

namespace vimo {

FotoContainer::FotoContainer() : MovieClip("FotoContainer") { addFrameScript({{0, [this] { frame1(); }}}); }

} // namespace vimo
