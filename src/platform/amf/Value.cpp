/*
 * Implements the Value type for AMF data. Each Value pairs a ValueKind tag with a variant payload.
 * Scalars are stored inline. Objects, arrays, byte arrays, vectors and dictionaries are stored as
 * a shared_ptr to Composite data, so copies of a Value share and edit the same data. weak() swaps
 * that pointer for a weak_ptr. kind() then reports Null once the target is gone, and strong()
 * turns it back into a shared reference, as get() and at() do for whatever they return. Accessors
 * that meet a payload of another type return neutral defaults instead of failing, and the to*
 * conversions follow JavaScript-style rules.
 */
#include "platform/amf/Value.h"

#include "platform/Log.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>

namespace vimo {

namespace {

// Lets stringValue() return a const reference even when the payload holds no string.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

const Members& emptyMembers() {
    static const Members empty;
    return empty;
}

// The kinds whose payload is a Composite pointer; identity() returns nullptr for every other kind.
bool isCompositeKind(ValueKind k) {
    switch (k) {
    case ValueKind::Object:
    case ValueKind::Array:
    case ValueKind::ByteArray:
    case ValueKind::Vector:
    case ValueKind::Dictionary:
        return true;
    default:
        return false;
    }
}

// Linear search where the first match wins, so a duplicate key is never reached. The pointer goes
// stale if the list later grows.
Value* findIn(Members& list, const std::string& name) {
    for (auto& [key, value] : list)
        if (key == name) return &value;
    return nullptr;
}

// Byte length of the white space character starting at s[i], 0 if there is none there.
// Covers ASCII white space and the Unicode spaces ECMAScript trims from numeric strings.
size_t whiteSpaceAt(std::string_view s, size_t i) {
    // Positions past the end read as 0, which is not white space. A multi-byte space cut off at
    // the end is therefore left unmatched, and the leading-space loop in trimmed() stops at the
    // end of s.
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<uint8_t>(s[k]) : 0; };
    uint8_t b0 = byte(i);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    uint8_t b1 = byte(i + 1), b2 = byte(i + 2);
    if (b0 == 0xC2 && b1 == 0xA0) return 2;                 // no-break space
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;   // ogham space
    if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
        return 3;                                           // en quad .. hair space, separators
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;   // medium mathematical space
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;   // ideographic space
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return 3;   // byte order mark
    return 0;
}

// Example: " 1 2 " sets begin to 1, records end at 2 and then 4, and returns "1 2"; white space
// inside the content is kept.
std::string_view trimmed(std::string_view s) {
    size_t begin = 0;
    while (size_t w = whiteSpaceAt(s, begin)) begin += w;
    // Walk forward so multi-byte spaces are recognised; remember where content last ended.
    size_t end = begin;
    for (size_t i = begin; i < s.size();) {
        if (size_t w = whiteSpaceAt(s, i)) {
            i += w;
        } else {
            ++i;
            end = i;
        }
    }
    return s.substr(begin, end - begin);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything else, which the hexadecimal loop in stringToNumber treats as rejection.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// [digits][.digits][(e|E)[+|-]digits] with at least one mantissa digit, nothing else.
bool isDecimalLiteral(std::string_view s) {
    // digits counts integer and fraction digits together, so "5." and ".5" pass but "." fails. A
    // sign is not accepted here because the caller strips it first.
    size_t i = 0, digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Any trailing character fails the check, e.g. "12px" or "1e5x".
    return i == s.size();
}

}  // namespace

// Example: -1.5 truncates to -1, fmod keeps -1, adding 2^32 gives 4294967295, which comes out as
// -1. 4294967297.9 becomes 1. NaN and both infinities give 0.
int32_t toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    // fmod keeps the sign of the dividend, which is why a negative remainder is shifted up by 2^32
    // on the next line.
    double wrapped = std::fmod(std::trunc(d), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

double stringToNumber(const std::string& s) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string_view t = trimmed(s);
    // An empty string, or one made only of white space, converts to 0, not NaN.
    if (t.empty()) return 0.0;

    bool negative = false;
    std::string_view body = t;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    double sign = negative ? -1.0 : 1.0;
    // Only the exact, case-sensitive "Infinity" matches; "inf" later fails isDecimalLiteral and
    // gives NaN.
    if (body == "Infinity") return sign * std::numeric_limits<double>::infinity();

    // The size check sends a bare "0x" on to the decimal check, where the 'x' makes it NaN.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        // t and body differ only when a sign was removed, so "0x10" gives 16 while "-0x10" and
        // "+0x10" give NaN.
        if (t.size() != body.size()) return nan;  // hexadecimal takes no sign
        double value = 0;
        for (char c : body.substr(2)) {
            int digit = hexDigit(c);
            if (digit < 0) return nan;
            // The value builds up in a double, so very long hex strings lose precision or reach
            // infinity rather than wrapping.
            value = value * 16 + digit;
        }
        return sign * value;
    }

    // Checking the grammar first keeps strtod's own extra forms, such as hex floats, "nan" and
    // "inf", from being accepted.
    if (!isDecimalLiteral(body)) return nan;
    // strtod in the C locale: the decimal point must not depend on the user's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The copy supplies the terminating null that strtod_l needs and a string_view does not
    // guarantee.
    std::string literal(body);
    return sign * strtod_l(literal.c_str(), nullptr, cLocale);
}

// Counts only the list selected by kind; the other lists are ignored even if they hold items.
size_t VectorData::size() const {
    switch (kind) {
    case VectorKind::Int: return ints.size();
    case VectorKind::Uint: return uints.size();
    case VectorKind::Double: return doubles.size();
    case VectorKind::Object: return objects.size();
    }
    return 0;
}

Value Value::null() { return Value(ValueKind::Null, std::monostate{}); }
Value Value::boolean(bool b) { return Value(ValueKind::Boolean, b); }
Value Value::integer(int32_t i) { return Value(ValueKind::Integer, i); }
Value Value::number(double d) { return Value(ValueKind::Number, d); }
Value Value::string(std::string s) { return Value(ValueKind::String, std::move(s)); }
Value Value::date(double ms) { return Value(ValueKind::Date, ms); }
Value Value::xmlDoc(std::string text) { return Value(ValueKind::XmlDoc, std::move(text)); }
Value Value::xml(std::string text) { return Value(ValueKind::Xml, std::move(text)); }

// Every composite factory comes through here, so a new composite always starts with a strong
// reference.
Value Value::composite(ValueKind kind, std::shared_ptr<Composite> data) {
    return Value(kind, std::move(data));
}

Value Value::object() { return composite(ValueKind::Object, std::make_shared<ObjectData>()); }

Value Value::typedObject(std::string className, const std::vector<std::string>& sealedNames,
                         bool dynamic) {
    auto data = std::make_shared<ObjectData>();
    data->className = std::move(className);
    data->dynamic = dynamic;
    data->sealed.reserve(sealedNames.size());
    // Sealed slots are created in the given order, each holding a default-constructed Value. set()
    // can fill them later even on a non-dynamic object, because findMember searches sealed slots
    // first.
    for (const auto& name : sealedNames) data->sealed.emplace_back(name, Value());
    return composite(ValueKind::Object, std::move(data));
}

Value Value::array() { return composite(ValueKind::Array, std::make_shared<ArrayData>()); }

Value Value::byteArray(std::vector<uint8_t> bytes) {
    auto data = std::make_shared<ByteArrayData>();
    data->bytes = std::move(bytes);
    return composite(ValueKind::ByteArray, std::move(data));
}

Value Value::vectorInt(std::vector<int32_t> items, bool fixed) {
    auto data = std::make_shared<VectorData>();
    data->kind = VectorKind::Int;
    data->fixed = fixed;
    data->ints = std::move(items);
    return composite(ValueKind::Vector, std::move(data));
}

Value Value::vectorUint(std::vector<uint32_t> items, bool fixed) {
    auto data = std::make_shared<VectorData>();
    data->kind = VectorKind::Uint;
    data->fixed = fixed;
    data->uints = std::move(items);
    return composite(ValueKind::Vector, std::move(data));
}

Value Value::vectorDouble(std::vector<double> items, bool fixed) {
    auto data = std::make_shared<VectorData>();
    data->kind = VectorKind::Double;
    data->fixed = fixed;
    data->doubles = std::move(items);
    return composite(ValueKind::Vector, std::move(data));
}

Value Value::vectorObject(std::string typeName, std::vector<Value> items, bool fixed) {
    auto data = std::make_shared<VectorData>();
    data->kind = VectorKind::Object;
    data->fixed = fixed;
    data->typeName = std::move(typeName);
    data->objects = std::move(items);
    return composite(ValueKind::Vector, std::move(data));
}

Value Value::dictionary(bool weakKeys) {
    auto data = std::make_shared<DictionaryData>();
    data->weakKeys = weakKeys;
    return composite(ValueKind::Dictionary, std::move(data));
}

// An expired weak payload reports Null while kind_ still holds the original kind.
ValueKind Value::kind() const {
    if (auto weakRef = std::get_if<std::weak_ptr<Composite>>(&payload_); weakRef && weakRef->expired())
        return ValueKind::Null;
    return kind_;
}

bool Value::booleanValue() const {
    auto b = std::get_if<bool>(&payload_);
    return b ? *b : false;
}

int32_t Value::integerValue() const {
    auto i = std::get_if<int32_t>(&payload_);
    return i ? *i : 0;
}

// An Integer payload is widened, and a Date also yields its stored double; any other payload gives
// NaN.
double Value::numberValue() const {
    if (auto d = std::get_if<double>(&payload_)) return *d;
    if (auto i = std::get_if<int32_t>(&payload_)) return *i;
    return std::numeric_limits<double>::quiet_NaN();
}

const std::string& Value::stringValue() const {
    auto s = std::get_if<std::string>(&payload_);
    return s ? *s : emptyString();
}

// kind_ must equal expected, so each typed accessor below returns null for other kinds. A weak
// payload yields a fresh shared_ptr, or null once expired.
std::shared_ptr<Composite> Value::compositePtr(ValueKind expected) const {
    if (kind_ != expected) return nullptr;
    if (auto strongRef = std::get_if<std::shared_ptr<Composite>>(&payload_)) return *strongRef;
    if (auto weakRef = std::get_if<std::weak_ptr<Composite>>(&payload_)) return weakRef->lock();
    return nullptr;
}

std::shared_ptr<ObjectData> Value::objectData() const {
    return std::static_pointer_cast<ObjectData>(compositePtr(ValueKind::Object));
}

std::shared_ptr<ArrayData> Value::arrayData() const {
    return std::static_pointer_cast<ArrayData>(compositePtr(ValueKind::Array));
}

std::shared_ptr<ByteArrayData> Value::byteArrayData() const {
    return std::static_pointer_cast<ByteArrayData>(compositePtr(ValueKind::ByteArray));
}

std::shared_ptr<VectorData> Value::vectorData() const {
    return std::static_pointer_cast<VectorData>(compositePtr(ValueKind::Vector));
}

std::shared_ptr<DictionaryData> Value::dictionaryData() const {
    return std::static_pointer_cast<DictionaryData>(compositePtr(ValueKind::Dictionary));
}

// The returned pointer lives as long as the payload, which someone else holds.
Value* Value::findMember(const std::string& name) const {
    // Arrays search only their associative part, so a name like "0" never reaches the dense
    // elements.
    if (auto obj = objectData()) {
        if (Value* v = findIn(obj->sealed, name)) return v;
        return findIn(obj->members, name);
    }
    if (auto arr = arrayData()) return findIn(arr->associative, name);
    return nullptr;
}

Value Value::get(const std::string& name) const {
    const Value* v = findMember(name);
    // A weak member comes back as a shared reference, or as null if its target has gone; an absent
    // name gives a default-constructed Value.
    return v ? v->strong() : Value();
}

bool Value::has(const std::string& name) const { return findMember(name) != nullptr; }

// An existing member is replaced in place, keeping its position and its sealed or dynamic slot.
void Value::set(const std::string& name, Value v) {
    if (Value* existing = findMember(name)) {
        *existing = std::move(v);
        return;
    }
    if (auto obj = objectData()) {
        // A new name on a non-dynamic object is refused, and v is dropped after the trace.
        if (!obj->dynamic) {
            trace("Value: cannot add member '" + name + "' to sealed class " + obj->className);
            return;
        }
        obj->members.emplace_back(name, std::move(v));
        return;
    }
    if (auto arr = arrayData()) {
        arr->associative.emplace_back(name, std::move(v));
        return;
    }
    trace("Value: cannot set member '" + name + "' on a value that is not an object");
}

// The reference lives as long as the composite data. Sealed members are not part of this list.
const Members& Value::members() const {
    if (auto obj = objectData()) return obj->members;
    if (auto arr = arrayData()) return arr->associative;
    return emptyMembers();
}

size_t Value::length() const {
    auto arr = arrayData();
    return arr ? arr->dense.size() : 0;
}

// An out-of-range index returns a default-constructed Value and never grows the array.
Value Value::at(size_t index) const {
    auto arr = arrayData();
    if (!arr || index >= arr->dense.size()) return Value();
    return arr->dense[index].strong();
}

void Value::push(Value v) {
    if (auto arr = arrayData()) {
        arr->dense.push_back(std::move(v));
        return;
    }
    trace("Value: push on a value that is not an array");
}

// The composite's address serves as identity, so a strong and a weak Value of the same data match.
const void* Value::identity() const {
    if (!isCompositeKind(kind_)) return nullptr;
    if (auto strongRef = std::get_if<std::shared_ptr<Composite>>(&payload_)) return strongRef->get();
    if (auto weakRef = std::get_if<std::weak_ptr<Composite>>(&payload_)) return weakRef->lock().get();
    return nullptr;
}

// Scalars and expired references are never the same as anything, not even themselves.
bool Value::sameAs(const Value& other) const {
    const void* mine = identity();
    return mine != nullptr && mine == other.identity();
}

// Only a strong composite changes; scalars and values that are already weak are returned as they
// are. The result does not keep the data alive.
Value Value::weak() const {
    if (auto strongRef = std::get_if<std::shared_ptr<Composite>>(&payload_))
        return Value(kind_, std::weak_ptr<Composite>(*strongRef));
    return *this;
}

// An expired reference becomes null(), losing its original kind.
Value Value::strong() const {
    if (auto weakRef = std::get_if<std::weak_ptr<Composite>>(&payload_)) {
        auto locked = weakRef->lock();
        if (!locked) return null();
        return Value(kind_, std::move(locked));
    }
    return *this;
}

// Uses kind(), so an expired weak reference counts as Null and gives 0. Undefined and every
// composite give NaN, and a Date gives its milliseconds.
double Value::toNumber() const {
    switch (kind()) {
    case ValueKind::Null: return 0.0;
    case ValueKind::Boolean: return booleanValue() ? 1.0 : 0.0;
    case ValueKind::Integer: return integerValue();
    case ValueKind::Number:
    case ValueKind::Date: return numberValue();
    case ValueKind::String: return stringToNumber(stringValue());
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// Integer skips the round trip through double. Other kinds wrap, e.g. "4294967297" gives 1 and
// "abc" gives NaN and so 0.
int32_t Value::toInt() const {
    if (kind() == ValueKind::Integer) return integerValue();
    return toInt32(toNumber());
}

bool Value::toBoolean() const {
    switch (kind()) {
    case ValueKind::Undefined:
    case ValueKind::Null: return false;
    case ValueKind::Boolean: return booleanValue();
    case ValueKind::Integer: return integerValue() != 0;
    case ValueKind::Number: {
        double d = numberValue();
        // Both zeros and NaN are false.
        return d != 0.0 && !std::isnan(d);
    }
    // Any non-empty string is true, including "0" and "false".
    case ValueKind::String: return !stringValue().empty();
    default: return true;  // every object, including an empty one or a Date
    }
}

}  // namespace vimo
