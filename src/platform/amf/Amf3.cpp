/*
 * Reads and writes values in the AMF3 binary format, one top-level value per call. decode runs a
 * Decoder over a byte range: readValue takes one marker byte and hands off to a reader for that
 * kind, and nested kinds call readValue again for their members. Strings, objects and traits can
 * be written once and later named by index, so the decoder appends each to a table in stream order
 * and the encoder assigns indexes in that same order. Lengths and counts are checked against the
 * bytes left before allocating, string copies share one budget, and nesting is capped at kMaxDepth
 * on both sides.
 */
#include "platform/amf/Amf3.h"

#include "platform/Log.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace vimo::amf3 {

namespace {

// The byte written before each value; readValue switches on it and writeValue picks it from the
// value's kind, so both sides must agree on every entry.
enum Marker : uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

// Largest value a U29 can hold; writeU29 masks anything above it.
constexpr uint32_t kU29Max = 0x1FFFFFFF;
// The signed range a 29-bit integer can carry, -268435456 to 268435455; writeValue sends integers
// outside it as doubles.
constexpr int32_t kIntMin = -(1 << 28);
constexpr int32_t kIntMax = (1 << 28) - 1;
constexpr size_t kMaxLength = (1u << 28) - 1;  // a length shares the U29 with the inline flag

// References copy strings (and XML) out of the tables, so a small file could otherwise ask
// for gigabytes of copies.
constexpr size_t kMaxDecodedStringBytes = 64u << 20;

// One class description as read from the stream, kept in traits_ so later objects can name it by
// index instead of repeating the names.
struct Traits {
    std::string className;
    bool dynamic = false;
    std::vector<std::string> sealedNames;
};

// Later duplicates of a name replace the earlier value in its slot, as assignments would.
// The index keeps this linear even for a hostile list of thousands of members.
class MemberCollector {
public:
    // Holds a reference to the list, so the collector must not outlive the Members it fills.
    explicit MemberCollector(Members& list) : list_(list) {}

    // A name's slot is the list size at its first sighting, so first-appearance order is kept: for
    // names a, b, a the list ends as a (holding the third value), then b.
    void add(std::string name, Value value) {
        auto [slot, inserted] = slots_.try_emplace(name, list_.size());
        if (inserted)
            list_.emplace_back(std::move(name), std::move(value));
        else
            list_[slot->second].second = std::move(value);
    }

private:
    Members& list_;
    std::unordered_map<std::string, size_t> slots_;
};

// Decodes one value from a borrowed byte range that must stay alive while the Decoder is used.
// strings_, objects_ and traits_ are the three reference tables, each filled in the order payloads
// appear; a reference header carries an index into one of them.
class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool readValue(Value& out);
    size_t position() const { return pos_; }
    const std::string& error() const { return error_; }

private:
    size_t remaining() const { return size_ - pos_; }
    bool fail(const std::string& why);

    bool readByte(uint8_t& out);
    bool readU29(uint32_t& out);
    bool readUint32(uint32_t& out);
    bool readDouble(double& out);
    bool readString(std::string& out);
    bool charge(size_t bytes);

    // Object-table helpers shared by every reference-able kind.
    bool resolveReference(uint32_t header, Value& out);
    size_t remember(const Value& value, bool hasChildren);
    bool enterContainer();
    void leaveContainer(size_t index);

    bool readXml(ValueKind kind, Value& out);
    bool readDate(Value& out);
    bool readArray(Value& out);
    bool readTraits(uint32_t header, size_t& traitsIndex);
    bool readObject(Value& out);
    bool readByteArray(Value& out);
    bool readNumberVector(uint8_t marker, Value& out);
    bool readObjectVector(Value& out);
    bool readDictionary(Value& out);

    const uint8_t* data_;
    size_t size_ = 0;
    size_t pos_ = 0;
    int depth_ = 0;
    size_t decodedStringBytes_ = 0;
    std::string error_;

    std::vector<std::string> strings_;
    std::vector<Value> objects_;
    std::vector<bool> inProgress_;  // parallel to objects_: still being read (an ancestor)
    std::deque<Traits> traits_;     // deque: references stay valid while nested objects add more
};

// Keeps only the first message, with the position where it happened, and always answers false so
// callers can return its result directly.
bool Decoder::fail(const std::string& why) {
    if (error_.empty()) error_ = "amf3: " + why + " at byte " + std::to_string(pos_);
    return false;
}

bool Decoder::readByte(uint8_t& out) {
    // Every read goes through here or checks remaining() first, so pos_ never passes size_.
    if (pos_ >= size_) return fail("unexpected end of data");
    out = data_[pos_++];
    return true;
}

// Up to four bytes: three with seven bits and a continuation flag, then one with eight bits.
bool Decoder::readU29(uint32_t& out) {
    // Each of the first three bytes adds seven bits while its top bit is set: for 0x81 0x00,
    // result becomes 1 and then out = (1 << 7) | 0 = 128.
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t b = 0;
        if (!readByte(b)) return false;
        if ((b & 0x80) == 0) {
            out = (result << 7) | b;
            return true;
        }
        result = (result << 7) | (b & 0x7F);
    }
    uint8_t last = 0;
    if (!readByte(last)) return false;
    // The fourth byte gives all eight of its bits, so four bytes carry 7+7+7+8 = 29 bits and out
    // never exceeds kU29Max.
    out = (result << 8) | last;
    return true;
}

bool Decoder::readUint32(uint32_t& out) {
    if (remaining() < 4) return fail("unexpected end of data");
    out = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) |
          (uint32_t(data_[pos_ + 2]) << 8) | uint32_t(data_[pos_ + 3]);
    pos_ += 4;
    return true;
}

bool Decoder::readDouble(double& out) {
    if (remaining() < 8) return fail("unexpected end of data");
    uint64_t bits = 0;
    // Big-endian: the first byte becomes the top eight bits, and the bit pattern is then copied
    // unchanged into the double.
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | data_[pos_ + i];
    pos_ += 8;
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool Decoder::charge(size_t bytes) {
    // The total runs over the whole decode, so many small copies reach the same limit as one large
    // one.
    decodedStringBytes_ += bytes;
    if (decodedStringBytes_ > kMaxDecodedStringBytes) return fail("decoded strings too large");
    return true;
}

bool Decoder::readString(std::string& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    // Low bit clear means a reference, with the rest of the header as an index into strings_.
    if ((header & 1) == 0) {
        uint32_t index = header >> 1;
        if (index >= strings_.size())
            return fail("string reference " + std::to_string(index) + " out of range");
        if (!charge(strings_[index].size())) return false;
        out = strings_[index];
        return true;
    }
    size_t length = header >> 1;
    // Checked before the copy, so a header length larger than the data fails instead of reading
    // past the end.
    if (length > remaining())
        return fail("string length " + std::to_string(length) + " past the end");
    if (!charge(length)) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    if (length > 0) strings_.push_back(out);  // the empty string is never referenced
    return true;
}

bool Decoder::resolveReference(uint32_t header, Value& out) {
    // The index counts every kind kept in objects_ (arrays, objects, dates, XML, byte arrays,
    // vectors, dictionaries) together, in stream order.
    uint32_t index = header >> 1;
    if (index >= objects_.size())
        return fail("object reference " + std::to_string(index) + " out of range");
    const Value& target = objects_[index];
    if (!charge(target.stringValue().size())) return false;  // XML is copied
    // A reference to an object still being read closes a cycle: hold it weakly.
    out = inProgress_[index] ? target.weak() : target;
    return true;
}

size_t Decoder::remember(const Value& value, bool hasChildren) {
    // Containers call this before reading their children, so a child that refers back to its
    // parent finds the parent already at this index.
    objects_.push_back(value);
    // hasChildren marks a container as still open; leaves are complete at once and are never
    // handed out through weak().
    inProgress_.push_back(hasChildren);
    return objects_.size() - 1;
}

bool Decoder::enterContainer() {
    // Depth grows with each open container and so bounds the recursion of readValue. A failure
    // ends the whole decode, so nothing unwinds depth_ or inProgress_.
    if (++depth_ > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
    return true;
}

void Decoder::leaveContainer(size_t index) {
    --depth_;
    // Once the container is finished, later references to it get the value itself rather than its
    // weak form.
    inProgress_[index] = false;
}

bool Decoder::readValue(Value& out) {
    uint8_t marker = 0;
    if (!readByte(marker)) return false;
    switch (marker) {
    case kUndefined: out = Value::undefined(); return true;
    case kNull: out = Value::null(); return true;
    case kFalse: out = Value::boolean(false); return true;
    case kTrue: out = Value::boolean(true); return true;
    case kInteger: {
        uint32_t u = 0;
        if (!readU29(u)) return false;
        // Bit 28 is the sign: 0x1FFFFFFF has it set, so the value is 0x1FFFFFFF - 2^29 = -1, while
        // 0x0FFFFFFF stays 268435455.
        int32_t i = (u & 0x10000000) ? int32_t(u) - (1 << 29) : int32_t(u);  // sign of bit 28
        out = Value::integer(i);
        return true;
    }
    case kDouble: {
        double d = 0;
        if (!readDouble(d)) return false;
        out = Value::number(d);
        return true;
    }
    case kString: {
        std::string s;
        if (!readString(s)) return false;
        out = Value::string(std::move(s));
        return true;
    }
    case kXmlDoc: return readXml(ValueKind::XmlDoc, out);
    case kDate: return readDate(out);
    case kArray: return readArray(out);
    case kObject: return readObject(out);
    case kXml: return readXml(ValueKind::Xml, out);
    case kByteArray: return readByteArray(out);
    case kVectorInt:
    case kVectorUint:
    case kVectorDouble: return readNumberVector(marker, out);
    case kVectorObject: return readObjectVector(out);
    case kDictionary: return readDictionary(out);
    default:
        // Steps back so the error reports the position of the unknown marker byte itself.
        --pos_;
        return fail("unknown marker " + std::to_string(marker));
    }
}

bool Decoder::readXml(ValueKind kind, Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    // Low bit clear means an index into objects_, shared with dates, arrays and the other
    // reference-able kinds.
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t length = header >> 1;
    if (length > remaining()) return fail("XML length " + std::to_string(length) + " past the end");
    if (!charge(length)) return false;
    std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    out = kind == ValueKind::Xml ? Value::xml(std::move(text)) : Value::xmlDoc(std::move(text));
    // Stored as a leaf, so a later reference to this XML copies the full text and is charged again
    // in resolveReference.
    remember(out, false);
    return true;
}

bool Decoder::readDate(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    double ms = 0;
    if (!readDouble(ms)) return false;
    out = Value::date(ms);
    remember(out, false);
    return true;
}

bool Decoder::readArray(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    // The header's upper bits give the dense count; the associative part has no count and ends
    // with an empty name.
    size_t denseCount = header >> 1;
    if (!enterContainer()) return false;

    Value array = Value::array();
    auto data = array.arrayData();
    // The array enters the table before its members, which keeps its index in the writer's order
    // and lets members refer back to it.
    size_t index = remember(array, true);

    MemberCollector associative(data->associative);
    for (;;) {
        std::string name;
        if (!readString(name)) return false;
        // The empty string is the terminator, so an associative key can never be empty.
        if (name.empty()) break;
        Value item;
        if (!readValue(item)) return false;
        associative.add(std::move(name), std::move(item));
    }
    // Checked after the associative part, against the bytes left then, which bounds the reserve
    // below.
    if (denseCount > remaining())  // each item takes at least its marker byte
        return fail("array length " + std::to_string(denseCount) + " past the end");
    data->dense.reserve(denseCount);
    for (size_t i = 0; i < denseCount; ++i) {
        Value item;
        if (!readValue(item)) return false;
        data->dense.push_back(std::move(item));
    }
    leaveContainer(index);
    out = std::move(array);
    return true;
}

bool Decoder::readTraits(uint32_t header, size_t& traitsIndex) {
    // Bit 0 was the inline-object flag; bit 1 clear means traits by reference, with the index in
    // the bits above bit 1.
    if ((header & 2) == 0) {
        uint32_t index = header >> 2;
        if (index >= traits_.size())
            return fail("traits reference " + std::to_string(index) + " out of range");
        traitsIndex = index;
        return true;
    }
    // Bit 2 marks an externalizable class, whose body layout only the class itself knows; the name
    // is read for the message only.
    if ((header & 4) != 0) {
        std::string className;
        if (!readString(className)) return false;
        return fail("externalizable class '" + className + "' is not supported");
    }
    Traits traits;
    // Bit 3 is the dynamic flag and the bits above give the sealed count: for header 0x23, dynamic
    // is false and sealedCount is 2.
    traits.dynamic = (header & 8) != 0;
    size_t sealedCount = header >> 4;
    if (!readString(traits.className)) return false;
    if (sealedCount > remaining())  // each name takes at least one byte
        return fail("sealed member count " + std::to_string(sealedCount) + " past the end");
    traits.sealedNames.resize(sealedCount);
    for (auto& name : traits.sealedNames)
        if (!readString(name)) return false;
    traits_.push_back(std::move(traits));
    traitsIndex = traits_.size() - 1;
    return true;
}

bool Decoder::readObject(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t traitsIndex = 0;
    if (!readTraits(header, traitsIndex)) return false;
    // traits_ is a deque, so this reference stays valid while nested objects read below append
    // more traits.
    const Traits& traits = traits_[traitsIndex];
    if (!enterContainer()) return false;
    // The member names are copied into every object of the class.
    for (const auto& name : traits.sealedNames)
        if (!charge(name.size())) return false;

    // Built with one sealed slot per name, in traits order; the values are then read into those
    // slots in the same order.
    Value object = Value::typedObject(traits.className, traits.sealedNames, traits.dynamic);
    auto data = object.objectData();
    size_t index = remember(object, true);

    for (auto& member : data->sealed)
        if (!readValue(member.second)) return false;
    // Only dynamic classes carry a name/value list after the sealed values, ending with an empty
    // name like an array's associative part.
    if (traits.dynamic) {
        MemberCollector members(data->members);
        for (;;) {
            std::string name;
            if (!readString(name)) return false;
            if (name.empty()) break;
            Value item;
            if (!readValue(item)) return false;
            members.add(std::move(name), std::move(item));
        }
    }
    leaveContainer(index);
    out = std::move(object);
    return true;
}

bool Decoder::readByteArray(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t length = header >> 1;
    if (length > remaining())
        return fail("byte array length " + std::to_string(length) + " past the end");
    // charge() is not used here; the length check above bounds the copy.
    out = Value::byteArray(std::vector<uint8_t>(data_ + pos_, data_ + pos_ + length));
    pos_ += length;
    remember(out, false);
    return true;
}

bool Decoder::readNumberVector(uint8_t marker, Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t count = header >> 1;
    uint8_t fixedByte = 0;
    if (!readByte(fixedByte)) return false;
    // Any nonzero byte counts as fixed.
    bool fixed = fixedByte != 0;
    size_t itemSize = marker == kVectorDouble ? 8 : 4;
    // Dividing keeps the check from overflowing; once it passes, every readUint32 and readDouble
    // below has its bytes, so their results need no check.
    if (count > remaining() / itemSize)
        return fail("vector length " + std::to_string(count) + " past the end");

    if (marker == kVectorInt) {
        std::vector<int32_t> items(count);
        for (auto& item : items) {
            uint32_t u = 0;
            // The four bytes are read unsigned and reinterpreted, so 0xFFFFFFFF gives -1.
            readUint32(u);
            item = int32_t(u);
        }
        out = Value::vectorInt(std::move(items), fixed);
    } else if (marker == kVectorUint) {
        std::vector<uint32_t> items(count);
        for (auto& item : items) readUint32(item);
        out = Value::vectorUint(std::move(items), fixed);
    } else {
        std::vector<double> items(count);
        for (auto& item : items) readDouble(item);
        out = Value::vectorDouble(std::move(items), fixed);
    }
    // Number vectors hold no values, so they are stored as complete at once.
    remember(out, false);
    return true;
}

bool Decoder::readObjectVector(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t count = header >> 1;
    uint8_t fixedByte = 0;
    if (!readByte(fixedByte)) return false;
    std::string typeName;
    if (!readString(typeName)) return false;
    if (count > remaining())
        return fail("vector length " + std::to_string(count) + " past the end");
    if (!enterContainer()) return false;

    // Made empty and put in the table first; items are appended as they are read so they can refer
    // back to the vector.
    Value vector = Value::vectorObject(std::move(typeName), {}, fixedByte != 0);
    auto data = vector.vectorData();
    size_t index = remember(vector, true);
    data->objects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Value item;
        if (!readValue(item)) return false;
        data->objects.push_back(std::move(item));
    }
    leaveContainer(index);
    out = std::move(vector);
    return true;
}

bool Decoder::readDictionary(Value& out) {
    uint32_t header = 0;
    if (!readU29(header)) return false;
    if ((header & 1) == 0) return resolveReference(header, out);
    size_t count = header >> 1;
    uint8_t weakByte = 0;
    if (!readByte(weakByte)) return false;
    // Each entry takes at least two bytes, one marker for the key and one for the value; dividing
    // avoids overflowing count * 2.
    if (count > remaining() / 2)  // a key and a value, a byte each at least
        return fail("dictionary size " + std::to_string(count) + " past the end");
    if (!enterContainer()) return false;

    Value dictionary = Value::dictionary(weakByte != 0);
    auto data = dictionary.dictionaryData();
    size_t index = remember(dictionary, true);
    data->entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Value key, item;
        // Keys may be any value, not only strings; entries keep stream order and duplicate keys
        // are not merged.
        if (!readValue(key) || !readValue(item)) return false;
        data->entries.emplace_back(std::move(key), std::move(item));
    }
    leaveContainer(index);
    out = std::move(dictionary);
    return true;
}

// Writes values as Decoder reads them: strings_, objects_ and traits_ map each payload to the
// index the reader will give it, counting in the same stream order, so a second sighting is
// written as a reference.
class Encoder {
public:
    explicit Encoder(std::vector<uint8_t>& out) : out_(out) {}
    void writeValue(const Value& value);

private:
    void writeByte(uint8_t b) { out_.push_back(b); }
    void writeU29(uint32_t value);
    void writeLengthHeader(size_t length);
    void writeUint32(uint32_t value);
    void writeDouble(double value);
    void writeString(const std::string& s);
    void writeRaw(const void* bytes, size_t count);

    // Writes a reference and returns true when the payload was written before; otherwise
    // gives it the next object index, as the reader will.
    bool writeReferenceOrRemember(const void* identity);
    void skipObjectIndex() { ++objectCount_; }
    // Values that hold other values: writes the marker, then a reference (false) or, with
    // the nesting bounded like the reader's, takes the next index and returns true; the
    // caller writes the body and then calls endContainer().
    bool beginContainer(uint8_t marker, const void* identity);
    void endContainer() { --depth_; }

    void writeObject(const ObjectData& object);
    void writeArray(const ArrayData& array);
    void writeVector(const VectorData& vector);
    void writeDictionary(const DictionaryData& dictionary);

    std::vector<uint8_t>& out_;
    // Keyed by content: equal strings share one table entry whatever holds them.
    std::unordered_map<std::string, uint32_t> strings_;
    // Keyed by the address of the shared payload, so only the same payload, not an equal copy,
    // becomes a reference.
    std::unordered_map<const void*, uint32_t> objects_;
    // Next object index. Dates and XML advance it too, though they never become references, to
    // keep it in step with the reader's objects_.
    uint32_t objectCount_ = 0;
    // Keyed by the text writeObject builds from class name, dynamic flag and sealed names.
    std::unordered_map<std::string, uint32_t> traits_;
    int depth_ = 0;
};

void Encoder::writeU29(uint32_t value) {
    // A value above 29 bits loses its high bits after a logged message; the reader sees only the
    // low 29.
    if (value > kU29Max) {
        trace("amf3: value " + std::to_string(value) + " does not fit 29 bits; written truncated");
        value &= kU29Max;
    }
    // Uses the fewest bytes that hold the value: for 300 the second branch writes (300 >> 7) |
    // 0x80 = 0x82 and 300 & 0x7F = 0x2C, which readU29 turns back into (2 << 7) | 44 = 300.
    if (value < 0x80) {
        writeByte(uint8_t(value));
    } else if (value < 0x4000) {
        writeByte(uint8_t((value >> 7) | 0x80));
        writeByte(uint8_t(value & 0x7F));
    } else if (value < 0x200000) {
        writeByte(uint8_t((value >> 14) | 0x80));
        writeByte(uint8_t(((value >> 7) & 0x7F) | 0x80));
        writeByte(uint8_t(value & 0x7F));
    } else {
        // The four-byte form shifts by 22, 15 and 8 because the last byte carries eight bits,
        // matching readU29.
        writeByte(uint8_t((value >> 22) | 0x80));
        writeByte(uint8_t(((value >> 15) & 0x7F) | 0x80));
        writeByte(uint8_t(((value >> 8) & 0x7F) | 0x80));
        writeByte(uint8_t(value & 0xFF));
    }
}

void Encoder::writeLengthHeader(size_t length) {
    if (length > kMaxLength) trace("amf3: length " + std::to_string(length) + " too large");
    // Shifts left and sets bit 0, the inline flag: length 5 becomes 11. A length over kMaxLength
    // is logged and loses its high bits.
    writeU29(uint32_t((length & kMaxLength) << 1) | 1);
}

void Encoder::writeUint32(uint32_t value) {
    writeByte(uint8_t(value >> 24));
    writeByte(uint8_t(value >> 16));
    writeByte(uint8_t(value >> 8));
    writeByte(uint8_t(value));
}

void Encoder::writeDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8) writeByte(uint8_t(bits >> shift));
}

void Encoder::writeRaw(const void* bytes, size_t count) {
    auto p = static_cast<const uint8_t*>(bytes);
    out_.insert(out_.end(), p, p + count);
}

void Encoder::writeString(const std::string& s) {
    if (s.empty()) {
        writeByte(0x01);  // never a reference, never in the table
        return;
    }
    // The index is the table's size before this insertion, 0 for the first string, just as the
    // reader's strings_ grows.
    auto [slot, inserted] = strings_.try_emplace(s, uint32_t(strings_.size()));
    if (!inserted) {
        // Low bit clear marks a reference.
        writeU29(slot->second << 1);
        return;
    }
    writeLengthHeader(s.size());
    writeRaw(s.data(), s.size());
}

bool Encoder::writeReferenceOrRemember(const void* identity) {
    // Used for byte arrays and number vectors, which hold no values and so need no depth bound.
    auto [slot, inserted] = objects_.try_emplace(identity, objectCount_);
    if (!inserted) {
        writeU29(slot->second << 1);
        return true;
    }
    ++objectCount_;
    return false;
}

bool Encoder::beginContainer(uint8_t marker, const void* identity) {
    // A payload already written is sent as a reference even when the depth limit has been reached.
    auto known = objects_.find(identity);
    if (known != objects_.end()) {
        writeByte(marker);
        writeU29(known->second << 1);
        return false;
    }
    // Past the limit the whole subtree becomes undefined, which takes no object index on either
    // side, so later indexes stay in step.
    if (depth_ >= kMaxDepth) {
        trace("amf3: nesting deeper than " + std::to_string(kMaxDepth) + "; written as undefined");
        writeByte(kUndefined);
        return false;
    }
    writeByte(marker);
    // The index is taken before the body is written, as the reader remembers a container before
    // its members, so cycles come out as references.
    objects_.emplace(identity, objectCount_++);
    ++depth_;
    return true;
}

void Encoder::writeValue(const Value& value) {
    switch (value.kind()) {
    case ValueKind::Undefined: writeByte(kUndefined); return;
    case ValueKind::Null: writeByte(kNull); return;
    case ValueKind::Boolean: writeByte(value.booleanValue() ? kTrue : kFalse); return;
    case ValueKind::Integer: {
        int32_t i = value.integerValue();
        // In-range values go as U29 after masking: -1 becomes 0x1FFFFFFF, which readValue
        // sign-extends back to -1; 2^28 and above are sent as doubles and read back as numbers.
        if (i >= kIntMin && i <= kIntMax) {
            writeByte(kInteger);
            writeU29(uint32_t(i) & kU29Max);
        } else {
            writeByte(kDouble);
            writeDouble(i);
        }
        return;
    }
    case ValueKind::Number:
        writeByte(kDouble);
        writeDouble(value.numberValue());
        return;
    case ValueKind::String:
        writeByte(kString);
        writeString(value.stringValue());
        return;
    case ValueKind::Date:
        // Dates and XML hold no identity of their own: written inline, but they use an index.
        writeByte(kDate);
        skipObjectIndex();
        // Header 1 marks an inline date; this encoder never writes a date as a reference.
        writeU29(1);
        writeDouble(value.numberValue());
        return;
    case ValueKind::XmlDoc:
    case ValueKind::Xml:
        writeByte(value.kind() == ValueKind::Xml ? kXml : kXmlDoc);
        skipObjectIndex();
        // XML always goes inline and is never named by a later reference, though it takes an
        // index.
        writeLengthHeader(value.stringValue().size());
        writeRaw(value.stringValue().data(), value.stringValue().size());
        return;
    case ValueKind::ByteArray: {
        auto data = value.byteArrayData();
        writeByte(kByteArray);
        // The marker is written first in both cases; writeReferenceOrRemember adds only the
        // reference header when the payload was seen before.
        if (writeReferenceOrRemember(data.get())) return;
        writeLengthHeader(data->bytes.size());
        writeRaw(data->bytes.data(), data->bytes.size());
        return;
    }
    case ValueKind::Object: {
        auto data = value.objectData();  // held: a weak reference stays alive while written
        if (beginContainer(kObject, data.get())) {
            writeObject(*data);
            endContainer();
        }
        return;
    }
    case ValueKind::Array: {
        auto data = value.arrayData();
        if (beginContainer(kArray, data.get())) {
            writeArray(*data);
            endContainer();
        }
        return;
    }
    case ValueKind::Vector: {
        auto data = value.vectorData();
        if (data->kind == VectorKind::Object) {
            if (beginContainer(kVectorObject, data.get())) {
                writeVector(*data);
                endContainer();
            }
            return;
        }
        uint8_t marker = data->kind == VectorKind::Int    ? kVectorInt
                         : data->kind == VectorKind::Uint ? kVectorUint
                                                          : kVectorDouble;
        writeByte(marker);
        // Number vectors take the leaf path: no depth bound, and the body only when not written
        // before.
        if (!writeReferenceOrRemember(data.get())) writeVector(*data);
        return;
    }
    case ValueKind::Dictionary: {
        auto data = value.dictionaryData();
        if (beginContainer(kDictionary, data.get())) {
            writeDictionary(*data);
            endContainer();
        }
        return;
    }
    }
}

void Encoder::writeObject(const ObjectData& object) {
    // Each part is length-prefixed so different name lists cannot produce the same key: class
    // Point, sealed, with members x and y gives "5:Points1:x1:y".
    std::string key = std::to_string(object.className.size()) + ':' + object.className +
                      (object.dynamic ? 'd' : 's');
    for (const auto& member : object.sealed)
        key += std::to_string(member.first.size()) + ':' + member.first;

    auto [slot, inserted] = traits_.try_emplace(key, uint32_t(traits_.size()));
    if (!inserted) {
        // Traits by reference: index from bit 2 up, bit 1 clear, bit 0 set for an inline object;
        // the class's first traits index 0 gives header 1.
        writeU29((slot->second << 2) | 1);
    } else {
        // Inline traits: member count from bit 4, bit 3 for dynamic, and 3 for an inline object
        // with inline traits, the fields readTraits reads back.
        writeU29(uint32_t(object.sealed.size() << 4) | (object.dynamic ? 8 : 0) | 3);
        writeString(object.className);
        for (const auto& member : object.sealed) writeString(member.first);
    }
    // Sealed values go in traits order without names, so the reader pairs them with the names from
    // the traits.
    for (const auto& member : object.sealed) writeValue(member.second);
    if (!object.dynamic) return;
    for (const auto& [name, item] : object.members) {
        // An empty name would read back as the end of the list.
        if (name.empty()) {
            trace("amf3: member with an empty name skipped");
            continue;
        }
        writeString(name);
        writeValue(item);
    }
    // The empty string ends the dynamic members.
    writeByte(0x01);
}

void Encoder::writeArray(const ArrayData& array) {
    // The header counts only dense items; the associative pairs follow and end with 0x01 before
    // the dense items, the order readArray expects.
    writeLengthHeader(array.dense.size());
    for (const auto& [name, item] : array.associative) {
        if (name.empty()) {
            trace("amf3: array key with an empty name skipped");
            continue;
        }
        writeString(name);
        writeValue(item);
    }
    writeByte(0x01);
    for (const auto& item : array.dense) writeValue(item);
}

void Encoder::writeVector(const VectorData& vector) {
    writeLengthHeader(vector.size());
    // One byte for the fixed flag, read back as fixed for any nonzero value.
    writeByte(vector.fixed ? 1 : 0);
    switch (vector.kind) {
    case VectorKind::Int:
        // Each item goes as its signed bit pattern, four bytes big-endian.
        for (int32_t item : vector.ints) writeUint32(uint32_t(item));
        break;
    case VectorKind::Uint:
        for (uint32_t item : vector.uints) writeUint32(item);
        break;
    case VectorKind::Double:
        for (double item : vector.doubles) writeDouble(item);
        break;
    case VectorKind::Object:
        // For object vectors the type name follows the fixed byte, where readObjectVector reads
        // it.
        writeString(vector.typeName);
        for (const auto& item : vector.objects) writeValue(item);
        break;
    }
}

void Encoder::writeDictionary(const DictionaryData& dictionary) {
    writeLengthHeader(dictionary.entries.size());
    // The weak-keys flag takes one byte, as readDictionary reads it.
    writeByte(dictionary.weakKeys ? 1 : 0);
    for (const auto& [key, item] : dictionary.entries) {
        writeValue(key);
        writeValue(item);
    }
}

}  // namespace

DecodeResult decode(const uint8_t* data, size_t size) {
    DecodeResult result;
    // A null pointer is read as an empty range, which fails with an unexpected end of data at byte
    // 0.
    if (data == nullptr) size = 0;
    Decoder decoder(data, size);
    Value value;
    if (decoder.readValue(value)) {
        result.ok = true;
        result.value = std::move(value);
        // consumed tells how far the one value reached; any bytes after it are left to the caller.
        result.consumed = decoder.position();
    } else {
        result.error = decoder.error();
    }
    return result;
}

DecodeResult decode(const std::vector<uint8_t>& bytes) { return decode(bytes.data(), bytes.size()); }

void encodeTo(const Value& value, std::vector<uint8_t>& out) {
    // A fresh Encoder per call, so references never reach across calls; the bytes are appended
    // after whatever out already holds.
    Encoder encoder(out);
    encoder.writeValue(value);
}

std::vector<uint8_t> encode(const Value& value) {
    std::vector<uint8_t> out;
    encodeTo(value, out);
    return out;
}

}  // namespace vimo::amf3
