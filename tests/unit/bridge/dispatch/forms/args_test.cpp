/*
 * Tests the step that turns the body of a call into typed arguments. An argument made by required
 * or optional finds its key in the body and passes the value to the Decoder for its type, and
 * readAll does this for several arguments and stops at the first failure. Errors are returned as
 * text in a std::expected, not thrown. Tables pin the exact texts and limits, and random and very
 * deep input shows that the decoders hold up on values no table lists.
 */
#include <gtest/gtest.h>

#include <random>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/forms/value_forms.h"

namespace vorn::bridge::args {
namespace {

Json parse(std::string_view text) {
  return Json::parse(text);
}

// Each text names the argument, then the command, then the detail. A body that is an array or a
// string has no keys, so the key counts as missing, even when the string equals the name. A null
// under the key is present and therefore a type error. A bytes body gets a detail of its own.
TEST(ArgumentErrors, TheFourDetailsInTheirPieceOrder) {
  auto path = required<std::string>("path");
  struct Case {
    BridgeBody body;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {Json::object(),
            "invalid args `path` for command `normalize`: command normalize missing required key "
            "path"},
           {parse(R"(["a"])"),
            "invalid args `path` for command `normalize`: command normalize missing required key "
            "path"},
           {Json("path"),
            "invalid args `path` for command `normalize`: command normalize missing required key "
            "path"},
           {Bytes{1, 2, 3},
            "invalid args `path` for command `normalize`: command normalize expected a value for "
            "key path but the IPC call used a bytes payload"},
           {parse(R"({"path": 5})"),
            "invalid args `path` for command `normalize`: [json.exception.type_error.302] type "
            "must be string, but is number"},
           {parse(R"({"path": null})"),
            "invalid args `path` for command `normalize`: [json.exception.type_error.302] type "
            "must be string, but is null"},
       }) {
    auto value = path.read(c.body, "normalize");
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error(), c.text);
  }
  // An empty name has its own detail, which takes the place of the one for a missing key.
  auto nameless = required<std::string>("").read(Json::object(), "cmd");
  ASSERT_FALSE(nameless.has_value());
  EXPECT_EQ(nameless.error(),
            "invalid args `` for command `cmd`: command cmd has an argument with no name with a "
            "non-optional value");
}

// Bodies that cannot hold keys, such as bytes, an array or a number, count as absent here,
// although the same bodies fail a required argument.
TEST(ArgumentErrors, OptionalMeansAbsentOrNull) {
  auto ext = optional<std::string>("ext");
  for (const BridgeBody& body : std::vector<BridgeBody>{Json::object(), parse(R"({"ext": null})"),
                                                        Bytes{1}, Json::array(), Json(3)}) {
    auto value = ext.read(body, "basename");
    // Two layers: the outer one says the read succeeded, the inner one whether a value was given.
    ASSERT_TRUE(value.has_value());
    EXPECT_FALSE(value->has_value());
  }
  auto given = ext.read(parse(R"({"ext": ".txt", "other": 1})"), "basename");
  ASSERT_TRUE(given.has_value());
  EXPECT_EQ(**given, ".txt");
  // A value of the wrong type is an error and must not be taken for an absent one.
  auto wrong = ext.read(parse(R"({"ext": false})"), "basename");
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error(),
            "invalid args `ext` for command `basename`: [json.exception.type_error.302] type must "
            "be string, but is boolean");
}

TEST(ArgumentErrors, TheFirstDeclaredArgumentToFailIsReported) {
  // All three arguments would fail here: rgba and width are missing and height is a string. Only
  // rgba is reported, because the order of declaration counts and not the order of keys in the
  // body.
  auto values = readAll(parse(R"({"height": "x"})"), "new", required<Bytes>("rgba"),
                        required<std::uint32_t>("width"), required<std::uint32_t>("height"));
  ASSERT_FALSE(values.has_value());
  EXPECT_EQ(values.error(),
            "invalid args `rgba` for command `new`: command new missing required key rgba");

  // The body's height is not declared in this call and is ignored. The results form a tuple in
  // declaration order.
  auto good = readAll(parse(R"({"rgba": [1,2,3,4], "width": 1, "height": 1})"), "new",
                      required<Bytes>("rgba"), required<std::uint32_t>("width"),
                      optional<std::string>("label"));
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(std::get<0>(*good), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(std::get<1>(*good), 1u);
  EXPECT_FALSE(std::get<2>(*good).has_value());
}

// Range and type are separate questions, so each input goes through three widths. 4294967295 is
// the largest 32-bit unsigned value and fits only there; one more fits nowhere. A number with a
// decimal point passes when it has no fraction, so 2.0 is 2 and 1e3 is 1000, which is still too
// large for 8 bits. 1e300 must be refused by its range, since converting such a double to an
// integer is undefined.
TEST(IntegerDecoding, RejectsFractionsOverflowAndNegativesForUnsigned) {
  struct Case {
    const char* json;
    std::optional<std::uint32_t> u32;
    std::optional<std::int32_t> i32;
    std::optional<std::uint8_t> u8;
  };
  for (const auto& c : std::vector<Case>{
           {"0", 0u, 0, 0},
           {"255", 255u, 255, 255},
           {"256", 256u, 256, std::nullopt},
           {"-1", std::nullopt, -1, std::nullopt},
           {"4294967295", 4294967295u, std::nullopt, std::nullopt},
           {"4294967296", std::nullopt, std::nullopt, std::nullopt},
           {"-2147483648", std::nullopt, -2147483648, std::nullopt},
           {"-2147483649", std::nullopt, std::nullopt, std::nullopt},
           {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt},
           {"-9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
           {"1.5", std::nullopt, std::nullopt, std::nullopt},
           {"2.0", 2u, 2, 2},
           {"1e3", 1000u, 1000, std::nullopt},
           {"1e300", std::nullopt, std::nullopt, std::nullopt},
           {"-0.0", 0u, 0, 0},
           {"\"1\"", std::nullopt, std::nullopt, std::nullopt},
           {"true", std::nullopt, std::nullopt, std::nullopt},
           {"null", std::nullopt, std::nullopt, std::nullopt},
           {"[1]", std::nullopt, std::nullopt, std::nullopt},
       }) {
    Json value = parse(c.json);
    auto u32 = Decoder<std::uint32_t>::decode(value);
    auto i32 = Decoder<std::int32_t>::decode(value);
    auto u8 = Decoder<std::uint8_t>::decode(value);
    // Drops the error text, so one comparison covers both the decoded value and a refusal.
    EXPECT_EQ(u32 ? std::optional(*u32) : std::nullopt, c.u32) << c.json;
    EXPECT_EQ(i32 ? std::optional(*i32) : std::nullopt, c.i32) << c.json;
    EXPECT_EQ(u8 ? std::optional(*u8) : std::nullopt, c.u8) << c.json;
  }
  // Three kinds of refusal have different texts: out of range, wrong type and not a whole number.
  EXPECT_EQ(Decoder<std::uint32_t>::decode(parse("-1")).error(),
            "number -1 is out of range for an unsigned 32-bit integer");
  EXPECT_EQ(Decoder<std::uint32_t>::decode(parse("true")).error(),
            "[json.exception.type_error.302] type must be number, but is boolean");
  EXPECT_EQ(Decoder<std::int32_t>::decode(parse("1.5")).error(), "number 1.5 is not an integer");
}

TEST(ArrayDecoding, ChecksEveryElementOfLargeAndNestedInput) {
  Json huge = Json::array();
  // The remainder keeps each element between 0 and 255, so the whole array is valid for bytes.
  for (int i = 0; i < 200000; ++i) huge.push_back(i % 256);
  auto bytes = Decoder<Bytes>::decode(huge);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 200000u);

  // The one bad element comes last, so a decoder that checked only the start or a sample would
  // miss it.
  huge.push_back(256);
  EXPECT_EQ(Decoder<Bytes>::decode(huge).error(),
            "number 256 is out of range for an unsigned 8-bit integer");

  // The error of an element is passed up as it is, without its index.
  EXPECT_EQ(Decoder<std::vector<std::string>>::decode(parse(R"(["a", 1])")).error(),
            "[json.exception.type_error.302] type must be string, but is number");
  // An object is not taken for an array, even when its key looks like an index.
  EXPECT_EQ(Decoder<std::vector<std::string>>::decode(parse(R"({"0": "a"})")).error(),
            "[json.exception.type_error.302] type must be array, but is object");
}

// Random JSON of every kind and depth through every decoder: each either
// gives a value or an error text; none may crash or throw.
Json randomJson(std::mt19937& rng, int depth) {
  // Kinds 6 and 7 are the containers. They drop out once depth exceeds 6, so the recursion ends: a
  // container at depth 6 can hold only plain values at depth 7.
  std::uniform_int_distribution<int> kind(0, depth > 6 ? 5 : 7);
  switch (kind(rng)) {
    case 0:
      return nullptr;
    case 1:
      return std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    case 2:
      return std::uniform_int_distribution<std::int64_t>(INT64_MIN, INT64_MAX)(rng);
    case 3:
      // Reaches values above INT64_MAX, which do not fit a signed 64-bit integer.
      return std::uniform_int_distribution<std::uint64_t>(0, UINT64_MAX)(rng);
    case 4:
      // The range goes past that of 64-bit integers, about 1.8e19 at most, so integer decoders
      // also meet doubles they cannot convert.
      return std::uniform_real_distribution<double>(-1e20, 1e20)(rng);
    case 5: {
      // Includes an empty text, a color of unusual length and bytes that are not valid UTF-8. The
      // index below runs from 0 to 7 and has to change with the number of entries.
      static const char* texts[] = {"",     "#fff", "#12345",   "light",
                                    "dark", "a/b",  "\xff\xfe", "Logical"};
      return texts[std::uniform_int_distribution<int>(0, 7)(rng)];
    }
    case 6: {
      Json array = Json::array();
      int n = std::uniform_int_distribution<int>(0, 5)(rng);
      for (int i = 0; i < n; ++i) array.push_back(randomJson(rng, depth + 1));
      return array;
    }
    default: {
      // A small set of names makes it likely that an object has keys a decoder looks for. The
      // index below runs from 0 to 10 to match the eleven entries.
      static const char* keys[] = {"Logical", "Physical", "width", "height", "x",    "y",
                                   "rgba",    "red",      "green", "blue",   "alpha"};
      Json object = Json::object();
      int n = std::uniform_int_distribution<int>(0, 4)(rng);
      for (int i = 0; i < n; ++i) {
        // A key drawn twice overwrites its earlier value, so the object may have fewer than n
        // members.
        object[keys[std::uniform_int_distribution<int>(0, 10)(rng)]] = randomJson(rng, depth + 1);
      }
      return object;
    }
  }
}

template <typename T>
void expectValueOrText(const Json& input) {
  // Whether a value decodes is left open, as the input is random. The only demand is that a
  // refusal comes with a text; an exception would fail the test by itself.
  std::expected<T, std::string> result = Decoder<T>::decode(input);
  if (!result) {
    EXPECT_FALSE(result.error().empty()) << input.dump();
  }
}

TEST(DecoderFuzz, RandomValuesGiveAValueOrAnErrorText) {
  // The fixed seed gives the same engine output on each run, so a failure can be repeated with the
  // same standard library.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    Json input = randomJson(rng, 0);
    expectValueOrText<std::string>(input);
    expectValueOrText<bool>(input);
    expectValueOrText<double>(input);
    expectValueOrText<std::int32_t>(input);
    expectValueOrText<std::uint32_t>(input);
    expectValueOrText<std::uint8_t>(input);
    expectValueOrText<Bytes>(input);
    expectValueOrText<std::vector<std::string>>(input);
    expectValueOrText<shell::Color>(input);
    expectValueOrText<shell::Theme>(input);
    expectValueOrText<SizeArg>(input);
    expectValueOrText<PositionArg>(input);
    expectValueOrText<ImageArg>(input);
  }
}

TEST(DecoderFuzz, DeepNestingIsATypeErrorNotAStackOverflow) {
  // Each round wraps the value in one more array, which gives 100001 levels in the end. A decoder
  // that walked down recursively could exhaust the stack.
  Json deep = Json::array();
  for (int i = 0; i < 100000; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(deep));  // moved, not copied: copies recurse
    deep = std::move(outer);
  }
  BridgeBody body = Json::object();
  // The nested value is moved into the body for the same reason as in the loop.
  std::get<Json>(body)["path"] = std::move(deep);
  auto text = required<std::string>("path").read(body, "normalize");
  ASSERT_FALSE(text.has_value());
  // The type of the outermost value is enough to refuse it, so the text says no more than that it
  // is an array.
  EXPECT_EQ(text.error(),
            "invalid args `path` for command `normalize`: [json.exception.type_error.302] type "
            "must be string, but is array");
}

}  // namespace
}  // namespace vorn::bridge::args
