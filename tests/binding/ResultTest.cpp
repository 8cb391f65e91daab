// Results share their detail data by reference count.
#include <ZOR/ZORResult.h>
#include <gtest/gtest.h>

#include "KernelHost.h"

using namespace ZOR;

namespace {

TEST(Result, DataIsSharedAndReleased) {
    ZORResult_19_0 a(2020, "nothing to list");
    EXPECT_EQ(Kernel::referenceCount(a), 1);
    {
        ZORResult_19_0 b(a);
        EXPECT_EQ(Kernel::referenceCount(a), 2);
        // Both already hold the same data, so the count must neither grow to 3 nor drop to 1.
        b = a;  // same data: the count stays
        EXPECT_EQ(Kernel::referenceCount(a), 2);
        ZORResult_19_0 c(7, 0, 0);
        c = a;
        EXPECT_EQ(c.getCode(), 2020);
        EXPECT_EQ(Kernel::referenceCount(a), 3);
        // Assigning a result without data gives up the shared reference, so the count goes from 3
        // back to 2; b takes it to 1 when the block ends.
        c = ZORResult_19_0();
        EXPECT_EQ(Kernel::referenceCount(a), 2);
    }
    EXPECT_EQ(Kernel::referenceCount(a), 1);
}

TEST(Result, WithoutDataCopiesWithoutCounting) {
    ZORResult_19_0 ok;
    ZORResult_19_0 copy(ok);
    EXPECT_TRUE(copy.isOk());
    // There is no data to count, so copying must cope with a null pointer.
    EXPECT_EQ(copy.getData(), nullptr);
}

TEST(Result, Text) {
    EXPECT_EQ(ZORResult_19_0(5, "Record not found").toString(0, 1), "Record not found");
    // Without a text, the code is shown as "Error 5". A result that is ok gives an empty text.
    EXPECT_EQ(ZORResult_19_0(5, 1, 2).toString(0, 1), "Error 5");
    EXPECT_EQ(ZORResult_19_0().toString(0, 1), "");
    ZORResult_19_0 p(9, "Failed");
    p.addParam("a");
    p.addParam("b");
    EXPECT_EQ(p.toString(0, 1), "Failed a b");
    // With 0 as second argument the parameters are left out; with 1 they follow the text,
    // separated by spaces.
    EXPECT_EQ(p.toString(0, 0), "Failed");
}

}  // namespace
