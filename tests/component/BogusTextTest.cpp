// Texts that could not be made (bogus ones) handed to published operations: each is refused
// with a user error that names the operation, and nothing is stored; before, they read as
// empty texts (an empty part name, an automatic object name, an empty file name that clears).
#include <ZOR/KAM/IKAMResultControlsManagerInterface.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "component/ComponentFixture.h"
#include "support/BogusText.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// The text of the user error a call raised; another kind of error is named as such.
template <class Call>
std::string userErrorText(Call&& call) {
    // The handler for user errors comes first so that their text is returned bare. The prefix
    // added by the second handler keeps any other error from matching an expected text.
    try {
        call();
    } catch (const ZORUserException_19& e) {
        return e.what();
    } catch (const ZORException_19& e) {
        return "not a user error: " + e.what();
    }
    // A call that raises nothing gives an empty text. It equals none of the expected ones, so a
    // bogus text that is silently accepted fails the comparison.
    return {};
}

class BogusTextTest : public ComponentFixture {
  protected:
    ZORIService resultControlsManagerTie;
    ZORSmartPointer<IKAMResultControlsManagerInterface> resultControlsManager;

    void SetUp() override {
        // The base must run first: it creates the service table and the object factory that the
        // tie below is built on.
        ComponentFixture::SetUp();
        resultControlsManagerTie = newTie<ResultControlsManagerTie>(&services, objectFactory);
        resultControlsManager =
            ZORSmartPointer<IKAMResultControlsManagerInterface>(resultControlsManagerTie);
    }
    void TearDown() override {
        // Teardown runs in reverse: the typed pointer lets go first, then the tie, and the base
        // clears the service table last.
        resultControlsManager.reset();
        resultControlsManagerTie = ZORIService();
        ComponentFixture::TearDown();
    }
    // The records of the model's root, by name.
    std::string namesInModel() {
        CAE::PersistentObjectSequence children;
        ZORSequence<ZORUInt64> values;
        std::string names;
        // If the children can't be read, the result is an empty string.
        if (pfw.root->getChildren(children, values).isOk())
            for (const auto& child : children) {
                ZORUString name;
                EXPECT_TRUE(child->getName(name).isOk());
                // Each name is followed by a comma, so records A and B give "A,B,". A record
                // stored with an empty name would still add a comma and change the text.
                names += utf8(name) + ",";
            }
        return names;
    }
};

TEST_F(BogusTextTest, ABogusTextIsRefusedNamingTheOperationAndNothingIsStored) {
    // One assembly has a part name and the other has none, so the refusals are checked against
    // both an existing value that must survive and an unset state that must stay unset.
    const AssembleRef assembly = create(u"Wing");
    assembly->setPartName(u"Wing-Left");
    const AssembleRef unset = create(u"Tail");  // its part name never set
    const ZORSmartPointer<IKAMResultControlsInterface> controls =
        resultControlsManager->createResultControls(u"Results", pfw.root);
    ZORSequence<ZORUString> names;
    names.append(u"First");
    controls->setMapTrxNames(names);
    ZORSequence<ZORUString> withBogus = names;
    // The list holds one valid text and one bogus text. A refusal has to reject the whole list, so
    // the stored length must stay 1 and not become 2.
    withBogus.append(bogusText());

    // Everything the calls below could change.
    const auto state = [&] {
        std::ostringstream s;
        ZORSequence<ZORUString> tags;
        ZORSequence<ZORAny_19_0> values;
        assembly->getTags(tags, values);
        // The text and the set flag are both recorded because a part name that was set to an empty
        // text can read the same as one never set; the flag tells them apart. The names in the
        // model show whether a refused create or open left a record behind.
        s << utf8(assembly->getName()) << '|' << utf8(assembly->getPartName())
          << assembly->isSetPartName() << '|' << utf8(unset->getPartName())
          << unset->isSetPartName() << '|' << tags.length() << '|'
          << controls->getMapTrxNames().length() << controls->isSetMapTrxNames() << '|'
          << namesInModel();
        return s.str();
    };
    const std::string before = state();
    // The expected text names the operation that makes the check, which may lie below the one
    // called: both setPartName() cases report setStringAttribute(), and both cases for the map
    // names report packStringList().
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[&] { assembly->setPartName(bogusText()); },
         "KAMDynamicObject::setStringAttribute(): Invalid Input! The value of PartName is not a "
         "valid text"},
        {[&] { unset->setPartName(bogusText()); },
         "KAMDynamicObject::setStringAttribute(): Invalid Input! The value of PartName is not a "
         "valid text"},
        {[&] { create(bogusText()); },
         "Process::AssembleProcess::createDPO - Object name is not a valid text"},
        {[&] { manager->openAssembleProcess(bogusText(), pfw.root); },
         "Process::AssembleProcess::openDPO - Object name is not a valid text"},
        {[&] { assembly->setName(bogusText()); },
         "KAMDynamicObject::setName(): Invalid Input! The name is not a valid text"},
        {[&] { assembly->setTag(bogusText(), ZORAny_19_0()); },
         "KAMObject::setTag(): Invalid Input! The tag is not a valid text"},
        {[&] { assembly->setAttribute(bogusText(), ZORAny_19_0()); },
         "KAMDynamicObject::setAttribute(): Invalid Input! The attribute name is not a valid "
         "text"},
        {[&] { assembly->setExternalBlobAttribute(u"Input", bogusText()); },
         "KAMDynamicObject::setExternalBlobAttribute(): Invalid Input! The file name is not a "
         "valid text"},
        {[&] { controls->setMapTrxNames(withBogus); },
         "KAMDynamicObject::packStringList(): Invalid Input! The item of the list is not a valid "
         "text"},
        {[&] { controls->addToMapTrxNames(bogusText()); },
         "KAMDynamicObject::packStringList(): Invalid Input! The item of the list is not a valid "
         "text"},
    };
    // The cases share the same objects and are compared with one snapshot. A case that stores
    // something therefore also fails those after it, and the first failure points to the cause.
    for (const auto& c : cases) {
        EXPECT_EQ(userErrorText(c.call), c.text);
        EXPECT_EQ(state(), before) << c.text;
    }
}

}  // namespace
