// The kernel's aggregation support of a service object: interfaces the object does not
// implement itself, offered by extension objects (aggregates) that the object makes on
// demand and the support keeps for the object's whole life.
//
// A query for an interface the support does not hold yet makes the object's createAggregate
// callback run with the interface's dotted name and the aggregation context; a failed
// result goes to reportAggregationError and the query misses. An aggregate that was made is
// asked for the interface and kept under its UUID, so a second query finds it again.
#pragma once

#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

#include <map>
#include <mutex>
#include <string>

namespace ZOR {

class ZORServiceAggregates_19_0;
namespace Kernel {
std::string aggregationContext(ZORServiceAggregates_19_0& support);
}

class ZORServiceAggregates_19_0 : public ZORIServiceInterface {
  public:
    ZORServiceAggregates_19_0();
    // Lets go of every aggregate.
    virtual ~ZORServiceAggregates_19_0();
    ZORServiceAggregates_19_0(const ZORServiceAggregates_19_0&) = delete;
    ZORServiceAggregates_19_0& operator=(const ZORServiceAggregates_19_0&) = delete;

    // Makes the extension object for the interface named interfaceName into aggregate; status
    // and interfaceNames (the further interfaces it offers) are the object's to fill.
    virtual ZORResult_19_0 createAggregate(std::string interfaceName, std::string context,
                                           ZORIService& aggregate, ZORInt32& status,
                                           ZORSequence<std::string>& interfaceNames) = 0;
    virtual void reportAggregationError(const ZORResult_19_0& result) = 0;

    // The text handed to every later createAggregate as its context.
    void setAggregationContext(const std::string& context);
    // 0 with *out the aggregate's interface pointer (no reference counted), or a miss: 1 for
    // an interface the kernel does not know or no aggregate was made for, else the
    // aggregate's own answer. self is the object, held by the caller for the call.
    using ZORIServiceInterface::getInterface;
    ZORInt32 getInterface(const ZORUUID& iid, void** out, const ZORIService& self);

  private:
    friend std::string Kernel::aggregationContext(ZORServiceAggregates_19_0& support);

    struct Aggregate {
        ZORIService service;
        void* view;
    };
    std::mutex m_lock;
    std::string m_context;
    std::map<ZORUUID, Aggregate> m_aggregates;
};

}  // namespace ZOR
