// External blobs: files attached to reference attributes as blobs of the object's host
// container. A file name resolves against the model's directory (long paths in the
// extended-length forms); a blob of the wanted name is reused when it names the same file
// and replaced when it names another. Every file a call names is checked, and a list call's
// names counted and matched, before the first blob is deleted or created, so that a refused
// call changes nothing. Files are reached only through the core's file and path utilities.
#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/PersistenceFW/CAEData/IModelInterface.h>
#include <ZOR/Util/SystemUtils/ZORIFileUtilsInterface.h>
#include <ZOR/Util/SystemUtils/ZORIPathUtilsInterface.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "binding/StringUtility.h"
#include "core/KAMDynamicObject.h"
#include "core/Trace.h"

namespace ZOR::KAM {
namespace {

using CAE::BlobRecord;
using CAE::IBlobInterface;
using CAE::IModelInterface;
using Util::SystemUtils::ZORIFileUtilsInterface;
using Util::SystemUtils::ZORIPathUtilsInterface;
using Blob = ZORSmartPointer<IBlobInterface>;
using BlobList = ZORSequence<Blob>;

const ZORUString kExtendedPrefix(u"\\\\?\\");
const ZORUString kExtendedUncPrefix(u"\\\\?\\UNC\\");
const ZORUString kSharePrefix(u"\\\\");
// The longest joined path that the file system takes without the extended-length form.
constexpr int32_t kLongestPlainPath = 259;

// The attribute, blob and file names a call is given: a bogus one would read as empty (and an
// empty file name clears), so it is refused before anything is asked or changed.
void refuseBogusBlobTexts(const char16_t* operation, const ZORUString& attribute,
                          const std::vector<const ZORUString*>& blobNames,
                          const std::vector<const ZORUString*>& fileNames) {
    refuseBogus(attribute, operation, u"attribute name");
    for (const ZORUString* blob : blobNames) refuseBogus(*blob, operation, u"blob name");
    for (const ZORUString* file : fileNames) refuseBogus(*file, operation, u"file name");
}

// "<object>_<attribute>_Blob", and for a place in a list "<object>_<attribute>_Blob_<n>".
ZORUString blobName(const ZORUString& object, const ZORUString& attribute,
                    std::optional<ZORUInt64> position = {}) {
    ZORUString name = object + u"_" + attribute + u"_Blob";
    if (position)
        name += u"_" + StringUtility::ustringFromInt32(static_cast<ZORInt32>(*position), false);
    return name;
}

BlobRecord recordOfBlob(const Blob& blob) {
    BlobRecord record;
    checkResult(blob->getBlobRecord(record));
    return record;
}

BlobList blobsOf(const Container& host) {
    BlobList blobs;
    checkResult(host->getBlobs(blobs));
    return blobs;
}

// The first of the host's blobs named `name`, the records read in order up to it; empty when
// there is none.
Blob firstNamed(const Container& host, const ZORUString& name) {
    for (const Blob& blob : blobsOf(host))
        if (recordOfBlob(blob).name == name) return blob;
    return {};
}

// The persistent objects of the blobs, in order, empty ones in their places, written to the
// attribute.
void writeBlobList(CAE::IDynamicPersistentObjectInterface& view, const ZORUString& name,
                   const std::vector<Blob>& blobs) {
    CAE::PersistentObjectArray records = newRecordArray(blobs.size());
    for (std::size_t i = 0; i < blobs.size(); ++i) records.data()[i] = PersistentRecord(blobs[i]);
    checkResult(view.setObjectReferenceArrayAttribute(name, records));
}

// A file that exists: the name the caller gave, the path it resolves to and its size.
struct CheckedFile {
    ZORUString fileName;
    ZORUString resolved;
    ZORUInt64 size = 0;
};

// The file side of one blob operation on one host container.
class BlobFiles {
  public:
    BlobFiles(const Container& host, const ZORSmartPointer<IKAMCoreAccessorInterface>& accessor)
        : m_host(host), m_files(accessor->getSystemUtilities()), m_paths(m_files) {
        if (!m_files) throwUserError(u"KAMDynamicObject: the core accessor has no file utilities");
    }

    // The one resolution of a file name, for a new name and a stored one alike: absolute and
    // "\\?\UNC\" names as they are, others joined to the model's directory, in the
    // extended-length form when that is 260 characters or more; then converted and
    // normalised by the path utilities.
    ZORUString resolve(const ZORUString& fileName) {
        ZORUString path = fileName;
        if (!m_paths->isAbsolutePath(fileName) && !fileName.startsWith(kExtendedUncPrefix)) {
            path = modelDirectory() + u"\\" + fileName;
            if (path.length() > kLongestPlainPath) {
                StringUtility::replace(path, u"/", u"\\");
                if (path.startsWith(kExtendedPrefix)) {
                } else if (path.startsWith(kSharePrefix)) {
                    path = kExtendedUncPrefix + ZORUString(path, kSharePrefix.length());
                } else {
                    path = kExtendedPrefix + path;
                }
            }
        }
        return m_paths->normalizePath(m_paths->convertPath(path));
    }

    CheckedFile check(const ZORUString& fileName) {
        CheckedFile file{fileName, resolve(fileName)};
        bool exists = false;
        checkResult(m_files->fileExists(file.resolved, exists));
        if (!exists)
            throwUserError(u"KAMDynamicObject::setExternalBlobAttribute(), file", file.resolved,
                           u"does not exist!");
        checkResult(m_files->getFileSize(file.resolved, file.size));
        return file;
    }

    // The host's blob of that name when it names the same file; otherwise a new one, after the
    // one of that name that names another file has been deleted.
    Blob createOrReuse(const ZORUString& name, const CheckedFile& file, ZORInt64 traceLevel) {
        if (traceLevel != 0) traceLine("KAM: Creating blob ", name);
        const BlobRecord record{name, {}, file.size, {}, file.fileName, 0, "1.0.0.0"};
        for (const Blob& blob : blobsOf(m_host)) {
            const BlobRecord existing = recordOfBlob(blob);
            if (existing.name != name) continue;
            if (resolve(existing.fileName) == file.resolved) return blob;
            checkResult(m_host->deleteBlob(blob));
            break;
        }
        Blob created;
        checkResult(m_host->createBlob(record, created));
        if (!created)
            throwUserError(
                u"KAMDynamicObject::setExternalBlobAttribute(), Unknown error creating blob - Got "
                u"null interface but no error",
                name);
        return created;
    }

  private:
    // Asked once per operation; a failed inquiry raises rather than resolve against the root.
    const ZORUString& modelDirectory() {
        if (!m_directory) {
            PersistentRecord root;
            checkResult(m_host->getModel(root));
            const ZORSmartPointer<IModelInterface> model(root);
            if (!model) throwUserError(u"KAMDynamicObject: the host container has no model");
            ZORUString name, fileName, directory;
            checkResult(model->getModelDirectory(name, fileName, directory));
            m_directory = std::move(directory);
        }
        return *m_directory;
    }

    const Container& m_host;
    ZORSmartPointer<ZORIFileUtilsInterface> m_files;
    ZORSmartPointer<ZORIPathUtilsInterface> m_paths;
    std::optional<ZORUString> m_directory;
};

}  // namespace

Container KAMDynamicObject::getHostContainer() {
    auto& view = attributes().view("getHostContainer");
    // A failed inquiry counts as "not a container".
    bool container = false;
    if (m_record->isContainer(container).isOk() && container) return Container(m_record);
    Container host;
    checkResult(view.getContainer(host));
    if (!host) throwUserError(u"No Container found to host the external blob.");
    return host;
}

Blob KAMDynamicObject::createExternalBlob(const ZORUString& blobName, const ZORUString& fileName,
                                          const Container& host) {
    BlobFiles files(host,
                    coreView<IKAMCoreAccessorInterface>("KAMDynamicObject::createExternalBlob"));
    return files.createOrReuse(blobName, files.check(fileName), m_traceLevel);
}

void KAMDynamicObject::getBlobListAttribute(const ZORUString& name, BlobList& blobs) {
    const CAE::PersistentObjectArray records = getPersistentObjectVariableArrayAttribute(name);
    blobs.clear();
    const ZORUInt64 count = records.data() ? records.elementCount() : 0;
    for (ZORUInt64 i = 0; i < count; ++i) blobs.append(Blob(records.data()[i]));
}

ZORUString KAMDynamicObject::nameForBlobs() {
    ZORUString name;
    checkResult(attributes().view("getName").getName(name));
    return name;
}

void KAMDynamicObject::setExternalBlobAttribute(const ZORUString& name, const ZORUString& blobName,
                                                const ZORUString& fileName) {
    auto& view = attributes().view("setExternalBlobAttribute");
    refuseBogusBlobTexts(u"KAMDynamicObject::setExternalBlobAttribute", name, {&blobName},
                         {&fileName});
    const Container host = getHostContainer();
    if (!fileName.isEmpty()) {
        const PersistentRecord blob(createExternalBlob(blobName, fileName, host));
        checkResult(view.setObjectReferenceAttribute(name, blob));
        return;
    }
    const Blob cleared = firstNamed(host, blobName);
    setPersistentObjectAttribute(name, {}, false, 0);
    if (cleared) checkResult(host->deleteBlob(cleared));
}

void KAMDynamicObject::setExternalBlobArrayAttribute(const ZORUString& name,
                                                     const ZORSequence<ZORUString>& blobNames,
                                                     const ZORSequence<ZORUString>& fileNames) {
    auto& view = attributes().view("setExternalBlobArrayAttribute");
    {
        std::vector<const ZORUString*> blobs, files;
        for (const ZORUString& blob : blobNames) blobs.push_back(&blob);
        for (const ZORUString& file : fileNames) files.push_back(&file);
        refuseBogusBlobTexts(u"KAMDynamicObject::setExternalBlobArrayAttribute", name, blobs,
                             files);
    }
    const Container host = getHostContainer();

    // Everything that can refuse the call is asked first: a name for every position (a
    // shorter list of names raises std::out_of_range), every file, and every name that stands
    // twice. A name may stand again for the same file, which is one blob; for another file its
    // second blob would replace the first, which the list still holds.
    const ZORUInt64 count = fileNames.length();
    std::vector<ZORUString> names;
    std::vector<std::optional<CheckedFile>> files(count);
    std::map<ZORUString, const ZORUString*> pathOfName;
    std::optional<BlobFiles> tools;
    bool anyEmpty = false;
    for (ZORUInt64 i = 0; i < count; ++i) {
        names.push_back(blobNames.at(i));
        const ZORUString& fileName = fileNames.at(i);
        if (fileName.isEmpty()) {
            anyEmpty = true;
            continue;
        }
        if (!tools)
            tools.emplace(host, coreView<IKAMCoreAccessorInterface>(
                                    "KAMDynamicObject::setExternalBlobArrayAttribute"));
        files[i] = tools->check(fileName);
        const auto [named, first] = pathOfName.try_emplace(names[i], &files[i]->resolved);
        if (!first && *named->second != files[i]->resolved)
            throwUserError(u"KAMDynamicObject::setExternalBlobArrayAttribute(), blob", names[i],
                           u"is named for two different files");
    }

    // The blobs of the empty positions go first, each listed blob at most once.
    if (anyEmpty) {
        std::vector<std::pair<Blob, ZORUString>> listed;
        for (const Blob& blob : blobsOf(host)) listed.emplace_back(blob, recordOfBlob(blob).name);
        for (ZORUInt64 i = 0; i < count; ++i) {
            if (files[i]) continue;
            for (auto& [blob, listedName] : listed) {
                if (!blob || listedName != names[i]) continue;
                checkResult(host->deleteBlob(blob));
                blob.reset();
                break;
            }
        }
        if (!tools) {
            writeBlobList(view, name, {});
            return;
        }
    }

    std::vector<Blob> blobs;
    for (ZORUInt64 i = 0; i < count; ++i)
        if (files[i]) blobs.push_back(tools->createOrReuse(names[i], *files[i], m_traceLevel));
    if (!blobs.empty()) writeBlobList(view, name, blobs);
}

void KAMDynamicObject::addToExternalBlobArrayAttribute(const ZORUString& name,
                                                       const ZORUString& blobName,
                                                       const ZORUString& fileName) {
    auto& view = attributes().view("addToExternalBlobArrayAttribute");
    refuseBogusBlobTexts(u"KAMDynamicObject::addToExternalBlobArrayAttribute", name, {&blobName},
                         {&fileName});
    const Container host = getHostContainer();
    BlobFiles files(host, coreView<IKAMCoreAccessorInterface>(
                              "KAMDynamicObject::addToExternalBlobArrayAttribute"));
    const CheckedFile file = files.check(fileName);
    BlobList held;
    getBlobListAttribute(name, held);
    // Reusing the list's blob of that name for another file would replace it under the list.
    for (const Blob& blob : held) {
        if (!blob) continue;
        const BlobRecord record = recordOfBlob(blob);
        if (record.name == blobName && files.resolve(record.fileName) != file.resolved)
            throwUserError(u"KAMDynamicObject::addToExternalBlobArrayAttribute(), blob", blobName,
                           u"is already in the attribute");
    }
    std::vector<Blob> blobs(held.begin(), held.end());
    blobs.push_back(files.createOrReuse(blobName, file, m_traceLevel));
    writeBlobList(view, name, blobs);
}

void KAMDynamicObject::setExternalBlobAttribute(const ZORUString& name,
                                                const ZORUString& fileName) {
    const ZORUString blob = blobName(nameForBlobs(), name);
    if (m_traceLevel != 0) {
        traceLine("KAM: Setting external blob attribute ", name);
        traceLine("KAM: Blob name is ", blob);
    }
    setExternalBlobAttribute(name, blob, fileName);
}

void KAMDynamicObject::setExternalBlobArrayAttribute(const ZORUString& name,
                                                     const ZORSequence<ZORUString>& fileNames) {
    const ZORUString object = nameForBlobs();
    ZORSequence<ZORUString> blobNames;
    for (ZORUInt64 i = 0; i < fileNames.length(); ++i) blobNames.append(blobName(object, name, i));
    if (m_traceLevel != 0) {
        traceLine("KAM: Setting external blob attribute ", name);
        traceLine("KAM: Blob names are: ");
        for (const ZORUString& blob : blobNames) traceLine("     ", blob);
        traceLine("KAM: File names are: ");
        for (const ZORUString& file : fileNames) traceLine("     ", file);
    }
    setExternalBlobArrayAttribute(name, blobNames, fileNames);
}

void KAMDynamicObject::addToExternalBlobArrayAttribute(const ZORUString& name,
                                                       const ZORUString& fileName) {
    BlobList held;
    getBlobListAttribute(name, held);
    const ZORUString object = nameForBlobs();
    // The held count, or the next number above it that no held blob's name carries: an
    // append never takes the name of a blob its own list holds.
    std::set<ZORUString> heldNames;
    for (const Blob& blob : held)
        if (blob) heldNames.insert(recordOfBlob(blob).name);
    ZORUInt64 suffix = held.length();
    while (heldNames.count(blobName(object, name, suffix))) ++suffix;
    const ZORUString blob = blobName(object, name, suffix);
    if (m_traceLevel != 0) {
        traceLine("KAM: Adding to external blob attribute ", name);
        traceLine("KAM: Blob name is ", blob);
        traceLine("KAM: File name is ", fileName);
    }
    addToExternalBlobArrayAttribute(name, blob, fileName);
}

}  // namespace ZOR::KAM
