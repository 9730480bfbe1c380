/*
 * Builds the rating prompt from the RB_Prompt symbol. It fills the title, message and three button
 * labels, shrinking fonts to fit, then maps a pressed button to its answer by the button's child
 * name.
 */
#include "extensions/RatePrompt.h"

#include "platform/TextField.h"

namespace vimo {

namespace {
struct Button {
    const char* name;
    RatePrompt::Answer answer;
};
// Same order as the labels array the constructor pairs with it.
const Button kButtons[] = {{"rate_btn", RatePrompt::Answer::RateNow},
                           {"later_btn", RatePrompt::Answer::Later},
                           {"never_btn", RatePrompt::Answer::Never}};
} // namespace

RatePrompt::RatePrompt(const std::string& title, const std::string& message, const std::string& rateNow,
                       const std::string& later, const std::string& never, std::function<void(Answer)> answered)
    : Overlay("RB_Prompt"), answered_(std::move(answered)) {
    // Every language's texts must be readable in the boxes: long ones get a smaller font.
    if (auto* t = child<TextField>("title_txt")) {
        t->setText(title);
        fitText(t, 18);
    }
    if (auto* t = child<TextField>("message_txt")) {
        t->setText(message);
        fitText(t, 14);
    }
    const std::string* labels[] = {&rateNow, &later, &never};
    for (int i = 0; i < 3; ++i) {
        auto* b = child<MovieClip>(kButtons[i].name);
        if (!b) continue;
        if (auto* t = b->child<TextField>("label_txt")) {
            t->setText(*labels[i]);
            fitText(t, 14);
        }
        b->addEventListener(MouseEvent::MOUSE_DOWN, listener(this, &RatePrompt::buttonPressed));
    }
}

void RatePrompt::buttonPressed(MouseEvent& e) {
    e.stopImmediatePropagation();
    auto* b = dynamic_cast<DisplayObject*>(e.currentTarget());
    // Ignores presses before the prompt is shown or after it is hidden, so only one answer is
    // reported per showing.
    if (!b || !shown()) return;
    for (const Button& button : kButtons) {
        if (b->name() != button.name) continue;
        auto keep = shared_from_this();  // the prompt's owner may let go of it
        // The callback is copied and the prompt kept alive before hide(), so the callback sees the
        // prompt gone and may release it safely.
        auto answered = answered_;
        hide();
        if (answered) answered(button.answer);
        return;
    }
}

} // namespace vimo
