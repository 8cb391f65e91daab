// An object of another component's object model that notes each notification it receives:
// the notifying record's GUID, the value and the flag, and whether that record's lock was
// held during the call, and whether its parent record's lock was held when its trash-bin
// mark was asked for. It stands over a record of its own made in the container it is
// given, attached to it so that the core service finds it from the record, and answers its
// identity, a trash-bin mark the test sets and its record's working-set answer; on request
// it raises from its notification after noting it. Every other operation raises. It ends at
// its last release.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>
#include <ZOR/ZORException.h>
#include <ZOR/ZORWeakReference.h>
#include <persistence/PfwHost.h>

#include <string>
#include <vector>

#include "platform/HostService.h"

namespace ZOR::Test {

class RecordingObject final : public Host::HostService<KAM::IKAMObjectInterface> {
  public:
    using Record = ZORSmartPointer<PersistenceFW::CAEData::IPersistentObjectInterface>;

    struct Notice {
        ZORUUID source;
        ZORUInt64 value;
        bool flag;
        bool sourceLocked;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    std::vector<Notice> notices;
    bool raiseOnNotice = false;
    bool inTrashBin = false;
    // Each time the trash-bin mark was asked for: whether the parent record's lock was held.
    std::vector<bool> parentLockedWhenAsked;

    // A new object of the class named className in container, held by the answered
    // reference alone.
    static ZORSmartPointer<KAM::IKAMObjectInterface> create(
        const ZORUString& name,
        const ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>& container,
        const ZORUString& className = u"Test::Recorder") {
        ZORUString type(className);
        type.findAndReplace(u"::", u".");
        ZORSmartPointer<PersistenceFW::CAEData::IDynamicPersistentObjectInterface> record;
        check(container->createDynamicPersistentObject({name, type, className}, record));
        const ZORIService made((new RecordingObject(Record(record), className))->self());
        check(record->setKAMProxy(made));
        return ZORSmartPointer<KAM::IKAMObjectInterface>(made);
    }
    static RecordingObject& of(const ZORSmartPointer<KAM::IKAMObjectInterface>& object) {
        return *static_cast<RecordingObject*>(object.get());
    }

    // The dependencies view too, which the object view carries.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        using Views = Host::ViewList<KAM::IKAMObjectInterface, KAM::IKAMDependenciesInterface,
                                     ZORIWeakReferenceSupportInterface>;
        return Views::find(this, iid, out) ? 0 : 1;
    }
    std::string getServiceName() override { return "ZOR.Test:RecordingObject"; }

    ZORUString getName() override {
        ZORUString name;
        check(m_record->getName(name));
        return name;
    }
    ZORUString getTypeName() override { return m_className; }
    ZORUUID getGUID() override { return guidOf(m_record); }
    ZORUString getInterfaceName() override { return u"ZOR.Test.IRecorder"; }
    Record getPFWObject() override { return m_record; }
    Record getPersistentObject() override { return m_record; }
    bool isInTrashBin() override {
        Record parent;
        check(m_record->getParent(parent));
        parentLockedWhenAsked.push_back(Pfw::lockHeld(parent));
        return inTrashBin;
    }
    bool isWorkingSetObject() override {
        bool inWorkingSet = false;
        check(m_record->isWorkingSetObject(inWorkingSet));
        return inWorkingSet;
    }
    void receiveNotification(const Record& source, ZORUInt64 value, bool flag) override {
        notices.push_back({guidOf(source), value, flag, Pfw::lockHeld(source)});
        if (raiseOnNotice) raise("RecordingObject::receiveNotification - refused");
    }

#define QUORVEL_HOST_UNOFFERED(R, name, params) \
    R name params override {                    \
        raise("RecordingObject::" #name);       \
    }
#include "platform/host/StandInUnoffered.def"
#undef QUORVEL_HOST_UNOFFERED

  private:
    RecordingObject(const Record& record, const ZORUString& className)
        : m_record(record), m_className(className) {}
    ~RecordingObject() override = default;

    [[noreturn]] static void raise(const std::string& text) {
        ZORUserException_19 e(text, false);
        e.throwit("ZORException");
    }
    static void check(const ZORResult_19_0& result) {
        if (!result.isOk()) raise(result.toString(0, 1));
    }
    static ZORUUID guidOf(const Record& record) {
        ZORUUID guid;
        if (record) check(record->getGUID(guid));
        return guid;
    }

    const Record m_record;
    const ZORUString m_className;
};

}  // namespace ZOR::Test
