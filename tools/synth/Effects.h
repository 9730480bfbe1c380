#pragma once
// Short effects: interface sounds, answer jingles, theme fanfares and the monster's
// groans. Every effect starts and ends at silence so several can overlap freely.
#include "Synth.h"

namespace vimo::synth {

Mono buttonPop();
Mono clockTick();
Mono cardWhoosh();
Mono yesJingle(int variant);     // 1..4
Mono noJingle(int variant);      // 1..4
Mono themeFanfare(int variant);  // 1..3
Mono monsterGroan(int variant);  // 1..12

} // namespace vimo::synth
