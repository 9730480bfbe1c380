#pragma once
// The photo panel: the frame under the game-over photo, slid in over everything by the
// photo button and out again by a press on it. Frame 1 tablets and desktop, frame 3 phones.
#include <string>

#include "platform/MovieClip.h"

namespace vimo {

class FotoContainer : public MovieClip {
public:
    FotoContainer();
    std::string className() const override { return "FotoContainer"; }
    void frame1() { stop(); }
};

} // namespace vimo
