// The four generated exception types: creators, throwit, catching, clone, copyData and
// type codes, run as one typed suite.
#include <ZOR/ZORStringUtility.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <type_traits>

#include "KernelHost.h"
#include "binding/Exceptions.h"
#include "binding/StringUtility.h"

using namespace ZOR;

// Which addresses the program has freed since the last reset: throwit's freeing of a
// creator's object is seen here, without touching the freed memory.
namespace {
// Only the address is kept and compared; the object behind it is never read. Null means that no
// address is being watched.
void* g_watched = nullptr;
bool g_watchedFreed = false;
// Runs inside both operator delete forms below, so it must neither allocate nor throw. The test
// for a null p is needed because g_watched is null by default: without it, deleting a null pointer
// would match and set the flag.
void noteFree(void* p) noexcept {
    if (p && p == g_watched) g_watchedFreed = true;
}
}  // namespace

// Replaces the allocation function of the whole test program, so its memory must come from malloc
// to match the free in the deletes below. A request for 0 bytes becomes 1, because malloc(0) may
// return null, which would be reported here as bad_alloc.
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    noteFree(p);
    std::free(p);
}
// The compiler may call the sized or the unsized form for a delete expression. Both have to report
// to noteFree, or a free through this one would go unnoticed.
void operator delete(void* p, std::size_t) noexcept {
    noteFree(p);
    std::free(p);
}

namespace {

// Per type: how to give its member a distinctive value and compare it.
template <class X>
struct Member;
// The primary template is only declared, so a type added to the suite without a specialization
// fails to compile instead of being tested with nothing.
template <>
struct Member<KAM::DependencyManagerException> {
    static void fill(KAM::DependencyManagerException& e) { e.value = -42; }
    static bool equal(const KAM::DependencyManagerException& a,
                      const KAM::DependencyManagerException& b) {
        return a.value == b.value;
    }
    static constexpr std::string_view name = "ZOR.KAM.DependencyManagerException";
};
template <class X>
struct DetailMember {
    // The text has backslashes and one character outside ASCII, so a copy that narrowed it or
    // treated it as escaped would compare unequal.
    static void fill(X& e) { e.detail = u"C:\\no\\access \u00e9"; }
    static bool equal(const X& a, const X& b) { return a.detail == b.detail; }
};
template <>
struct Member<Util::SystemUtils::FileNoAccessException>
    : DetailMember<Util::SystemUtils::FileNoAccessException> {
    static constexpr std::string_view name = "ZOR.Util.SystemUtils.FileNoAccessException";
};
template <>
struct Member<Util::SystemUtils::IncompatiblePathsException>
    : DetailMember<Util::SystemUtils::IncompatiblePathsException> {
    static constexpr std::string_view name = "ZOR.Util.SystemUtils.IncompatiblePathsException";
};
template <>
struct Member<Services::TypeRegistry::TypeRegistryException> {
    static void fill(Services::TypeRegistry::TypeRegistryException& e) {
        // Sets both a code and a text, because equal compares the two separately.
        e.result = ZORResult_19_0(7, "no such type");
    }
    static bool equal(const Services::TypeRegistry::TypeRegistryException& a,
                      const Services::TypeRegistry::TypeRegistryException& b) {
        return a.result.getCode() == b.result.getCode() && a.result.getData() == b.result.getData();
    }
    static constexpr std::string_view name = "ZOR.Services.TypeRegistry.TypeRegistryException";
};

template <class X>
class ExceptionType : public testing::Test {
  protected:
    // The policy result is kernel state shared by all tests. Resetting it here undoes the 99 set
    // by the stack test even when an assertion ended that test early.
    void TearDown() override { Kernel::setErrorPolicyResult(0); }

    // A creator's object, as the framework would make it.
    static X* created() {
        // The creator returns a base pointer. The cast turns it into X and gives null for an
        // object of another type, which the callers can assert on. The caller owns the object
        // until it is deleted or handed to throwit.
        ZORException_19* e = detail::ExceptionTraits<X>::creator();
        EXPECT_TRUE(e->isHeapCreated());
        return dynamic_cast<X*>(e);
    }
};
using Types =
    testing::Types<KAM::DependencyManagerException, Util::SystemUtils::FileNoAccessException,
                   Util::SystemUtils::IncompatiblePathsException,
                   Services::TypeRegistry::TypeRegistryException>;
// Each TYPED_TEST below is run once per listed type, with TypeParam standing for that type.
TYPED_TEST_SUITE(ExceptionType, Types);

TYPED_TEST(ExceptionType, ThrowitFreesACreatorsObjectAndRaisesAnEqualCopy) {
    TypeParam* e = this->created();
    ASSERT_NE(e, nullptr);
    Member<TypeParam>::fill(*e);
    // The reference copy is taken before the raise, since e no longer exists afterwards.
    TypeParam expected(*e);
    // Watching starts after the object is filled and copied, so frees during the setup do not
    // count.
    g_watched = e;
    g_watchedFreed = false;
    const int policyCalls = Kernel::errorPolicyCalls();
    try {
        e->throwit("ZORException");
    } catch (const TypeParam& caught) {
        // Checked inside the handler: the creator's object must already be gone when the copy
        // arrives, not only once the handler ends.
        EXPECT_TRUE(g_watchedFreed);
        EXPECT_TRUE(Member<TypeParam>::equal(caught, expected));
        EXPECT_TRUE(caught.isThrown());
        // The caught copy must not inherit the heap mark of its source, which created() found set.
        EXPECT_FALSE(caught.isHeapCreated());
    }
    // Ends the watch before later allocations can reuse the same address, whose free would look
    // like that of the exception.
    g_watched = nullptr;
    EXPECT_TRUE(g_watchedFreed);
    EXPECT_EQ(Kernel::errorPolicyCalls(), policyCalls + 1);
}

TYPED_TEST(ExceptionType, ThrowitOnAStackObjectLeavesItMarkedAndRaisesACopy) {
    // Built with false, the object carries no heap mark, so throwit must leave it alive: the
    // assertions after the raise still read e.
    TypeParam e(false);
    Member<TypeParam>::fill(e);
    const TypeParam before(e);
    Kernel::setErrorPolicyResult(99);  // a failed policy does not stop the raise
    EXPECT_THROW(e.throwit("ZORException"), TypeParam);
    EXPECT_TRUE(e.isThrown());
    EXPECT_TRUE(Member<TypeParam>::equal(e, before));
}

TYPED_TEST(ExceptionType, FrameworkBasesCatchItAndStdExceptionDoesNot) {
    // Every call makes a new object, because throwit uses up the one it is called on.
    auto raise = [] { TestFixture::created()->throwit("ZORException"); };
    EXPECT_THROW(raise(), ZORException_19);
    EXPECT_THROW(raise(), ZORUserException_19);
    bool caughtAsStd = false, caughtAsFramework = false;
    try {
        // The inner handler gets the first chance. If the type derived from std::exception it
        // would be caught there, and the outer handler would never run.
        try {
            raise();
        } catch (const std::exception&) {
            caughtAsStd = true;
        }
    } catch (ZORException_19& e) {
        // The cast succeeds only if the complete derived object was thrown; a copy sliced to the
        // base would give null.
        caughtAsFramework = dynamic_cast<TypeParam*>(&e) != nullptr;
    }
    EXPECT_FALSE(caughtAsStd);
    EXPECT_TRUE(caughtAsFramework);
}

TYPED_TEST(ExceptionType, CloneIsAnEqualObjectNeverMarkedAsCreatedOnTheHeap) {
    TypeParam* e = this->created();
    Member<TypeParam>::fill(*e);
    ZORUserException_19* c = e->clone();
    ASSERT_NE(dynamic_cast<TypeParam*>(c), nullptr);
    EXPECT_NE(c, e);
    // The source is marked as created on the heap and its clone is not, so the mark is not copied
    // along with the member.
    EXPECT_FALSE(c->isHeapCreated());
    EXPECT_TRUE(Member<TypeParam>::equal(*dynamic_cast<TypeParam*>(c), *e));
    delete c;
    delete e;
}

TYPED_TEST(ExceptionType, TypeCodeIsLookedUpByTheDottedName) {
    TypeParam e(false);
    ZORTypeCode_19_0 tc = e.getTypeCode();
    ASSERT_TRUE(tc);
    // The name is checked twice, in the type code found through the object and in the traits
    // constant, so the two cannot drift apart.
    EXPECT_EQ(tc->getName(), Member<TypeParam>::name);
    EXPECT_EQ(tc->getKind(), tk_exception);
    EXPECT_EQ(std::string_view(detail::ExceptionTraits<TypeParam>::typeName),
              Member<TypeParam>::name);
}

// copyData is protected; the framework reaches it through clone and its own copies.
template <class X>
struct CopyProbe : X {
    CopyProbe() : X(false) {}
    using X::copyData;
};

TYPED_TEST(ExceptionType, CopyDataTakesTheMemberOfItsSource) {
    TypeParam source(false);
    Member<TypeParam>::fill(source);
    CopyProbe<TypeParam> target;
    target.copyData(source);
    EXPECT_TRUE(Member<TypeParam>::equal(target, source));
}

TYPED_TEST(ExceptionType, CopyDataRefusesASourceOfAnotherType) {
    CopyProbe<TypeParam> target;
    // The target is filled first, so that a copy which changed it before raising would show.
    Member<TypeParam>::fill(target);
    const TypeParam expected(target);
    // A plain base object has the right base class but not the member that copyData needs.
    ZORUserException_19 other("other", false);
    EXPECT_THROW(target.copyData(other), ZORUserException_19);
    EXPECT_TRUE(Member<TypeParam>::equal(target, expected));
    // The source's text "other" must not have been taken over before the refusal.
    EXPECT_TRUE(target.getMessage().empty());
}

TEST(TypeRegistryException, CloneAndCopyDataCountTheResultDataOnce) {
    using X = Services::TypeRegistry::TypeRegistryException;
    CopyProbe<X> a;
    a.result = ZORResult_19_0(3, "data");
    EXPECT_EQ(Kernel::referenceCount(a.result), 1);
    ZORUserException_19* c = a.clone();
    EXPECT_EQ(Kernel::referenceCount(a.result), 2);
    delete c;
    EXPECT_EQ(Kernel::referenceCount(a.result), 1);

    CopyProbe<X> b;
    b.result = a.result;
    EXPECT_EQ(Kernel::referenceCount(a.result), 2);
    // A copy that added without releasing the old data would give 3, one that released without
    // adding would give 1.
    b.copyData(a);  // same data: the count stays
    EXPECT_EQ(Kernel::referenceCount(a.result), 2);
}

TEST(StringUtility, ConvertsToUtf8ThroughTheKernel) {
    const ZORUString text(u"Gr\u00fc\u00dfe \u2603");
    // The literal is split because a hex escape takes every hex digit that follows: "\x9fe" would
    // be read as one escape instead of the byte 9f and the letter e.
    EXPECT_EQ(StringUtility::stringFromUString(text, true),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe2\x98\x83");
    EXPECT_EQ(StringUtility::baseStringUtilityInstance_19_0().uStringFromString(
                  StringUtility::stringFromUString(text, true), true),
              text);
    EXPECT_EQ(StringUtility::stringFromUString(ZORUString(u"plain"), false), "plain");
    EXPECT_EQ(StringUtility::baseStringUtilityInstance_19_0().uStringFromString("plain", false),
              ZORUString(u"plain"));
}

}  // namespace
