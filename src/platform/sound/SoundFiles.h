#pragma once
// Where the generated sounds live and what their WAV headers say.
#include <cstddef>
#include <optional>
#include <string>

namespace vimo {

// The sounds folder of the content root, where the build puts the synthesised sounds.
std::string soundsDirectory();
// <soundsDirectory>/<name>.wav
std::string soundFilePath(const std::string& name);

struct WavInfo {
    int format = 0;  // 1 = integer PCM, 3 = float
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;         // bytes per frame
    std::size_t dataOffset = 0; // byte offset of the sample data in the file
    std::size_t dataBytes = 0;  // sample bytes actually present in the file

    std::size_t frames() const { return blockAlign > 0 ? dataBytes / static_cast<std::size_t>(blockAlign) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Reads the RIFF header of a WAV file. On failure answers nullopt and, when `error`
// is given, a short reason.
std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error = nullptr);

} // namespace vimo
