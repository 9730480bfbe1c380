/*
 * Builds sound file paths under the assets directory and parses just enough of a WAV file's RIFF
 * chunk list to learn its format and how many sample bytes it really holds. readWavInfo checks the
 * RIFF/WAVE tags, then walks chunks by their stored sizes up to the data chunk. It then validates
 * the format fields, and every failure returns nullopt with a short reason.
 */
#include "platform/sound/SoundFiles.h"

#include "platform/net/Assets.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace vimo {

std::string soundsDirectory() { return assetsDirectory() + "/sounds"; }

std::string soundFilePath(const std::string& name) { return soundsDirectory() + "/" + name + ".wav"; }

namespace {

// Little-endian: the bytes 01 02 00 00 read as 0x0201 = 513.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::optional<WavInfo> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

} // namespace

std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open file");
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0);
    // The first 12 bytes hold the RIFF tag, a size and the WAVE tag; anything shorter cannot be a
    // WAV file.
    if (end < 12) return fail(error, "too short for a WAV header");
    const auto fileSize = static_cast<std::uint64_t>(end);

    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return fail(error, "cannot read header");
    if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return fail(error, "not a RIFF/WAVE file");

    WavInfo info;
    bool haveFormat = false;
    std::uint64_t pos = 12;
    // Walk the chunks; sizes come from the file, so every step is checked against its end.
    while (pos + 8 <= fileSize) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        const std::string id(reinterpret_cast<char*>(head), 4);
        const std::uint64_t size = le32(head + 4);
        const std::uint64_t body = pos + 8;
        if (id == "fmt ") {
            // The 16 bytes read next start at the body, since the stream sits just after the chunk
            // head; any extra format bytes are skipped by the size step below.
            if (size < 16 || body + 16 > fileSize) return fail(error, "truncated format chunk");
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return fail(error, "truncated format chunk");
            // Fields come from offsets 0, 2, 4, 12 and 14 of the format body; bytes 8 to 11 are
            // not used.
            info.format = le16(fmt);
            info.channels = le16(fmt + 2);
            // The top bit is masked off so the value fits a non-negative int.
            info.sampleRate = static_cast<int>(le32(fmt + 4) & 0x7fffffff);
            info.blockAlign = le16(fmt + 12);
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail(error, "sample data before the format chunk");
            info.dataOffset = static_cast<std::size_t>(body);
            // Clamped to the bytes present: a data chunk with body at 44 that claims 1000 bytes in
            // a 544-byte file yields 500.
            info.dataBytes = static_cast<std::size_t>(std::min(size, fileSize - std::min(body, fileSize)));
            break;
        }
        // A size of 17 moves to body + 18; the walk stops at the first data chunk.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail(error, "no format chunk");
    // dataOffset stays 0 unless a data chunk was found, since any chunk body starts at byte 20 or
    // later.
    if (info.dataOffset == 0) return fail(error, "no sample data");
    if (info.format != 1 && info.format != 3 && info.format != 0xFFFE)
        return fail(error, "unsupported sample format");
    if (info.channels < 1 || info.channels > 8) return fail(error, "bad channel count");
    if (info.sampleRate < 1000 || info.sampleRate > 384000) return fail(error, "bad sample rate");
    if (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 &&
        info.bitsPerSample != 32)
        return fail(error, "bad sample size");
    // The block size must match one frame exactly, e.g. 2 channels of 16 bits give 4 bytes;
    // frames() and seconds() divide by it.
    if (info.blockAlign != info.channels * info.bitsPerSample / 8) return fail(error, "bad block size");
    return info;
}

} // namespace vimo
