#pragma once
// Text fields: the renderer lays them out with pango inside their box.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/DisplayObject.h"

namespace vimo {

// Unset members leave the field's current value alone when merged.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<std::string> align;  // "left", "center", "right", "justify"
    std::optional<double> leading;

    TextFormat mergedOnto(const TextFormat& base) const {
        TextFormat r = base;
        if (font) r.font = font;
        if (size) r.size = size;
        if (color) r.color = color;
        if (bold) r.bold = bold;
        if (italic) r.italic = italic;
        if (align) r.align = align;
        if (leading) r.leading = leading;
        return r;
    }
    bool operator==(const TextFormat&) const = default;
};

class TextField : public InteractiveObject {
public:
    TextField();
    std::string className() const override { return "TextField"; }

    // The text is kept verbatim (line feeds stay line feeds) and takes the default format.
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    // Length in UTF-16 code units, like the platform's strings.
    int length() const;

    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // Members left unset in `f` keep the field's current default.
    void setDefaultTextFormat(const TextFormat& f);
    // The format the current text is drawn with.
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& f);

    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; reportContentChange(); }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v) { wordWrap_ = v; reportContentChange(); }
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    uint32_t textColor() const { return format_.color.value_or(0); }
    void setTextColor(uint32_t c);

    // The field's box: width and height set the box, not the scale.
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    double width() const override;
    double height() const override;
    void setWidth(double w) override { boxW_ = w; reportContentChange(); }
    void setHeight(double h) override { boxH_ = h; reportContentChange(); }

    // Size of the laid-out text in pixels (without the field's 2-pixel gutter).
    double textWidth() const;
    double textHeight() const;

    Rectangle contentBounds() const override { return {0, 0, boxW_, boxH_}; }
    // Only selectable fields take pointer events; labels pass them to their parent.
    bool isInteractive() const override { return selectable_; }

    // Bumped on every change; the renderer keys its layout cache on it.
    uint64_t revision() const { return revision_; }

private:
    void changed();
    std::string text_;
    TextFormat defaultFormat_;
    TextFormat format_;
    bool multiline_ = false, wordWrap_ = false, selectable_ = true;
    double boxW_ = 100, boxH_ = 100;
    uint64_t revision_ = 0;
};

// UTF-16 length of a UTF-8 string.
int utf16Length(const std::string& s);

} // namespace vimo
