// The checked cast's failure codes and texts, and its quiet form.
#include <gtest/gtest.h>

#include <climits>

#include "support/CountingService.h"

using namespace ZOR;
using ZOR::Test::CountingService;
using ZOR::Test::ITestInterface;

namespace {

// One refused query: what the service answers, the code the exception must then carry, and the
// part of its text that follows the shared head.
struct CastCase {
    ZORInt32 answer;
    // 2010000000 plus the answer, in 32 bits: 5 gives 2010000005 and -1 gives 2009999999, while
    // INT32_MAX gives 4157483647, which reads back as -137483649.
    ZORInt32 code;
    const char* suffix;
};

const std::string kHead = "Cast from interface ZOR.ZORIService to ZOR.Test.ITest";

// The rows sit at the edges of the text choice: 1 to 4 have wordings of their own, the rows from
// 10000 to 59999 name a bridge by their ten-thousands digit, and the others, negative ones
// included, fall back to the plain error number.
const CastCase kCases[] = {
    {1, 2010000001, " failed. Object does not implement the desired interface."},
    {2, 2010000002, " failed. The typecode for the interface could not be loaded"},
    {3, 2010000003, " failed. Cannot allocate a version 1 proxy."},
    {4, 2010000004, " failed. Cannot allocate a version 2 proxy."},
    {5, 2010000005, " failed (error=5)"},
    {9999, 2010009999, " failed (error=9999)"},
    {10000, 2010010000, " failed. Internal CORBA bridge error=10000"},
    {20007, 2010020007, " failed. Internal C++ bridge error=20007"},
    {30001, 2010030001, " failed. Internal Java bridge error=30001"},
    {40001, 2010040001, " failed. Internal .NET bridge error=40001"},
    {59999, 2010059999, " failed. Internal Python bridge error=59999"},
    {60000, 2010060000, " failed (error=60000)"},
    {-1, 2009999999, " failed (error=-1)"},
    {-15000, 2009985000, " failed (error=-15000)"},
    // The sum wraps in 32 bits: 2010000000 + INT32_MAX.
    {INT32_MAX, static_cast<ZORInt32>(2010000000u + 2147483647u), " failed (error=2147483647)"},
};

class CastFailure : public testing::TestWithParam<CastCase> {};

TEST_P(CastFailure, RaisesTheCodeAndTextOfTheAnswer) {
    const CastCase& c = GetParam();
    CountingService s;
    s.refuse = true;
    s.answer = c.answer;
    // The untyped value takes the service without a query, so the refusal first strikes in the
    // typed pointer's constructor below.
    ZORIService v(static_cast<ITestInterface*>(&s));
    try {
        ZORSmartPointer<ITestInterface> p(v);
        FAIL() << "no exception";
    } catch (const ZORSystemException_19& e) {
        EXPECT_EQ(e.getCode(), c.code);
        EXPECT_EQ(e.getMessage(), kHead + c.suffix);
    }
    EXPECT_EQ(s.count(), 1);  // only the service value's own reference
}

TEST_P(CastFailure, QuietFormLeavesTheTargetEmpty) {
    const CastCase& c = GetParam();
    CountingService s;
    s.refuse = true;
    s.answer = c.answer;
    ZORSmartPointer<ITestInterface> p;
    // With false as the second argument the same refusal must leave neither an exception nor a
    // reference behind.
    EXPECT_NO_THROW(p.narrow(static_cast<ITestInterface*>(&s), false));
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.getService() == nullptr);
    EXPECT_EQ(s.adds, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CastFailure, testing::ValuesIn(kCases));

TEST(Cast, NullSourceEmptiesWithoutQueryInBothModes) {
    for (bool raise : {true, false}) {
        ZORSmartPointer<ITestInterface> p;
        EXPECT_NO_THROW(p.narrow(nullptr, raise));
        EXPECT_TRUE(p.isEmpty());
    }
}

TEST(Cast, SuccessAddsExactlyOneReference) {
    CountingService s;
    ZORSmartPointer<ITestInterface> p;
    p.narrow(static_cast<ITestInterface*>(&s), true);
    EXPECT_EQ(s.adds, 1);
    EXPECT_EQ(s.releases, 0);
    // The query must ask for the target interface's own UUID.
    EXPECT_EQ(s.lastQuery, InterfaceIdentity<ITestInterface>::uuid);
}

TEST(Cast, ExceptionIsNoStdException) {
    CountingService s;
    s.refuse = true;
    ZORIService v(static_cast<ITestInterface*>(&s));
    bool caughtAsBase = false;
    // If the exception derived from std::exception, the inner handler would take it and the flag
    // would stay false.
    try {
        try {
            ZORSmartPointer<ITestInterface> p(v);
        } catch (const std::exception&) {
            FAIL() << "caught as std::exception";
        }
    } catch (const ZORException_19&) {
        caughtAsBase = true;
    }
    EXPECT_TRUE(caughtAsBase);
}

TEST(Cast, UntypedValueAcceptsAnyService) {
    CountingService s;
    s.refuse = true;
    ZORIService v;
    // The service would refuse a query, yet this narrow succeeds because the untyped value makes
    // none; it still takes its one reference.
    v.narrow(static_cast<ITestInterface*>(&s), true);
    EXPECT_EQ(s.queries, 0);
    EXPECT_EQ(s.count(), 1);
}

}  // namespace
