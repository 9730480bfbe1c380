#pragma once
// The stage: root of the display list, with size, frame rate, orientation and
// the mapping from stage coordinates to device-screen pixels.
#include <memory>
#include <string>

#include "platform/DisplayObjectContainer.h"

namespace vimo {

namespace StageOrientation {
inline const std::string DEFAULT = "default";
inline const std::string ROTATED_LEFT = "rotatedLeft";
inline const std::string ROTATED_RIGHT = "rotatedRight";
inline const std::string UPSIDE_DOWN = "upsideDown";
inline const std::string UNKNOWN = "unknown";
} // namespace StageOrientation

namespace StageScaleMode {
inline const std::string SHOW_ALL = "showAll";
inline const std::string NO_SCALE = "noScale";
} // namespace StageScaleMode

namespace StageAlign {
inline const std::string TOP_LEFT = "TL";
inline const std::string TOP = "T";
} // namespace StageAlign

class Stage : public DisplayObjectContainer {
public:
    static constexpr double kWidth = 768;   // content size of the packaged artwork
    static constexpr double kHeight = 1024;

    Stage();
    std::string className() const override { return "Stage"; }

    double stageWidth() const { return kWidth; }
    double stageHeight() const { return kHeight; }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double f) { frameRate_ = f; }

    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(const std::string& m) { scaleMode_ = m; markDisplayDirty(); }
    const std::string& align() const { return align_; }
    void setAlign(const std::string& a) { align_ = a; markDisplayDirty(); }

    // Device screen in pixels (from the device profile).
    void setScreenSize(int w, int h) { screenW_ = w; screenH_ = h; markDisplayDirty(); }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // Stage → screen: one pixel per stage pixel with no-scale, else the stage width fills
    // the screen width; top-left aligned, content outside the stage rectangle stays visible.
    double screenScale() const;
    Point stageToScreen(Point p) const;
    Point screenToStage(Point p) const;

    // Orientation. A turn asks ORIENTATION_CHANGING first, which listeners may refuse.
    const std::string& orientation() const { return orientation_; }
    void setOrientation(const std::string& o);
    // A turn requested by the device (window backend or test); answers whether it happened.
    bool deviceTurned(const std::string& o);

    // The root is on the stage during its own constructor.
    template <class T, class... A>
    std::shared_ptr<T> constructRoot(A&&... args) {
        pendingRoot() = this;
        auto root = std::make_shared<T>(std::forward<A>(args)...);
        pendingRoot() = nullptr;
        adoptChild(root);
        return root;
    }
    static Stage* takePendingRoot() {
        Stage* s = pendingRoot();
        pendingRoot() = nullptr;
        return s;
    }

private:
    static Stage*& pendingRoot();  // the current run's
    double frameRate_ = 60;
    std::string scaleMode_ = StageScaleMode::SHOW_ALL;
    std::string align_ = "";
    std::string orientation_ = StageOrientation::DEFAULT;
    int screenW_ = 640, screenH_ = 1136;
};

} // namespace vimo
