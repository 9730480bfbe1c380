#pragma once
// The picture symbols a card can name: 31 numbers, 21 objects and shapes, 10 colours.
// Cards create them by class name; only these names are classes.
#include <array>
#include <string>

namespace vimo {

inline constexpr std::array<const char*, 62> kPictureNames = {
    "Zahl_1",  "Zahl_2",  "Zahl_3",  "Zahl_4",  "Zahl_5",   "Zahl_6",   "Zahl_7",    "Zahl_8",    "Zahl_9",
    "Zahl_10", "Zahl_11", "Zahl_12", "Zahl_13", "Zahl_14",  "Zahl_15",  "Zahl_16",   "Zahl_17",   "Zahl_18",
    "Zahl_19", "Zahl_20", "Zahl_21", "Zahl_22", "Zahl_23",  "Zahl_24",  "Zahl_25",   "Zahl_26",   "Zahl_27",
    "Zahl_28", "Zahl_29", "Zahl_30", "Zahl_222",
    "Auto",    "Banane",  "Blume",   "Dreieck", "Eis",      "Fisch",    "Halbkreis", "Haus",      "Herz",
    "Kirschen", "Kleeblatt", "Knochen", "Kreis", "Kreuz",   "Mond",     "Pfeil",     "Quadrat",   "Ring",
    "Sonne",   "Stern",   "Zahn",
    "Blau",    "Braun",   "Gelb",    "Grau",    "Gruen",    "Orange",   "Rosa",      "Rot",       "Schwarz",
    "Weiss",
};

inline bool isPicture(const std::string& name) {
    for (const char* b : kPictureNames)
        if (name == b) return true;
    return false;
}

// Kinds of card, by the picture name: none, a calculation (a number picture), a picture.
enum class CardKind { Text, Calculation, Picture };
inline CardKind cardKind(const std::string& bild_ist) {
    if (bild_ist.empty()) return CardKind::Text;
    if (bild_ist.find("Zahl_") != std::string::npos) return CardKind::Calculation;
    return CardKind::Picture;
}

// Registers the quiz screen, the card, the picture symbols and the quiz's timeline clips.
void registerGameClasses();

} // namespace vimo
