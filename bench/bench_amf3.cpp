// The settings record the game reads at start and writes on every change.
#include "platform/amf/Amf3.h"

#include <benchmark/benchmark.h>

namespace {

// Eight fields, integers and booleans mixed, all set on one object; every benchmark below starts
// from this same record, so their timings compare the same input.
vimo::Value settingsRecord() {
    vimo::Value v = vimo::Value::object();
    v.set("spiel_score", vimo::Value::integer(4711));
    v.set("hg_sound_an", vimo::Value::boolean(true));
    v.set("sound_fx_an", vimo::Value::boolean(true));
    v.set("kidsmode", vimo::Value::integer(0));
    v.set("schrift", vimo::Value::integer(1));
    v.set("sprache_nr", vimo::Value::integer(2));
    v.set("swipe", vimo::Value::boolean(false));
    v.set("brain", vimo::Value::boolean(true));
    return v;
}

// The record is built once outside the loop, so each iteration times only amf3::encode and the
// byte vector it returns.
void BM_Amf3EncodeSettings(benchmark::State& state) {
    vimo::Value record = settingsRecord();
    for (auto _ : state) benchmark::DoNotOptimize(vimo::amf3::encode(record));
}
BENCHMARK(BM_Amf3EncodeSettings);

void BM_Amf3DecodeSettings(benchmark::State& state) {
    // Encoded once before the loop; each iteration then times only decoding these same bytes.
    std::vector<uint8_t> bytes = vimo::amf3::encode(settingsRecord());
    for (auto _ : state) benchmark::DoNotOptimize(vimo::amf3::decode(bytes));
}
BENCHMARK(BM_Amf3DecodeSettings);

void BM_Amf3DecodeEncodeSettings(benchmark::State& state) {
    std::vector<uint8_t> bytes = vimo::amf3::encode(settingsRecord());
    for (auto _ : state) {
        vimo::amf3::DecodeResult result = vimo::amf3::decode(bytes);
        // Each iteration decodes the same untouched bytes, so the score read is always 4711 and
        // the one written is 4712; the change never accumulates between iterations.
        result.value.set("spiel_score", vimo::Value::integer(result.value.get("spiel_score").toInt() + 1));
        benchmark::DoNotOptimize(vimo::amf3::encode(result.value));
    }
}
BENCHMARK(BM_Amf3DecodeEncodeSettings);

}  // namespace
