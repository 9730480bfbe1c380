/*
 * Renders single instrument notes as Mono sample buffers. Callers such as the jingles mix these
 * into longer sounds. The sustained voices take a MIDI note, a held time and a velocity, run
 * oscillators through filters and shape the result with adsr. Their buffers last the held time
 * plus the envelope release, so the tail fits. The struck voices share struck, which sums decaying
 * partials over a fixed length. The drums take only velocity, plus a noise seed for snare and hat.
 * Every function builds its own oscillator and filter state, so calls do not affect one another.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace vimo::synth {

namespace {

// Vibrato that fades in after `delay` seconds, as a singer or player would do.
double vibrato(double t, double delay, double rateHz, double semitones) {
    // No vibrato until `delay`. After that the depth ramps linearly to full over 0.25 s. For
    // example, with semitones 0.22 and t = delay + 0.125, the depth is 0.11.
    if (t <= delay) return 0;
    double depth = semitones * std::min(1.0, (t - delay) / 0.25);
    return depth * std::sin(kTwoPi * rateHz * (t - delay));
}

// Turns a semitone offset into a frequency ratio of 2^(s/12), so bend(440, 12) gives 880. Zero
// returns hz unchanged without calling exp2.
double bend(double hz, double semitones) {
    return semitones == 0 ? hz : hz * std::exp2(semitones / 12.0);
}

// Decaying partials (ratio to the fundamental, amplitude, decay time constant).
struct Partial {
    // ratio multiplies the fundamental, amp scales with velocity, and decay is the time in seconds
    // for the level to fall to 1/e.
    double ratio, amp, decay;
};

// Each partial is summed into one buffer of fixed length. Partials above 45% of the sample rate
// are skipped, staying below Nyquist so they cannot alias.
Mono struck(double midi, double velocity, double seconds, const Partial* partials, int count) {
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds));
    const std::size_t attack = secondsToSamples(0.0015);
    for (int p = 0; p < count; ++p) {
        double hz = f * partials[p].ratio;
        if (hz > kRate * 0.45) continue;
        // A rotating phasor and a per-sample decay factor: no sin or exp per sample.
        double w = kTwoPi * hz / kRate;
        // Each sample rotates (re, im) by the angle w. Since im starts at 0, every partial is a
        // sine that begins at zero.
        double c = std::cos(w), s = std::sin(w);
        double re = 1, im = 0;
        double amp = partials[p].amp * velocity;
        // Multiplying by this factor every sample divides amp by e after decay*kRate samples.
        double fall = std::exp(-1.0 / (partials[p].decay * kRate));
        float* dst = out.data();
        for (std::size_t i = 0; i < out.size(); ++i) {
            double level = i < attack ? static_cast<double>(i) / attack : 1.0;
            dst[i] += static_cast<float>(amp * level * im);
            double nre = re * c - im * s;
            im = re * s + im * c;
            re = nre;
            if (i >= attack) amp *= fall;
        }
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

} // namespace

Mono lead(double midi, double seconds, double velocity) {
    const Adsr env{0.006, 0.12, 0.65, 0.09};
    double f = midiToHz(midi);
    // The extra env.release leaves room for the release that adsr applies after `seconds`.
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    OnePoleLowpass lp1, lp2;
    lp1.setCutoff(2600);
    lp2.setCutoff(3200);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Vibrato of 0.22 semitones at 5.5 Hz fades in after 0.18 s.
        double p = ph.next(bend(f, vibrato(t, 0.18, 5.5, 0.22)));
        double x = 0.7 * pulse(p, ph.dt, 0.5) + 0.45 * triangle(p);
        // Two one-pole lowpasses in series give a steeper roll-off than either one alone.
        out[i] = static_cast<float>(lp2.process(lp1.process(x)) * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono glockenspiel(double midi, double velocity) {
    static const Partial partials[] = {{1.0, 1.0, 0.55}, {2.76, 0.35, 0.14}, {5.40, 0.12, 0.05}};
    return struck(midi, velocity, 1.1, partials, 3);
}

Mono keys(double midi, double seconds, double velocity) {
    const Adsr gate{0.003, 0.0, 1.0, 0.03};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + gate.release));
    Phase ph;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double p = ph.next(f);
        // The second harmonic dies with a 50 ms time constant, which gives a brighter attack only.
        double x = triangle(p) + 0.3 * sine(2.0 * p) * std::exp(-t / 0.05);
        out[i] = static_cast<float>(x * adsr(t, seconds, gate) * std::exp(-t / 0.16) * velocity);
    }
    return out;
}

Mono bass(double midi, double seconds, double velocity) {
    const Adsr env{0.004, 0.25, 0.45, 0.05};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    OnePoleLowpass lp;
    lp.setCutoff(900);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double p = ph.next(f);
        // Only the narrow pulse is lowpassed at 900 Hz. The triangle and the sine pass unfiltered.
        double x = 0.8 * triangle(p) + 0.4 * sine(p) + 0.35 * lp.process(pulse(p, ph.dt, 0.3));
        out[i] = static_cast<float>(x * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono pad(double midi, double seconds, double velocity) {
    const Adsr env{0.8, 0.5, 0.85, 1.2};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    // At 440 Hz, 0.07 semitones is about 1.8 Hz, so each outer voice beats against the centre
    // roughly twice a second.
    const double flat = bend(f, -0.07), sharp = bend(f, 0.07);
    Phase a, b, c;
    OnePoleLowpass lp;
    lp.setCutoff(1400);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Three slightly detuned voices beat slowly against each other: a gentle chorus.
        double x = triangle(a.next(flat)) + triangle(b.next(f)) + triangle(c.next(sharp));
        // Dividing by three keeps the sum at about one voice's level.
        out[i] = static_cast<float>(lp.process(x / 3.0) * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono musicBox(double midi, double velocity) {
    static const Partial partials[] = {{1.0, 1.0, 0.8}, {2.0, 0.25, 0.3}, {4.2, 0.1, 0.08}};
    return struck(midi, velocity, 1.6, partials, 3);
}

Mono flute(double midi, double seconds, double velocity) {
    const Adsr env{0.07, 0.2, 0.8, 0.25};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    // The seed comes from the note, so the same note always gets the same breath noise. For MIDI
    // 60 the seed is 7867.
    Noise noise(static_cast<std::uint32_t>(midi * 131 + 7));
    Svf breath;
    // The breath noise is centred on twice the fundamental.
    breath.set(f * 2.0, 2.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double p = ph.next(bend(f, vibrato(t, 0.25, 4.8, 0.15)));
        breath.process(noise.next());
        double x = sine(p) + 0.15 * sine(2.0 * p) + 0.05 * sine(3.0 * p) + 0.12 * breath.band();
        out[i] = static_cast<float>(x * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono clarinet(double midi, double seconds, double velocity, double vibratoSemitones) {
    const Adsr env{0.04, 0.1, 0.85, 0.12};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    OnePoleLowpass lp1, lp2;
    lp1.setCutoff(1600);
    lp2.setCutoff(2400);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double p = ph.next(bend(f, vibrato(t, 0.2, 5.0, vibratoSemitones)));
        double x = pulse(p, ph.dt, 0.5) * 0.8 + 0.3 * sine(p);
        out[i] = static_cast<float>(lp2.process(lp1.process(x)) * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono tuba(double midi, double seconds, double velocity) {
    const Adsr env{0.03, 0.15, 0.7, 0.1};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    OnePoleLowpass lp1, lp2;
    lp1.setCutoff(520);
    lp2.setCutoff(700);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double p = ph.next(f);
        // A saw darkened by 520 Hz and 700 Hz lowpasses, with a sine that reinforces the
        // fundamental.
        double x = 0.8 * lp2.process(lp1.process(saw(p, ph.dt))) + 0.5 * sine(p);
        out[i] = static_cast<float>(x * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono brass(double midi, double seconds, double velocity) {
    const Adsr env{0.03, 0.15, 0.75, 0.12};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase a, b;
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double level = adsr(t, seconds, env);
        double hz = bend(f, vibrato(t, 0.25, 5.2, 0.12));
        // The second saw runs 0.08 semitones sharp and beats against the first to thicken the
        // tone.
        double x = saw(a.next(hz), a.dt) + saw(b.next(bend(hz, 0.08)), b.dt);
        // The brassy "blat": the filter opens with the attack and settles back.
        if (i % 16 == 0) filter.set(f * (1.5 + 4.0 * level * std::exp(-t / 0.12) + 1.5 * level), 0.8);
        filter.process(0.5 * x);
        // Taking the lowpass output lets the brightness follow the moving cutoff.
        out[i] = static_cast<float>(filter.low() * level * velocity);
    }
    return out;
}

Mono marimba(double midi, double velocity) {
    static const Partial partials[] = {{1.0, 1.0, 0.32}, {4.0, 0.3, 0.07}, {10.0, 0.08, 0.012}};
    return struck(midi, velocity, 0.7, partials, 3);
}

Mono blip(double midi, double seconds, double velocity) {
    const Adsr env{0.003, 0.08, 0.5, 0.06};
    double f = midiToHz(midi);
    Mono out(secondsToSamples(seconds + env.release));
    Phase ph;
    OnePoleLowpass lp1, lp2;
    lp1.setCutoff(3000);
    lp2.setCutoff(4500);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Starts a third of a semitone flat and scoops up: a friendly "boop".
        double p = ph.next(bend(f, -0.35 * std::exp(-t / 0.015)));
        double x = 0.55 * pulse(p, ph.dt, 0.25) + 0.6 * triangle(p);
        out[i] = static_cast<float>(lp2.process(lp1.process(x)) * adsr(t, seconds, env) * velocity);
    }
    return out;
}

Mono kick(double velocity) {
    Mono out(secondsToSamples(0.32));
    Phase ph;
    Noise noise(11);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch sweeps down from 162 Hz towards 52 Hz with a 30 ms time constant, which makes
        // the thump.
        double p = ph.next(52.0 + 110.0 * std::exp(-t / 0.03));
        // A noise burst of a few milliseconds supplies the beater click.
        double click = noise.next() * perc(t, 0.0005, 0.002) * 0.3;
        out[i] = static_cast<float>((sine(p) * perc(t, 0.002, 0.16) + click) * velocity);
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

// The seed lets callers vary the noise from hit to hit.
Mono snare(double velocity, std::uint32_t seed) {
    Mono out(secondsToSamples(0.25));
    Phase ph;
    Noise noise(seed);
    Svf band;
    band.set(1900, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        band.process(noise.next());
        double body = sine(ph.next(185.0 + 40.0 * std::exp(-t / 0.02))) * perc(t, 0.001, 0.05);
        out[i] = static_cast<float>((1.3 * band.band() * perc(t, 0.001, 0.07) + 0.4 * body) * velocity);
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

Mono hat(double velocity, std::uint32_t seed, bool open) {
    // An open hat gets a longer buffer and a slower decay (0.08 s against 0.022 s).
    Mono out(secondsToSamples(open ? 0.3 : 0.12));
    Noise noise(seed);
    Svf high;
    high.set(7500, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        high.process(noise.next());
        // The high-pass output of the 7500 Hz filter keeps only the bright hiss.
        out[i] = static_cast<float>(high.high() * perc(t, 0.001, open ? 0.08 : 0.022) * velocity);
    }
    fadeEdges(out, 0, 0.01);
    return out;
}

} // namespace vimo::synth
