// What the tests of the process model share: an in-memory host (model and core service), the
// record of an object seen directly through the persistence framework (its written keys and
// its set flags), and objects of the object model that offer a given interface, for the
// references and lists to hold.
#pragma once

#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/PfwTestSupport.h"
#include "platform/kamcore/KAMCore.h"
#include "support/PfwCallHooks.h"
#include "support/PfwOutputCapture.h"
#include "support/RaisedText.h"
#include "support/TestTies.h"

namespace ZOR::Test {

// What a record holds, read through the framework alone.
struct RecordView {
    KAM::DynamicRecord record;

    // The names of the written attributes (the framework's own "m..." ones left out).
    std::set<std::string> keys() const {
        ZORSequence<ZORUString> names, types;
        EXPECT_TRUE(record->getAttributeNames(names, types).isOk());
        std::set<std::string> out;
        for (const ZORUString& name : names)
            if (!(name.length() > 1 && name[0] == u'm' && name[1] >= u'A' && name[1] <= u'Z'))
                out.insert(utf8(name));
        return out;
    }
    // The indexes of the set flags among the 8-bit ones.
    std::set<int> flags() const {
        std::set<int> out;
        for (int i = 0; i < 256; ++i) {
            bool set = false;
            EXPECT_TRUE(record->getAttributeSetFlag(static_cast<ZORUInt16>(i), set).isOk());
            if (set) out.insert(i);
        }
        return out;
    }
};

class ProcessFixture : public ::testing::Test {
  public:
    PfwModel pfw;
    ZORIService coreService;
    Host::KAMCoreService* core = nullptr;
    // The manager of the objects that references and lists point at.
    ZORSmartPointer<KAM::IKAMObjectManagerInterface> elementManager;

    void start(const Host::CoreSettings& settings = {}) {
        pfw = PfwModel({u"Model", u"/models/m1", u"m1.model"});
        coreService = Host::KAMCoreService::create(settings, pfw.model);
        core = Host::KAMCoreService::from(coreService);
        elementManager = TestManagerTie::make(coreService, u"Process::Element");
    }
    void SetUp() override { start(); }

    // A new object of the object model over a new record, offering interface I (which may be
    // IKAMObjectInterface itself); it lives as long as the test.
    template <class I>
    ZORSmartPointer<I> element(const ZORUString& name) {
        const ZORIService tie = TestObjectTie::make(elementManager, pfw.record(name), 0, true,
                                                    nullptr, {InterfaceIdentity<I>::uuid});
        m_elements.push_back(tie);
        return ZORSmartPointer<I>(tie);
    }
    // A new generic container in the model's root.
    ZORSmartPointer<PersistenceFW::CAEData::IGenericContainerInterface> genericContainer(
        const ZORUString& name) {
        ZORSmartPointer<PersistenceFW::CAEData::IGenericContainerInterface> made;
        EXPECT_TRUE(pfw.root->createGenericContainer(name, made).isOk());
        return made;
    }

  private:
    std::vector<ZORIService> m_elements;
};

}  // namespace ZOR::Test
