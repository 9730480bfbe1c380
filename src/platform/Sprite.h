/*
 * Declares Sprite and Shape, the two display objects that draw through a Graphics of their own. A
 * Sprite's contentBounds and hitContent come from its graphics alone. A Shape also counts an
 * optional shared SVG drawing in both; Shape.cpp defines how.
 */
#pragma once
#include "platform/DisplayObjectContainer.h"
#include "platform/Graphics.h"

namespace vimo {

class Sprite : public DisplayObjectContainer {
public:
    // Each object owns its Graphics, constructed with a pointer back to the object.
    Sprite() : graphics_(this) {}
    std::string className() const override { return "Sprite"; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(double lx, double ly) const override { return graphics_.hitTest(lx, ly); }
    bool buttonMode = false;

private:
    Graphics graphics_;
};

// A leaf that draws vector graphics or an SVG drawing from the library.
class Shape : public DisplayObject {
public:
    Shape() : graphics_(this) {}
    // The art is held const and shared, so many shapes can show one drawing.
    explicit Shape(std::shared_ptr<const struct VectorArt> art) : graphics_(this), art_(std::move(art)) {}
    std::string className() const override { return "Shape"; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    const std::shared_ptr<const struct VectorArt>& art() const { return art_; }
    Rectangle contentBounds() const override;
    bool hitContent(double lx, double ly) const override;

private:
    Graphics graphics_;
    std::shared_ptr<const struct VectorArt> art_;
};

} // namespace vimo
