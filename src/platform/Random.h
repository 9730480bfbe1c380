#pragma once
// The one random generator (Math.random): seedable, and scriptable in tests.
#include <cstdint>
#include <deque>
#include <random>

namespace vimo {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); scripted_.clear(); }
    // Values handed out before the generator is used again, in order (tests).
    void script(std::initializer_list<double> values) { scripted_.insert(scripted_.end(), values); }
    // 0 <= r < 1
    double next() {
        if (!scripted_.empty()) {
            double v = scripted_.front();
            scripted_.pop_front();
            return v;
        }
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    }

private:
    std::mt19937_64 engine_;
    std::deque<double> scripted_;
};

} // namespace vimo
