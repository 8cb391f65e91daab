// The framework's root interface. Every framework interface derives from it
// singly, so the first five virtual slots of every interface pointer are these.
#pragma once

#include <ZOR/ZORTypes.h>
#include <ZOR/ZORUUID.h>

#include <string>

namespace ZOR {

// What releaseReference may hand back: an object whose end the releasing side
// completes by calling destroy() once it no longer touches the service.
struct ReleasedObject {
    virtual void destroy() = 0;

  protected:
    ~ReleasedObject() = default;
};

struct ZORIServiceInterface {
    // Counts one more reference.
    virtual void addReference() = 0;
    // Counts one reference fewer; *released receives an object to destroy, or stays null.
    virtual void releaseReference(void** released) = 0;
    // Answers 0 and writes *out when the service implements the interface with UUID iid;
    // never adds a reference. Any other answer is a miss.
    virtual ZORInt32 getInterface(const ZORUUID& iid, void** out) = 0;
    // The service's name, for example "ZOR.KAM.Quorvel:QuorvelFactory".
    virtual std::string getServiceName() = 0;
    // A number that identifies this service object within the process; the same through
    // every view of one service.
    virtual ZORInt64 getInstanceID() = 0;

  protected:
    // No virtual destructor: it would take slots ahead of the interface's own operations.
    ~ZORIServiceInterface() = default;
};

}  // namespace ZOR
