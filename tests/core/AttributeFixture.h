// What the attribute tests of the object core share: a record of a real in-memory model seen
// through its dynamic view, the attribute context over it (trace level and type name as
// the fixture says), standard output and the host's calls.
#pragma once

#include <ZOR/ZORException.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/AttributeAccess.h"
#include "core/References.h"
#include "support/PfwArrays.h"
#include "support/PfwCallHooks.h"
#include "support/PfwModel.h"
#include "support/PfwOutputCapture.h"
#include "support/RaisedText.h"

namespace ZOR::Test {

inline std::string textOf(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

class AttributeFixture : public ::testing::Test {
  protected:
    using DynamicView = KAM::DynamicView;

    PfwModel model;
    DynamicView record = model.record(u"Object", u"Process::TestProcess");
    ZORInt64 traceLevel = 0;
    // How often the type name was asked for.
    int typeNameReads = 0;
    // The records the context was asked to find objects for, and what it answers.
    std::vector<PersistentObjectReference> objectRequests;
    KAM::KAMObjectReference objectAnswer;

    KAM::AttributeContext context() { return contextOver(record); }
    KAM::AttributeContext contextOver(const DynamicView& view) {
        return KAM::AttributeContext(
            view, traceLevel, this,
            [](void* f) {
                ++static_cast<AttributeFixture*>(f)->typeNameReads;
                return ZORUString(u"Process::TestProcess");
            },
            [](void* f, const PersistentObjectReference& r) {
                auto* self = static_cast<AttributeFixture*>(f);
                self->objectRequests.push_back(r);
                return self->objectAnswer;
            });
    }

    bool same(const PersistentObjectReference& a, const ZORIService& b) {
        return a.getService() == PersistentObjectReference(b).getService();
    }
};

}  // namespace ZOR::Test
