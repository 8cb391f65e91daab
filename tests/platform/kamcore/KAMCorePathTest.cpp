// The path and file utilities of the core service, reached as the component reaches them:
// the core accessor's system utilities, and the same service seen as the path utilities.
#include <ZOR/KAM/IKAMCoreAccessorInterface.h>
#include <ZOR/Util/SystemUtils/ZORIFileUtilsInterface.h>
#include <ZOR/Util/SystemUtils/ZORIPathUtilsInterface.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PfwTestSupport.h"
#include "platform/kamcore/KAMCore.h"

using namespace ZOR;
using ZOR::Test::utf8;
using namespace ZOR::Util::SystemUtils;
namespace fs = std::filesystem;

namespace {

ZORUString u(const std::string& s) {
    return ZORUString::fromUTF8(s);
}

// Windows text with backslashes, as the object model writes it.
std::string windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

class PathUtilities : public ::testing::Test {
  protected:
    ZORIService core = Host::KAMCoreService::create({}, ZORIService());
    ZORSmartPointer<KAM::IKAMCoreAccessorInterface> accessor{core};
    ZORSmartPointer<ZORIFileUtilsInterface> files = accessor->getSystemUtilities();
    ZORSmartPointer<ZORIPathUtilsInterface> paths{files};
};

TEST_F(PathUtilities, MapWindowsFormsToTheirPosixMeaning) {
    struct Case {
        std::string in, converted, normalized;
        bool absolute;
    };
    const Case cases[] = {
        {"/work/model\\blob.dat", "/work/model/blob.dat", "/work/model/blob.dat", true},
        {R"(\\?\\work\model\blob.dat)", "/work/model/blob.dat", "/work/model/blob.dat", true},
        {R"(\\?\UNC\server\share\dir\f)", "//server/share/dir/f", "//server/share/dir/f", true},
        {R"(\\server\share\..\x)", "//server/share/../x", "//server/x", true},
        {R"(\\?\model\f)", "model/f", "model/f", false},
        {"a/./b/../c//d", "a/./b/../c//d", "a/c/d", false},
        {"///x", "///x", "/x", true},
        {R"(\rooted\x)", "/rooted/x", "/rooted/x", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(utf8(paths->convertPath(u(c.in))), c.converted);
        EXPECT_EQ(utf8(paths->normalizePath(u(c.in))), c.normalized);
        EXPECT_EQ(paths->isAbsolutePath(u(c.in)), c.absolute);
    }
}

// The object model turns a long joined path into the extended-length form with
// backslashes; the file it names must still be found, relative names included.
TEST_F(PathUtilities, LongNamesInExtendedFormReachTheFile) {
    const fs::path base =
        fs::temp_directory_path() / ("kamcore-paths-" + std::to_string(::getpid()));
    fs::path dir = base;
    for (int i = 0; i < 8; ++i) dir /= std::string(40, char('a' + i));
    fs::create_directories(dir);
    const fs::path file = dir / "blob.dat";
    std::ofstream(file) << "twelve bytes";
    ASSERT_GT(file.string().size(), 300u);

    const fs::path cwd = fs::current_path();
    fs::current_path(base);
    const std::string relative = fs::relative(file, base).string();
    for (const std::string& name : {R"(\\?\)" + windows(file.string()), windows(file.string()),
                                    R"(\\?\)" + windows(relative)}) {
        SCOPED_TRACE(name);
        bool exists = false;
        ZORUInt64 size = 0;
        EXPECT_TRUE(files->fileExists(u(name), exists).isOk());
        EXPECT_TRUE(exists);
        EXPECT_TRUE(files->getFileSize(u(name), size).isOk());
        EXPECT_EQ(size, 12u);
    }
    fs::current_path(cwd);
    fs::remove_all(base);
}

TEST_F(PathUtilities, MissingFilesAndDirectories) {
    const fs::path dir = fs::temp_directory_path();
    const ZORUString missing = u((dir / "kamcore-no-such-file").string());
    bool exists = true;
    EXPECT_TRUE(files->fileExists(missing, exists).isOk());
    EXPECT_FALSE(exists);

    ZORUInt64 size = 99;
    ZORResult_19_0 r = files->getFileSize(missing, size);
    EXPECT_FALSE(r.isOk());
    EXPECT_EQ(size, 0u);
    EXPECT_NE(r.toString(0, 1).find("kamcore-no-such-file"), std::string::npos);

    EXPECT_TRUE(files->fileExists(u(dir.string()), exists).isOk());
    EXPECT_TRUE(exists);
    EXPECT_FALSE(files->getFileSize(u(dir.string()), size).isOk()) << "a directory has no size";
}

// Such names would reach the file system as another name: cut at the U+0000, or with the
// surrogate turned into U+FFFD. Each file below exists under that other name. They are
// refused also once converted and normalised, as the blob code resolves a name.
TEST_F(PathUtilities, NamesWithoutAFileSystemFormAreRefused) {
    const fs::path dir =
        fs::temp_directory_path() / ("kamcore-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "cut") << "x";
    std::ofstream(dir / "a\xEF\xBF\xBD") << "x";  // "a" and U+FFFD
    const ZORUString base = u(dir.string() + "/");
    const ZORUString refused[] = {
        base + ZORUString(u"cut") + ZORUString(UChar(0)) + ZORUString(u"more"),
        base + ZORUString(u"a") + ZORUString(UChar(0xD800)),
        base + ZORUString(u"a") + ZORUString(UChar(0xDC00)),
        base + ZORUString(UChar(0xDC00)) + ZORUString(UChar(0xD800)) + ZORUString(u"a"),
    };
    for (const ZORUString& given : refused) {
        for (const ZORUString& name : {given, paths->normalizePath(paths->convertPath(given))}) {
            SCOPED_TRACE(utf8(name));
            bool exists = true;
            ZORUInt64 size = 9;
            EXPECT_FALSE(files->fileExists(name, exists).isOk());
            EXPECT_FALSE(exists);
            EXPECT_FALSE(files->getFileSize(name, size).isOk());
            EXPECT_EQ(size, 0u);
        }
    }
    // A surrogate pair is a character like any other.
    bool exists = true;
    EXPECT_TRUE(files->fileExists(base + ZORUString(u"\U0001F600"), exists).isOk());
    EXPECT_FALSE(exists);
    EXPECT_TRUE(files->fileExists(base + ZORUString(u"cut"), exists).isOk());
    EXPECT_TRUE(exists);
    fs::remove_all(dir);
}

}  // namespace
