// Aggregated extension objects and service events of KAMObject: the result of each way that
// making an aggregate ends, the appendage path with its names and its reuse of an existing
// appendage, the aggregation-error line, and the release check, release and keep-mark events.
#include <ZOR/KAM/IKAMExtensionInterface.h>
#include <ZOR/PersistenceFW/CAEData/PlainInterfaces.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ObjectCoreFixture.h"
#include "support/ResultParts.h"
#include "support/TestExtensionFactory.h"

using namespace ZOR;
using namespace ZOR::Test;
using Answer = TestExtensionFactory::Answer;
using KAM::AggregateResult::kOtherFailure;

namespace {

// Given to the core as its result origin and expected back as the facility of results the core
// builds itself. It differs from 0, the facility expected on a result that is passed through from
// the record.
constexpr ZORInt32 kOrigin = 77;
const std::string kProbeName(InterfaceIdentity<IExtensionProbeInterface>::name);
const std::string kSecondName(InterfaceIdentity<ISecondProbeInterface>::name);
constexpr ZORUUID kProbe = InterfaceIdentity<IExtensionProbeInterface>::uuid;
// What the appendage paths are asked for: an interface that objects of the object model offer.
const std::string kObjectName(InterfaceIdentity<KAM::IKAMObjectInterface>::name);
constexpr ZORUUID kObject = InterfaceIdentity<KAM::IKAMObjectInterface>::uuid;
constexpr ZORUUID kSecond = InterfaceIdentity<ISecondProbeInterface>::uuid;
constexpr ZORUUID kUnknownType{0xf00000000000300fULL, 0x8000000000000001ULL};
// A type the kernel knows but whose description answers its self-test with false.
const std::string kInvalidTypeName("ZOR.Test.IUndescribed");
// The same name-to-id function gives the id a factory is expected to be asked for, so a type
// registered by name can be found by this id.
const ZORUUID kInvalidType = genUUID_19_0(kInvalidTypeName);

ZORSequence<ZORUUID> sequence(std::initializer_list<ZORUUID> uuids) {
    ZORSequence<ZORUUID> s;
    for (const ZORUUID& u : uuids) s.append(u);
    return s;
}

class AggregationTest : public ObjectCoreTest {
  protected:
    // Also called by the tests themselves at the top of their case loops to begin again. The
    // lookup is installed after start because it is set on the core that start provides.
    void SetUp() override {
        registerProbeTypes();
        appendageManagers.clear();
        start(with([](Host::CoreSettings& s) { s.resultOrigin = kOrigin; }));
        // The map is read when a lookup happens, so a test may call manage after SetUp. A type
        // missing from the map gives an empty service, which is how the case "nobody manages the
        // type" comes about.
        core->setManagerLookup([this](const ZORUString& type) {
            const auto found = appendageManagers.find(type);
            return found == appendageManagers.end() ? ZORIService() : found->second;
        });
        object = create(u"Bracket");
    }

    struct Made {
        ResultParts result;
        ZORIService aggregate;
        ZORInt32 status;
        std::vector<std::string> names;
    };
    // The aggregate for interfaceName, made into outputs that already hold something.
    Made aggregateFor(const std::string& interfaceName) {
        // Status begins at 9 and the names already hold "earlier", so a test can see that status
        // is overwritten with 0 while names are appended to and not replaced.
        Made made{{}, {}, 9, {}};
        ZORSequence<std::string> names;
        names.append("earlier");
        made.result = partsOf(impl(object).createAggregate(interfaceName, "context", made.aggregate,
                                                           made.status, names));
        made.names.assign(names.begin(), names.end());
        return made;
    }
    // A registration that names a type rather than a factory.
    void registerType(const char16_t* typeName) {
        // The empty factory reference marks this kind of registration: the text beside it is then
        // the type of appendage object to make, where a real factory's registration only carries a
        // label such as "probes".
        manager->registerFactory({}, typeName, sequence({kObject}));
    }
    // A manager of objects of typeName, found through the core.
    void manage(const ZORUString& typeName) {
        // Needed only where a new object has to be made; taking an existing appendage works
        // without a manager.
        appendageManagers[typeName] = TestManagerTie::make(coreService, typeName);
    }
    static std::string nameOf(const ZORIService& service) {
        return utf8(ObjectRef(service)->getName());
    }

    std::map<ZORUString, ZORIService> appendageManagers;
    ObjectRef object;
};

TEST_F(AggregationTest, EveryWayOfEndingHasItsResult) {
    const struct {
        const char* what;
        // Registered for {kSecond, kProbe} when there is one, or {extraType, kProbe}.
        std::optional<Answer> factory;
        std::string asked;
        // 0 is success. The codes 203 to 205 come with origin, severity and parameters;
        // kOtherFailure is expected without parameters.
        ZORInt32 code;
        std::vector<std::string> params;
        // Names are added one by one, so a late failure leaves the earlier ones behind. With
        // {kUnknownType, kProbe} registered, the name of kProbe is already in the list when the
        // other type fails. On success kProbe likewise comes before kSecond, although kSecond
        // stands first in the registration.
        std::vector<std::string> names;
        // When a case leaves this at its default, the registration lists kSecond beside kProbe;
        // otherwise this type takes the place of kSecond.
        ZORUUID extraType{};
    } cases[] = {
        {"the extension interface itself",
         Answer::Extension,
         "ZOR.KAM.IKAMExtension",
         205,
         {},
         {"earlier"}},
        {"no factory for the interface", std::nullopt, kProbeName, 204, {kProbeName}, {"earlier"}},
        {"a factory that raises a result",
         Answer::Result,
         kProbeName,
         203,
         {"refused by the factory"},
         {"earlier"}},
        {"a factory that raises a framework exception",
         Answer::FrameworkError,
         kProbeName,
         203,
         {"framework bad"},
         {"earlier"}},
        {"a factory that raises a std::exception",
         Answer::StandardError,
         kProbeName,
         203,
         {"bad"},
         {"earlier"}},
        {"a factory that raises an integer",
         Answer::Integer,
         kProbeName,
         kOtherFailure,
         {},
         {"earlier"}},
        {"a factory that makes nothing",
         Answer::Nothing,
         kProbeName,
         kOtherFailure,
         {},
         {"earlier"}},
        {"a factory that makes the extension",
         Answer::Extension,
         kSecondName,
         0,
         {},
         {"earlier", kProbeName, kSecondName}},
        {"an interface of the registration without a type code",
         Answer::Extension,
         kProbeName,
         kOtherFailure,
         {},
         {"earlier", kProbeName},
         kUnknownType},
        {"an interface of the registration whose type code is not valid",
         Answer::Extension,
         kProbeName,
         kOtherFailure,
         {},
         {"earlier", kProbeName},
         kInvalidType},
    };
    // Gives kInvalidType a description to be found, which separates its case from kUnknownType:
    // one fails for lack of a type, the other because the type found says it is not valid.
    Kernel::registerInvalidType(kInvalidTypeName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts afresh for each case. The first case registers a factory for the probe interface,
        // and the second expects that none is there.
        SetUp();
        TestExtensionFactory::Ref factory;
        // Stays null for the case without a factory, which the check of the calls below depends
        // on.
        TestExtensionFactory* made = nullptr;
        if (c.factory) {
            made = TestExtensionFactory::make(factory, *c.factory);
            manager->registerFactory(factory, u"probes",
                                     c.extraType != ZORUUID{} ? sequence({c.extraType, kProbe})
                                                              : sequence({kSecond, kProbe}));
        }
        const Made result = aggregateFor(c.asked);
        EXPECT_EQ(result.result.code, c.code);
        // Holds for failures as well: the outcome is carried by the result code, while status goes
        // from 9 to 0 either way.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.names, c.names);
        const bool failedWithOrigin = c.code >= 203 && c.code <= 205;
        EXPECT_EQ(result.result.withData, failedWithOrigin);
        if (failedWithOrigin) {
            EXPECT_EQ(result.result.facility, kOrigin);
            // The severity repeats the code, so a missing factory gives code 204 with severity
            // 204.
            EXPECT_EQ(result.result.severity, c.code);
            EXPECT_EQ(result.result.params, c.params);
        }
        if (c.code == 0) {
            const ZORSmartPointer<IExtensionProbeInterface> probe(result.aggregate);
            EXPECT_EQ(probe->probe(), 17);
        }
        // The request for the extension interface itself also has a factory registered, but it
        // ends with 205 for the name asked, so the factory's call record is not examined there.
        if (made && c.code != 205) {
            EXPECT_EQ(made->calls, 1);
            // The factory is asked for the interface the caller named, not for the first one in
            // the registration. For kSecondName that is the id of kSecond.
            EXPECT_EQ(made->asked, genUUID_19_0(c.asked));
        }
    }
}

// What was made becomes the aggregate through the raising cast to the asked interface: an
// extension or appendage object that does not offer it raises the cast failure, and nothing
// made is kept.
TEST_F(AggregationTest, AnObjectWithoutTheAskedInterfaceRaisesTheCastFailure) {
    const std::string unoffered = "ZOR.Test.IUnofferedProbe";
    const std::string refusal = " failed. Object does not implement the desired interface.";
    for (const bool byFactory : {true, false}) {
        SCOPED_TRACE(byFactory ? "extension factory" : "appendage type");
        SetUp();
        // Declared before the factory reference, because the factory is given its address. Locals
        // are destroyed in reverse order, so the factory reference is dropped while the counter
        // still exists.
        std::atomic<int> extensionsEnded = 0;
        TestExtensionFactory::Ref factory;
        std::string asked = kProbeName;
        if (byFactory) {
            TestExtensionFactory::make(factory)->extensionsEnded = &extensionsEnded;
            asked = unoffered;
            // The unoffered interface is registered on purpose: the lookup must succeed and the
            // factory must make its extension, so that the cast is the step that fails.
            manager->registerFactory(factory, u"probes", sequence({genUUID_19_0(unoffered)}));
        } else {
            manage(u"Part::Sketch");  // its objects offer no probe interface
            manager->registerFactory({}, u"Part::Sketch", sequence({kProbe}));
        }
        ZORIService aggregate;
        ZORInt32 status = 9;
        ZORSequence<std::string> names;
        // Unlike the other failures, this one leaves createAggregate as an exception and not as a
        // result code, so a caller that only looks at the result would not see it.
        try {
            impl(object).createAggregate(asked, "context", aggregate, status, names);
            ADD_FAILURE() << "no cast failure";
        } catch (const ZORSystemException_19& e) {
            EXPECT_EQ(e.getCode(), 2010000001);
            EXPECT_EQ(std::string(e.what()),
                      "Cast from interface ZOR.ZORIService to " + asked + refusal);
        }
        EXPECT_FALSE(aggregate);
        // Status has already been reset when the cast raises, but no name has been added. The
        // names are thus written only after the cast succeeded.
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(names.empty());
        // The extension that was made is released while the exception unwinds, so its end is
        // already counted here. The appendage pass makes no extension and leaves 0.
        EXPECT_EQ(extensionsEnded, byFactory ? 1 : 0);
    }
}

TEST_F(AggregationTest, ATypeOutsideTheMappingMakesANewAppendageObjectOnEveryCall) {
    // The manager makes the object and the registration names its type; the path needs both.
    manage(u"Part::Sketch");
    registerType(u"Part::Sketch");
    const Made first = aggregateFor(kObjectName);
    const Made second = aggregateFor(kObjectName);
    ASSERT_EQ(first.result.code, 0);
    ASSERT_EQ(second.result.code, 0);
    EXPECT_EQ(first.names, (std::vector<std::string>{"earlier", kObjectName}));
    // The name is the object's own name, an underscore and the registered type: "Bracket" and
    // "Part::Sketch" give "Bracket_Part::Sketch".
    EXPECT_EQ(nameOf(first.aggregate), "Bracket_Part::Sketch");
    EXPECT_EQ(nameOf(second.aggregate), "Bracket_Part::Sketch");
    // The two share one name, so only the GUID shows that the second call made another object.
    EXPECT_NE(ObjectRef(first.aggregate)->getGUID(), ObjectRef(second.aggregate)->getGUID());

    // Made under the record's parent and attached to the record.
    const auto made = ObjectRef(first.aggregate)->getPFWObject();
    KAM::PersistentRecord parent;
    ASSERT_TRUE(made->getParent(parent).isOk());
    // The new record is a sibling of the object's record, not its child: it lies under the root,
    // and the link between the two is the appendage checked next.
    EXPECT_EQ(idOf(parent), idOf(pfw.root));
    KAM::PersistentRecord attached;
    // The type is registered with "::" between its parts, while the id used to look up the
    // appendage is built from the name written with a dot.
    ASSERT_TRUE(object->getPFWObject()
                    ->getAppendageOfType(Pfw::typeIdFor(u"Part.Sketch"), attached)
                    .isOk());
    EXPECT_EQ(idOf(attached), idOf(made));
}

TEST_F(AggregationTest, AMappedTypeTakesTheExistingAppendageOfItsAppendageType) {
    const struct {
        const char16_t* registered;
        // The class searched for is not always the one registered: a request for
        // Part::DiscretizedCurve looks for an appendage of class Simulation::ObjectAppendage.
        const char16_t* appendageClass;
    } cases[] = {
        {u"Part::DiscretizedCurve", u"Simulation::ObjectAppendage"},
        {u"Part::VirtualConnector", u"Simulation::VirtualConnector"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.registered));
        SetUp();
        registerType(c.registered);
        // The appendage record needs an object of its own, since the path answers with the object.
        // A bare record without one ends in kOtherFailure, as a case of the failures test shows.
        const ZORIService existing =
            TestObjectTie::make(manager, pfw.record(u"Existing", c.appendageClass), 1);
        const ZORSmartPointer<PersistenceFW::CAEData::IObjectAppendageInterface> appendage(
            ObjectRef(existing)->getPFWObject());
        ASSERT_TRUE(object->getPFWObject()->addAppendage(appendage).isOk());
        // Forgets the calls made while setting up, so the count below covers createAggregate
        // alone.
        calls.clearCalls();

        const Made made = aggregateFor(kObjectName);
        EXPECT_EQ(made.result.code, 0);
        EXPECT_EQ(idOf(made.aggregate), idOf(existing));
        const auto ops = calls.operations();
        // Making an object goes through its manager, so the absence of this call shows that the
        // existing appendage was used. No manager was set up for the type either.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "getObjectManager"), 0) << "nothing made";
    }
}

TEST_F(AggregationTest, AMappedTypeWithoutAnAppendageMakesOneOfItsRegisteredType) {
    manage(u"Part::DiscretizedCurve");
    registerType(u"Part::DiscretizedCurve");
    const Made made = aggregateFor(kObjectName);
    ASSERT_EQ(made.result.code, 0);
    // The mapping decides only which existing appendage to look for. A new one is made and named
    // after the registered type, not after the appendage class it is mapped to.
    EXPECT_EQ(nameOf(made.aggregate), "Bracket_Part::DiscretizedCurve");
}

TEST_F(AggregationTest, TheAppendagePathsFailures) {
    // Built without origin or parameters. That makes it possible to tell whether it came back as
    // it was, with code 31 and facility 0, or was wrapped into a 203 of the core's own.
    const ZORResult_19_0 refused(31, "refused by the record");
    const struct {
        const char* what;
        const char16_t* registered;
        // False leaves the type out of the lookup map, so no manager is found for it.
        bool managed;
        const char* failing;  // a host operation that answers `refused`
        // Attaches a matching record that no object was made for. It is found as an appendage but
        // has nothing to answer with.
        bool existingWithoutObject;
        // Failures of the test, of the two reads and of attaching come back as 31. A failure to
        // make the new record becomes 203 with the refusal's text as its parameter.
        ZORInt32 code;
        std::vector<std::string> params;
    } cases[] = {
        {"the appendage test fails",
         u"Part::DiscretizedCurve",
         true,
         "hasAppendageOfType",
         false,
         31,
         {}},
        {"the record's name cannot be read", u"Part::Sketch", true, "getName", false, 31, {}},
        {"the record's parent cannot be read", u"Part::Sketch", true, "getParent", false, 31, {}},
        {"the new record cannot be made",
         u"Part::Sketch",
         true,
         "createDynamicPersistentObject",
         false,
         203,
         {"refused by the record"}},
        {"the appendage cannot be attached", u"Part::Sketch", true, "addAppendage", false, 31, {}},
        {"nobody manages the type", u"Part::Sketch", false, nullptr, false, kOtherFailure, {}},
        {"the existing appendage has no object",
         u"Part::VirtualConnector",
         true,
         nullptr,
         true,
         kOtherFailure,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.managed) manage(c.registered);
        registerType(c.registered);
        if (c.existingWithoutObject) {
            const ZORSmartPointer<PersistenceFW::CAEData::IObjectAppendageInterface> appendage(
                pfw.record(u"Bare", u"Simulation::VirtualConnector"));
            ASSERT_TRUE(object->getPFWObject()->addAppendage(appendage).isOk());
        }
        // Switched on last, because the preparation above may itself call addAppendage and must
        // not be refused.
        if (c.failing) calls.fail(c.failing, refused);
        const Made made = aggregateFor(kObjectName);
        calls.clearFailures();
        EXPECT_EQ(made.result.code, c.code);
        if (c.code == 31) {  // passed back unchanged
            EXPECT_EQ(made.result.facility, 0);
            EXPECT_TRUE(made.result.params.empty());
        }
        if (c.code == 203) {
            EXPECT_EQ(made.result.facility, kOrigin);
            ASSERT_EQ(made.result.params.size(), 1u);
            // Searched for inside the parameter and not compared whole, so text around the refusal
            // does not matter here.
            EXPECT_NE(made.result.params[0].find("refused by the record"), std::string::npos);
        }
        // Holds also for the case where attaching fails, by which time the new object may exist:
        // the caller is not given it.
        EXPECT_FALSE(made.aggregate);
    }
}

TEST_F(AggregationTest, TheErrorLineIsWrittenWhenTheTraceLevelIsNotZero) {
    ZORResult_19_0 result(204, kOrigin, 204);
    result.addParam(kProbeName);
    OutputCapture out;
    // Three levels give two lines. Level 0 is silent and -1 writes just like 1, so the test is for
    // "not zero" and not for "greater than zero".
    for (const ZORInt64 level : {ZORInt64(0), ZORInt64(1), ZORInt64(-1)}) {
        object->setTraceLevel(level);
        impl(object).reportAggregationError(result);
    }
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"Aggregation Error:Error 204 " + kProbeName,
                                                     "Aggregation Error:Error 204 " + kProbeName}));
}

// Service events -----------------------------------------------------------------------------

using namespace KAM::ServiceEvent;
constexpr const char16_t* kType = u"Process::TestProcess";
// An id that is none of the events handled. It answers 1 and has a side effect that these tests
// use: it clears the keep mark.
constexpr ZORUUID kOther{0x88b42645f11e3b63ULL, 0x8958a4991d9ba21dULL};

// An object that shows whether it still holds its dynamic view.
class Inspectable : public KAM::KAMDynamicObject {
  public:
    using KAMDynamicObject::KAMDynamicObject;
    bool holdsDynamicView() const { return static_cast<bool>(m_dynamicRecord); }
};

class ServiceEventTest : public ObjectCoreTest {
  protected:
    void SetUp() override {
        start();
        object = make(u"A");
        impl(object).handleServiceEvent(kOther);  // no keep mark left by an earlier test
    }
    ObjectRef make(const char16_t* name) {
        return TestObjectTie::make<Inspectable>(manager, pfw.record(name, kType), 0);
    }
    // The downcast holds because make builds its ties around Inspectable. An object made in
    // another way must not be passed here.
    static Inspectable& inspect(const ObjectRef& o) { return static_cast<Inspectable&>(impl(o)); }
    // The record and the dynamic view go together.
    bool holdsRecord() {
        // Besides answering, this checks that record and dynamic view are both held or both gone,
        // so each use is also a check of that rule.
        const bool record = static_cast<bool>(impl(object).getPFWObject());
        EXPECT_EQ(inspect(object).holdsDynamicView(), record);
        return record;
    }

    ObjectRef object;
};

TEST_F(ServiceEventTest, TheReleaseCheckWeighsTheTiesCountAgainstTheKeepMark) {
    const struct {
        const char* what;
        std::vector<ZORUUID> before;  // events sent first
        // Counts the fixture's own reference too. Without the keep mark a count of 1 lets go; with
        // it 2 is allowed, and 3 is still too many.
        int references;               // the tie's count at the check
        // What the tie answers when it is asked whether the framework still uses the object.
        // Answers from 1000001 to 1999999 mean "in use" and block the release, while 1000000 and
        // 2000000 do not.
        ZORInt32 queryAnswer;
        bool released;
    } cases[] = {
        {"held elsewhere", {}, 2, 0, false},
        {"held by one, the framework lets go", {}, 1, 0, true},
        {"held by one, the framework still uses it", {}, 1, 1500000, false},
        {"the framework's lowest in-use answer", {}, 1, 1000001, false},
        {"the framework's highest in-use answer", {}, 1, 1999999, false},
        {"just below the in-use answers", {}, 1, 1000000, true},
        {"just above the in-use answers", {}, 1, 2000000, true},
        {"a miss of the query", {}, 1, 1, true},
        {"kept: one more reference allowed", {kKeepMark}, 2, 0, true},
        {"kept, but not two more", {kKeepMark}, 3, 0, false},
        {"kept, then any other query", {kKeepMark, kOther}, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also clears the keep mark through its kOther event. Otherwise the mark set by one case
        // would loosen the check in the next.
        SetUp();
        // Copies beyond the fixture's object bring the count to the wanted number: for 3
        // references, two copies and the object itself.
        std::vector<ObjectRef> held(c.references - 1, object);
        TestObjectTie::of(object).releaseQueryAnswer = c.queryAnswer;
        for (const ZORUUID& event : c.before) impl(object).handleServiceEvent(event);
        ASSERT_TRUE(holdsRecord());
        // 0 reports that the record was let go and 1 that it is kept; holdsRecord then confirms
        // that the answer matches what happened.
        EXPECT_EQ(impl(object).handleServiceEvent(kReleaseCheck), c.released ? 0 : 1);
        EXPECT_EQ(holdsRecord(), !c.released);
    }
}

TEST_F(ServiceEventTest, ReleaseKeepMarkAndOtherQueries) {
    // Four references stand in this test. The release event at its end still drops the record,
    // since it does not weigh the count as the release check does.
    std::vector<ObjectRef> held(3, object);
    EXPECT_EQ(impl(object).handleServiceEvent(kKeepMark), 0);
    EXPECT_TRUE(holdsRecord());
    EXPECT_EQ(impl(object).handleServiceEvent(kOther), 1);
    // Only the lowest bit of the second half differs from the release event, so a comparison of
    // the first half alone would wrongly let the record go.
    EXPECT_EQ(impl(object).handleServiceEvent({kRelease.hi, kRelease.lo ^ 1}), 1)
        << "an event matched in its first half only is no event";
    EXPECT_TRUE(holdsRecord());
    EXPECT_EQ(impl(object).handleServiceEvent(kRelease), 0);
    EXPECT_FALSE(holdsRecord());
}

TEST_F(ServiceEventTest, TheKeepMarkIsOneForAllObjects) {
    const ObjectRef other = make(u"B");
    // Brings the count of this object to 2, which passes the check only while the mark is set. The
    // mark itself is set through a different object.
    const ObjectRef otherHeld = other;
    impl(object).handleServiceEvent(kKeepMark);
    EXPECT_EQ(impl(other).handleServiceEvent(kReleaseCheck), 0) << "the threshold was 2";

    const ObjectRef third = make(u"C");
    const ObjectRef thirdHeld = third;
    impl(object).handleServiceEvent(kKeepMark);
    // The event goes to yet another object than the one that set the mark or the one checked next,
    // so clearing is shared in the same way as setting.
    impl(other).handleServiceEvent(kOther);
    EXPECT_EQ(impl(third).handleServiceEvent(kReleaseCheck), 1) << "the mark was cleared";
}

}  // namespace
