#pragma once
// A timeline symbol whose class only stops its playhead on given frames (most artwork
// classes are exactly that). Registered under the symbol's name.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/MovieClip.h"

namespace vimo {

class TimelineClip : public MovieClip {
public:
    TimelineClip(const std::string& symbol, const std::vector<int>& stopFrames) : MovieClip(symbol) {
        for (int f : stopFrames) addFrameScript({{f - 1, [this] { stop(); }}});
    }
};

// Registers `symbol` as a class that stops on the given (1-based) frames.
inline void registerTimelineClass(const std::string& symbol, std::vector<int> stopFrames) {
    ClassRegistry::global().add(symbol, [symbol, stopFrames] {
        return std::static_pointer_cast<DisplayObject>(std::make_shared<TimelineClip>(symbol, stopFrames));
    });
}

} // namespace vimo
