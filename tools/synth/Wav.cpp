/*
 * Turns float channels into 16-bit little-endian PCM WAV files with a 44-byte header. Both
 * writeWav overloads hand a list of channel pointers to write, which takes the frame count from
 * the first channel, fills the header, interleaves one sample per channel per frame and writes the
 * header and the data in two calls.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vimo::synth {

namespace {

// WAV stores multi-byte fields little-endian, low byte first.
void put16(unsigned char* at, unsigned v) {
    at[0] = static_cast<unsigned char>(v & 0xff);
    at[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

void put32(unsigned char* at, unsigned v) {
    put16(at, v & 0xffff);
    put16(at + 2, v >> 16);
}

std::uint16_t toPcm(float v) {
    // Clamping to plus or minus 32767 keeps the range symmetric and clips anything beyond full
    // scale; going through int16 keeps the two's-complement bit pattern for negative samples.
    double s = std::clamp(std::round(static_cast<double>(v) * 32767.0), -32767.0, 32767.0);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
}

bool write(const std::string& path, const std::vector<const Mono*>& channels) {
    const unsigned numChannels = static_cast<unsigned>(channels.size());
    // Every channel must hold at least as many samples as the first, since each frame reads index
    // i from all of them.
    const unsigned frames = static_cast<unsigned>(channels[0]->size());
    const unsigned dataBytes = frames * numChannels * 2;

    unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                                'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data. One second of stereo is 176400 data bytes, a byte rate of 176400 and a block align
    // of 4.
    put32(header + 4, 36 + dataBytes);
    put32(header + 16, 16);  // fmt chunk size
    put16(header + 20, 1);   // PCM
    put16(header + 22, numChannels);
    put32(header + 24, kRate);
    put32(header + 28, kRate * numChannels * 2);
    put16(header + 32, numChannels * 2);
    put16(header + 34, 16);
    put32(header + 40, dataBytes);

    // Straight into a sized buffer: byte-wise appends of megabytes are slow in the
    // sanitised debug build that also runs this at build time.
    std::vector<unsigned char> data(dataBytes);
    unsigned char* dst = data.data();
    for (unsigned i = 0; i < frames; ++i)
        for (const Mono* ch : channels) {
            put16(dst, toPcm(ch->data()[i]));
            dst += 2;
        }

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
              std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose is checked as well so a failed flush of buffered data still counts, and it runs even
    // when a write already failed.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

} // namespace

bool writeWav(const std::string& path, const Mono& samples) { return write(path, {&samples}); }

bool writeWav(const std::string& path, const Stereo& samples) {
    return write(path, {&samples.left, &samples.right});
}

} // namespace vimo::synth
