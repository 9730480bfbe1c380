#pragma once
// The rating prompt drawn over the window: the monster, a title, a message and three
// buttons (rate now, later, never) with the texts the prompt was created with.
#include <functional>
#include <string>

#include "extensions/Overlay.h"

namespace vimo {

class RatePrompt : public Overlay {
public:
    enum class Answer { RateNow, Later, Never };
    RatePrompt(const std::string& title, const std::string& message, const std::string& rateNow,
               const std::string& later, const std::string& never, std::function<void(Answer)> answered);
    std::string className() const override { return "RatePrompt"; }

private:
    void buttonPressed(MouseEvent& e);
    std::function<void(Answer)> answered_;
};

} // namespace vimo
