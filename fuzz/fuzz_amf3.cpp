// libFuzzer target for the AMF3 reader: any bytes must decode or fail cleanly, and what
// decodes must encode to bytes that read back and encode to the very same bytes.
#include "platform/Log.h"
#include "platform/amf/Amf3.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vimo::setTraceEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vimo::amf3::DecodeResult first = vimo::amf3::decode(data, size);
    if (!first.ok) return 0;
    if (first.consumed == 0 || first.consumed > size) std::abort();

    std::vector<uint8_t> bytes = vimo::amf3::encode(first.value);
    vimo::amf3::DecodeResult second = vimo::amf3::decode(bytes);
    if (!second.ok) {
        std::fprintf(stderr, "re-encoded value does not decode: %s\n", second.error.c_str());
        std::abort();
    }
    if (second.consumed != bytes.size() || vimo::amf3::encode(second.value) != bytes) {
        std::fprintf(stderr, "encoding is not stable\n");
        std::abort();
    }
    return 0;
}
