#pragma once
// Drives the rating prompt: creates it with the texts of the start-up language, tells it
// of every activation (a launch) and every title-screen arrival (a significant event).
#include <string>

#include "platform/Sprite.h"

namespace vimo {

class Main;

class RateBoxExample : public Sprite {
public:
    explicit RateBoxExample(Main& main);
    std::string className() const override { return "RateBoxExample"; }

    Main& main_class;
    void incrementEventCounter();
    void menue();
    void onActivate(Event& e);
    void onDidRate(Event& e);
    void onDeclinedToRate(Event& e);
    void onWillNeverRate(Event& e);
    void log(const std::string& text);
};

} // namespace vimo
