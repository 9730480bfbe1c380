/*
 * Tests the AMF3 encoder and decoder and the Value type they read and write. Hand-written byte
 * sequences fix the exact output of amf3::encode and are fed back through amf3::decode, where the
 * decoded graph is checked by re-encoding it to the same bytes. Round-trip tests cover every kind,
 * shared objects, cycles and nesting limits, and malformed input must end with an error containing
 * a known fragment. The last groups check Value's member rules, weak references and its
 * ActionScript-style conversions. Byte vectors are compared as hex text so that failures print
 * readable bytes.
 */
#include "platform/Log.h"
#include "platform/amf/Amf3.h"
#include "platform/amf/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vimo {
namespace {

using Bytes = std::vector<uint8_t>;

// Renders bytes as upper-case two-digit hex separated by single spaces, for example {0x0A, 0xFF}
// becomes "0A FF". Comparing these strings instead of vectors makes gtest print a readable diff.
std::string hex(const Bytes& bytes) {
    std::string out;
    // Three characters "XX " plus the terminating NUL that snprintf always writes.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    // Drops the trailing space after the last byte; empty input stays an empty string.
    if (!out.empty()) out.pop_back();
    return out;
}

// Joins byte parts in order; used to put a header or terminator around repeated groups.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Appends part times times; zero or a negative count yields an empty vector.
Bytes repeat(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A flat object of integers and booleans, used as the base record in the truncation test.
Value settingsRecord() {
    Value v = Value::object();
    v.set("spiel_score", Value::integer(1234));
    v.set("hg_sound_an", Value::boolean(true));
    v.set("sound_fx_an", Value::boolean(false));
    v.set("kidsmode", Value::integer(0));
    v.set("schrift", Value::integer(2));
    v.set("sprache_nr", Value::integer(1));
    v.set("swipe", Value::boolean(true));
    v.set("brain", Value::boolean(false));
    return v;
}

// Items are pushed in list order, so index i in the list is index i in the array.
Value arrayOf(std::initializer_list<Value> items) {
    Value a = Value::array();
    for (const auto& item : items) a.push(item);
    return a;
}

// Members are set in list order, and set keeps insertion order, so encoding follows the list.
Value objectWith(std::initializer_list<std::pair<std::string, Value>> members) {
    Value o = Value::object();
    for (const auto& [name, value] : members) o.set(name, value);
    return o;
}

// Byte sequences written out by hand from the published AMF3 format.
struct HandWritten {
    // Printed with failures so the failing case can be found.
    const char* name;
    // Builds the value afresh on each call; copies of a Value refer to the same object, so each
    // test run gets its own graph instead of sharing one.
    std::function<Value()> build;
    // The exact encoding expected for build(), also used as decoder input.
    Bytes bytes;
};

// A function-local static is built once on first use and shared by the encode and decode tests.
const std::vector<HandWritten>& handWrittenCases() {
    static const std::vector<HandWritten> cases = {
        {"undefined", [] { return Value::undefined(); }, {0x00}},
        {"null", [] { return Value::null(); }, {0x01}},
        {"false", [] { return Value::boolean(false); }, {0x02}},
        {"true", [] { return Value::boolean(true); }, {0x03}},
        {"int 0", [] { return Value::integer(0); }, {0x04, 0x00}},
        {"int 127", [] { return Value::integer(127); }, {0x04, 0x7F}},
        {"int 128", [] { return Value::integer(128); }, {0x04, 0x81, 0x00}},
        {"int 16383", [] { return Value::integer(16383); }, {0x04, 0xFF, 0x7F}},
        {"int 16384", [] { return Value::integer(16384); }, {0x04, 0x81, 0x80, 0x00}},
        {"int 2^21", [] { return Value::integer(1 << 21); }, {0x04, 0x80, 0xC0, 0x80, 0x00}},
        {"int 2^28-1", [] { return Value::integer((1 << 28) - 1); }, {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
        {"int -1", [] { return Value::integer(-1); }, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int -2^28", [] { return Value::integer(-(1 << 28)); }, {0x04, 0xC0, 0x80, 0x80, 0x00}},
        {"int 2^28 as double", [] { return Value::integer(1 << 28); },
         {0x05, 0x41, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"int -2^31 as double", [] { return Value::integer(std::numeric_limits<int32_t>::min()); },
         {0x05, 0xC1, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"number 0.5", [] { return Value::number(0.5); },
         {0x05, 0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"empty string", [] { return Value::string(""); }, {0x06, 0x01}},
        {"string", [] { return Value::string("hi"); }, {0x06, 0x05, 0x68, 0x69}},
        {"anonymous object {a:1, b:true}",
         [] { return objectWith({{"a", Value::integer(1)}, {"b", Value::boolean(true)}}); },
         {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x03, 0x62, 0x03, 0x01}},
        {"string reference; empty string never referenced",
         [] { return arrayOf({Value::string("hello"), Value::string("hello"), Value::string(""), Value::string("")}); },
         {0x09, 0x09, 0x01, 0x06, 0x0B, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x06, 0x00, 0x06, 0x01, 0x06, 0x01}},
        {"traits reference",
         [] { return arrayOf({objectWith({{"a", Value::integer(1)}}), objectWith({{"a", Value::integer(2)}})}); },
         {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x04, 0x02,
          0x01}},
        {"typed sealed object",
         [] {
             // The false flag makes P sealed: only x and y can be members, as MembersAndKinds
             // shows for set on an undeclared name.
             Value p = Value::typedObject("P", {"x", "y"}, false);
             p.set("x", Value::integer(1));
             p.set("y", Value::integer(2));
             return p;
         },
         {0x0A, 0x23, 0x03, 0x50, 0x03, 0x78, 0x03, 0x79, 0x04, 0x01, 0x04, 0x02}},
        {"same object twice",
         [] {
             // Both array items are copies of one Value and so the same object; the encoder has to
             // write the second as a reference rather than a second object.
             Value o = Value::object();
             return arrayOf({o, o});
         },
         {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x02}},
        {"self-referencing object",
         [] {
             Value o = Value::object();
             // weak() keeps the object from owning itself while still letting the encoder see the
             // cycle and write a reference back to it.
             o.set("self", o.weak());
             return o;
         },
         {0x0A, 0x0B, 0x01, 0x09, 0x73, 0x65, 0x6C, 0x66, 0x0A, 0x00, 0x01}},
        {"array with associative part",
         [] {
             // An array with one dense item and one named key, so both the dense and the
             // associative part are written.
             Value a = arrayOf({Value::integer(1)});
             a.set("k", Value::string("v"));
             return a;
         },
         {0x09, 0x03, 0x03, 0x6B, 0x06, 0x03, 0x76, 0x01, 0x04, 0x01}},
        {"date", [] { return Value::date(1000.0); },
         {0x08, 0x01, 0x40, 0x8F, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"xml document", [] { return Value::xmlDoc("<a/>"); }, {0x07, 0x09, 0x3C, 0x61, 0x2F, 0x3E}},
        {"xml", [] { return Value::xml("<a/>"); }, {0x0B, 0x09, 0x3C, 0x61, 0x2F, 0x3E}},
        {"byte array", [] { return Value::byteArray({1, 2, 3}); }, {0x0C, 0x07, 0x01, 0x02, 0x03}},
        {"vector int", [] { return Value::vectorInt({1, -1}); },
         {0x0D, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"fixed vector uint", [] { return Value::vectorUint({0xFFFFFFFFu}, true); },
         {0x0E, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"vector double", [] { return Value::vectorDouble({1.0}); },
         {0x0F, 0x03, 0x00, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"vector object", [] { return Value::vectorObject("*", {Value::string("x"), Value::null()}); },
         {0x10, 0x05, 0x00, 0x03, 0x2A, 0x06, 0x03, 0x78, 0x01}},
        {"dictionary", [] {
             Value d = Value::dictionary();
             // Dictionary entries are a plain list of key/value pairs, filled in directly because
             // no setter is used here.
             d.dictionaryData()->entries.emplace_back(Value::string("k"), Value::integer(5));
             return d;
         },
         {0x11, 0x03, 0x00, 0x06, 0x03, 0x6B, 0x04, 0x05}},
    };
    return cases;
}

// Exact byte output of the encoder for each case; the case name is printed on mismatch.
TEST(Amf3Bytes, EncodesToTheHandWrittenBytes) {
    for (const auto& c : handWrittenCases())
        EXPECT_EQ(hex(amf3::encode(c.build())), hex(c.bytes)) << c.name;
}

TEST(Amf3Bytes, DecodesTheHandWrittenBytesBackToTheSameValue) {
    for (const auto& c : handWrittenCases()) {
        // Decodes the whole sequence and must use up every byte, with nothing left over.
        amf3::DecodeResult result = amf3::decode(c.bytes);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(result.consumed, c.bytes.size()) << c.name;
        // The decoded graph is checked by encoding it again, which covers kinds, order and
        // references at once.
        EXPECT_EQ(hex(amf3::encode(result.value)), hex(c.bytes)) << c.name;
    }
}

TEST(Amf3Bytes, DecodedValuesCarryTheRightKindsAndPayloads) {
    // Takes .value without checking ok; every input here is a complete, valid encoding.
    auto decode = [](const Bytes& b) { return amf3::decode(b).value; };
    EXPECT_TRUE(decode({0x00}).isUndefined());
    EXPECT_FALSE(decode({0x00}).isNull());
    EXPECT_TRUE(decode({0x01}).isNull());
    // -1, -2^28 and 2^28-1 are the ends and the sign boundary of the integer range the
    // hand-written table writes with the integer marker.
    EXPECT_EQ(decode({0x04, 0xFF, 0xFF, 0xFF, 0xFF}).integerValue(), -1);
    EXPECT_EQ(decode({0x04, 0xC0, 0x80, 0x80, 0x00}).integerValue(), -(1 << 28));
    EXPECT_EQ(decode({0x04, 0xBF, 0xFF, 0xFF, 0xFF}).integerValue(), (1 << 28) - 1);
    // 2^28 lies just past that range, so it is written as a double and decodes as a Number, not an
    // Integer.
    EXPECT_EQ(decode({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}).kind(), ValueKind::Number);

    Value object = decode({0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x03, 0x62, 0x03, 0x01});
    ASSERT_TRUE(object.isObject());
    EXPECT_EQ(object.get("a").integerValue(), 1);
    EXPECT_TRUE(object.get("b").booleanValue());
    // An anonymous object decodes with an empty class name.
    EXPECT_EQ(object.objectData()->className, "");

    Value typed = decode({0x0A, 0x23, 0x03, 0x50, 0x03, 0x78, 0x03, 0x79, 0x04, 0x01, 0x04, 0x02});
    EXPECT_EQ(typed.objectData()->className, "P");
    // The typed sealed case decodes with dynamic cleared, matching the false flag it was built
    // with.
    EXPECT_FALSE(typed.objectData()->dynamic);
    EXPECT_EQ(typed.get("y").integerValue(), 2);

    // Item 1 comes back through a string reference to the first "hello"; item 2 is the empty
    // string, which the table's reference case notes is never put in the string table.
    Value strings = decode({0x09, 0x07, 0x01, 0x06, 0x0B, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x06, 0x00, 0x06, 0x01});
    EXPECT_EQ(strings.at(1).stringValue(), "hello");
    EXPECT_TRUE(strings.at(2).isString());
    EXPECT_EQ(strings.at(2).stringValue(), "");
}

// The outer array itself takes object-table index 0, so the date and the xml are entries 1 and 2.
TEST(Amf3Bytes, ResolvesReferencesToDatesAndXml) {
    // [date, xml, ref to the date (index 1), ref to the xml (index 2)]
    Bytes bytes = {0x09, 0x09, 0x01, 0x08, 0x01, 0x40, 0x8F, 0x40, 0, 0, 0, 0, 0,
                   0x0B, 0x05, 0x3C, 0x61, 0x08, 0x02, 0x0B, 0x04};
    amf3::DecodeResult result = amf3::decode(bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.value.at(2).kind(), ValueKind::Date);
    EXPECT_EQ(result.value.at(2).numberValue(), 1000.0);
    EXPECT_EQ(result.value.at(3).kind(), ValueKind::Xml);
    EXPECT_EQ(result.value.at(3).stringValue(), "<a");
}

TEST(Amf3Bytes, LaterDuplicateMemberReplacesTheEarlierOne) {
    // {a:1, a:2}: the second name is a string reference.
    amf3::DecodeResult result =
        amf3::decode(Bytes{0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x00, 0x04, 0x02, 0x01});
    ASSERT_TRUE(result.ok) << result.error;
    // The repeated name did not add a second member; the later value took the place of the first.
    ASSERT_EQ(result.value.members().size(), 1u);
    EXPECT_EQ(result.value.get("a").integerValue(), 2);
}

TEST(Amf3Bytes, DecodeStopsAfterOneValue) {
    // Two bytes make up one integer value; the rest must be left unread.
    amf3::DecodeResult result = amf3::decode(Bytes{0x04, 0x05, 0x03, 0xFF});
    ASSERT_TRUE(result.ok);
    // consumed counts only the bytes of the first value, so a caller can go on reading after it.
    EXPECT_EQ(result.consumed, 2u);
    EXPECT_EQ(result.value.integerValue(), 5);
}

// One object holding every kind, with shared, typed and nested values, is encoded, decoded and
// checked member by member.
TEST(Amf3RoundTrip, EveryKindSurvives) {
    Value shared = objectWith({{"n", Value::integer(7)}});
    Value typed = Value::typedObject("Point", {"x"}, true);
    typed.set("x", Value::number(-2.5));
    typed.set("extra", Value::string("dyn"));
    // The true argument sets weakKeys, which is checked after the round trip.
    Value dictionary = Value::dictionary(true);
    dictionary.dictionaryData()->entries.emplace_back(shared, Value::string("by object"));
    dictionary.dictionaryData()->entries.emplace_back(Value::integer(3), Value::null());

    Value root = objectWith({
        {"undef", Value::undefined()},
        {"null", Value::null()},
        {"yes", Value::boolean(true)},
        {"int", Value::integer(-5)},
        {"bigInt", Value::integer(2000000000)},
        {"number", Value::number(3.25)},
        {"nan", Value::number(std::numeric_limits<double>::quiet_NaN())},
        {"text", Value::string("Grüße, Привет")},
        {"shared1", shared},
        {"shared2", shared},
        {"typed", typed},
        {"list", arrayOf({Value::integer(1), shared, Value::string("text")})},
        {"date", Value::date(1.7e12)},
        {"xmlDoc", Value::xmlDoc("<doc/>")},
        {"xml", Value::xml("<x/>")},
        {"bytes", Value::byteArray({0, 255, 7})},
        {"ints", Value::vectorInt({-3, 4}, true)},
        {"uints", Value::vectorUint({1, 4000000000u})},
        {"doubles", Value::vectorDouble({0.25, -1e300})},
        {"objects", Value::vectorObject("Point", {typed, Value::null()})},
        {"dict", dictionary},
    });

    Bytes first = amf3::encode(root);
    amf3::DecodeResult result = amf3::decode(first);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.consumed, first.size());
    // Identical bytes after a second encode mean references, traits and member order were all
    // rebuilt as they were written.
    EXPECT_EQ(hex(amf3::encode(result.value)), hex(first));

    const Value& back = result.value;
    std::vector<std::string> names;
    for (const auto& member : back.members()) names.push_back(member.first);
    std::vector<std::string> expectedNames;
    for (const auto& member : root.members()) expectedNames.push_back(member.first);
    EXPECT_EQ(names, expectedNames);  // insertion order kept

    EXPECT_TRUE(back.get("undef").isUndefined());
    EXPECT_TRUE(back.has("undef"));
    EXPECT_TRUE(back.get("null").isNull());
    EXPECT_EQ(back.get("int").integerValue(), -5);
    // 2000000000 is beyond the integer marker's range, so it travels as a double and returns as a
    // Number; toInt still gives back the exact value.
    EXPECT_EQ(back.get("bigInt").kind(), ValueKind::Number);
    EXPECT_EQ(back.get("bigInt").toInt(), 2000000000);
    // NaN never compares equal, so it is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(back.get("nan").numberValue()));
    EXPECT_EQ(back.get("text").stringValue(), "Grüße, Привет");
    // sameAs tests identity, not equal contents: both members must point to one decoded object.
    EXPECT_TRUE(back.get("shared1").sameAs(back.get("shared2")));
    EXPECT_TRUE(back.get("list").at(1).sameAs(back.get("shared1")));
    EXPECT_EQ(back.get("shared1").get("n").integerValue(), 7);
    EXPECT_EQ(back.get("typed").objectData()->className, "Point");
    EXPECT_EQ(back.get("typed").get("x").numberValue(), -2.5);
    // extra is a dynamic member beyond the sealed x, allowed because typed was made with the
    // dynamic flag set.
    EXPECT_EQ(back.get("typed").get("extra").stringValue(), "dyn");
    EXPECT_EQ(back.get("date").kind(), ValueKind::Date);
    EXPECT_EQ(back.get("date").numberValue(), 1.7e12);
    EXPECT_EQ(back.get("xmlDoc").kind(), ValueKind::XmlDoc);
    EXPECT_EQ(back.get("xml").stringValue(), "<x/>");
    EXPECT_EQ(back.get("bytes").byteArrayData()->bytes, (std::vector<uint8_t>{0, 255, 7}));
    EXPECT_TRUE(back.get("ints").vectorData()->fixed);
    EXPECT_EQ(back.get("ints").vectorData()->ints, (std::vector<int32_t>{-3, 4}));
    EXPECT_EQ(back.get("uints").vectorData()->uints, (std::vector<uint32_t>{1, 4000000000u}));
    EXPECT_EQ(back.get("doubles").vectorData()->doubles, (std::vector<double>{0.25, -1e300}));
    auto objects = back.get("objects").vectorData();
    EXPECT_EQ(objects->typeName, "Point");
    // The vector's first element and the root's typed member must be the same decoded object.
    EXPECT_TRUE(objects->objects[0].sameAs(back.get("typed")));
    auto dict = back.get("dict").dictionaryData();
    EXPECT_TRUE(dict->weakKeys);
    ASSERT_EQ(dict->entries.size(), 2u);
    // An object used as a dictionary key keeps its identity with the shared object elsewhere in
    // the graph.
    EXPECT_TRUE(dict->entries[0].first.sameAs(back.get("shared1")));
    EXPECT_EQ(dict->entries[1].first.integerValue(), 3);
}

TEST(Amf3RoundTrip, CyclesKeepTheirShapeAndFreeThemselves) {
    // Only a weak observer outlives the block, so it can report whether the decoded graph was
    // freed.
    std::weak_ptr<ObjectData> decodedRoot;
    {
        Value root = Value::object();
        Value list = Value::array();
        // All back-edges are made with weak(), so the source graph does not keep itself alive
        // either.
        root.set("self", root.weak());
        root.set("list", list);
        list.push(root.weak());
        list.push(list.weak());

        amf3::DecodeResult result = amf3::decode(amf3::encode(root));
        ASSERT_TRUE(result.ok) << result.error;
        const Value& back = result.value;
        EXPECT_TRUE(back.get("self").sameAs(back));
        EXPECT_TRUE(back.get("list").at(0).sameAs(back));
        EXPECT_TRUE(back.get("list").at(1).sameAs(back.get("list")));
        // Recorded inside the block while back still owns the object; once the block ends only
        // this observer is left.
        decodedRoot = back.objectData();
    }
    // Decoded back-references are weak: nothing keeps the graph alive once it is dropped.
    EXPECT_TRUE(decodedRoot.expired());
}

TEST(Amf3RoundTrip, EncoderCutsNestingItCouldNotReadBack) {
    Value root = Value::array();
    // A copy of root refers to the same array, so pushing through inner builds under root.
    Value inner = root;
    // Each pass pushes a new array into the current one and steps down into it, leaving a chain
    // kMaxDepth + 20 levels deep.
    for (int i = 0; i < amf3::kMaxDepth + 20; ++i) {
        Value next = Value::array();
        inner.push(next);
        inner = next;
    }
    // Created before encode so that the warning encode logs about the nesting can be checked.
    LogCapture log;
    Bytes bytes = amf3::encode(root);
    EXPECT_TRUE(log.contains("nesting deeper"));
    amf3::DecodeResult result = amf3::decode(bytes);
    // The output decodes, so the encoder kept the nesting within the depth the decoder accepts.
    EXPECT_TRUE(result.ok) << result.error;
}

TEST(Amf3Malformed, TruncationAtEveryByteFails) {
    Value record = settingsRecord();
    // The added array brings doubles, a date and a string value that repeats an earlier member
    // name, so the bytes include a string reference.
    record.set("history", arrayOf({Value::number(1.5), Value::string("spiel_score"), Value::date(5)}));
    // The same array stored twice, so the encoding also contains an object reference.
    record.set("again", record.get("history"));
    Bytes bytes = amf3::encode(record);
    ASSERT_TRUE(amf3::decode(bytes).ok);
    // Every proper prefix, from zero bytes to one byte short, must fail with a message; none may
    // decode as a shorter valid value.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The pointer-and-length overload reads only the first length bytes of the buffer.
        amf3::DecodeResult result = amf3::decode(bytes.data(), length);
        EXPECT_FALSE(result.ok) << "prefix of " << length << " bytes decoded";
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(Amf3Malformed, BadInputsEndInAnError) {
    // One array level per repeated group, closed by a null in the innermost slot; kMaxDepth + 1
    // levels is one past the limit that NestingUpToTheLimitIsAccepted accepts.
    const Bytes deepArrays = concat({repeat({0x09, 0x03, 0x01}, amf3::kMaxDepth + 1), {0x01}});
    // 300 nested dictionaries, which this test expects to exceed the depth limit.
    const Bytes deepDictionaries = concat({repeat({0x11, 0x03, 0x00, 0x01}, 300), {0x01}});
    // An object with one member opens the chain, followed by 300 further levels.
    const Bytes deepObjects = concat({{0x0A, 0x0B, 0x01, 0x03, 0x61},
                                      repeat({0x0A, 0x01, 0x00}, 300)});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* errorFragment;
    };
    const std::vector<Case> cases = {
        {"empty input", {}, "end of data"},
        {"unknown marker", {0x12}, "unknown marker"},
        {"unknown marker 0xFF inside an array", {0x09, 0x03, 0x01, 0xFF}, "unknown marker"},
        {"truncated U29", {0x04, 0x80}, "end of data"},
        {"truncated four-byte U29", {0x04, 0xFF, 0xFF, 0xFF}, "end of data"},
        {"truncated double", {0x05, 0x00, 0x00}, "end of data"},
        {"string reference out of range", {0x06, 0x00}, "string reference 0"},
        {"member name reference out of range", {0x0A, 0x0B, 0x01, 0x02, 0x01, 0x01}, "string reference 1"},
        {"object reference out of range", {0x0A, 0x00}, "object reference 0"},
        {"array reference past the table", {0x09, 0x03, 0x01, 0x09, 0x02}, "object reference 1"},
        {"date reference out of range", {0x08, 0x00}, "object reference"},
        {"byte array reference out of range", {0x0C, 0x04}, "object reference"},
        {"traits referring to themselves", {0x0A, 0x01}, "traits reference 0"},
        {"traits reference past the table",
         {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x05, 0x01}, "traits reference 1"},
        {"externalizable class", {0x0A, 0x07, 0x03, 0x41}, "externalizable class 'A'"},
        {"huge string length", {0x06, 0xFF, 0xFF, 0xFF, 0xFF}, "string length"},
        {"huge xml length", {0x07, 0xFF, 0xFF, 0xFF, 0xFF}, "XML length"},
        {"huge array length", {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "array length"},
        {"array length beyond the data", {0x09, 0x07, 0x01, 0x01, 0x01}, "array length 3"},
        {"array ending early", {0x09, 0x07, 0x01, 0x06, 0x05, 0x41, 0x42, 0x01}, "end of data"},
        {"huge byte array", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF}, "byte array length"},
        {"huge vector int", {0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, "vector length"},
        {"vector double one item short", concat({{0x0F, 0x05, 0x00}, Bytes(15, 0)}), "vector length"},
        {"huge vector object", {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}, "vector length"},
        {"huge dictionary", {0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, "dictionary size"},
        {"huge sealed member count", {0x0A, 0xFF, 0xFF, 0xFF, 0xF3, 0x01}, "sealed member count"},
        {"object without its end marker", {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01}, "end of data"},
        {"arrays nested too deep", deepArrays, "nesting deeper"},
        {"dictionaries nested too deep", deepDictionaries, "nesting deeper"},
        {"objects nested too deep", deepObjects, "nesting deeper"},
    };
    // Each input must fail, and the error must contain the fragment; find allows messages to carry
    // more detail around it.
    for (const auto& c : cases) {
        amf3::DecodeResult result = amf3::decode(c.bytes);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.errorFragment), std::string::npos)
            << c.name << ": got \"" << result.error << "\"";
    }
}

TEST(Amf3Malformed, NestingUpToTheLimitIsAccepted) {
    // Exactly kMaxDepth levels must decode; together with deepArrays this pins the limit to one
    // level.
    Bytes bytes = concat({repeat({0x09, 0x03, 0x01}, amf3::kMaxDepth), {0x01}});
    amf3::DecodeResult result = amf3::decode(bytes);
    EXPECT_TRUE(result.ok) << result.error;
}

TEST(Amf3Malformed, ReferencesCannotBlowUpTheDecodedSize) {
    // One 64 KiB string, then an array repeating it by reference 1100 times: 70 MB of copies.
    const size_t length = 64 * 1024;
    const size_t copies = 1100;
    // The array marker, as in the hand-written array cases.
    Bytes bytes = {0x09};
    // The item count is copies + 1, one inline string plus the references: (1101 << 1) | 1 = 2203.
    uint32_t header = uint32_t((copies + 1) << 1) | 1;
    // 2203 needs two 7-bit groups: 2203 >> 7 = 17 gives 0x91 with the continuation bit set, then
    // 2203 & 0x7F = 27 gives 0x1B.
    bytes.insert(bytes.end(), {uint8_t(0x80 | (header >> 7)), uint8_t(header & 0x7F), 0x01});
    // (65536 << 1) | 1 = 131073 needs three groups: 131073 >> 14 = 8 gives 0x88, the middle group
    // 0 gives 0x80, and the last group 1 gives 0x01.
    header = uint32_t(length << 1) | 1;
    bytes.insert(bytes.end(), {0x06, uint8_t(0x80 | (header >> 14)), uint8_t(0x80 | ((header >> 7) & 0x7F)),
                               uint8_t(header & 0x7F)});
    bytes.insert(bytes.end(), length, 'x');
    // Each copy is two bytes in the input, a string marker and reference 0, yet would expand to 64
    // KiB once decoded.
    for (size_t i = 0; i < copies; ++i) bytes.insert(bytes.end(), {0x06, 0x00});

    amf3::DecodeResult result = amf3::decode(bytes);
    EXPECT_FALSE(result.ok);
    // The decoder refuses with a size error instead of building all the copies.
    EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
}

TEST(Amf3Value, MembersAndKinds) {
    // undefined and null are different kinds, but isNullish is true for both and false for integer
    // 0.
    EXPECT_NE(Value::undefined().kind(), Value::null().kind());
    EXPECT_TRUE(Value::undefined().isNullish());
    EXPECT_TRUE(Value::null().isNullish());
    EXPECT_FALSE(Value::integer(0).isNullish());

    Value o = Value::object();
    // get on a missing name returns undefined, and has tells that apart from a member stored as
    // undefined.
    EXPECT_TRUE(o.get("missing").isUndefined());
    EXPECT_FALSE(o.has("missing"));
    o.set("a", Value::integer(1));
    o.set("b", Value::integer(2));
    o.set("a", Value::string("replaced"));
    ASSERT_EQ(o.members().size(), 2u);
    EXPECT_EQ(o.members()[0].first, "a");  // replaced in place, not moved to the end
    EXPECT_EQ(o.get("a").stringValue(), "replaced");
    o.set("u", Value::undefined());
    EXPECT_TRUE(o.has("u"));

    Value copy = o;
    copy.set("c", Value::boolean(true));
    EXPECT_TRUE(o.has("c"));  // a copy refers to the same object

    Value sealed = Value::typedObject("P", {"x"}, false);
    // Created before the set so the warning it logs can be checked.
    LogCapture log;
    // Setting a name the sealed class does not declare is dropped and logged; the object stays
    // unchanged.
    sealed.set("y", Value::integer(1));
    EXPECT_FALSE(sealed.has("y"));
    EXPECT_TRUE(log.contains("sealed class P"));
}

TEST(Amf3Value, WeakReferenceReadsAsNullOnceTheTargetIsGone) {
    // Default-constructed here, outside the block, so it outlives the object it will point to.
    Value weakRef;
    {
        Value o = Value::object();
        // While o is alive the weak reference reads as that same object.
        weakRef = o.weak();
        EXPECT_TRUE(weakRef.isObject());
        EXPECT_TRUE(weakRef.sameAs(o));
    }
    // Once the target is destroyed the reference reads as null, get returns undefined, and it
    // encodes as the null marker.
    EXPECT_TRUE(weakRef.isNull());
    EXPECT_TRUE(weakRef.get("x").isUndefined());
    EXPECT_EQ(hex(amf3::encode(weakRef)), "01");
}

// Worked example: 1e20 mod 2^32 is 1661992960, below 2^31, so it stays positive; 2^31 wraps to
// -2^31 and -2^31 - 1 to 2^31 - 1. NaN and infinities give 0.
TEST(Amf3Conversions, ToIntFollowsActionScript) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Value value;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"undefined", Value::undefined(), 0},
        {"null", Value::null(), 0},
        {"true", Value::boolean(true), 1},
        {"false", Value::boolean(false), 0},
        {"integer", Value::integer(-42), -42},
        {"NaN", Value::number(nan), 0},
        {"Infinity", Value::number(inf), 0},
        {"-Infinity", Value::number(-inf), 0},
        {"3.9 truncates", Value::number(3.9), 3},
        {"-3.9 truncates toward zero", Value::number(-3.9), -3},
        {"2^31 wraps", Value::number(2147483648.0), std::numeric_limits<int32_t>::min()},
        {"2^32 + 5 wraps", Value::number(4294967301.0), 5},
        {"-2^31 - 1 wraps", Value::number(-2147483649.0), std::numeric_limits<int32_t>::max()},
        {"2^32 - 1 is -1", Value::number(4294967295.0), -1},
        {"1e20", Value::number(1e20), 1661992960},
        {"numeric string", Value::string("12"), 12},
        {"white space trimmed", Value::string(" \t42\r\n"), 42},
        {"no-break space trimmed", Value::string("\xC2\xA0" "7\xE3\x80\x80"), 7},
        {"trailing garbage", Value::string("12a"), 0},
        {"empty string", Value::string(""), 0},
        {"blank string", Value::string("   "), 0},
        {"hex", Value::string("0x1A"), 26},
        {"upper-case hex", Value::string("0XfF"), 255},
        {"bare 0x", Value::string("0x"), 0},
        {"decimal string truncates", Value::string("-7.8"), -7},
        {"exponent", Value::string("1e3"), 1000},
        {"leading dot", Value::string(".5e1"), 5},
        {"trailing dot", Value::string("5."), 5},
        {"plus sign", Value::string("+3"), 3},
        {"word", Value::string("abc"), 0},
        {"Infinity string", Value::string("Infinity"), 0},
        {"big string wraps", Value::string("4294967297"), 1},
        {"comma is not a decimal point", Value::string("1,5"), 0},
        {"object", Value::object(), 0},
        {"date", Value::date(1500.7), 1500},
    };
    // Strings are trimmed, then read as decimal, hex or exponent forms and truncated; any leftover
    // character, such as a comma, gives 0.
    for (const auto& c : cases) EXPECT_EQ(c.value.toInt(), c.expected) << c.name;
}

// Numbers are false only for 0, -0 and NaN, strings only when empty, and objects, arrays and dates
// are always true.
TEST(Amf3Conversions, ToBooleanFollowsActionScript) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Value value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"undefined", Value::undefined(), false},
        {"null", Value::null(), false},
        {"false", Value::boolean(false), false},
        {"true", Value::boolean(true), true},
        {"integer 0", Value::integer(0), false},
        {"integer -1", Value::integer(-1), true},
        {"number 0", Value::number(0.0), false},
        {"number -0", Value::number(-0.0), false},
        {"NaN", Value::number(nan), false},
        {"0.1", Value::number(0.1), true},
        {"empty string", Value::string(""), false},
        {"\"false\"", Value::string("false"), true},
        {"\"0\"", Value::string("0"), true},
        {"blank string", Value::string(" "), true},
        {"empty object", Value::object(), true},
        {"empty array", Value::array(), true},
        {"date 0", Value::date(0), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toBoolean(), c.expected) << c.name;
}

TEST(Amf3Conversions, ToNumberFollowsActionScript) {
    const double inf = std::numeric_limits<double>::infinity();
    // undefined gives NaN while null and the empty string give 0.
    EXPECT_TRUE(std::isnan(Value::undefined().toNumber()));
    EXPECT_EQ(Value::null().toNumber(), 0.0);
    EXPECT_EQ(Value::string("").toNumber(), 0.0);
    EXPECT_EQ(Value::string(" 3.5 ").toNumber(), 3.5);
    EXPECT_EQ(Value::string("-Infinity").toNumber(), -inf);
    // A decimal past the double range becomes infinity instead of failing.
    EXPECT_EQ(Value::string("1e400").toNumber(), inf);
    EXPECT_EQ(Value::string("0x10").toNumber(), 16.0);
    // Incomplete forms and the lower-case words that strtod would accept all give NaN here.
    EXPECT_TRUE(std::isnan(Value::string("1e").toNumber()));
    EXPECT_TRUE(std::isnan(Value::string(".").toNumber()));
    EXPECT_TRUE(std::isnan(Value::string("inf").toNumber()));
    EXPECT_TRUE(std::isnan(Value::string("nan").toNumber()));
    EXPECT_TRUE(std::isnan(Value::object().toNumber()));
}

}  // namespace
}  // namespace vimo
