// Saving never destroys the previous files: every failing step leaves them as
// they were, and nothing temporary is left behind.
#include "font/file_io.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using tessaril_test::ScratchFolder;

namespace {

// The braces pick the iterator-range constructor, so the bytes are copied one for one without a
// terminating zero.
std::vector<uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

// The limit of 1 << 20 bytes is far above the texts used here. A failed read is reported with the
// path, and the comparison in the caller goes on with an empty string.
std::string Contents(const fs::path& p) {
    std::vector<uint8_t> b;
    EXPECT_EQ(ReadFileBytes(p.string(), 1 << 20, b), FILE_OK) << p;
    return std::string(b.begin(), b.end());
}

// directory_iterator leaves out only "." and "..", so temporary files whose names begin with a dot
// are counted too.
size_t EntryCount(const fs::path& dir) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The failure hook is global. Clearing it in a destructor also covers an ASSERT that returns
// early, which would otherwise leave later tests with failing file operations.
struct HookGuard {
    ~HookGuard() { platform::ClearFileFailures(); }
};

TEST(SafeFileSet, FailingStepsLeaveTheOldFilesAsTheyWere) {
    for (platform::FileOp op : {platform::FileOp::Create, platform::FileOp::Write,
                                platform::FileOp::Close, platform::FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ScratchFolder dir("safeio");
        fs::path pfb = dir.path() / "font.pfb";
        fs::path pfm = dir.path() / "font.pfm";
        ASSERT_EQ(SaveFileSafely(pfb.string(), Text("old pfb")), FILE_OK);
        ASSERT_EQ(SaveFileSafely(pfm.string(), Text("old pfm")), FILE_OK);
        // Set up after the old files were saved, so those saves run without a hook. Declared after
        // the folder and before the set, the guard clears the hook while the folder is still there
        // but after the set is gone.
        HookGuard guard;
        // Only the second file's step fails, after the first went through.
        platform::SetFileFailureHook([&](platform::FileOp o, const std::string& path) {
            // A substring match, since temporary files carry the target's name inside their own;
            // an equality test would miss the steps done on them.
            return o == op && path.find("font.pfm") != std::string::npos;
        });
        SafeFileSet set;
        int staged = set.Stage(pfb.string(), Text("new pfb"));
        ASSERT_EQ(staged, FILE_OK);
        int r = set.Stage(pfm.string(), Text("new pfm"));
        // Where the failure shows depends on the operation: it may come back from Stage or only
        // from Commit. After a failed Stage the set still holds the new font.pfb, which Discard
        // has to drop.
        if (r == FILE_OK) {
            r = set.Commit();
        } else {
            set.Discard();
        }
        EXPECT_EQ(r, FILE_WRITE_ERROR);
        EXPECT_EQ(Contents(pfb), "old pfb");
        EXPECT_EQ(Contents(pfm), "old pfm");
        // Just the two old files: a left-over temporary or backup would raise the count.
        EXPECT_EQ(EntryCount(dir.path()), 2u);
    }
}

// Stages "a.pfb" and "b.pfm" in the folder and commits them, the hook
// failing `op` on b.pfm (and every hard link when `noLinks`) from the start,
// or from the commit on.
int SaveWithFailure(const fs::path& dir, platform::FileOp op, bool noLinks, bool fromCommit,
                    int& failedFile) {
    HookGuard guard;
    // Captures by value, so the hook stays valid on its own and can be installed a second time
    // below.
    auto hook = [=](platform::FileOp o, const std::string& path) {
        return (noLinks && o == platform::FileOp::Link) ||
               (o == op && path.find("b.pfm") != std::string::npos);
    };
    if (!fromCommit) {
        platform::SetFileFailureHook(hook);
    }
    SafeFileSet set;
    int r = set.Stage((dir / "a.pfb").string(), Text("new a"));
    if (r == FILE_OK) {
        r = set.Stage((dir / "b.pfm").string(), Text("new b"));
    }
    // With fromCommit both Stage calls ran without failures and only the commit meets the hook;
    // otherwise this installs the same hook again.
    platform::SetFileFailureHook(hook);
    // A Stage that failed is folded into FILE_WRITE_ERROR. Discard is not called here, so the
    // entry counts in the callers also show that nothing staged outlives the set.
    r = r == FILE_OK ? set.Commit() : FILE_WRITE_ERROR;
    failedFile = set.FailedFile();
    return r;
}

TEST(SafeFileSet, AFailedCommitOfNewFilesLeavesNothingBehind) {
    for (platform::FileOp op : {platform::FileOp::Create, platform::FileOp::Write,
                                platform::FileOp::Close, platform::FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ScratchFolder dir("safeio");
        int failedFile = -1;
        // Hard links work and the hook is on from the start, so Create, Write and Close can fail
        // as early as the staging of b.pfm.
        EXPECT_EQ(SaveWithFailure(dir.path(), op, false, false, failedFile), FILE_WRITE_ERROR);
        EXPECT_EQ(EntryCount(dir.path()), 0u);
        if (op == platform::FileOp::Rename) {
            // Files are numbered from 0 in the order they were staged, so 1 is b.pfm. By then
            // a.pfb may already be in place and has to be taken away again for the count of 0.
            EXPECT_EQ(failedFile, 1); // the second file's rename
        }
    }
}

TEST(SafeFileSet, WithoutHardLinksAFailedCommitKeepsTheOldFilesByteForByte) {
    // The copy of the old b.pfm cannot be made, or the new one cannot be
    // renamed over it once a.pfb was replaced.
    for (platform::FileOp op : {platform::FileOp::Create, platform::FileOp::Write,
                                platform::FileOp::Close, platform::FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ScratchFolder dir("safeio");
        ASSERT_EQ(SaveFileSafely((dir.path() / "a.pfb").string(), Text("old a")), FILE_OK);
        ASSERT_EQ(SaveFileSafely((dir.path() / "b.pfm").string(), Text("old b")), FILE_OK);
        int failedFile = -1;
        // Links fail and the hook waits for the commit, so the new contents are already staged and
        // the failure hits the commit's own work on b.pfm.
        EXPECT_EQ(SaveWithFailure(dir.path(), op, true, true, failedFile), FILE_WRITE_ERROR);
        EXPECT_EQ(failedFile, 1);
        EXPECT_EQ(Contents(dir.path() / "a.pfb"), "old a");
        EXPECT_EQ(Contents(dir.path() / "b.pfm"), "old b");
        EXPECT_EQ(EntryCount(dir.path()), 2u);
    }
    // And a commit that goes through replaces both, keeping permissions.
    ScratchFolder dir("safeio");
    ASSERT_EQ(SaveFileSafely((dir.path() / "a.pfb").string(), Text("old a")), FILE_OK);
    // Mode 0640 differs from what the usual umask gives a new file, so keeping it shows that the
    // old mode was carried over.
    chmod((dir.path() / "a.pfb").c_str(), 0640);
    // Starts at 0 so that the -1 expected below, for no failed file, must have been written by the
    // call.
    int failedFile = 0;
    // Deleting b.pfm and making links both fail here, yet neither may fail the save: a.pfb is
    // replaced without a link, and b.pfm is new.
    EXPECT_EQ(SaveWithFailure(dir.path(), platform::FileOp::Delete, true, false, failedFile),
              FILE_OK);
    EXPECT_EQ(failedFile, -1);
    EXPECT_EQ(Contents(dir.path() / "a.pfb"), "new a");
    EXPECT_EQ(Contents(dir.path() / "b.pfm"), "new b");
    struct stat st;
    ASSERT_EQ(stat((dir.path() / "a.pfb").c_str(), &st), 0);
    // The mask removes the file type bits from st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(SafeFileSet, NamesAsLongAsTheFileSystemAllowsAreSaved) {
    ScratchFolder dir("safeio");
    // A temporary name made of a dot, the target, "~" and eight hex digits would need 255 + 10 =
    // 265 characters, more than the file system takes, so the name has to be shortened on the way.
    fs::path p = dir.path() / (std::string(251, 'n') + ".pfb"); // 255, the most there is
    ASSERT_EQ(SaveFileSafely(p.string(), Text("first")), FILE_OK);
    // The second save takes the path over an existing file, where the old one may need a name of
    // its own for a while.
    ASSERT_EQ(SaveFileSafely(p.string(), Text("second")), FILE_OK);
    EXPECT_EQ(Contents(p), "second");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(SafeFileSet, CommitReplacesEveryFileAndKeepsPermissions) {
    ScratchFolder dir("safeio");
    fs::path a = dir.path() / "a.pfb";
    fs::path b = dir.path() / "b.pfm";
    ASSERT_EQ(SaveFileSafely(a.string(), Text("1")), FILE_OK);
    chmod(a.c_str(), 0640);
    SafeFileSet set;
    // a.pfb exists and b.pfm does not, so one commit covers both replacing and creating.
    ASSERT_EQ(set.Stage(a.string(), Text("new a")), FILE_OK);
    ASSERT_EQ(set.Stage(b.string(), Text("new b")), FILE_OK);
    ASSERT_EQ(set.Commit(), FILE_OK);
    EXPECT_EQ(Contents(a), "new a");
    EXPECT_EQ(Contents(b), "new b");
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(SafeFileSet, SymbolicLinkIsWrittenThrough) {
    ScratchFolder dir("safeio");
    fs::create_directory(dir.path() / "real");
    fs::path real = dir.path() / "real" / "font.pfb";
    ASSERT_EQ(SaveFileSafely(real.string(), Text("old")), FILE_OK);
    fs::path link = dir.path() / "link.pfb";
    // The target is relative and so counts from the link's own folder, not from the working
    // directory.
    fs::create_symlink("real/font.pfb", link);
    // A rename onto the link's path would put a plain file in place of the link and leave the real
    // file old; the link must be followed first.
    ASSERT_EQ(SaveFileSafely(link.string(), Text("new")), FILE_OK);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
}

TEST(SafeFileSet, ReadOnlyTargetsAndMissingFoldersAreRefused) {
    ScratchFolder dir("safeio");
    fs::path p = dir.path() / "ro.pfb";
    ASSERT_EQ(SaveFileSafely(p.string(), Text("keep")), FILE_OK);
    chmod(p.c_str(), 0444);
    // A rename needs write permission on the folder only, so a read-only file would be replaced
    // without complaint. The refusal must come from a check of the target's mode.
    EXPECT_EQ(SaveFileSafely(p.string(), Text("lost")), FILE_READ_ONLY);
    EXPECT_EQ(Contents(p), "keep");
    EXPECT_EQ(SaveFileSafely((dir.path() / "none" / "x.pfb").string(), Text("x")), FILE_NO_FOLDER);
    fs::create_directory(dir.path() / "folder.pfm");
    // A folder under the target's name is an ordinary write error, and it must still be there
    // afterwards.
    EXPECT_EQ(SaveFileSafely((dir.path() / "folder.pfm").string(), Text("x")), FILE_WRITE_ERROR);
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.pfm"));
}

TEST(FileIo, ReadsRefuseMissingAndTooLargeFiles) {
    ScratchFolder dir("safeio");
    fs::path p = dir.path() / "f.bin";
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadFileBytes(p.string(), 10, out), FILE_NOT_FOUND);
    ASSERT_EQ(SaveFileSafely(p.string(), std::vector<uint8_t>(11, 7)), FILE_OK);
    // The limit is inclusive: 11 bytes are too many for 10 but pass with a limit of 11. After a
    // refusal the output holds no bytes.
    EXPECT_EQ(ReadFileBytes(p.string(), 10, out), FILE_TOO_LARGE);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadFileBytes(p.string(), 11, out), FILE_OK);
    EXPECT_EQ(out.size(), 11u);
    // A folder is no readable file and gives the same code as a missing one.
    EXPECT_EQ(ReadFileBytes(dir.path().string(), 100, out), FILE_NOT_FOUND);
}

} // namespace
