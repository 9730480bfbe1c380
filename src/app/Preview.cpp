/*
 * Parses the artist-preview arguments and builds the preview layer over the game. The two parsers
 * split command-line specs into items and settings. The constructor places a backdrop and a scaled
 * canvas on one layer, and puts one stopped clip on the canvas for each item. items_ keeps one
 * slot per requested item, null for an unknown symbol, so --set numbers stay aligned. apply walks
 * each setting's child path from its item and sets one property.
 */
#include "app/Preview.h"

#include <cstdlib>
#include <sstream>

#include "platform/Log.h"
#include "platform/MovieClip.h"
#include "platform/Sprite.h"
#include "platform/Symbol.h"
#include "platform/TextField.h"

namespace vimo {

namespace {

// Only a string that parses whole counts: "12" gives 12, while "12a" and "intro" give nothing,
// which is how frame numbers are told apart from labels.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return v;
}

// getline drops a trailing empty part: "1,2," gives two parts, "a,,b" three, and an empty string
// none.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

bool toBool(const std::string& v) { return v == "true" || v == "1" || v == "yes"; }

} // namespace

bool parsePreviewItem(const std::string& spec, PreviewItem& out, std::string& error) {
    PreviewItem item;
    // The symbol is everything before the first marker; markers may follow in any order, and a
    // repeated one wins last. "hero:run@10,20*2" gives frame run, position (10, 20) and scale 2.
    size_t end = spec.find_first_of(":@*");
    item.symbol = spec.substr(0, end);
    if (item.symbol.empty()) {
        error = "--preview needs a symbol name: '" + spec + "'";
        return false;
    }
    while (end != std::string::npos) {
        char mark = spec[end];
        size_t next = spec.find_first_of(":@*", end + 1);
        std::string part = spec.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        if (mark == ':') {
            if (part.empty()) {
                error = "empty frame in '" + spec + "'";
                return false;
            }
            item.frame = part;
        } else if (mark == '@') {
            std::vector<std::string> xy = split(part, ',');
            auto x = xy.size() == 2 ? number(xy[0]) : std::nullopt;
            auto y = xy.size() == 2 ? number(xy[1]) : std::nullopt;
            if (!x || !y) {
                error = "position must be @X,Y in '" + spec + "'";
                return false;
            }
            item.x = *x;
            item.y = *y;
        } else {
            auto s = number(part);
            if (!s) {
                error = "scale must be *NUMBER in '" + spec + "'";
                return false;
            }
            item.scale = *s;
        }
        end = next;
    }
    out = item;
    return true;
}

bool parsePreviewSetting(const std::string& spec, PreviewSetting& out, std::string& error) {
    // Only the first = splits, so the value may contain =. "2.body.label.text=Hi" gives item 2,
    // path body and label, property text, value Hi; "1.alpha=0.5" has an empty path.
    size_t eq = spec.find('=');
    std::vector<std::string> path = split(spec.substr(0, eq), '.');
    if (eq == std::string::npos || path.size() < 2) {
        error = "--set needs N.PATH.PROPERTY=VALUE: '" + spec + "'";
        return false;
    }
    auto n = number(path.front());
    // Zero, negatives and non-numbers are rejected here; an item number above the count passes,
    // and item() catches it when the settings are applied.
    if (!n || *n < 1 || *n != static_cast<int>(*n)) {
        error = "--set must start with a preview number from 1: '" + spec + "'";
        return false;
    }
    out.item = static_cast<int>(*n);
    out.property = path.back();
    out.path.assign(path.begin() + 1, path.end() - 1);
    out.value = spec.substr(eq + 1);
    return true;
}

Preview::Preview(const std::vector<PreviewItem>& items, const CanvasLayout& layout) {
    layer_ = std::make_shared<Sprite>();
    layer_->setName("preview");
    // Opaque backdrop over the game below, larger than any device shows.
    auto backdrop = std::make_shared<Shape>();
    backdrop->graphics().beginFill(0x3A3550);
    backdrop->graphics().drawRect(-2000, -2000, 6000, 6000);
    backdrop->graphics().endFill();
    layer_->addChild(backdrop);

    // Item positions and scales are in canvas units, mapped onto the layer by the layout's offset
    // and uniform scale.
    auto canvas = std::make_shared<Sprite>();
    canvas->setX(layout.x);
    canvas->setY(layout.y);
    canvas->setScaleX(layout.scale);
    canvas->setScaleY(layout.scale);
    layer_->addChild(canvas);

    for (size_t i = 0; i < items.size(); ++i) {
        const PreviewItem& it = items[i];
        if (!SymbolLibrary::global().has(it.symbol)) {
            trace("[Preview] no symbol '" + it.symbol + "'");
            // The null slot keeps the numbering: with items A (unknown) and B, --set 2 still
            // reaches B.
            items_.push_back(nullptr);
            continue;
        }
        // A plain clip: the symbol's artwork without its class's logic.
        auto clip = std::make_shared<MovieClip>(it.symbol);
        clip->setName("p" + std::to_string(i + 1));
        clip->setX(it.x);
        clip->setY(it.y);
        clip->setScaleX(it.scale);
        clip->setScaleY(it.scale);
        // A numeric frame is a frame number and anything else is a label: "3" goes to frame 3,
        // "intro" to that label.
        if (auto f = number(it.frame)) clip->gotoAndStop(static_cast<int>(*f));
        else clip->gotoAndStop(it.frame);
        canvas->addChild(clip);
        items_.push_back(clip);
    }
}

MovieClip* Preview::item(int n) const {
    if (n < 1 || n > static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(n - 1)].get();
}

void Preview::apply(const std::vector<PreviewSetting>& settings) {
    for (const PreviewSetting& s : settings) {
        DisplayObject* target = item(s.item);
        std::string where = std::to_string(s.item);
        // Each name is looked up among the current target's children. Once a step hits a
        // non-container or a missing name, the target stays null, and where keeps the full path
        // for the log.
        for (const std::string& name : s.path) {
            where += "." + name;
            auto* c = target ? target->asContainer() : nullptr;
            target = c ? c->getChildByName(name) : nullptr;
        }
        if (!target) {
            trace("[Preview] nothing at " + where);
            continue;
        }
        const std::string& v = s.value;
        auto num = number(v);
        auto* clip = target->asMovieClip();
        auto* field = dynamic_cast<TextField*>(target);
        // Properties are checked in this order: frame needs a clip, and text or size needs a text
        // field; otherwise the setting falls through to the log at the end.
        if (s.property == "frame" && clip) {
            if (num) clip->gotoAndStop(static_cast<int>(*num));
            else clip->gotoAndStop(v);
        } else if (s.property == "visible") {
            target->setVisible(toBool(v));
        } else if (s.property == "text" && field) {
            std::string text = v;
            // A typed backslash-n becomes a line break; the search resumes at p, which now holds
            // the single break character, so it cannot match again.
            for (size_t p = 0; (p = text.find("\\n", p)) != std::string::npos;) text.replace(p, 2, "\n");
            field->setText(text);
        } else if (s.property == "size" && field && num) {
            TextFormat f;
            f.size = *num;
            field->setDefaultTextFormat(f);
            field->setTextFormat(f);
        } else if (num && s.property == "alpha") {
            target->setAlpha(*num);
        } else if (num && s.property == "x") {
            target->setX(*num);
        } else if (num && s.property == "y") {
            target->setY(*num);
        } else if (num && s.property == "scale") {
            target->setScaleX(*num);
            target->setScaleY(*num);
        } else if (num && s.property == "scaleX") {
            target->setScaleX(*num);
        } else {
            trace("[Preview] cannot set " + s.property + "=" + v + " on " + where);
        }
    }
}

} // namespace vimo
