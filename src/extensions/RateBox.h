#pragma once
// The rating-prompt kit: created with the store id, its texts and conditions, told of
// launches and significant events, it shows its prompt by itself and reports the answer.
// A run has it only when installed (the desktop's LocalRateBox, or a test's stand-in);
// this base only counts.
#include <memory>
#include <string>

#include "extensions/Asker.h"
#include "platform/EventDispatcher.h"

namespace vimo {

class RateBoxEvent : public Event {
public:
    static constexpr const char* RATE_SELECTED = "rateSelected";
    static constexpr const char* LATER_SELECTED = "laterSelected";
    static constexpr const char* NEVER_SELECTED = "neverSelected";
    using Event::Event;
};

class RateBox : public EventDispatcher {
public:
    struct Settings {
        std::string iosAppId, title, message, rateNowLabel, declineLabel, neverAgainLabel;
        int minLaunchesTilPrompt = 0, minEventsTilPrompt = 0, minDaysTilPrompt = 0, coolDownDays = 0;
    };
    static bool isSupported();
    static void create(const Settings& s);
    static RateBox* rateBox();
    // Puts a prompt in place for this run; nullptr takes it away.
    static void install(std::shared_ptr<RateBox> prompt);

    virtual void onLaunch() { ++launches; }
    virtual void incrementEventCount() { ++events; }
    Settings settings;
    int launches = 0, events = 0;
    std::string debugName() const override { return "RateBox"; }

    // The screen or panel that the next requests are made for: a view they open shows only
    // while it is still there (see Asker). nullptr: always shown.
    void askFrom(const DisplayObject* asker) { asker_ = Asker(asker); }

protected:
    // After create() has set the settings.
    virtual void created() {}
    Asker asker_;
};

} // namespace vimo
