#pragma once
// Artist preview: library symbols on the stage without the game code, laid out like a
// screen of the chosen device profile, above an opaque backdrop. Dev tooling only.
//
//   --preview SYMBOL[:FRAME][@X,Y][*SCALE]   a plain clip of SYMBOL stopped on FRAME (number
//                                            or label, default 1) at canvas (X, Y), scaled
//   --set N.PATH.PROP=VALUE                  then, in order: on preview N (from 1), the child
//                                            at PATH: frame, visible, alpha, x, y, scale,
//                                            text, size (text fields)
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vimo {

class DisplayObject;
class MovieClip;
class Sprite;

struct PreviewItem {
    std::string symbol;
    std::string frame = "1";
    double x = 0, y = 0, scale = 1;
};

struct PreviewSetting {
    int item = 0;              // 1-based
    std::vector<std::string> path;  // children below the item, may be empty
    std::string property;
    std::string value;
};

// False with a message for a malformed argument.
bool parsePreviewItem(const std::string& spec, PreviewItem& out, std::string& error);
bool parsePreviewSetting(const std::string& spec, PreviewSetting& out, std::string& error);

// The canvas placement of a screen on this run's device: what the application object uses.
struct CanvasLayout {
    double x = 0, y = 0, scale = 1;
};

class Preview {
public:
    // Builds the backdrop and the items; unknown symbols are logged and skipped.
    Preview(const std::vector<PreviewItem>& items, const CanvasLayout& layout);
    // Applies the settings in order; each failure is logged and skipped.
    void apply(const std::vector<PreviewSetting>& settings);
    // The stage-level layer holding everything.
    std::shared_ptr<Sprite> layer() const { return layer_; }
    // Preview N (1-based), or nullptr.
    MovieClip* item(int n) const;

private:
    std::shared_ptr<Sprite> layer_;
    std::vector<std::shared_ptr<MovieClip>> items_;
};

} // namespace vimo
