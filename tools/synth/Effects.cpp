#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Instruments.h"

namespace vimo::synth {

namespace {

// Cuts or pads to the final length, adds a touch of room, then normalises and fades
// the edges so the effect begins and ends exactly at zero.
Mono finishEffect(Mono dry, double seconds, double wet) {
    dry.resize(secondsToSamples(seconds), 0.0f);
    if (wet > 0) {
        Reverb room(0.6, 0.7, 0.4);
        for (float& v : dry) v = static_cast<float>(v + wet * room.process(v));
    }
    fadeEdges(dry, 0.001, std::min(0.03, seconds * 0.2));
    softLimitAndNormalise(dry, kTargetPeak);
    return dry;
}

struct Hit {
    double time;  // seconds
    int midi;
    double held;  // seconds
    double velocity;
};

Mono sequence(const std::vector<Hit>& hits,
              const std::function<Mono(int midi, double held, double velocity)>& instrument) {
    Mono out;
    for (const Hit& h : hits) mixInto(out, instrument(h.midi, h.held, h.velocity), secondsToSamples(h.time), 1.0);
    return out;
}

} // namespace

// --- Interface ---------------------------------------------------------------------------

Mono buttonPop() {
    // A bubble: a sine sliding quickly upwards and dying away.
    Mono out(secondsToSamples(0.09));
    Phase ph;
    Noise noise(3);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 1400.0 - 950.0 * std::exp(-t / 0.012);
        double click = noise.next() * perc(t, 0.0003, 0.0015) * 0.25;
        out[i] = static_cast<float>(sine(ph.next(hz)) * perc(t, 0.001, 0.022) + click);
    }
    return finishEffect(out, 0.09, 0.0);
}

Mono clockTick() {
    // A small wooden block: two quick resonances and a puff of noise for the contact.
    Mono out(secondsToSamples(0.1));
    Phase low, high;
    Noise noise(5);
    Svf contact;
    contact.set(3000, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        contact.process(noise.next());
        double x = sine(low.next(1250)) * perc(t, 0.0005, 0.018) +
                   0.45 * sine(high.next(2900)) * perc(t, 0.0005, 0.006) +
                   0.6 * contact.band() * perc(t, 0.0003, 0.003);
        out[i] = static_cast<float>(x);
    }
    return finishEffect(out, 0.1, 0.0);
}

Mono cardWhoosh() {
    // Band-passed noise sweeping upwards, swelling and fading like air past the card.
    const double seconds = 0.32;
    Mono out(secondsToSamples(seconds));
    Noise noise(17);
    Svf band;
    OnePoleLowpass body;
    body.setCutoff(700);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / seconds;
        if (i % 8 == 0) band.set(350.0 * std::pow(12.0, x), 1.2);
        double n = noise.next();
        band.process(n);
        double swell = std::pow(std::sin(kPi * std::pow(x, 0.7)), 2.0);
        out[i] = static_cast<float>((band.band() + 0.3 * body.process(n)) * swell);
    }
    return finishEffect(out, seconds, 0.0);
}

// --- Answer jingles: everything in C major so they sit on top of the quiz music ---------

Mono yesJingle(int variant) {
    auto mallet = [](int midi, double, double v) { return marimba(midi, v); };
    auto sparkle = [](int midi, double, double v) { return glockenspiel(midi, v); };
    std::vector<Hit> notes, bells;
    double length = 0.8;
    switch (variant) {
    case 1:  // C E G C: the classic arpeggio
        notes = {{0, 72, 0, .8}, {.07, 76, 0, .85}, {.14, 79, 0, .9}, {.21, 84, 0, 1}};
        bells = {{.21, 96, 0, .35}};
        break;
    case 2:  // da-ding-ding!
        notes = {{0, 79, 0, .85}, {.09, 84, 0, .9}, {.18, 88, 0, 1}};
        bells = {{.18, 91, 0, .3}, {.18, 96, 0, .25}};
        break;
    case 3:  // pentatonic run up
        notes = {{0, 76, 0, .75}, {.05, 79, 0, .8}, {.1, 81, 0, .85}, {.15, 84, 0, .9}, {.2, 88, 0, 1}};
        bells = {{.2, 100, 0, .3}};
        length = 0.75;
        break;
    default:  // scale run landing on a two-note chord
        notes = {{0, 72, 0, .75}, {.055, 74, 0, .8}, {.11, 76, 0, .85}, {.165, 79, 0, .9},
                 {.26, 84, 0, 1}, {.26, 88, 0, .8}};
        bells = {{.26, 96, 0, .35}};
        length = 0.9;
        break;
    }
    Mono out = sequence(notes, mallet);
    mixInto(out, sequence(bells, sparkle), 0, 1.0);
    return finishEffect(out, length, 0.25);
}

Mono noJingle(int variant) {
    // Same joy, other colour: a rounded chip voice with a soft octave below.
    auto voice = [](int midi, double held, double v) {
        Mono m = blip(midi, held, v);
        mixInto(m, blip(midi - 12, held, v * 0.35), 0, 1.0);
        return m;
    };
    std::vector<Hit> notes;
    switch (variant) {
    case 1:  // down and up again
        notes = {{0, 76, .07, .85}, {.1, 72, .07, .8}, {.2, 79, .25, 1}};
        break;
    case 2:  // F major rise
        notes = {{0, 69, .07, .8}, {.09, 72, .07, .85}, {.18, 77, .25, 1}};
        break;
    case 3:  // G major rise
        notes = {{0, 67, .05, .8}, {.07, 71, .05, .85}, {.14, 74, .05, .9}, {.21, 79, .25, 1}};
        break;
    default:  // a little turn
        notes = {{0, 76, .06, .85}, {.08, 74, .06, .8}, {.16, 76, .06, .9}, {.24, 79, .25, 1}};
        break;
    }
    return finishEffect(sequence(notes, voice), 0.7, 0.2);
}

Mono themeFanfare(int variant) {
    auto horn = [](int midi, double held, double v) { return brass(midi, held, v); };
    std::vector<Hit> notes;
    double landing = 0;
    switch (variant) {
    case 1:  // ta-ta-taaa
        notes = {{0, 67, .1, .8}, {.14, 67, .1, .8}, {.28, 72, .55, 1}, {.28, 64, .55, .5}, {.28, 60, .55, .5}};
        landing = .28;
        break;
    case 2:  // triplet up to the top C
        notes = {{0, 72, .08, .8}, {.1, 76, .08, .85}, {.2, 79, .08, .9},
                 {.3, 84, .5, 1}, {.3, 76, .5, .5}, {.3, 72, .5, .5}, {.3, 67, .5, .45}};
        landing = .3;
        break;
    default:  // ta-da-da-daaa
        notes = {{0, 74, .1, .8}, {.15, 74, .07, .75}, {.26, 76, .1, .85},
                 {.4, 79, .45, 1}, {.4, 76, .45, .5}, {.4, 72, .45, .5}};
        landing = .4;
        break;
    }
    Mono out = sequence(notes, horn);
    // A soft drum thump under the landing chord, its click filtered away.
    Mono thump = kick(0.7);
    OnePoleLowpass muffle;
    muffle.setCutoff(300);
    for (float& v : thump) v = static_cast<float>(muffle.process(v));
    mixInto(out, thump, secondsToSamples(landing), 1.0);
    return finishEffect(out, 1.05, 0.25);
}

// --- The monster's groans: a buzzing source through moving vowel formants ----------------

namespace {

struct Vowel {
    double f1, f2, f3;
};
const Vowel kU{320, 800, 2400}, kO{480, 880, 2500}, kA{760, 1250, 2600}, kUh{550, 1450, 2500},
    kM{260, 1900, 2800};

struct Point {
    double at;  // 0..1 of the groan's length
    double value;
};
struct VowelPoint {
    double at;
    Vowel vowel;
};

double curveAt(const std::vector<Point>& pts, double x) {
    if (x <= pts.front().at) return pts.front().value;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (x <= pts[i].at) {
            double span = pts[i].at - pts[i - 1].at;
            double f = span > 0 ? (x - pts[i - 1].at) / span : 1.0;
            return pts[i - 1].value + (pts[i].value - pts[i - 1].value) * f;
        }
    return pts.back().value;
}

Vowel vowelAt(const std::vector<VowelPoint>& pts, double x) {
    if (x <= pts.front().at) return pts.front().vowel;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (x <= pts[i].at) {
            double span = pts[i].at - pts[i - 1].at;
            double f = span > 0 ? (x - pts[i - 1].at) / span : 1.0;
            const Vowel& a = pts[i - 1].vowel;
            const Vowel& b = pts[i].vowel;
            return {a.f1 + (b.f1 - a.f1) * f, a.f2 + (b.f2 - a.f2) * f, a.f3 + (b.f3 - a.f3) * f};
        }
    return pts.back().vowel;
}

struct Groan {
    double seconds;
    std::vector<Point> pitch;  // MIDI note over time
    std::vector<VowelPoint> vowels;
    double vibratoRate = 5.5;
    double vibratoFrom = 0, vibratoTo = 0.3;  // semitones, growing over the groan
    double breath = 0.05;
    double formantShift = 1.1;  // a little above a grown-up's voice: a cute monster
    double growl = 0;           // depth of a fast rough amplitude wobble
    std::vector<Point> syllables = {{0, 1}};  // {start, end} pairs as fractions
};

double syllableLevel(const Groan& g, double t) {
    double level = 0;
    for (const Point& s : g.syllables) {
        double start = s.at * g.seconds, end = s.value * g.seconds;
        if (t < start || t > end) continue;
        double attack = std::min(1.0, (t - start) / 0.03);
        double releaseTime = std::min(0.15, (end - start) * 0.4);
        double release = std::min(1.0, (end - t) / releaseTime);
        double e = std::min(attack, release);
        level = std::max(level, e * e * (3.0 - 2.0 * e));  // smoothstep: no corners, no clicks
    }
    return level;
}

Mono renderGroan(const Groan& g, std::uint32_t seed) {
    Mono out(secondsToSamples(g.seconds));
    Phase ph;
    Noise noise(seed);
    Svf formants[3];
    OnePoleLowpass soften;
    soften.setCutoff(3500);
    const double gains[3] = {1.0, 0.55, 0.22};
    double q[3] = {4, 8, 12};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / g.seconds;
        if (i % 32 == 0) {
            Vowel v = vowelAt(g.vowels, x);
            const double f[3] = {v.f1, v.f2, v.f3};
            const double width[3] = {80, 110, 160};
            for (int k = 0; k < 3; ++k) {
                double hz = f[k] * g.formantShift;
                q[k] = hz / width[k];
                formants[k].set(hz, q[k]);
            }
        }
        double depth = g.vibratoFrom + (g.vibratoTo - g.vibratoFrom) * x;
        double midi = curveAt(g.pitch, x) + depth * std::sin(kTwoPi * g.vibratoRate * t);
        double p = ph.next(midiToHz(midi));
        double source = soften.process(saw(p, ph.dt)) + g.breath * noise.next();
        double voice = 0;
        for (int k = 0; k < 3; ++k) {
            formants[k].process(source);
            voice += gains[k] * formants[k].band() / q[k];
        }
        double rough = 1.0 - g.growl * (0.5 + 0.5 * std::sin(kTwoPi * 28.0 * t));
        out[i] = static_cast<float>(voice * rough * syllableLevel(g, t));
    }
    return out;
}

Groan groanFor(int variant) {
    Groan g;
    switch (variant) {
    case 1:  // ouuuh, falling
        g = {1.0, {{0, 62}, {.15, 63}, {1, 50}}, {{0, kO}, {1, kU}}};
        g.vibratoTo = 0.4;
        break;
    case 2:  // uh-oh
        g = {0.75, {{0, 67}, {.3, 67}, {.38, 62}, {1, 57}}, {{0, kUh}, {.3, kUh}, {.38, kO}, {1, kU}}};
        g.syllables = {{0, .3}, {.38, 1}};
        g.vibratoTo = 0.2;
        break;
    case 3:  // wah-waaah, like a sad trombone
        g = {1.1, {{0, 60}, {.33, 59}, {.4, 58}, {1, 53}},
             {{0, kU}, {.1, kA}, {.3, kU}, {.4, kU}, {.5, kA}, {1, kU}}};
        g.syllables = {{0, .33}, {.4, 1}};
        g.vibratoRate = 6;
        g.vibratoTo = 0.8;
        break;
    case 4:  // high ouuh with a growing wobble
        g = {0.8, {{0, 72}, {1, 60}}, {{0, kU}, {1, kU}}};
        g.vibratoRate = 7;
        g.vibratoFrom = 0.2;
        g.vibratoTo = 1.0;
        break;
    case 5:  // a breathy sigh
        g = {1.0, {{0, 66}, {.2, 64}, {1, 52}}, {{0, kA}, {1, kO}}};
        g.breath = 0.25;
        break;
    case 6:  // up first, then all the way down
        g = {1.1, {{0, 58}, {.35, 66}, {1, 50}}, {{0, kO}, {.35, kA}, {1, kU}}};
        break;
    case 7:  // hmm... ouh
        g = {1.0, {{0, 57}, {.3, 58}, {1, 47}}, {{0, kM}, {.3, kM}, {.45, kO}, {1, kU}}};
        break;
    case 8:  // fast wobble
        g = {0.9, {{0, 64}, {1, 54}}, {{0, kO}, {1, kU}}};
        g.vibratoRate = 9;
        g.vibratoFrom = 1.2;
        g.vibratoTo = 1.5;
        break;
    case 9:  // deep and rough
        g = {1.0, {{0, 52}, {1, 42}}, {{0, kO}, {1, kU}}};
        g.growl = 0.35;
        g.formantShift = 0.95;
        break;
    case 10:  // small and squeaky
        g = {0.6, {{0, 78}, {1, 66}}, {{0, kU}, {1, kU}}};
        g.formantShift = 1.25;
        g.vibratoRate = 6;
        break;
    case 11:  // ouh, ouh, ouuuh
        g = {1.2, {{0, 65}, {.2, 64}, {.27, 63}, {.47, 62}, {.54, 60}, {1, 52}},
             {{0, kO}, {.2, kU}, {.27, kO}, {.47, kU}, {.54, kO}, {1, kU}}};
        g.syllables = {{0, .2}, {.27, .47}, {.54, 1}};
        break;
    default:  // whoa... ouh
        g = {1.2, {{0, 55}, {.25, 67}, {1, 45}}, {{0, kU}, {.25, kA}, {1, kU}}};
        g.vibratoRate = 5;
        g.vibratoTo = 0.5;
        break;
    }
    return g;
}

} // namespace

Mono monsterGroan(int variant) {
    Groan g = groanFor(variant);
    return finishEffect(renderGroan(g, 100u + static_cast<std::uint32_t>(variant)), g.seconds + 0.15, 0.15);
}

} // namespace vimo::synth
