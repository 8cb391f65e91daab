// The object core's error routines: the joining rule and what is raised.
#include <ZOR/ZORException.h>
#include <gtest/gtest.h>

#include "core/Errors.h"

using namespace ZOR;
using namespace ZOR::KAM;

namespace {

struct JoinCase {
    const char16_t* parts[5];
    const char16_t* joined;
};

// The first part is taken as it is, and each later part that is not empty adds one blank and
// itself. So a, empty, c, empty, e gives "a c e", and blanks already inside the parts are not
// trimmed.
const JoinCase kJoins[] = {
    {{u"a", u"", u"", u"", u""}, u"a"},
    {{u"a", u"b", u"", u"", u""}, u"a b"},
    {{u"", u"b", u"", u"", u""}, u" b"},  // empty first part: the text starts with the blank
    {{u"a", u"", u"c", u"", u"e"}, u"a c e"},
    {{u"a ", u"b", u"", u"", u""}, u"a  b"},  // two blanks at the seam
    {{u"a", u" b", u"", u"", u""}, u"a  b"},
    {{u"Unsupported interface type of ", u"T", u"in setAttribute", u"", u""},
     u"Unsupported interface type of  T in setAttribute"},
    {{u"", u"", u"", u"", u""}, u""},
};

TEST(ThrowUserError, JoinsTheNonEmptyPartsWithSingleBlanks) {
    for (const JoinCase& c : kJoins) {
        ZORUString expected(c.joined);
        EXPECT_EQ(joinMessage(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]),
                  expected);
        try {
            throwUserError(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
            FAIL();
        } catch (const ZORUserException_19& e) {
            // The exception carries its text in UTF-8, so the expected text is converted before
            // comparing.
            std::string utf8;
            expected.toUTF8String(utf8);
            EXPECT_EQ(e.what(), utf8);
        }
    }
}

TEST(ThrowOnError, RaisesTheResultText) {
    try {
        // The std::exception handler stands first, so an exception type derived from it would end
        // there and fail the test. The code 17 is not part of the text.
        throwOnError(ZORResult_19_0(17, "Record is locked"));
        FAIL();
    } catch (const std::exception&) {
        FAIL() << "must not be a std::exception";
    } catch (const ZORUserException_19& e) {
        EXPECT_EQ(e.what(), "Record is locked");
    }
    // A default result counts as success and raises nothing; a result with an error code raises.
    EXPECT_NO_THROW(checkResult(ZORResult_19_0()));
    EXPECT_THROW(checkResult(ZORResult_19_0(1, "x")), ZORException_19);
}

}  // namespace
