#pragma once
// The instruments the music and the jingles are played on. Each call renders one
// note (pitch as a MIDI number, held for `seconds`) including its release tail; the
// buffer always ends at silence so notes can be laid side by side without clicks.
#include <cstdint>

#include "Synth.h"

namespace vimo::synth {

// Melodic voices
Mono lead(double midi, double seconds, double velocity);        // soft square, delayed vibrato
Mono glockenspiel(double midi, double velocity);                // bright metal bars
Mono keys(double midi, double seconds, double velocity);        // short plucked chord stabs
Mono bass(double midi, double seconds, double velocity);        // round bouncy bass
Mono pad(double midi, double seconds, double velocity);         // slow, warm, detuned
Mono musicBox(double midi, double velocity);                    // tinkling comb
Mono flute(double midi, double seconds, double velocity);       // breathy sine
Mono clarinet(double midi, double seconds, double velocity, double vibratoSemitones);
Mono tuba(double midi, double seconds, double velocity);
Mono brass(double midi, double seconds, double velocity);       // fanfare, brightens on attack
Mono marimba(double midi, double velocity);                     // wooden, for the "yes" jingles
Mono blip(double midi, double seconds, double velocity);        // rounded chip pulse with a tiny scoop

// Drums (seed varies the noise between hits)
Mono kick(double velocity);
Mono snare(double velocity, std::uint32_t seed);
Mono hat(double velocity, std::uint32_t seed, bool open);

} // namespace vimo::synth
