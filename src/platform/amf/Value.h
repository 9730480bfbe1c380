#pragma once
// A dynamic value as the settings file holds it: the kinds an AMF3 stream can carry.
// Composite payloads (objects, arrays, byte arrays, vectors, dictionaries) are shared,
// so a Value can express "the same object twice" and cycles; copying a Value copies
// the reference, not the payload.
//
// Cycles: a graph built by hand with a strong cycle leaks unless the cycle is broken;
// use weak() for a back-reference. The decoder does this itself: a reference to an
// object that is still being read (an ancestor) is stored weakly, so decoded graphs
// free themselves. A weak reference whose target is gone reads as null.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vimo {

enum class ValueKind : uint8_t {
    Undefined,
    Null,
    Boolean,
    Integer,
    Number,
    String,
    Object,
    Array,
    Date,
    XmlDoc,
    Xml,
    ByteArray,
    Vector,
    Dictionary,
};

enum class VectorKind : uint8_t { Int, Uint, Double, Object };

// Base of every shared payload; a Value keeps one pointer type and the kind tells which.
struct Composite {};

struct ObjectData;
struct ArrayData;
struct ByteArrayData;
struct VectorData;
struct DictionaryData;

class Value;
using Members = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    Value() = default;  // undefined

    static Value undefined() { return Value(); }
    static Value null();
    static Value boolean(bool b);
    static Value integer(int32_t i);
    static Value number(double d);
    static Value string(std::string s);
    static Value object();  // new anonymous dynamic object
    static Value typedObject(std::string className, const std::vector<std::string>& sealedNames,
                             bool dynamic);
    static Value array();
    static Value date(double msSinceEpoch);
    static Value xmlDoc(std::string text);
    static Value xml(std::string text);
    static Value byteArray(std::vector<uint8_t> bytes);
    static Value vectorInt(std::vector<int32_t> items, bool fixed = false);
    static Value vectorUint(std::vector<uint32_t> items, bool fixed = false);
    static Value vectorDouble(std::vector<double> items, bool fixed = false);
    static Value vectorObject(std::string typeName, std::vector<Value> items, bool fixed = false);
    static Value dictionary(bool weakKeys = false);

    ValueKind kind() const;
    bool is(ValueKind k) const { return kind() == k; }
    bool isUndefined() const { return kind() == ValueKind::Undefined; }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isObject() const { return kind() == ValueKind::Object; }
    bool isArray() const { return kind() == ValueKind::Array; }
    bool isString() const { return kind() == ValueKind::String; }
    bool isNumeric() const { return kind() == ValueKind::Integer || kind() == ValueKind::Number; }

    // Raw payloads; a mismatched kind gives false / 0 / NaN / "".
    bool booleanValue() const;
    int32_t integerValue() const;
    double numberValue() const;  // Number, Integer or Date
    const std::string& stringValue() const;  // String, XmlDoc or Xml

    // Shared payloads, or null when the kind does not match.
    std::shared_ptr<ObjectData> objectData() const;
    std::shared_ptr<ArrayData> arrayData() const;
    std::shared_ptr<ByteArrayData> byteArrayData() const;
    std::shared_ptr<VectorData> vectorData() const;
    std::shared_ptr<DictionaryData> dictionaryData() const;

    // Named members of an object (sealed, then dynamic) or the associative part of an
    // array. get() gives undefined when missing; set() replaces an existing member in
    // place and appends a new one at the end.
    Value get(const std::string& name) const;
    void set(const std::string& name, Value v);
    bool has(const std::string& name) const;
    const Members& members() const;  // dynamic members / associative part, in order

    // Dense part of an array.
    size_t length() const;
    Value at(size_t index) const;  // undefined when out of range
    void push(Value v);

    // True when both refer to the same composite payload.
    bool sameAs(const Value& other) const;
    // Address of the composite payload (null for primitives); the identity references use.
    const void* identity() const;

    Value weak() const;    // a reference that does not keep the payload alive
    Value strong() const;  // a reference that does

    // ActionScript conversions: int(x), Boolean(x), Number(x).
    int32_t toInt() const;
    bool toBoolean() const;
    double toNumber() const;

private:
    using Payload = std::variant<std::monostate, bool, int32_t, double, std::string,
                                 std::shared_ptr<Composite>, std::weak_ptr<Composite>>;

    // Builds the payload in place (moving a whole variant trips GCC's uninitialised warning).
    template <typename T>
    Value(ValueKind kind, T&& payload) : kind_(kind), payload_(std::forward<T>(payload)) {}
    static Value composite(ValueKind kind, std::shared_ptr<Composite> data);
    std::shared_ptr<Composite> compositePtr(ValueKind expected) const;
    Value* findMember(const std::string& name) const;

    ValueKind kind_ = ValueKind::Undefined;
    Payload payload_;
};

struct ObjectData : Composite {
    std::string className;  // empty for an anonymous object
    bool dynamic = true;
    Members sealed;   // declared members, in the order of the class traits
    Members members;  // dynamic members, in insertion order
};

struct ArrayData : Composite {
    std::vector<Value> dense;
    Members associative;
};

struct ByteArrayData : Composite {
    std::vector<uint8_t> bytes;
};

struct VectorData : Composite {
    VectorKind kind = VectorKind::Object;
    bool fixed = false;
    std::string typeName;  // element class for object vectors ("" or "*" for any)
    std::vector<int32_t> ints;
    std::vector<uint32_t> uints;
    std::vector<double> doubles;
    std::vector<Value> objects;

    size_t size() const;
};

struct DictionaryData : Composite {
    bool weakKeys = false;
    std::vector<std::pair<Value, Value>> entries;
};

// ECMAScript ToInt32: truncate toward zero, wrap modulo 2^32; NaN and infinities give 0.
int32_t toInt32(double d);
// ECMAScript ToNumber on a string: trimmed; "" gives 0; decimal, exponent, "0x" hex and
// Infinity accepted; anything else gives NaN.
double stringToNumber(const std::string& s);

}  // namespace vimo
