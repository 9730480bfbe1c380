#pragma once
// AMF3, the binary format the settings file is written in.
//
// decode() reads one value from untrusted bytes: it never throws and never reads past
// the end; every length, reference index and nesting level is checked, and anything
// malformed ends in ok == false with a message. Each call starts with empty reference
// tables, as every writeObject does.
//
// encode() writes any Value with string, object and traits references. Integers in the
// 29-bit range go out as int, others as double; Number values always as double.
#include "platform/amf/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vimo::amf3 {

// Deepest nesting of objects, arrays, vectors and dictionaries either direction accepts.
constexpr int kMaxDepth = 256;

struct DecodeResult {
    bool ok = false;
    Value value;
    std::string error;    // why it failed, with the byte offset
    size_t consumed = 0;  // bytes the value took (valid when ok)
};

DecodeResult decode(const uint8_t* data, size_t size);
DecodeResult decode(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> encode(const Value& value);
// Appends to out, so several values can share one buffer (each with its own tables).
void encodeTo(const Value& value, std::vector<uint8_t>& out);

}  // namespace vimo::amf3
