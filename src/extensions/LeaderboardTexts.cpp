/*
 * Looks up the leaderboard's words, board title and date format by language code, using the first
 * entry (English) for any code not in the table. leaderboardName builds a title from a board id.
 * scoreDate turns a stored Unix time into local text: a time of day for today's entries in the
 * today list, otherwise the language's date.
 */
#include "extensions/LeaderboardTexts.h"

#include <ctime>

namespace vimo {

namespace {

// One row of the table: the texts for the view, the board title, the three mode suffixes and a
// strftime pattern for dates.
struct Language {
    const char* code;
    LeaderboardTexts texts;
    const char* boardName;   // the normal leaderboard
    const char* brain;       // the modes, after the name
    const char* kids;
    const char* kidsBrain;
    const char* dateFormat;  // strftime
};

// Order matters only for the first entry, which languageOf returns when nothing matches.
const Language kLanguages[] = {
    {"en",
     {"Today", "Week", "All time", "#", "Player", "Score", "Date", "No scores yet.\nPlay a round!"},
     "Leaderboard", "Brain mode", "Kids mode", "Kids + Brain", "%Y-%m-%d"},
    {"de",
     {"Heute", "Woche", "Gesamt", "#", "Spieler", "Punkte", "Datum", "Noch keine Punkte.\nSpiel eine Runde!"},
     "Bestenliste", "Gehirnmodus", "Kindermodus", "Kinder + Gehirn", "%d.%m.%Y"},
    {"ru",
     {"Сегодня", "Неделя", "Всё время", "#", "Игрок", "Очки", "Дата", "Пока нет результатов.\nСыграй раунд!"},
     "Рекорды", "Режим «Мозг»", "Детский режим", "Дети + Мозг", "%d.%m.%Y"},
    {"tr",
     {"Bugün", "Hafta", "Tümü", "#", "Oyuncu", "Skor", "Tarih", "Henüz skor yok.\nBir tur oyna!"},
     "Liderlik", "Beyin modu", "Çocuk modu", "Çocuk + Beyin", "%d.%m.%Y"},
    {"sv",
     {"Idag", "Vecka", "Alla tider", "#", "Spelare", "Poäng", "Datum", "Inga poäng än.\nSpela en runda!"},
     "Topplista", "Hjärnläge", "Barnläge", "Barn + Hjärna", "%Y-%m-%d"},
    {"fr",
     {"Aujourd’hui", "Semaine", "Toujours", "#", "Joueur", "Score", "Date", "Pas encore de score.\nJoue une partie !"},
     "Classement", "Mode cerveau", "Mode enfants", "Enfants + Cerveau", "%d/%m/%Y"},
};

const Language& languageOf(const std::string& code) {
    for (const Language& l : kLanguages)
        if (code == l.code) return l;
    // An unknown or empty code gets English, never an error.
    return kLanguages[0];
}

} // namespace

const LeaderboardTexts& leaderboardTexts(const std::string& language) { return languageOf(language).texts; }

// The four known ids map to the plain board title, with or without a mode suffix; any other id is
// returned unchanged as the title.
std::string leaderboardName(const std::string& board, const std::string& language) {
    const Language& l = languageOf(language);
    const char* mode = nullptr;
    if (board == "vimo_brain_highscore") mode = l.brain;
    else if (board == "vimo_kids_highscore") mode = l.kids;
    else if (board == "vimo_kids_brain_highscore") mode = l.kidsBrain;
    else if (board != "vimo_highscore") return board;
    // For example "vimo_brain_highscore" in "de" gives "Bestenliste · Gehirnmodus", while
    // "vimo_highscore" gives just "Bestenliste".
    return mode ? std::string(l.boardName) + " · " + mode : l.boardName;
}

std::string scoreDate(int64_t time, int64_t now, const std::string& language, bool todayList) {
    // A time of zero or less yields an empty date cell.
    if (time <= 0) return "";  // stored before the store kept the time
    std::time_t t = static_cast<std::time_t>(time), n = static_cast<std::time_t>(now);
    std::tm when{}, today{};
    // If either time cannot be converted to local time, the cell stays empty rather than showing a
    // wrong date.
    if (!localtime_r(&t, &when) || !localtime_r(&n, &today)) return "";
    // Year and day of year are both compared, so the same date a year ago does not count as today.
    bool sameDay = when.tm_year == today.tm_year && when.tm_yday == today.tm_yday;
    char buf[32];
    // The time of day is used only when both hold: in the week or all-time list, a score from
    // today still shows its date. strftime returns 0 when the text does not fit the 32 bytes, and
    // the cell is then left empty.
    if (std::strftime(buf, sizeof buf, todayList && sameDay ? "%H:%M" : languageOf(language).dateFormat, &when) == 0)
        return "";
    return buf;
}

} // namespace vimo
