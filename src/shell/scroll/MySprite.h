#pragma once
// Base of the scroll component: a logical size (width/height answer the stored
// size, not the drawn bounds), an optional background with individual corner
// radii, a record of the listeners registered on it, and plain stored options.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sprite.h"

namespace vimo {

class MySprite : public Sprite {
public:
    MySprite();
    std::string className() const override { return "MySprite"; }

    // Registers with the platform unchanged, then records {type, listener}.
    // The record keeps one entry per (type, listener), so it stays bounded.
    void addEventListener(const std::string& type, const Listener& l, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) override;
    using Sprite::removeEventListener;

    double width() const override { return _width; }
    double height() const override { return _height; }
    // Store and run onResize when the value changed.
    void setWidth(double w) override;
    void setHeight(double h) override;

    virtual void onResize();
    // Draws the background shape (created on first use as child 0).
    void drawBg();
    static bool toBoolean(const std::string& text) { return text == "true"; }
    // Clears the target's graphics and removes its children, last first.
    static void cleanUp(Sprite& target, bool flag = false);
    // Removes every recorded listener that is still registered; empties the record.
    void clearEvents();
    size_t recordedListeners() const { return _listenersArr.size(); }

    // Plain stored values.
    const std::any& base() const { return _base; }
    void setBase(std::any v) { _base = std::move(v); }
    const std::any& canvas() const { return _canvas; }
    void setCanvas(std::any v) { _canvas = std::move(v); }
    const std::any& holder() const { return _holder; }
    void setHolder(std::any v) { _holder = std::move(v); }
    double margin() const { return _margin; }
    void setMargin(double v) { _margin = v; }
    double marginX() const { return _marginX; }
    void setMarginX(double v) { _marginX = v; }
    double marginY() const { return _marginY; }
    void setMarginY(double v) { _marginY = v; }
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool v) { _embedFonts = v; }
    const std::any& configXml() const { return _configXml; }
    void setConfigXml(std::any v) { _configXml = std::move(v); }
    const std::any& xml() const { return _xml; }
    void setXml(std::any v) { _xml = std::move(v); }
    const std::any& data() const { return _data; }
    void setData(std::any v) { _data = std::move(v); }
    int id() const { return _id; }
    void setId(int v) { _id = v; }
    double bgAlpha() const { return _bgAlpha; }
    void setBgAlpha(double v) { _bgAlpha = v; }
    double bgStrokeAlpha() const { return _bgStrokeAlpha; }
    void setBgStrokeAlpha(double v) { _bgStrokeAlpha = v; }
    double bgStrokeThickness() const { return _bgStrokeThickness; }
    void setBgStrokeThickness(double v) { _bgStrokeThickness = v; }
    uint32_t bgColor() const { return _bgColor; }
    void setBgColor(uint32_t v) { _bgColor = v; }
    uint32_t bgStrokeColor() const { return _bgStrokeColor; }
    void setBgStrokeColor(uint32_t v) { _bgStrokeColor = v; }
    double bgTopLeftRadius() const { return _bgTopLeftRadius; }
    void setBgTopLeftRadius(double v) { _bgTopLeftRadius = v; }
    double bgTopRightRadius() const { return _bgTopRightRadius; }
    void setBgTopRightRadius(double v) { _bgTopRightRadius = v; }
    double bgBottomLeftRadius() const { return _bgBottomLeftRadius; }
    void setBgBottomLeftRadius(double v) { _bgBottomLeftRadius = v; }
    double bgBottomRightRadius() const { return _bgBottomRightRadius; }
    void setBgBottomRightRadius(double v) { _bgBottomRightRadius = v; }
    const std::string& serverPath() const { return _serverPath; }
    void setServerPath(std::string v) { _serverPath = std::move(v); }
    const std::any& flashVars() const { return _flashVars; }
    void setFlashVars(std::any v) { _flashVars = std::move(v); }

protected:
    double _width = 0;
    double _height = 0;
    double _margin = 0, _marginX = 0, _marginY = 0;
    bool _embedFonts = false;
    std::any _configXml, _xml;
    std::any _data;
    int _id = 0;
    std::any _base;
    std::any _canvas;
    std::any _holder;
    std::shared_ptr<Shape> _bg;
    uint32_t _bgColor = 0;
    double _bgAlpha = 0;
    uint32_t _bgStrokeColor = 0x990000;
    double _bgStrokeThickness = 0;
    double _bgStrokeAlpha = 0;
    double _bgTopLeftRadius = 0, _bgTopRightRadius = 0, _bgBottomLeftRadius = 0, _bgBottomRightRadius = 0;
    std::string _serverPath;
    std::any _flashVars;

private:
    struct Record {
        std::string type;
        Listener listener;
    };
    std::vector<Record> _listenersArr;
};

} // namespace vimo
