#pragma once
// A sound of the game, looked up by name in a fixed registry (the files are
// generated at build time, one per name).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace vimo {

// Every sound the game has.
const std::vector<std::string>& soundNames();
bool isSoundName(const std::string& name);

class Sound {
public:
    // nullptr (and a log line) for a name that is not in the registry.
    static std::shared_ptr<Sound> create(const std::string& name);

    // Flash semantics: `loops` 0 or 1 plays once, n plays n times. Never null: when
    // the sound cannot be heard the channel still exists, it is just silent.
    std::shared_ptr<SoundChannel> play(double startTimeMs = 0, int loops = 0, const SoundTransform* t = nullptr);

    const std::string& name() const { return name_; }
    // Length of the sound in milliseconds; 0 when its file is missing or broken.
    double length() const;

private:
    explicit Sound(std::string name) : name_(std::move(name)) {}

    std::string name_;
    mutable std::optional<double> lengthMs_;
};

} // namespace vimo
