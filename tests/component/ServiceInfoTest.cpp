// The service information of every tie: the component's facts under the fixed operations and
// by key, each answered with code 0 and no data, a value's old text replaced, an unknown key
// answered with the empty text.
#include <string>

#include "component/ComponentFixture.h"
#include "platform/kernel/KernelHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using Info = ZORSmartPointer<ZORIServiceInfoInterface>;

class ServiceInfoTest : public ComponentFixture {};

// A result that says no more than "done".
void expectPlainSuccess(const ZORResult_19_0& result) {
    EXPECT_EQ(result.getCode(), 0);
    // A result that carried a message or detail would hold a counted data block, so a zero count
    // shows more than the code alone can: a success with text attached would pass the first check
    // and fail this one.
    EXPECT_EQ(Kernel::referenceCount(result), 0) << "no data";
}

TEST_F(ServiceInfoTest, TheFixedOperationsAnswerTheComponentsFactsThroughEveryKindOfTie) {
    using Fixed = ZORResult_19_0 (ZORIServiceInfoInterface::*)(std::string&);
    const struct {
        const char* what;
        // A pointer to member lets one loop call each of the operations on the same interface, so
        // a fact is added by adding a row.
        Fixed operation;
        const char* value;
    } facts[] = {
        {"getMajorVersion", &ZORIServiceInfoInterface::getMajorVersion, "7"},
        {"getMinorVersion", &ZORIServiceInfoInterface::getMinorVersion, "0"},
        {"getBuildNumber", &ZORIServiceInfoInterface::getBuildNumber, "0"},
        {"getKernelMajorVersion", &ZORIServiceInfoInterface::getKernelMajorVersion, "19"},
        {"getKernelMinorVersion", &ZORIServiceInfoInterface::getKernelMinorVersion, "0"},
        {"getBuildDate", &ZORIServiceInfoInterface::getBuildDate, "03/10/2017"},
        {"getBuildTime", &ZORIServiceInfoInterface::getBuildTime, "09:28:57"},
        {"getPlatform", &ZORIServiceInfoInterface::getPlatform, "win32"},
        {"getName", &ZORIServiceInfoInterface::getName, "ZOR.KAM.Quorvel"},
    };
    for (const auto& [kind, tie] : tieOfEveryKind()) {
        const Info info(tie);
        for (const auto& fact : facts) {
            SCOPED_TRACE(kind + " " + fact.what);
            // The preset text tells three outcomes apart: an operation that appends would give
            // "old7" for the major version, one that writes nothing would leave "old", and only a
            // replacement gives "7".
            std::string value = "old";
            // The raw pointer is fetched first because the built-in ->* works on plain pointers,
            // not through a smart pointer's operator->.
            expectPlainSuccess((info.get()->*fact.operation)(value));
            EXPECT_EQ(value, fact.value);
        }
    }
}

// The near misses of "Name" differ by case or by one trailing space, so folding case, trimming or
// comparing a prefix would each fail a row. "VersionNumbers" is answered although the list given
// for "?" does not mention it.
TEST_F(ServiceInfoTest, AKeyAnswersItsFactWholeAndCaseSensitivelyAndAnyOtherTheEmptyText) {
    const struct {
        const char* key;
        const char* answer;
    } keys[] = {
        {"Name", "ZOR.KAM.Quorvel"},
        {"name", ""},
        {"NAME", ""},
        {"Name ", ""},
        {"", ""},
        {"?",
         "BuildDate,BuildTime,KernelMajorVersion,KernelMinorVersion,Platform,Name,MajorVersion,"
         "MinorVersion,BuildNumber"},
        {"VersionNumbers", "7,0,19,0"},
    };
    const Info info(create(u"Wing"));
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        std::string value = "old";
        // A miss is a plain success as well, so a caller can recognise an unknown key only by the
        // empty text, not by the code.
        expectPlainSuccess(info->getServiceInfo(k.key, value));
        EXPECT_EQ(value, k.answer) << "the old text is gone, also for an empty answer";
    }
}

// The key has to be used before the value is overwritten. If the shared string were cleared first,
// the lookup would see an empty key and answer with the empty text, as the "" row above does.
TEST_F(ServiceInfoTest, OneStringPassedAsKeyAndValueEndsAsTheAnswer) {
    std::string both = "Name";
    expectPlainSuccess(Info(manager)->getServiceInfo(both, both));
    EXPECT_EQ(both, "ZOR.KAM.Quorvel");
}

}  // namespace
