/*
 * Tests the text layer of the config file from both ends. One half reads: the plain search for a
 * key, the structure reader that finds the members of every object, and ConfigValues, which uses
 * the structure and falls back to the search when the text is broken. The other half writes
 * strings, numbers and the whole file, and reads some of it back. Most tests are tables of a text
 * and its expected result, and the odd rows are as binding as the plain ones, because they fix how
 * hand-edited files are understood.
 */
#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsRanges.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing::Eq;
using testing::Optional;

struct StringCase {
    const char* name;
    std::string text;
    const char* key;
    // No value means the key or a complete quoted text was not found, which is not the same as an
    // empty string.
    std::optional<std::string> value;
};

const StringCase kStringCases[] = {
    {"plain", R"({"gameProcess": "Game"})", "gameProcess", "Game"},
    {"blanks and a line break before the value", "{\"k\"  :\n\t \"v\"}", "k", "v"},
    {"empty value", R"({"k": ""})", "k", ""},
    {"escaped quote and backslash", R"({"k": "a\"b\\c"})", "k", "a\"b\\c"},
    {"every short escape", R"({"k": "\/\b\f\n\r\t"})", "k", "/\b\f\n\r\t"},
    {"\\u escapes in either case become UTF-8", R"({"k": "\u0041\u00e9\u00C9\u0418\u20AC"})", "k",
     "A\xC3\xA9\xC3\x89\xD0\x98\xE2\x82\xAC"},
    {"a surrogate pair is one character", R"({"k": "\ud83d\ude00"})", "k", "\xF0\x9F\x98\x80"},
    {"a lone surrogate becomes U+FFFD", R"({"k": "\ud800x\udc00\ud83d\u0041"})", "k",
     "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD" "A"},
    {"\\u0000 is a NUL byte", R"({"k": "a\u0000b"})", "k", std::string("a\0b", 3)},
    // As before escapes were decoded: the backslash drops and the byte after it stays.
    {"a \\u without four digits and an unknown escape", R"({"k": "\u12g\q"})", "k", "u12gq"},
    {"raw control characters pass", "{\"k\": \"a\tb\nc\"}", "k", "a\tb\nc"},
    {"a non-string value takes the next quoted text", R"({"k": 5, "other": "x"})", "k", "other"},
    {"text between colon and quote is skipped", R"({"k": junk "v"})", "k", "v"},
    {"first occurrence wins, also inside a nested object",
     R"({"outer": {"k": "inner"}, "k": "outer"})", "k", "inner"},
    {"a string value equal to the key counts as the key", R"({"a": "k", "b": "v"})", "k", "v"},
    {"a longer key is another key", R"({"panSpeedMin": "1"})", "panSpeed", std::nullopt},
    {"keys are case-sensitive", R"({"GameProcess": "x"})", "gameProcess", std::nullopt},
    {"missing key", R"({"a": "b"})", "k", std::nullopt},
    {"no colon after the key", R"({"k" "v"})", "k", std::nullopt},
    {"no quote after the colon", R"({"k": 5})", "k", std::nullopt},
    {"unterminated value", R"({"k": "abc)", "k", std::nullopt},
    {"backslash as the last byte", R"({"k": "abc\)", "k", std::nullopt},
    {"escaped closing quote leaves it open", R"({"k": "abc\")", "k", std::nullopt},
    {"bytes are kept as they are", "{\"k\": \"\xFF\xC3\x28\"}", "k", "\xFF\xC3\x28"},
    {"embedded NUL byte", std::string("{\"k\": \"a\0b\"}", 12), "k", std::string("a\0b", 3)},
};

// GoogleTest finds this by argument type and then prints the name instead of the raw bytes of the
// struct.
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class FindStringValueTest : public testing::TestWithParam<StringCase> {};

TEST_P(FindStringValueTest, ReadsTheQuotedTextAfterTheKey) {
    const StringCase& c = GetParam();
    // The key is the bare name; the search itself has to match the quotes around it, or "panSpeed"
    // would be found in "panSpeedMin".
    EXPECT_EQ(findStringValue(c.text, c.key), c.value) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, FindStringValueTest, testing::ValuesIn(kStringCases));

struct NumberCase {
    const char* text;  // what follows "n":
    // No value means the setting keeps its default.
    std::optional<float> value;
};

// The longest numeric start counts and the rest is ignored, so "3,5" gives 3 and "12abc" gives 12.
// Too small and too large are treated differently: 1e-999 becomes 0 and is used, while 1e40
// exceeds the range of a float, turns infinite and is refused.
const NumberCase kNumberCases[] = {
    {" 1.25", 1.25f},
    {"\t \t900,", 900.0f},
    {"\n  4", 4.0f},  // strtof skips the line break itself
    {"-2.5", -2.5f},
    {"+7", 7.0f},
    {"1e3", 1000.0f},
    {"12abc", 12.0f},
    {"3,5", 3.0f},
    {"0x10", 16.0f},
    {".5", 0.5f},
    {"1e-999", 0.0f},
    {"-0", 0.0f},
    {"3.4e38", 3.4e38f},
    // Not finite: no setting can use them.
    {"inf", std::nullopt},
    {"-Infinity", std::nullopt},
    {"1e40", std::nullopt},
    {"-1e999", std::nullopt},
    {"nan", std::nullopt},
    {"-NaN", std::nullopt},
    {"\"5\"", std::nullopt},
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"-", std::nullopt},
    {"true", std::nullopt},
};

TEST(FindNumberValue, ConvertsWhatFollowsTheColon) {
    for (const NumberCase& c : kNumberCases) {
        // No closing brace is added, so the empty row ends right after the colon and checks
        // reading at the very end of the text.
        const std::string text = std::string("{\"n\":") + c.text;
        EXPECT_EQ(findNumberValue(text, "n"), c.value) << testing::PrintToString(c.text);
    }
    // A key without a colon counts as absent even though a number follows.
    EXPECT_EQ(findNumberValue(R"({"n" 5})", "n"), std::nullopt);
    EXPECT_EQ(findNumberValue(R"({"m": 5})", "n"), std::nullopt);
}

struct BoolCase {
    const char* text;  // what follows "b":
    bool value;
};

// Five letters decide: "falsehood" is false and "fals" is true. Only spaces and tabs are skipped
// before them, so the word on the next line counts as true, unlike a number there, which is still
// found.
const BoolCase kBoolCases[] = {
    {"false", false}, {" \t false}", false}, {"falsehood", false}, {"true", true},
    {"0", true},      {"no", true},          {"\"false\"", true},  {"False", true},
    {"\nfalse", true}, {"fals", true},       {"", true},
};

TEST(FindBoolValue, OnlyTheWordFalseAfterBlanksIsFalse) {
    for (const BoolCase& c : kBoolCases) {
        const std::string text = std::string("{\"b\":") + c.text;
        // Once the key and its colon are there, a result always comes back, even for an empty
        // rest. Only the two checks after the loop give no value.
        EXPECT_THAT(findBoolValue(text, "b"), Optional(Eq(c.value))) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(findBoolValue(R"({"c": false})", "b"), std::nullopt);
    EXPECT_EQ(findBoolValue(R"({"b" false})", "b"), std::nullopt);
}

// A readable copy of ConfigMember for comparison: the position of the value is replaced by the
// text found there, so the expected table needs no byte offsets.
struct Member {
    std::string key;
    std::string valueText;  // the text from the value's start to the end of the object's line
    // Index into the structure's objects when the value is itself an object.
    std::optional<size_t> object;
    // Indexes of the objects standing directly in an array value. The default lets rows without an
    // array leave it out.
    std::vector<size_t> elements = {};
    bool operator==(const Member&) const = default;
};

void PrintTo(const Member& m, std::ostream* out) {
    *out << m.key << " @" << testing::PrintToString(m.valueText)
         << (m.object ? " object " + std::to_string(*m.object) : "") << " elements "
         << testing::PrintToString(m.elements);
}

// Each object as its members, each member's value shown as the text from its start to the next
// line break or the end.
std::vector<std::vector<Member>> membersOf(const std::string& text, const ConfigStructure& structure) {
    // Keeps the order of structure.objects, because the indexes in object and elements refer to
    // positions in it.
    std::vector<std::vector<Member>> objects;
    for (const ConfigObject& object : structure.objects) {
        std::vector<Member>& members = objects.emplace_back();
        for (const ConfigMember& m : object.members) {
            const size_t end = text.find('\n', m.valueStart);
            // Without a line break the length stays npos, which substr takes as "to the end";
            // subtracting from npos would only be right by luck.
            const size_t length = end == std::string::npos ? end : end - m.valueStart;
            members.push_back({m.key, text.substr(m.valueStart, length), m.object, m.elements});
        }
    }
    return objects;
}

TEST(ReadConfigStructure, FindsEveryMemberOfEveryObjectAndWhereItsValueStarts) {
    // Objects are numbered in the order their braces open: 0 is the whole file, 1 the value of
    // "n", 2 the one holding "c", 3 the empty one, 4 the one with "x" and 5 the one with "y". So
    // "l" lists 3 and 5, while 4 belongs to the inner array. The string holds a quote, a colon and
    // brackets that must not be taken for structure.
    const std::string text = "{\"a\": 1,\n"
                             "\"s\": \"x\\\"y: {[\",\n"
                             "\"n\": {\"b\": [1, {\"c\": true}], \"d\": \"e\"},\n"
                             "\"k\\u0065y\":\tnan,\n"
                             "\"l\": [{}, [{\"x\": 1}], \"t\", {\"y\": 2}],\n"
                             "\"a\": \"again\"}";
    const auto structure = readConfigStructure(text);
    ASSERT_TRUE(structure);
    // Only the objects listed in an array itself are its elements, not those of an array in it.
    const std::vector<std::vector<Member>> expected = {
        {{"a", " 1,", {}}, {"s", " \"x\\\"y: {[\",", {}}, {"n", " {\"b\": [1, {\"c\": true}], \"d\": \"e\"},", 1},
         {"key", "\tnan,", {}}, {"l", " [{}, [{\"x\": 1}], \"t\", {\"y\": 2}],", {}, {3, 5}}, {"a", " \"again\"}", {}}},
        {{"b", " [1, {\"c\": true}], \"d\": \"e\"},", {}, {2}}, {"d", " \"e\"},", {}}},
        {{"c", " true}], \"d\": \"e\"},", {}}},
        {},
        {{"x", " 1}], \"t\", {\"y\": 2}],", {}}},
        {{"y", " 2}],", {}}},
    };
    // A value starts right after its colon, blanks included. Both members named "a" are kept, so
    // choosing between duplicates is left to the lookup.
    EXPECT_EQ(membersOf(text, *structure), expected);
}

// What is accepted here decides which way a file is read: a refused text goes to the plain search,
// where nested keys can be mistaken for top-level ones.
TEST(ReadConfigStructure, TakesTheLenientWordsAndRefusesWhatIsNoObject) {
    // A word such as nan or 12abc passes as a value, but a quote after a word does not. One comma
    // before a closing bracket is accepted, two in a row or one with nothing before it are not.
    // The rows with 100000 brackets would exhaust the stack of a reader that recursed for each
    // level; the first is refused for being an array at the top, and the second has to read.
    const struct {
        std::string text;
        bool reads;
    } cases[] = {
        {"{}", true},
        {" \r\n\t{ } \n", true},
        {R"({"a": nan, "b": -Infinity, "c": 0x10, "d": 12abc, "e": False, "f": NAN(1), "g": [], "h": {}})", true},
        {"{\"raw\": \"a\tb\nc\xFF\"}", true},
        {R"({"a": 1,})", true},  // a comma before the end, as people type
        {R"({"a": [1, 2,]})", true},
        {R"({"a": [[[[{"b": [[]]}]]]]})", true},
        {std::string("{\"a\": \"\0\"}", 10), true},
        {"", false},
        {"hello", false},
        {"[1]", false},
        {R"("a")", false},
        {R"({"a": 1} x)", false},
        {R"({"a": 1}{})", false},
        {R"({"a": 1)", false},
        {R"({"a": "b)", false},
        {R"({"a": "b\"})", false},
        {R"({"a" 1})", false},
        {R"({"a": 1 "b": 2})", false},
        {R"({"a": junk "v"})", false},
        {R"({"a": })", false},
        {R"({"a": , "b": 1})", false},
        {R"({a: 1})", false},
        {R"({"a": 1]})", false},
        {R"({"a": [1}})", false},
        {R"({"a": [1 2]})", false},
        {R"({"a": ["k": 1]})", false},
        {R"({"a": 1,, "b": 2})", false},
        {R"({,})", false},
        {R"({"a": x:y})", false},
        {std::string(100000, '[') + std::string(100000, ']'), false},
        {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}", true},
    };
    // The message shows only the first 60 characters, since the nested rows are 200000 long.
    for (const auto& c : cases)
        EXPECT_EQ(readConfigStructure(c.text).has_value(), c.reads) << testing::PrintToString(c.text.substr(0, 60));
}

// One key is asked for in all three forms, and each form has its own expected answer.
struct LookupCase {
    const char* name;
    std::string text;
    const char* key;
    std::optional<std::string> string;
    std::optional<float> number;
    // Has a value exactly when the key is found, since anything but the word false reads as true.
    // The test relies on that to tell found from missing.
    std::optional<bool> boolean;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

// With a readable structure only members of the outermost object count, and a value must have the
// asked form: for {"k": 5, "other": "x"} the string is absent here, where the plain search gives
// "other". The rows named "broken" fail the structure reader and show the search taking over,
// nested keys and skipped text included.
const LookupCase kLookupCases[] = {
    // Only a member of the file's object is a key.
    {"a key inside another string is no key", R"({"gameWindowTitle": "x\"logFile", "logFile": "mine"})", "logFile",
     "mine", {}, true},
    {"a key at the end of a string, as written",
     "{\n  \"gameProcess\": \"\\\"logFile\",\n  \"gameWindowTitle\": \"T\"\n}", "logFile", {}, {}, {}},
    {"a value equal to the key is no key", R"({"a": "k", "b": "v"})", "k", {}, {}, {}},
    {"a member of a nested object is no key", R"({"outer": {"k": "inner"}, "k": "outer"})", "k", "outer", {}, true},
    {"nor of an object in an array", R"({"list": [{"k": 1}], "other": 2})", "k", {}, {}, {}},
    {"the first of two duplicates", R"({"k": "one", "k": "two"})", "k", "one", {}, true},
    {"a key with an escape is the key it spells", R"({"k\u0065y": 4})", "key", {}, 4.0f, true},
    // A value is read in its form from where it starts.
    {"a number is no string", R"({"k": 5, "other": "x"})", "k", {}, 5.0f, true},
    {"a string is no number", R"({"k": "5"})", "k", "5", {}, true},
    {"an object value", R"({"k": {"a": 1}})", "k", {}, {}, true},
    {"nan keeps the default", R"({"k": nan})", "k", {}, {}, true},
    {"a lenient number", R"({"k": 0x10})", "k", {}, 16.0f, true},
    {"a number with letters after it", R"({"k": 12abc})", "k", {}, 12.0f, true},
    {"false", "{\"k\": \t false}", "k", {}, {}, false},
    {"False is true", R"({"k": False})", "k", {}, {}, true},
    {"a quoted false is true", R"({"k": "false"})", "k", "false", {}, true},
    {"false on the next line is true", "{\"k\":\nfalse}", "k", {}, {}, true},
    {"a number on the next line", "{\"k\":\n  4}", "k", {}, 4.0f, true},
    // A text whose structure cannot be read is searched as before.
    {"broken: the search finds a nested key", R"({"outer": {"k": "inner"}, "k": "outer")", "k", "inner", {}, true},
    {"broken: text between the colon and the quote is skipped", R"({"k": junk "v"})", "k", "v", {}, true},
    {"broken: a value cut short", R"({"k": fal)", "k", {}, {}, true},
    {"broken: not JSON", "k: 5", "k", {}, {}, {}},
    {"missing", R"({"a": 1})", "k", {}, {}, {}},
};

class ConfigValuesTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ConfigValuesTest, ReadsAKeyOnlyAsAMemberOfTheFilesObject) {
    const LookupCase& c = GetParam();
    // The constructor decides between the structure and the search once; the three lookups below
    // then share that choice.
    const ConfigValues values(c.text);
    EXPECT_EQ(values.string(c.key), c.string);
    EXPECT_EQ(values.number(c.key), c.number);
    EXPECT_EQ(values.boolean(c.key), c.boolean);
    // Every lookup that meets its key counts, even if the value has the wrong form. Three lookups
    // of one present key therefore give 3, not 1, and a missing key gives 0.
    EXPECT_EQ(values.keysFound(), c.boolean ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigValuesTest, testing::ValuesIn(kLookupCases));

TEST(ConfigValues, ServesTheMembersOfANestedObjectTheSameWay) {
    const std::string text = R"({"k": "top", "inner": {"k": "nested", "n": 3}})";
    const auto structure = readConfigStructure(text);
    ASSERT_TRUE(structure);
    // The last argument picks the object by its index: 0 is the outermost, 1 the value of "inner".
    // The structure is built once and can serve several objects of the same text.
    const ConfigValues inner(text, *structure, 1);
    EXPECT_EQ(inner.string("k"), "nested");
    EXPECT_EQ(inner.number("n"), 3.0f);
    // "inner" is a member of the outer object only, so the lookup must not climb back to it.
    EXPECT_EQ(inner.string("inner"), std::nullopt);
}

TEST(Utf8, ConvertsBothWaysIncludingCyrillicAndSurrogatePairs) {
    const std::wstring wide = L"\u0418\u0433\u0440\u0430 \"x\" \U0001F600";
    const std::string utf8 = "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \"x\" \xF0\x9F\x98\x80";
    EXPECT_EQ(wideToUtf8(wide), utf8);
    EXPECT_EQ(utf8ToWide(utf8), wide);
    EXPECT_EQ(utf8ToWide(""), L"");
    // The literal is split because "b" is a hex digit and would otherwise become part of the \xFF
    // escape.
    EXPECT_EQ(utf8ToWide("a\xFF" "b"), L"a\uFFFDb");  // invalid bytes become replacement characters
}

// UTF-8 is tried first and the code page is used only when the bytes are not valid UTF-8. The
// order matters: a single-byte code page accepts nearly everything, so the second row would come
// out as wrong letters if it were asked first.
TEST(ConfigStringToWide, ReadsUtf8AsUtf8AndAnythingElseInTheCodePage) {
    // The code page is passed in, so the rows do not depend on the system's own. In the last row
    // E2 82 is the start of a three-byte character; with its third byte missing, both bytes are
    // read in 1252 as two separate letters.
    const struct {
        std::string bytes;
        unsigned codePage;
        std::wstring text;
    } cases[] = {
        {"\xC8\xE3\xF0\xE0 \xB9 1", 1251, L"\u0418\u0433\u0440\u0430 \u2116 1"},  // a title saved as cp1251
        {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", 1251, L"\u0418\u0433\u0440\u0430"},   // UTF-8 stays UTF-8
        {"Caf\xE9", 1252, L"Caf\u00E9"},
        {"plain", 1251, L"plain"},
        {"", 1251, L""},
        {"\xE2\x82", 1252, L"\u00E2\u201A"},  // UTF-8 cut short is no UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(configStringToWide(c.bytes, c.codePage), c.text) << testing::PrintToString(c.bytes);
}

TEST(FormatConfigString, EscapesQuotesBackslashesAndEveryControlCharacter) {
    EXPECT_EQ(formatConfigString(""), "\"\"");
    EXPECT_EQ(formatConfigString(R"(C:\a "b")"), R"("C:\\a \"b\"")");
    EXPECT_EQ(formatConfigString("tab\tline\nend\r\b\f"), R"("tab\tline\nend\r\b\f")");
    EXPECT_EQ(formatConfigString(std::string("a\0b\x01\x1F\x7F/", 7)), "\"a\\u0000b\\u0001\\u001F\x7F/\"");
    EXPECT_EQ(formatConfigString("\xD0\x98\xF0\x9F\x98\x80"), "\"\xD0\x98\xF0\x9F\x98\x80\"");
}

// Whatever a string holds, the reader gives back what the writer was handed.
TEST(FormatConfigString, EveryByteReadsBackAsWritten) {
    // All 256 byte values in a row are not valid UTF-8, so this also shows that writing and
    // searching pass bytes on without converting them.
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    for (const std::string& value : {all, std::string("\\u0041"), std::string("\\\""), std::string("\\")}) {
        const std::string text = "{\"k\": " + formatConfigString(value) + "}";
        // As an unsigned char, a byte above 7F is large and passes; as a signed one it would be
        // negative and fail the check.
        for (unsigned char c : text.substr(0, text.size() - 1))
            ASSERT_TRUE(c >= 0x20) << "a raw control character in " << testing::PrintToString(text);
        EXPECT_EQ(findStringValue(text, "k"), value);
    }
}

// The exponent form starts where six digits no longer reach or the value falls below 0.0001: 1e7
// gives "1e+07" and 0.00001 gives "1e-05", while 0.0001 stays plain.
TEST(FormatConfigNumber, WritesSixSignificantDigitsLikeAStream) {
    const std::pair<float, const char*> cases[] = {
        {900.0f, "900"},       {0.6f, "0.6"},           {2.5f, "2.5"},        {1.0f, "1"},
        {0.1234567f, "0.123457"}, {-3.0f, "-3"},        {0.0f, "0"},          {1e7f, "1e+07"},
        {123456789.0f, "1.23457e+08"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"}, {3600.0f, "3600"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatConfigNumber(value), text) << value;
}

// The reader refuses such numbers, so writing them would lose the setting anyway. Going through
// numberRanges covers each field listed there without naming it.
TEST(FormatConfigText, ANumberThatIsNotFiniteIsWrittenAsItsDefault) {
    const MagnifierSettings defaults;
    for (const NumberRange& row : numberRanges()) {
        for (const float value : {NAN, INFINITY, -INFINITY}) {
            MagnifierSettings settings;
            // The row holds a pointer to a member, so the same line can set any of the fields. The
            // settings are new each time, which leaves exactly one bad number in the text.
            settings.*row.field = value;
            const std::string text = formatConfigText(settings, L"en");
            EXPECT_THAT(text, testing::HasSubstr(std::string("\"") + row.key + "\": " +
                                                 formatConfigNumber(defaults.*row.field)))
                << row.key << " = " << value;
            // The whole text is searched, so this holds only as long as no key or default text
            // contains these letters.
            EXPECT_THAT(text, testing::Not(testing::HasSubstr("nan"))) << row.key << " = " << value;
            EXPECT_THAT(text, testing::Not(testing::HasSubstr("inf"))) << row.key << " = " << value;
        }
    }
}

// cursorColor is kept as the bytes read, so only valid UTF-8 is written back.
TEST(FormatConfigText, CursorColorIsWrittenOnlyWhenItIsUtf8) {
    // Valid UTF-8 is written as it stands, even if it is no colour, with only the usual escapes
    // added. Anything invalid is replaced as a whole: "#FF8A1F" followed by a stray FF byte is not
    // repaired by cutting that byte off.
    const struct {
        std::string color;
        const char* written;
    } cases[] = {
        {" #00ff00 ", "\" #00ff00 \""},
        {"red \xD0\x98\xF0\x9F\x98\x80", "\"red \xD0\x98\xF0\x9F\x98\x80\""},
        {"#a\tb", "\"#a\\tb\""},
        {"", "\"\""},
        {"\xE2\x82", "\"#FF8A1F\""},          // cut short
        {"#FF8A1F\xFF", "\"#FF8A1F\""},        // a byte that never occurs
        {"\xC0\xAF", "\"#FF8A1F\""},          // overlong "/"
        {"\xED\xA0\x80", "\"#FF8A1F\""},      // a surrogate
        {"\xF4\x90\x80\x80", "\"#FF8A1F\""},  // above U+10FFFF
        {"\x80", "\"#FF8A1F\""},              // a continuation byte alone
    };
    for (const auto& c : cases) {
        MagnifierSettings settings;
        settings.cursorColor = c.color;
        // The key is part of the searched text, so the same colour written for another setting
        // could not satisfy the check.
        EXPECT_THAT(formatConfigText(settings, L"en"), testing::HasSubstr(std::string("\"cursorColor\": ") + c.written))
            << testing::PrintToString(c.color);
    }
}

// The keys added later stand after all the earlier ones, so the earlier lines keep their places.
TEST(FormatConfigText, DefaultsGiveTheFixedFortyTwoLines) {
    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    // Forty keys and two braces. The exact text fixes the order, the two-space indent, the comma
    // after every line but the last member, and the line break at the end; a new key means a new
    // line here.
    const std::string expected =
        "{\n"
        "  \"gameProcess\": \"DetroitBecomeHuman\",\n"
        "  \"gameWindowTitle\": \"Detroit: Become Human\",\n"
        "  \"hotkeyZoomIn\": \"Alt+Q\",\n"
        "  \"hotkeyZoomOut\": \"Alt+S\",\n"
        "  \"hotkeyOff\": \"Alt+W\",\n"
        "  \"hotkeySpeedDown\": \"Ctrl+4\",\n"
        "  \"hotkeySpeedUp\": \"Ctrl+5\",\n"
        "  \"hotkeyPlayMode\": \"Ctrl+Alt+Q\",\n"
        "  \"zoomMin\": 1,\n"
        "  \"zoomMax\": 8,\n"
        "  \"zoomStep\": 0.5,\n"
        "  \"zoomStart\": 2,\n"
        "  \"panSpeed\": 900,\n"
        "  \"panSpeedMin\": 150,\n"
        "  \"panSpeedMax\": 3600,\n"
        "  \"panSpeedStep\": 150,\n"
        "  \"mouseSensitivity\": 1,\n"
        "  \"inputMode\": \"swallow\",\n"
        "  \"rememberView\": true,\n"
        "  \"stretchToMonitor\": true,\n"
        "  \"keepZoomOn\": false,\n"
        "  \"stretchWindowed\": true,\n"
        "  \"wasdPan\": true,\n"
        "  \"scalerMode\": 2,\n"
        "  \"sharpness\": 0.6,\n"
        "  \"cursorScale\": 1.5,\n"
        "  \"cursorColor\": \"#FF8A1F\",\n"
        "  \"cursorOutline\": 1,\n"
        "  \"cursorOutlinePx\": 2.5,\n"
        "  \"uiTheme\": \"dark\",\n"
        "  \"uiLanguage\": \"en\",\n"
        "  \"lastZoom\": 2,\n"
        "  \"lastCenterU\": 0.5,\n"
        "  \"lastCenterV\": 0.5,\n"
        "  \"logFile\": \"Lumenvik.log\",\n"
        "  \"pixelExactZoom\": false,\n"
        "  \"zoomAnimationMs\": 120,\n"
        "  \"overview\": false,\n"
        "  \"hotkeyOverview\": \"Alt+E\",\n"
        "  \"profileName\": \"\"\n"
        "}\n";
    EXPECT_EQ(formatConfigText(settings, L"en"), expected);
}

// Sets fields of different kinds to values other than those in the text above, so a writer that
// ignored a field and wrote its default would fail.
TEST(FormatConfigText, WritesEveryFieldInItsForm) {
    MagnifierSettings settings;
    settings.gameWindowTitle = L"\u0418\u0433\u0440\u0430 \"2\" C:\\x";
    settings.hotkeyZoomIn.text = L"ctrl + f9";  // the stored text, not a canonical form
    // The input mode is written as a word, while the scaler mode and the cursor outline are
    // written as the numbers of their enum values. Renumbering those enums would change the
    // meaning of existing files.
    settings.inputMode = InputMode::Passthrough;
    settings.keepZoomOn = true;
    settings.wasdPan = false;
    settings.scalerMode = ScalerMode::Lanczos;
    settings.cursorOutline = CursorOutline::WhiteBlack;
    settings.cursorColor = "#a\"b";
    // The call below passes L"en", and the file must still say "ru": a language set in the
    // settings wins over the argument.
    settings.uiLanguage = L"ru";
    settings.lastCenterU = 0.1234567f;
    const std::string text = formatConfigText(settings, L"en");
    // Each line is searched with its indent, comma and line break, so a longer value that merely
    // begins the same cannot pass.
    for (const char* line : {
             "  \"gameWindowTitle\": \"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \\\"2\\\" C:\\\\x\",\n",
             "  \"hotkeyZoomIn\": \"ctrl + f9\",\n",
             "  \"inputMode\": \"passthrough\",\n",
             "  \"keepZoomOn\": true,\n",
             "  \"wasdPan\": false,\n",
             "  \"scalerMode\": 1,\n",
             "  \"cursorOutline\": 4,\n",
             "  \"cursorColor\": \"#a\\\"b\",\n",
             "  \"uiLanguage\": \"ru\",\n",
             "  \"lastCenterU\": 0.123457,\n",
         })
        EXPECT_THAT(text, testing::HasSubstr(line));
}

}  // namespace
