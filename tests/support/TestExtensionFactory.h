// Extension factories and extension objects for tests of the extension-factory registry and
// of the aggregation of extension objects.
//
// TestExtension is an extension object that offers IExtensionProbeInterface and
// ISecondProbeInterface (both named so that their UUIDs are the version-3 UUIDs of their
// names; registerProbeTypes makes the kernel know their type codes). TestExtensionFactory
// counts its references atomically, ends at its last release (then runs its onEnd hook, which
// may call the registry that held it) and answers createExtension as its `answer` says.
#pragma once

#include <ZOR/KAM/IKAMExtensionFactoryInterface.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypeCode.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "platform/kernel/KernelHost.h"

// The UUID halves belong to the name beside them: renaming an interface means computing both
// again. getInterface compares these UUIDs, and registerProbeTypes reads the names.
ZOR_DEFINE_IDENTITY(ZOR::Test, IExtensionProbeInterface, "ZOR.Test.IExtensionProbe",
                    0x076eb4ed2c843f6aULL, 0xa1b354ddbaa846b2ULL)
ZOR_DEFINE_IDENTITY(ZOR::Test, ISecondProbeInterface, "ZOR.Test.ISecondProbe",
                    0xc21288b2d4733ad2ULL, 0xb4cc9b9222811ca6ULL)

namespace ZOR::Test {

struct IExtensionProbeInterface : KAM::IKAMExtensionInterface {
    virtual int probe() = 0;

  protected:
    // Protected, so a holder cannot delete through the interface; the object ends through its
    // reference count.
    ~IExtensionProbeInterface() = default;
};
struct ISecondProbeInterface : KAM::IKAMExtensionInterface {
  protected:
    ~ISecondProbeInterface() = default;
};

// Neither the extension nor the factory calls this, so a test that needs the probes' type codes
// must do so itself.
inline void registerProbeTypes() {
    Kernel::registerType(std::string(InterfaceIdentity<IExtensionProbeInterface>::name),
                         tk_interface);
    Kernel::registerType(std::string(InterfaceIdentity<ISecondProbeInterface>::name), tk_interface);
}

// A heap service counted atomically that ends itself at its last release.
template <class Base>
class CountedTestService : public Base, private ReleasedObject {
  public:
    void addReference() override { m_count.fetch_add(1); }
    // fetch_sub answers the count before the decrement, so 1 marks the last release: from 2, the
    // first release answers null and the second this object. Nothing is deleted here; the receiver
    // ends the object through destroy. The cast matters because a void pointer loses its type, and
    // the ReleasedObject part may lie at another address than the object itself.
    void releaseReference(void** released) override {
        *released = m_count.fetch_sub(1) == 1 ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    std::string getServiceName() override { return "ZOR.Test:CountedTestService"; }
    // The address is unique among living objects only; a later object may get the same ID.
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    int referenceCount() const { return m_count.load(); }

  protected:
    CountedTestService() = default;
    virtual ~CountedTestService() = default;

  private:
    // The virtual destructor lets this reach the derived class's own clean-up.
    void destroy() override { delete this; }

    // Starts at zero: the first reference is the one taken by the smart pointer that make builds.
    std::atomic<int> m_count{0};
};

class TestExtension final : public CountedTestService<IExtensionProbeInterface>,
                            public ISecondProbeInterface {
  public:
    static ZORIService make(std::atomic<int>* ended = nullptr) {
        // The cast picks one of the two interface bases, since each brings its own copy of the
        // root interface and a plain conversion would be ambiguous.
        return ZORIService(static_cast<IExtensionProbeInterface*>(new TestExtension(ended)));
    }

    // The common extension interface is answered through the first probe view, so asking for it
    // gives the same pointer each time. No reference is added here, and an unknown UUID leaves
    // *out untouched.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid == InterfaceIdentity<IExtensionProbeInterface>::uuid ||
            iid == InterfaceIdentity<KAM::IKAMExtensionInterface>::uuid)
            *out = static_cast<IExtensionProbeInterface*>(this);
        else if (iid == InterfaceIdentity<ISecondProbeInterface>::uuid)
            *out = static_cast<ISecondProbeInterface*>(this);
        else
            return 1;
        return 0;
    }
    int probe() override { return 17; }

    // The second view shares the first one's root.
    void addReference() override { CountedTestService::addReference(); }
    void releaseReference(void** released) override {
        CountedTestService::releaseReference(released);
    }
    std::string getServiceName() override { return CountedTestService::getServiceName(); }
    ZORInt64 getInstanceID() override { return CountedTestService::getInstanceID(); }

  private:
    explicit TestExtension(std::atomic<int>* ended) : m_ended(ended) {}
    ~TestExtension() override {
        if (m_ended) m_ended->fetch_add(1);
    }

    // Not owned; when set, it must outlive the extension, whose destructor raises it.
    std::atomic<int>* m_ended;
};

class TestExtensionFactory final : public CountedTestService<KAM::IKAMExtensionFactoryInterface> {
  public:
    enum class Answer { Extension, Nothing, Result, FrameworkError, StandardError, Integer };
    using Ref = ZORSmartPointer<KAM::IKAMExtensionFactoryInterface>;

    // The raw pointer lets a test set and read the factory's fields, but holds no reference: it is
    // valid only while ref or another holder keeps the factory alive.
    static TestExtensionFactory* make(Ref& ref, Answer answer = Answer::Extension) {
        auto* factory = new TestExtensionFactory(answer);
        ref = ZORIService(static_cast<KAM::IKAMExtensionFactoryInterface*>(factory));
        return factory;
    }

    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<KAM::IKAMExtensionFactoryInterface>::uuid) return 1;
        *out = static_cast<KAM::IKAMExtensionFactoryInterface*>(this);
        return 0;
    }

    void createExtension(const ZORUUID& iid,
                         ZORSmartPointer<KAM::IKAMExtensionInterface>& extension) override {
        // Noted before the switch, so calls that end in an exception are counted too. The UUID
        // asked for is only recorded and does not affect the answer.
        ++calls;
        asked = iid;
        switch (answer) {
            case Answer::Extension:
                extension = TestExtension::make(extensionsEnded);
                return;
            case Answer::Nothing:
                // Leaves extension as the caller passed it.
                return;
            case Answer::Result:
                throw ZORResult_19_0(7, "refused by the factory");
            // The braces end the scope of e here; without them the jump to a later case would
            // cross its initialisation, which does not compile.
            case Answer::FrameworkError: {
                ZORUserException_19 e("framework bad", false);
                e.throwit("ZORException");
            }
            case Answer::StandardError:
                throw std::runtime_error("bad");
            case Answer::Integer:
                throw 42;
        }
    }

    Answer answer;
    int calls = 0;
    ZORUUID asked{};
    // Handed to each extension made after it is set; null means their ends are not counted.
    std::atomic<int>* extensionsEnded = nullptr;
    std::function<void()> onEnd;

  private:
    explicit TestExtensionFactory(Answer a) : answer(a) {}
    ~TestExtensionFactory() override {
        // Runs with the count already at zero but the fields still whole. The hook must not take
        // and drop a reference to this factory, as the count would go from 0 to 1 and back and
        // start a second destruction. It must not throw either, since it runs in a destructor.
        if (onEnd) onEnd();
    }
};

}  // namespace ZOR::Test
