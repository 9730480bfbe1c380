#pragma once
// The local game service's own words, in the game's six languages (code "en", "de", "ru",
// "tr", "sv", "fr"; any other code reads English).
#include <cstdint>
#include <string>

namespace vimo {

struct LeaderboardTexts {
    const char* today;
    const char* week;
    const char* allTime;
    const char* rank;
    const char* player;
    const char* score;
    const char* date;
    const char* empty;
};

const LeaderboardTexts& leaderboardTexts(const std::string& language);
// The leaderboard's name; an unknown id is shown as it is.
std::string leaderboardName(const std::string& board, const std::string& language);
// When a score was made: the time of day for today's, else the date as the language writes it.
std::string scoreDate(int64_t time, int64_t now, const std::string& language);

} // namespace vimo
