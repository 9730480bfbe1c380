#pragma once
// In-memory description of the packaged artwork: symbols with frames, labels and
// the instances each frame holds. One description is shared by all instances of a symbol.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geom.h"
#include "platform/TextField.h"

namespace vimo {

// An SVG drawing; the renderer keeps its parsed form in `cache`.
struct VectorArt {
    std::string source;   // file or symbol it came from (for messages)
    std::string svg;      // the SVG document
    Rectangle bounds;     // drawing area in local pixels (the SVG's own size, at its offset)
    // Its rasters have this fraction of the device's pixels each way and are drawn smoothed:
    // for soft art (gradients, glows) that fills large areas, a quarter of the memory at 0.5.
    double resolution = 1;
    mutable std::shared_ptr<void> cache;
};

struct InstanceProps {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
};

struct KeyFrame {
    int frame = 1;              // 1-based
    InstanceProps props;
    bool tweenToNext = false;   // interpolate linearly towards the next key
};

struct TextDef {
    std::string text;
    TextFormat format;
    double width = 100, height = 30;
    bool multiline = false, wordWrap = false, selectable = false;
};

struct ChildDef {
    enum class Kind { Symbol, Shape, Text };
    Kind kind = Kind::Shape;
    std::string instanceName;          // empty: the platform names it
    int firstFrame = 1, lastFrame = 1;  // the one instance lives on these frames
    std::vector<KeyFrame> keys;         // sorted by frame; at least one
    std::string symbolName;             // Kind::Symbol
    std::shared_ptr<const VectorArt> art;  // Kind::Shape
    std::shared_ptr<const TextDef> text;   // Kind::Text

    InstanceProps propsAt(int frame) const;
};

struct FrameLabel {
    std::string name;
    int frame = 1;
};

struct SymbolDef {
    std::string name;
    int totalFrames = 1;
    std::vector<FrameLabel> labels;
    std::vector<ChildDef> children;  // bottom to top
    std::string sourceFile;
};

// Every symbol of the packaged content, by name. The definitions are immutable, so runs
// may share them: copying a library copies pointers, not symbols.
class SymbolLibrary {
public:
    // The current run's library (kept in its RunContext, answered by CurrentRun.cpp).
    static SymbolLibrary& global();
    void add(std::shared_ptr<const SymbolDef> def);
    std::shared_ptr<const SymbolDef> find(const std::string& name) const;
    bool has(const std::string& name) const { return symbols_.count(name) != 0; }
    void clear() { symbols_.clear(); }
    const std::map<std::string, std::shared_ptr<const SymbolDef>>& all() const { return symbols_; }

private:
    std::map<std::string, std::shared_ptr<const SymbolDef>> symbols_;
};

} // namespace vimo
