#pragma once
// Building blocks of our little build-time synthesiser: oscillators, envelopes,
// noise, filters, a small reverb and the finishing steps every sound goes through.
// Everything is deterministic: noise comes from seeded generators, never from time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vimo::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

struct Stereo {
    Mono left, right;
    std::size_t size() const { return left.size(); }
};

double midiToHz(double note);
std::size_t secondsToSamples(double seconds);

// --- Oscillators (phase in [0,1), dt = frequency / rate) ---------------------

double sine(double phase);
double triangle(double phase);
// Band-limited with polyBLEP so high notes do not alias into whistles.
double saw(double phase, double dt);
double pulse(double phase, double dt, double width);

// Phase accumulator; call next() once per sample with the current frequency.
struct Phase {
    double value = 0;
    double dt = 0;
    double next(double hz);
};

// --- Envelopes -----------------------------------------------------------------

struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
};
// Level at time t of a note held for `held` seconds (release starts there).
double adsr(double t, double held, const Adsr& e);
// Percussive: short linear attack then exponential decay with time constant `decay`.
double perc(double t, double attack, double decay);

// --- Noise -----------------------------------------------------------------------

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    double next();  // white, in [-1, 1]

private:
    std::uint32_t state_;
};

// --- Filters -----------------------------------------------------------------------

class OnePoleLowpass {
public:
    void setCutoff(double hz);
    double process(double x);

private:
    double a_ = 1, y_ = 0;
};

// Topology-preserving state-variable filter: cheap to retune every sample for sweeps.
class Svf {
public:
    void set(double hz, double q);
    void process(double x);
    double low() const { return low_; }
    double band() const { return band_; }
    double high() const { return high_; }

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

// --- Reverb (a small Schroeder room: parallel damped combs into allpasses) ---------

class Reverb {
public:
    // `size` scales the comb lengths (1 = small room).
    Reverb(double size, double feedback, double damping);
    double process(double x);
    // Stereo: one comb bank shared by two allpass chains of different lengths, which is
    // enough to make the sides differ, at little more than the cost of a mono room.
    void process(double x, double& left, double& right);

private:
    static constexpr int kCombs = 4;
    static constexpr int kAllpasses = 4;  // two per side
    double combs(double x);
    double allpasses(double x, int first);

    // All delay lines live in one buffer; plain indices keep the inner loop cheap even
    // in a sanitised debug build, where the synthesiser also has to run at build time.
    std::vector<float> memory_;
    std::size_t start_[kCombs + kAllpasses] = {};
    std::size_t length_[kCombs + kAllpasses] = {};
    std::size_t pos_[kCombs + kAllpasses] = {};
    double store_[kCombs] = {};
    double feedback_, damping_;
};

// --- Mixing and finishing -------------------------------------------------------------

// Adds `src` into `dst` at `offset`, growing `dst` when needed.
void mixInto(Mono& dst, const Mono& src, std::size_t offset, double gain);
// Equal-power pan gains for pan in [-1, 1].
void panGains(double pan, double& left, double& right);

// Peak of a buffer (absolute value).
double peakOf(const Mono& buf);

// Normalises to peak 1, bends everything above the knee softly below 1 and scales to
// the target peak. One loudness rule for every sound keeps music and effects balanced.
void softLimitAndNormalise(Mono& buf, double targetPeak);
void softLimitAndNormalise(Stereo& buf, double targetPeak);

// Short fades so an effect starts and ends exactly at silence.
void fadeEdges(Mono& buf, double fadeInSeconds, double fadeOutSeconds);

// -3 dBFS, the peak of every generated sound.
constexpr double kTargetPeak = 0.7079457843841379;

} // namespace vimo::synth
