/*
 * Implements the synthesiser's building blocks: oscillators driven by a Phase accumulator,
 * envelopes that are plain functions of time, seeded xorshift noise, two filters, a Schroeder
 * reverb and the mix-down and finishing steps. A voice typically calls Phase::next once per sample
 * and passes its returned phase, and the dt it just stored, to saw or pulse so the polyBLEP
 * correction matches that sample's frequency. The reverb keeps all its delay lines in one buffer
 * and runs the comb bank before the allpass chains. Finished buffers go through
 * softLimitAndNormalise, and fadeEdges where an effect must start and end at silence.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace vimo::synth {

// MIDI 69 is 440 Hz and each semitone multiplies by 2^(1/12); for example 81 gives 880 Hz and 57
// gives 220 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::size_t secondsToSamples(double seconds) {
    // Rounds to the nearest sample, and zero or negative times give 0; 0.5 s gives 22050.
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kRate));
}

// --- Oscillators ---------------------------------------------------------------------

double sine(double phase) { return std::sin(kTwoPi * phase); }

double triangle(double phase) {
    // t wraps the phase into [0,1), so the shape starts at -1, reaches +1 at t = 0.5 and crosses
    // zero at 0.25 and 0.75.
    double t = phase - std::floor(phase);
    return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
}

namespace {
// Smooths the jump of a discontinuous waveform over one sample either side.
double polyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    // Just after the jump the correction runs from -1 at t = 0 up to 0 at t = dt; just before it,
    // from 0 at 1 - dt up to +1 at t = 1. A dt of zero or less leaves the waveform uncorrected.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}
} // namespace

double saw(double phase, double dt) {
    double t = phase - std::floor(phase);
    // The naive ramp drops from +1 to -1 at the wrap; subtracting the correction pulls both sides
    // of that drop towards 0, so the step is spread over two samples.
    return 2.0 * t - 1.0 - polyBlep(t, dt);
}

double pulse(double phase, double dt, double width) {
    double t = phase - std::floor(phase);
    // Minus the average (2 * width - 1) so narrow pulses carry no DC offset.
    double v = (t < width ? 1.0 : -1.0) - (2.0 * width - 1.0);
    // The falling edge sits at t = width; shifting by 1 - width moves it to the wrap of `falling`,
    // so the same polyBlep applies. For width 0.25, t = 0.25 gives falling = 1.0, which wraps to
    // 0.
    double falling = t + 1.0 - width;
    falling -= std::floor(falling);
    return v + polyBlep(t, dt) - polyBlep(falling, dt);
}

// Returns the phase from before the step, so a fresh Phase starts at 0, and leaves dt for this
// sample's saw or pulse call; at 440 Hz dt is about 0.00998.
double Phase::next(double hz) {
    double current = value;
    dt = hz / kRate;
    value += dt;
    value -= std::floor(value);
    return current;
}

// --- Envelopes -----------------------------------------------------------------------

double adsr(double t, double held, const Adsr& e) {
    // Linear rise from 0 to 1 over the attack, linear fall to the sustain level over the decay,
    // then flat; a zero attack or decay is skipped without dividing by it.
    auto levelWhileHeld = [&](double time) {
        if (time < 0) return 0.0;
        if (time < e.attack) return time / e.attack;
        double d = time - e.attack;
        if (d < e.decay) return 1.0 + (e.sustain - 1.0) * (d / e.decay);
        return e.sustain;
    };
    if (t < held) return levelWhileHeld(t);
    double r = t - held;
    if (r >= e.release) return 0;
    // Release fades linearly from the level reached when the note let go, so a note released
    // mid-attack does not jump; held 0.002 s with a 0.005 s attack releases from 0.4.
    return levelWhileHeld(held) * (1.0 - r / e.release);
}

double perc(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    // Level is 1 at the end of the attack and about 0.37 one `decay` later.
    return std::exp(-(t - attack) / decay);
}

// --- Noise -----------------------------------------------------------------------------

double Noise::next() {
    // xorshift32: tiny, fast and the same on every machine.
    state_ ^= state_ << 13;
    // A nonzero state never becomes zero under these shifts, and the constructor replaces a zero
    // seed, so the generator never sticks.
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // State lies in 1 to 2^32 - 1; dividing by half of 2^32 - 1 and subtracting 1 maps it into
    // (-1, 1].
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
}

// --- Filters -----------------------------------------------------------------------------

void OnePoleLowpass::setCutoff(double hz) {
    // Coefficient a = 1 - e^(-2*pi*fc/rate), with the cutoff clamped below Nyquist; 1000 Hz gives
    // about 0.133. Until this is called a_ is 1 and the input passes unchanged.
    a_ = 1.0 - std::exp(-kTwoPi * std::clamp(hz, 1.0, kRate * 0.49) / kRate);
}

double OnePoleLowpass::process(double x) {
    // Each sample moves the output the fraction a_ of the way towards the input.
    y_ += a_ * (x - y_);
    return y_;
}

void Svf::set(double hz, double q) {
    // g prewarps the cutoff with tan, and clamping q to at least 0.05 caps the damping k at 20; a1
    // to a3 are precomputed so process needs only multiplies and adds.
    g_ = std::tan(kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Svf::process(double x) {
    // ic1_ and ic2_ are the two integrator states; one call per sample updates them and the three
    // outputs, which low(), band() and high() then read.
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
}

// --- Reverb ------------------------------------------------------------------------------

Reverb::Reverb(double size, double feedback, double damping) : feedback_(feedback), damping_(damping) {
    // Mutually prime-ish lengths (in samples at 44.1 kHz) keep the echoes from lining up.
    static const int combLengths[kCombs] = {1116, 1188, 1277, 1356};
    static const int allpassLengths[kAllpasses] = {556, 441, 579, 464};
    std::size_t total = 0;
    for (int i = 0; i < kCombs + kAllpasses; ++i) {
        // Comb lengths scale with size and are truncated, so size 1.3 turns 1116 into 1450;
        // allpass lengths stay fixed. start_ lays all eight lines end to end in memory_.
        double len = i < kCombs ? combLengths[i] * size : allpassLengths[i - kCombs];
        start_[i] = total;
        length_[i] = static_cast<std::size_t>(len);
        total += length_[i];
    }
    memory_.assign(total, 0.0f);
}

double Reverb::combs(double x) {
    float* mem = memory_.data();
    double out = 0;
    for (int i = 0; i < kCombs; ++i) {
        // Each comb reads its oldest sample, lowpasses it into store_ (higher damping keeps more
        // of the previous value, so the tail darkens faster) and writes back the input plus
        // feedback times that filtered value.
        float* cell = mem + start_[i] + pos_[i];
        double y = *cell;
        store_[i] = y * (1.0 - damping_) + store_[i] * damping_;
        *cell = static_cast<float>(x + store_[i] * feedback_);
        if (++pos_[i] == length_[i]) pos_[i] = 0;
        out += y;
    }
    // The four comb outputs are averaged.
    return out * 0.25;
}

double Reverb::allpasses(double x, int first) {
    float* mem = memory_.data();
    // Runs the two consecutive allpass stages starting at `first`: each stores the input plus half
    // the delayed sample and passes on delayed minus input.
    for (int i = first; i < first + 2; ++i) {
        float* cell = mem + start_[i] + pos_[i];
        double delayed = *cell;
        *cell = static_cast<float>(x + delayed * 0.5);
        if (++pos_[i] == length_[i]) pos_[i] = 0;
        x = delayed - x;
    }
    return x;
}

// The mono overload uses only the first allpass chain; both overloads advance the same comb state.
double Reverb::process(double x) { return allpasses(combs(x), kCombs); }

void Reverb::process(double x, double& left, double& right) {
    double wet = combs(x);
    left = allpasses(wet, kCombs);
    right = allpasses(wet, kCombs + 2);
}

// --- Mixing and finishing ------------------------------------------------------------------

void mixInto(Mono& dst, const Mono& src, std::size_t offset, double gain) {
    // Grows dst zero-filled when src would run past its end, so an offset beyond the current size
    // is allowed.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[offset + i] += static_cast<float>(src[i] * gain);
}

void panGains(double pan, double& left, double& right) {
    // Pan -1 gives angle 0 (left sqrt 2, right 0), pan 0 gives pi/4 (both sides 1), pan +1 gives
    // pi/2 (right sqrt 2).
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
    // Scaled so a centred voice keeps unit gain on both sides.
    left = std::cos(angle) * std::sqrt(2.0);
    right = std::sin(angle) * std::sqrt(2.0);
}

double peakOf(const Mono& buf) {
    float p = 0;
    const float* v = buf.data();
    // An empty buffer gives 0.
    for (std::size_t i = 0, n = buf.size(); i < n; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

namespace {
constexpr double kKnee = 0.7;

double softLimit(double x) {
    double a = std::fabs(x);
    // Values up to the knee pass unchanged; above it tanh bends them with slope 1 at the knee,
    // staying below 1, so an input of 1.0 comes out near 0.928.
    if (a <= kKnee) return x;
    double bent = kKnee + (1.0 - kKnee) * std::tanh((a - kKnee) / (1.0 - kKnee));
    return x < 0 ? -bent : bent;
}

void limitChannel(Mono& buf, double inputScale) {
    float* v = buf.data();
    for (std::size_t i = 0, n = buf.size(); i < n; ++i) v[i] = static_cast<float>(softLimit(v[i] * inputScale));
}

void scale(Mono& buf, double factor) {
    float* v = buf.data();
    for (std::size_t i = 0, n = buf.size(); i < n; ++i) v[i] = static_cast<float>(v[i] * factor);
}
} // namespace

// The second step is linear: after the first one nothing is above 1 any more.
void softLimitAndNormalise(Mono& buf, double targetPeak) {
    double p = peakOf(buf);
    // A silent or empty buffer is left unchanged, which also avoids dividing by a zero peak.
    if (p <= 0) return;
    // Dividing by the peak puts the loudest sample at exactly 1, so after the bend the peak is
    // softLimit(1) and the final scale lands it on the target.
    limitChannel(buf, 1.0 / p);
    scale(buf, targetPeak / peakOf(buf));
}

void softLimitAndNormalise(Stereo& buf, double targetPeak) {
    // One common peak for both channels scales them alike, so the stereo balance survives
    // normalising.
    double p = std::max(peakOf(buf.left), peakOf(buf.right));
    if (p <= 0) return;
    limitChannel(buf.left, 1.0 / p);
    limitChannel(buf.right, 1.0 / p);
    double after = std::max(peakOf(buf.left), peakOf(buf.right));
    scale(buf.left, targetPeak / after);
    scale(buf.right, targetPeak / after);
}

void fadeEdges(Mono& buf, double fadeInSeconds, double fadeOutSeconds) {
    std::size_t n = buf.size();
    if (n == 0) return;
    std::size_t in = std::min(n, secondsToSamples(fadeInSeconds));
    std::size_t out = std::min(n, secondsToSamples(fadeOutSeconds));
    // The fade-in rises linearly from 0 on the first sample; a zero length skips the loop, so no
    // division by zero happens.
    for (std::size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) {
        // Raised cosine reaches exactly zero on the last sample.
        double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out);
        // i = 0 is the last sample, where g is 0; if the two fades overlap, both gains multiply.
        buf[n - 1 - i] *= static_cast<float>(g);
    }
}

} // namespace vimo::synth
