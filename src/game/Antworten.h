#pragma once
// The answer card: a card drawing, two side markers for the game-over photo and the text
// clip with the statement. A new card is built for every statement asked.
#include <string>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

namespace vimo {

class Antworten : public MovieClip {
public:
    Antworten();
    std::string className() const override { return "Antworten"; }

    MovieClip* container() const { return child<MovieClip>("container"); }
    MovieClip* falsch_mc() const { return child<MovieClip>("falsch_mc"); }
    MovieClip* richtig_mc() const { return child<MovieClip>("richtig_mc"); }
    MovieClip* text_mc() const { return child<MovieClip>("text_mc"); }
    // The statement field of the text clip's current frame.
    TextField* antwort_txt() const;
    // The picture, when the card has one.
    MovieClip* bild() const { return child<MovieClip>("bild"); }

    void frame1() { stop(); }
};

} // namespace vimo
