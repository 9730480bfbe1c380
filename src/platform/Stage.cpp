/*
 * Maps stage points to device pixels by one uniform factor, and turns device rotations into
 * orientation events that listeners can refuse.
 */
#include "platform/Stage.h"

#include "platform/Log.h"

namespace vimo {

Stage::Stage() { setName("stage"); }

double Stage::screenScale() const {
    if (scaleMode_ == StageScaleMode::NO_SCALE) return 1.0;
    // With a 640-pixel screen the factor is 640 / 768 ≈ 0.833, so stage point (768, 1024) lands at
    // (640, ≈853); both axes use the same factor.
    return screenW_ / kWidth;
}

Point Stage::stageToScreen(Point p) const {
    double s = screenScale();
    return {p.x * s, p.y * s};
}

Point Stage::screenToStage(Point p) const {
    double s = screenScale();
    return {p.x / s, p.y / s};
}

void Stage::setOrientation(const std::string& o) {
    // Setting the orientation it already has dispatches nothing.
    if (o == orientation_) return;
    std::string before = orientation_;
    orientation_ = o;
    StageOrientationEvent changed(StageOrientationEvent::ORIENTATION_CHANGE, false, before, o);
    dispatchEvent(changed);
    markDisplayDirty();
}

bool Stage::deviceTurned(const std::string& o) {
    if (o == orientation_) return true;
    StageOrientationEvent changing(StageOrientationEvent::ORIENTATION_CHANGING, true, orientation_, o);
    // A false answer from dispatchEvent means a listener refused, and the orientation stays as it
    // was.
    if (!dispatchEvent(changing)) {
        trace("Orientation change to " + o + " refused");
        return false;
    }
    setOrientation(o);
    return true;
}

} // namespace vimo
