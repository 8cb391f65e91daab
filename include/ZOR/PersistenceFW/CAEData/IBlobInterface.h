// A blob: a record of its own, held by a container and described by a BlobRecord. An
// internal blob holds bytes; an external blob only names a file, and its data operations
// are refused.
#pragma once

#include <ZOR/PersistenceFW/CAEData/BlobRecord.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::PersistenceFW::CAEData {

struct IBlobInterface : ZORIServiceInterface {
    virtual ZORResult_19_0 getBlobRecord(BlobRecord& record) = 0;
    // Replaces the whole content.
    virtual ZORResult_19_0 setData(const ZORSequence<ZORUInt8>& bytes) = 0;
    // Adds the bytes at the end; offset receives where they begin.
    virtual ZORResult_19_0 appendData(const ZORSequence<ZORUInt8>& bytes, ZORUInt64& offset) = 0;
    // Exactly `length` bytes from `offset`; a range that does not lie within the content
    // fails with kOutOfRange.
    virtual ZORResult_19_0 readData(ZORUInt64 offset, ZORUInt64 length,
                                    ZORSequence<ZORUInt8>& bytes) = 0;

  protected:
    ~IBlobInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
