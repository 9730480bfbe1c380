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
// When a score was made: in today's list the time of day, in the longer lists the date as the
// language writes it; nothing for a score of unknown time.
std::string scoreDate(int64_t time, int64_t now, const std::string& language, bool todayList);

} // namespace vimo
