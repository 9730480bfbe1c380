#pragma once
// Volume and pan of a playing sound. Values outside the usual range are kept as the
// game set them; the mixer clamps them when it applies them.

namespace vimo {

struct SoundTransform {
    double volume = 1.0;  // 0..1 at the mixer
    double pan = 0.0;     // -1 (left) .. 1 (right) at the mixer

    SoundTransform() = default;
    explicit SoundTransform(double vol, double panning = 0.0) : volume(vol), pan(panning) {}
};

} // namespace vimo
