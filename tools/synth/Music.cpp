#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Instruments.h"

namespace vimo::synth {

namespace {

// A loop of fixed length in beats. Everything added wraps round the loop end.
class LoopMix {
public:
    LoopMix(double bpm, int beats)
        : beatSeconds_(60.0 / bpm), length_(secondsToSamples(beats * beatSeconds_)) {
        left_.assign(length_, 0.0f);
        right_.assign(length_, 0.0f);
        send_.assign(length_, 0.0f);
    }

    double seconds(double beats) const { return beats * beatSeconds_; }

    void add(const Mono& note, double beat, double gain, double pan, double reverbSend) {
        std::size_t pos = secondsToSamples(seconds(beat)) % length_;
        double gl, gr;
        panGains(pan, gl, gr);
        for (float v : note) {
            left_[pos] += static_cast<float>(v * gain * gl);
            right_[pos] += static_cast<float>(v * gain * gr);
            send_[pos] += static_cast<float>(v * gain * reverbSend);
            if (++pos == length_) pos = 0;
        }
    }

    // The reverb first runs over the loop's last seconds and only then over the loop
    // itself: it starts already carrying the tail of the loop's end, just as it will when
    // the file loops. Whatever came before the pre-roll has long died away in the room.
    Stereo finish(double roomSize, double feedback, double damping, double wet) {
        Reverb room(roomSize, feedback, damping);
        std::size_t preroll = std::min(length_, secondsToSamples(kReverbPreroll));
        double l, r;
        for (std::size_t i = length_ - preroll; i < length_; ++i) room.process(send_[i], l, r);
        for (std::size_t i = 0; i < length_; ++i) {
            room.process(send_[i], l, r);
            left_[i] += static_cast<float>(l * wet);
            right_[i] += static_cast<float>(r * wet);
        }
        Stereo out{std::move(left_), std::move(right_)};
        softLimitAndNormalise(out, kTargetPeak);
        return out;
    }

private:
    static constexpr double kReverbPreroll = 5.0;
    double beatSeconds_;
    std::size_t length_;
    Mono left_, right_, send_;
};

struct Note {
    double beat;
    int midi;
    double beats;
};

} // namespace

// 128 bpm, 8 bars of C major: | C | G | Am | F | C | G | Am | F G |.
Stereo titleMusic() {
    LoopMix mix(128, 32);

    static const Note melody[] = {
        // bar 1 (C)
        {0, 76, .5}, {.5, 79, .5}, {1, 84, 1}, {2, 79, .5}, {2.5, 76, .5}, {3, 79, 1},
        // bar 2 (G)
        {4, 74, .5}, {4.5, 79, .5}, {5, 83, 1}, {6, 81, .5}, {6.5, 79, .5}, {7, 74, 1},
        // bar 3 (Am)
        {8, 72, .5}, {8.5, 76, .5}, {9, 81, 1}, {10, 79, .5}, {10.5, 76, .5}, {11, 72, .5},
        {11.5, 76, .5},
        // bar 4 (F)
        {12, 77, 1.5}, {13.5, 76, .5}, {14, 74, .5}, {14.5, 72, .5}, {15, 74, 1},
        // bar 5 (C), the opening again
        {16, 76, .5}, {16.5, 79, .5}, {17, 84, 1}, {18, 79, .5}, {18.5, 76, .5}, {19, 79, 1},
        // bar 6 (G), climbing higher this time
        {20, 74, .5}, {20.5, 79, .5}, {21, 83, .5}, {21.5, 86, .5}, {22, 84, .5}, {22.5, 83, .5},
        {23, 79, 1},
        // bar 7 (Am), the peak
        {24, 81, .5}, {24.5, 84, .5}, {25, 88, 1}, {26, 86, .5}, {26.5, 84, .5}, {27, 81, 1},
        // bar 8 (F, then G leading home)
        {28, 81, .5}, {28.5, 79, .5}, {29, 77, .5}, {29.5, 76, .5}, {30, 74, .5}, {30.5, 79, .5},
        {31, 77, .5}, {31.5, 74, .5},
    };
    for (const Note& n : melody) {
        mix.add(lead(n.midi, mix.seconds(n.beats * 0.85), 1.0), n.beat, 0.42, 0.0, 0.25);
        // The glockenspiel doubles the second half an octave up for a lift.
        if (n.beat >= 16) mix.add(glockenspiel(n.midi + 12, 1.0), n.beat, 0.16, 0.35, 0.35);
    }

    // One chord per half bar: root for the bass and a close voicing for the stabs.
    struct Chord {
        int root;
        int voicing[3];
    };
    const Chord C{36, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}};
    const Chord halves[16] = {C, C, G, G, Am, Am, F, F, C, C, G, G, Am, Am, F, G};

    for (int h = 0; h < 16; ++h) {
        const Chord& ch = halves[h];
        for (int e = 0; e < 4; ++e) {
            double beat = h * 2 + e * 0.5;
            int eighth = (h % 2) * 4 + e;  // position within the bar
            // Bouncing octaves with the fifth before the bar line.
            int note = (e % 2 == 1) ? ch.root + 12 : (eighth == 6 ? ch.root + 7 : ch.root);
            mix.add(bass(note, mix.seconds(0.4), 1.0), beat, 0.55, 0.0, 0.0);
            // Chord stabs on the off-beats give the bounce.
            if (e % 2 == 1)
                for (int v : ch.voicing) mix.add(keys(v, mix.seconds(0.25), 1.0), beat, 0.2, -0.3, 0.3);
        }
    }

    std::uint32_t seed = 1;
    for (int bar = 0; bar < 8; ++bar) {
        double b = bar * 4.0;
        mix.add(kick(1.0), b, 0.9, 0.0, 0.0);
        mix.add(kick(1.0), b + 2, 0.9, 0.0, 0.0);
        mix.add(snare(1.0, seed++), b + 1, 0.45, 0.05, 0.15);
        if (bar == 7) {
            // A little roll leads back into the top of the loop.
            const double roll[] = {0.25, 0.32, 0.4, 0.5};
            for (int i = 0; i < 4; ++i) mix.add(snare(1.0, seed++), b + 3 + i * 0.25, roll[i], 0.05, 0.15);
        } else {
            mix.add(snare(1.0, seed++), b + 3, 0.45, 0.05, 0.15);
        }
        for (int e = 0; e < 8; ++e)
            mix.add(hat(1.0, seed++, false), b + e * 0.5, e % 2 ? 0.28 : 0.17, 0.25, 0.0);
    }

    return mix.finish(1.0, 0.78, 0.3, 0.25);
}

// 80 bpm, 4 bars of F major: | Fmaj7 | Dm7 | Bbmaj7 | Csus4 C |.
Stereo infoMusic() {
    LoopMix mix(80, 16);

    // Pad: smooth voice leading, F3 and A3 shared by the first three chords.
    const int padChords[3][4] = {{53, 57, 60, 64}, {53, 57, 60, 62}, {53, 57, 58, 62}};
    for (int bar = 0; bar < 3; ++bar)
        for (int v : padChords[bar]) mix.add(pad(v, mix.seconds(4), 1.0), bar * 4.0, 0.16, -0.2, 0.3);
    // Last bar: C with a suspended fourth resolving half way.
    for (int v : {55, 60}) mix.add(pad(v, mix.seconds(4), 1.0), 12, 0.16, -0.2, 0.3);
    mix.add(pad(53, mix.seconds(2), 1.0), 12, 0.16, -0.2, 0.3);
    mix.add(pad(65, mix.seconds(2), 1.0), 12, 0.16, -0.2, 0.3);
    mix.add(pad(52, mix.seconds(2), 1.0), 14, 0.16, -0.2, 0.3);
    mix.add(pad(64, mix.seconds(2), 1.0), 14, 0.16, -0.2, 0.3);

    const int roots[4] = {41, 38, 34, 36};
    for (int bar = 0; bar < 4; ++bar) mix.add(bass(roots[bar], mix.seconds(3.8), 1.0), bar * 4.0, 0.35, 0.0, 0.1);

    // Music box: chord tones up and back down in eighths.
    const int arps[4][8] = {
        {65, 69, 72, 76, 77, 76, 72, 69},  // Fmaj7
        {62, 65, 69, 72, 74, 72, 69, 65},  // Dm7
        {65, 69, 70, 74, 77, 74, 70, 69},  // Bbmaj7
        {65, 67, 72, 77, 76, 72, 67, 64},  // Csus4 -> C
    };
    for (int bar = 0; bar < 4; ++bar)
        for (int e = 0; e < 8; ++e) {
            double vel = e == 0 ? 0.3 : 0.22;
            mix.add(musicBox(arps[bar][e], 1.0), bar * 4.0 + e * 0.5, vel, e % 2 ? 0.3 : -0.3, 0.5);
        }

    static const Note melody[] = {
        {0, 81, 1.5},  {1.5, 79, .5},  {2, 77, 1},  {3, 72, 1},    // Fmaj7
        {4, 74, 1.5},  {5.5, 76, .5},  {6, 77, 1},  {7, 81, 1},    // Dm7
        {8, 82, 1.5},  {9.5, 81, .5},  {10, 77, 1}, {11, 74, 1},   // Bbmaj7
        {12, 72, 1},   {13, 77, 1},    {14, 76, 2},                // Csus4 -> C
    };
    for (const Note& n : melody)
        mix.add(flute(n.midi, mix.seconds(n.beats * 0.95), 1.0), n.beat, 0.3, -0.1, 0.4);

    return mix.finish(1.3, 0.82, 0.45, 0.35);
}

// 80 bpm, 2 bars of A minor: | Am Dm | E7 Am |, a clarinet sighing over an oom-pah tuba.
Stereo gameOverMusic() {
    LoopMix mix(80, 8);

    static const Note melody[] = {
        {0, 76, 1.5}, {1.5, 72, .5}, {2, 74, 1.5}, {3.5, 69, .5},
        {4, 71, 1},   {5, 68, 1},
    };
    for (const Note& n : melody)
        mix.add(clarinet(n.midi, mix.seconds(n.beats * 0.9), 1.0, 0.15), n.beat, 0.45, 0.1, 0.25);
    // The last note wobbles: a comic sob.
    mix.add(clarinet(69, mix.seconds(1.8), 1.0, 0.6), 6, 0.45, 0.1, 0.25);

    const int oom[8] = {45, 40, 38, 45, 40, 44, 45, 40};
    for (int b = 0; b < 8; ++b) mix.add(tuba(oom[b], mix.seconds(0.7), 1.0), b, 0.6, -0.1, 0.1);

    const int pah[4][3] = {{57, 60, 64}, {57, 62, 65}, {56, 59, 62}, {57, 60, 64}};
    for (int b = 0; b < 8; ++b)
        for (int v : pah[b / 2]) mix.add(keys(v, mix.seconds(0.3), 1.0), b + 0.5, 0.14, -0.3, 0.25);

    return mix.finish(1.0, 0.75, 0.35, 0.2);
}

} // namespace vimo::synth
