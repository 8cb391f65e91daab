// A model: the root record of a tree of records, a container, with the place where its
// files live.
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::PersistenceFW::CAEData {

struct IModelInterface : ZORIServiceInterface {
    // The model's name, its file name (empty when it has none) and its directory, as the
    // host gave them.
    virtual ZORResult_19_0 getModelDirectory(ZORUString& name, ZORUString& fileName,
                                             ZORUString& directory) = 0;

  protected:
    ~IModelInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
