// A service that counts the framework's reference calls and answers interface queries
// with a chosen result, for tests of the reference protocol and the cast.
#pragma once

#include <ZOR/ZORSmartPointer.h>

#include <vector>

namespace ZOR::Test {

struct ITestInterface;
struct IOtherTestInterface;

}  // namespace ZOR::Test

ZOR_DEFINE_IDENTITY(ZOR::Test, ITestInterface, "ZOR.Test.ITest", 0x1111111111113111ULL,
                    0x8111111111111111ULL)
ZOR_DEFINE_IDENTITY(ZOR::Test, IOtherTestInterface, "ZOR.Test.IOtherTest", 0x2222222222223222ULL,
                    0x9222222222222222ULL)

namespace ZOR::Test {

struct ITestInterface : ZORIServiceInterface {
    virtual int value() = 0;

  protected:
    ~ITestInterface() = default;
};

struct IOtherTestInterface : ZORIServiceInterface {
    virtual int other() = 0;

  protected:
    ~IOtherTestInterface() = default;
};

// One object with two views; both count on one counter.
class CountingService : public ITestInterface {
  public:
    struct Released : ReleasedObject {
        int destroyed = 0;
        void destroy() override { ++destroyed; }
    };

    int adds = 0;
    int releases = 0;
    int queries = 0;
    ZORUUID lastQuery{};
    ZORInt32 answer = 0;           // what getInterface answers for an unknown or refused UUID
    bool refuse = false;           // answer `answer` even for the known UUIDs
    Released* handBack = nullptr;  // what releaseReference hands back

    int count() const { return adds - releases; }

    void addReference() override { ++adds; }
    void releaseReference(void** released) override {
        ++releases;
        *released = handBack;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        ++queries;
        lastQuery = iid;
        if (!refuse && iid == InterfaceIdentity<ITestInterface>::uuid) {
            *out = static_cast<ITestInterface*>(this);
            return 0;
        }
        if (!refuse && iid == InterfaceIdentity<IOtherTestInterface>::uuid) {
            *out = static_cast<IOtherTestInterface*>(&m_other);
            return 0;
        }
        return answer == 0 ? 1 : answer;
    }
    std::string getServiceName() override { return "ZOR.Test:CountingService"; }
    ZORInt64 getInstanceID() override { return 1; }
    int value() override { return 42; }

    IOtherTestInterface* otherView() { return &m_other; }

  private:
    struct Other : IOtherTestInterface {
        CountingService* owner;
        explicit Other(CountingService* o) : owner(o) {}
        void addReference() override { owner->addReference(); }
        void releaseReference(void** r) override { owner->releaseReference(r); }
        ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
            return owner->getInterface(iid, out);
        }
        std::string getServiceName() override { return owner->getServiceName(); }
        ZORInt64 getInstanceID() override { return 1; }
        int other() override { return 7; }
    } m_other{this};
};

}  // namespace ZOR::Test
