/*
 * Feeds text to the property list parser and inspects either the resulting tree or the error
 * message. The good case stresses tolerance: values whose tag and content disagree, absent keys
 * and fallbacks. The bad cases require a false result, a message with a line number and an empty
 * output value. The last one limits nesting depth.
 */
#include <gtest/gtest.h>

#include "runtime/render/PropertyList.h"

using namespace cf;

namespace {
// Starts with a UTF-8 byte order mark and uses CR LF line ends and a document type line, so the
// parser has to get past all three before it meets the root element.
const char* kHeader =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n";
}

TEST(PropertyList, ReadsEveryValueKindLeniently) {
    std::string text = std::string(kHeader) + R"(<plist version="1.0">
<dict>
    <!-- comment between entries -->
    <key>count</key>        <real>197</real>
    <key>frac</key>         <integer>2.5</integer>
    <key>empty</key>        <integer></integer>
    <key>neg</key>          <real>-1.5e2</real>
    <key>yes</key>          <true/>
    <key>no</key>           <false/>
    <key>oneish</key>       <string>1</string>
    <key>word</key>         <string>true</string>
    <key>name</key>         <string>a &amp; b &lt;c&gt; &#233;&#x263A;</string>
    <key>blank</key>        <string/>
    <key>list</key>         <array><integer>1</integer><string>two</string><dict/></array>
    <key>blob</key>         <data>SGVs
bG8=</data>
</dict>
</plist>
)";
    PlistValue v;
    std::string err;
    ASSERT_TRUE(parsePropertyList(text, v, err)) << err;
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["count"].asInt(), 197);
    EXPECT_DOUBLE_EQ(v["frac"].asDouble(), 2.5);
    // An element that is present but empty counts as 0. The fallback -7 is meant for values that
    // are absent, as the missing key further down shows with its 3.
    EXPECT_EQ(v["empty"].asInt(-7), 0);
    EXPECT_DOUBLE_EQ(v["neg"].asDouble(), -150);
    EXPECT_TRUE(v["yes"].asBool());
    // The fallback is the opposite of the expected answer, so false can come from the stored value
    // alone. The blank string below is tested the same way.
    EXPECT_FALSE(v["no"].asBool(true));
    EXPECT_TRUE(v["oneish"].asBool());
    EXPECT_DOUBLE_EQ(v["oneish"].asDouble(), 1);
    EXPECT_TRUE(v["word"].asBool());
    // Numeric references become UTF-8 whether decimal or hexadecimal: 233 turns into the bytes C3
    // A9 and 263A into E2 98 BA.
    EXPECT_EQ(v["name"].asString(), "a & b <c> \xC3\xA9\xE2\x98\xBA");
    EXPECT_EQ(v["blank"].asString(), "");
    EXPECT_FALSE(v["blank"].asBool(true));
    ASSERT_TRUE(v["list"].isArray());
    EXPECT_EQ(v["list"].size(), 3u);
    EXPECT_EQ(v["list"].at(1).asString(), "two");
    EXPECT_TRUE(v["list"].at(2).isDict());
    // The data is broken across two lines in the source text, so white space inside base64 has to
    // be skipped.
    EXPECT_EQ(v["blob"].bytes(), "Hello");
    // Looking up an absent key yields a null value rather than an error, which lets callers chain
    // a conversion with a fallback.
    EXPECT_TRUE(v["missing"].isNull());
    EXPECT_EQ(v["missing"].asDouble(3), 3);
    EXPECT_EQ(v.entries().front().first, "count");  // file order kept
}

TEST(PropertyList, MalformedInputGivesALineNumberedErrorAndNoTree) {
    struct Case {
        const char* name;
        std::string text;
        const char* expect;  // part of the message
    };
    // The cut-off cases depend on this exact text. It has 54 characters, so half of it ends after
    // \"<r\", inside a tag, while the first 32 end right after the 1, inside an element's text.
    // Editing it moves both cuts.
    const std::string good = "<plist><dict><key>a</key><real>1</real></dict></plist>";
    const Case cases[] = {
        {"empty", "", "empty document"},
        {"only whitespace", "  \n\n ", "empty document"},
        {"binary", "bplist00\x01\x02", "binary property lists"},
        {"truncated", good.substr(0, good.size() / 2), "unterminated tag"},
        {"truncated in text", good.substr(0, 32), "unexpected end"},
        {"mismatched", "<plist><dict><key>a</key><real>1</real></array></plist>",
         "expected </dict>, found </array>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>", "expected <key>"},
        {"bad number", "<plist><dict><key>a</key><real>1,5</real></dict></plist>", "bad number '1,5'"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>",
         "unknown element <float>"},
        {"bad entity", "<plist><string>&bogus;</string></plist>", "unknown entity"},
        {"bad base64", "<plist><data>@@@</data></plist>", "bad base64"},
        {"trailing junk", good + "<dict/>", "after the root"},
        {"unterminated tag", "<plist><dict", "unterminated"},
        {"error line", "<plist>\n<dict>\n<key>a</key>\n<real>x</real>\n</dict></plist>", "line 4"},
    };
    for (const Case& c : cases) {
        // Starts as a dictionary on purpose: isNull() below then proves that a failed parse clears
        // the output, instead of finding it untouched.
        PlistValue v = PlistValue::makeDict();
        std::string err;
        EXPECT_FALSE(parsePropertyList(c.text, v, err)) << c.name;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
        // The line number is required in each message, even for an empty document. The last table
        // row also pins its value, with the bad number standing on the fourth line.
        EXPECT_NE(err.find("line "), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(v.isNull()) << c.name;
    }
}

// The arrays are never closed, so a message about depth, and not about a missing end, shows that
// the limit is applied on the way down. A parser that recursed without a limit could exhaust the
// stack on such input.
TEST(PropertyList, DeepNestingIsRefusedNotOverflowed) {
    std::string text = "<plist>";
    for (int i = 0; i < 5000; ++i) text += "<array>";
    PlistValue v;
    std::string err;
    EXPECT_FALSE(parsePropertyList(text, v, err));
    EXPECT_NE(err.find("too deep"), std::string::npos) << err;
}
