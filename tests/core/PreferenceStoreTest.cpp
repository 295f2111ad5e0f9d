/*
 * Checks preference stores by writing through setValue and reading back through value, mostly
 * against real files in a temporary folder made for each test. Many cases then disturb what lies
 * at the path, its sibling with .lock appended, or the process doing the writing, and check that a
 * refused write leaves the earlier values in place. Where a process has to be killed, might hang
 * or must not be root, it runs as a child and the parent judges it by its exit code or by the file
 * it leaves. The children forked here end in _exit or by a signal, so they never return into the
 * test runner.
 */
#include "core/settings/PreferenceStore.h"

#include "core/base/Files.h"
#include "tests/support/ChildScenario.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quellin;
using namespace quellin::testing;
namespace fs = std::filesystem;

namespace {

// Returns bare names in a set because directory iteration has no fixed order, so tests can compare
// the whole folder with a literal list. Subfolders are listed but not entered.
std::set<std::string> folderEntries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(FilePreferenceStore, StoresEveryKindOfValueAsAnXmlPropertyList) {
    const TemporaryFolder folder("prefs-test");
    // The test does not create "nested", so the first setValue succeeds only if the store makes
    // the missing parent folder itself.
    FilePreferenceStore store((folder.path() / "nested" / "com.doravik.check.plist").string());
    // A whole number of seconds, because the date text expected in the file further down carries
    // no fraction.
    const auto when = timeFromUnixSeconds(1'765'000'000);
    EXPECT_TRUE(store.setValue("otherWayIn", PlistValue{true}));
    EXPECT_TRUE(store.setValue("cardAddress", PlistValue{std::string("192.168.1.20")}));
    EXPECT_TRUE(store.setValue("rehearsedAt", PlistValue{when}));
    // The store gives keys no meaning: a negative number is kept as it is here, and rejecting it
    // for this key is left to Preferences.
    EXPECT_TRUE(store.setValue("keyDepositedAt", PlistValue{std::int64_t{-5}}));
    EXPECT_TRUE(store.setValue("acceptedWarnings",
                               PlistValue{PlistArray{PlistValue{std::string("disk")}}}));

    EXPECT_EQ(store.value("otherWayIn"), PlistValue{true});
    EXPECT_EQ(store.value("cardAddress"), PlistValue{std::string("192.168.1.20")});
    EXPECT_EQ(store.value("rehearsedAt"), PlistValue{when});
    EXPECT_EQ(store.value("keyDepositedAt"), PlistValue{std::int64_t{-5}});
    EXPECT_EQ(store.value("missing"), std::nullopt);

    // Looks at the raw bytes, so the format is checked without relying on the store's own parser;
    // a binary property list would pass the reads above but fail here.
    const auto xml = quellin::testing::readFile(store.path());
    EXPECT_NE(xml.find("<key>otherWayIn</key>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
    // The same instant as `when`, in UTC: 1'765'000'000 s is 20'428 days and 20'800 s, and 20'800
    // s is 05:46:40.
    EXPECT_NE(xml.find("<date>2025-12-06T05:46:40Z</date>"), std::string::npos);
    EXPECT_NE(xml.find("<integer>-5</integer>"), std::string::npos);

    // An absent value means removal. The neighbouring key has to survive it, since both live in
    // the same file.
    EXPECT_TRUE(store.setValue("cardAddress", std::nullopt));
    EXPECT_EQ(store.value("cardAddress"), std::nullopt);
    EXPECT_EQ(store.value("otherWayIn"), PlistValue{true});
}

TEST(FilePreferenceStore, SeesWhatAnotherWriterStored) {
    const TemporaryFolder folder("prefs-test");
    const auto path = (folder.path() / "prefs.plist").string();
    // Both stores exist before the file does, so whatever one learns about the other's key has to
    // come from disk.
    FilePreferenceStore first(path);
    FilePreferenceStore second(path);
    EXPECT_TRUE(first.setValue("a", PlistValue{std::int64_t{1}}));
    EXPECT_EQ(second.value("a"), PlistValue{std::int64_t{1}});
    // A write has to start from the file's present contents. If `second` wrote out only its own
    // key, "a" would be gone at the next check.
    EXPECT_TRUE(second.setValue("b", PlistValue{std::int64_t{2}}));
    // `first` has already written the file once, so it must notice that the file has changed since
    // then instead of answering from what it remembers.
    EXPECT_EQ(first.value("a"), PlistValue{std::int64_t{1}});
    EXPECT_EQ(first.value("b"), PlistValue{std::int64_t{2}});
}

TEST(FilePreferenceStore, HostileFilesReadAsDefaults) {
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    FilePreferenceStore store(path.string());

    // Neither byte at the end belongs in XML: 0x01 is a forbidden character and 0xff never occurs
    // in UTF-8.
    writeFile(path, "this is not a property list \x01\xff");
    EXPECT_EQ(store.value("a"), std::nullopt);
    EXPECT_TRUE(store.setValue("a", PlistValue{true})) << "garbage is replaced by a good file";
    EXPECT_EQ(store.value("a"), PlistValue{true});

    // Well-formed XML and a valid property list, but with an array at the top there are no keys to
    // look up.
    writeFile(
        path,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    EXPECT_EQ(store.value("a"), std::nullopt) << "a top level that is not a dictionary";

    fs::remove(path);
    fs::create_directory(path);
    // A read has no way to report trouble, so a folder at the path looks the same as a missing
    // key. Only the write below can tell the caller.
    EXPECT_EQ(store.value("a"), std::nullopt);
    EXPECT_FALSE(store.setValue("a", PlistValue{true}))
        << "a folder in the way is reported, not replaced";
    // fs::remove deletes a folder only when it is empty and throws otherwise, so this line also
    // fails the test if the refused write left something inside.
    fs::remove(path);

    const auto real = folder.path() / "real.plist";
    // Written through a separate store on the link's target, so the value exists only in
    // real.plist when `store` reads through the link.
    FilePreferenceStore(real.string()).setValue("a", PlistValue{std::int64_t{7}});
    fs::create_symlink(real, path);
    EXPECT_EQ(store.value("a"), PlistValue{std::int64_t{7}}) << "a link is followed for reading";
}

// Permissions do not bind the superuser, so as root the scenario runs in a child that has
// become an ordinary user.
TEST(FilePreferenceStore, AnUnreadableFileIsNeverClobbered) {
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    // Serves as both user id and group id. The calls take plain numbers, so no account of that
    // name has to exist.
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // Must happen before the fork's child gives up root: afterwards it could neither change
        // the owner nor create files in a folder that belongs to root.
        ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
    }
    // Giving up root cannot be undone, so a child does it and the remaining tests keep their
    // rights. Assertions made in the child would not reach the parent's results, hence the exit
    // codes.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // its group.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            _exit(10);
        }
        FilePreferenceStore store(path.string());
        if (!store.setValue("keep", PlistValue{true})) {
            _exit(11);
        }
        // With no permission bits set, even the owner cannot open the file, although it is still
        // there and still holds "keep".
        fs::permissions(path, fs::perms::none);
        if (store.value("keep") != std::nullopt) {
            _exit(12);
        }
        // The central check. Renaming a new file over this one needs rights on the folder only, so
        // the system would not prevent the replacement. The store has to refuse because it cannot
        // read the keys it would have to carry over.
        if (store.setValue("other", PlistValue{true})) {
            _exit(13);
        }
        // Read access is given back only to inspect the contents: the old key must still be there
        // and the refused one must not.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        if (store.value("keep") != PlistValue{true} || store.value("other") != std::nullopt) {
            _exit(14);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status is meaningful only after a normal exit, so a child ended by a signal fails
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: could not drop privileges, 11: first write, 12: read an "
           "unreadable file, 13: clobbered it, 14: lost the old key";
}

// Each write reads the whole file, changes one key and writes everything back. Suppose the file
// holds first=5 and second=7: a process that read it before the other stored 8 would put the 7
// back. Both final numbers can be relied on only if reading and writing happen as one step between
// processes.
TEST(FilePreferenceStore, TwoProcessesWritingDifferentKeysLoseNothing) {
    const TemporaryFolder folder("prefs-test");
    const auto path = (folder.path() / "prefs.plist").string();
    constexpr int rounds = 1000;
    // Never returns: it ends in _exit, so a child cannot fall through into the second fork or the
    // checks below. Exit code 2 marks a write that was refused.
    auto writer = [&](const char* key) {
        FilePreferenceStore store(path);
        for (int i = 1; i <= rounds; ++i) {
            if (!store.setValue(key, PlistValue{std::int64_t{i}})) {
                _exit(2);
            }
        }
        _exit(0);
    };
    const pid_t first = fork();
    if (first == 0) {
        writer("first");
    }
    const pid_t second = fork();
    if (second == 0) {
        writer("second");
    }
    int status = 0;
    // Both children must have ended before the file is judged; otherwise a later write could still
    // change the numbers.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A new store that has read nothing yet, so both values come from the file the children left.
    FilePreferenceStore store(path);
    EXPECT_EQ(store.value("first"), PlistValue{std::int64_t{rounds}});
    EXPECT_EQ(store.value("second"), PlistValue{std::int64_t{rounds}});
}

TEST(FilePreferenceStore, AWriterKilledMidWriteLeavesTheOldFileGood) {
    const TemporaryFolder folder("prefs-test");
    const auto path = (folder.path() / "prefs.plist").string();
    FilePreferenceStore store(path);
    ASSERT_TRUE(store.setValue("keep", PlistValue{std::string("me")}));

    // The delay before the kill grows from 2'000 µs to 2'000 + 19 × 1'500 = 30'500 µs, so the
    // signal lands at different points of the child's work, from its first write to somewhere
    // among later ones.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t writer = fork();
        if (writer == 0) {
            FilePreferenceStore child(path);
            // 200'000 bytes make each write long enough for a kill to have a fair chance of
            // landing inside it.
            const std::string big(200'000, 'x');
            // Has no exit of its own. SIGKILL cannot be caught, so the child gets no chance to
            // tidy up, which is how abandoned temporaries come about.
            for (std::int64_t i = 0;; ++i) {
                child.setValue("big", PlistValue{big + std::to_string(i)});
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + attempt * 1500));
        ::kill(writer, SIGKILL);
        int status = 0;
        // Once the child has been reaped its descriptors are closed and it can write no more, so
        // the read below sees a settled file.
        waitpid(writer, &status, 0);
        // Either the previous file or a complete new one may be in place by now. Both contain
        // "keep", and only a half-written file would lose it.
        EXPECT_EQ(store.value("keep"), PlistValue{std::string("me")}) << "attempt " << attempt;
    }
    // The killed writers' temporaries go with the next write that succeeds.
    ASSERT_TRUE(store.setValue("after", PlistValue{true}));
    // The lock file is expected to stay after a write; only temporaries are cleared away.
    EXPECT_EQ(folderEntries(folder.path()),
              (std::set<std::string>{"prefs.plist", "prefs.plist.lock"}));
}

TEST(FilePreferenceStore, OnlyItsOwnTemporariesAreRemoved) {
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    // Near misses of prefs.plist.Xy12Zq.tmp, the name that does get removed below: no .tmp ending,
    // a hyphen among the six characters, extra text after .tmp, another file's name in front, and
    // five characters where six belong.
    const std::set<std::string> others{"prefs.plist.backup", "prefs.plist.ab-123.tmp",
                                       "prefs.plist.abc123.tmp.old", "other.plist.abc123.tmp",
                                       "prefs.plist.abc12.tmp"};
    for (const auto& name : others) {
        writeFile(folder.path() / name, "not ours");
    }
    // "Folder" has six letters, so this name fits the pattern; it has to be spared because it is
    // not a regular file.
    fs::create_directory(folder.path() / "prefs.plist.Folder.tmp");
    writeFile(folder.path() / "prefs.plist.Xy12Zq.tmp", "a killed write");
    FilePreferenceStore store(path.string());
    ASSERT_TRUE(store.setValue("a", PlistValue{true}));
    // The abandoned temporary is deliberately absent from the expected names, so the comparison
    // fails if it is still there and also if anything else has gone.
    auto expected = others;
    expected.insert({"prefs.plist", "prefs.plist.lock", "prefs.plist.Folder.tmp"});
    EXPECT_EQ(folderEntries(folder.path()), expected);
}

TEST(FilePreferenceStore, WhatIsNotARegularFileIsNeverWaitedOnOrReplaced) {
    // A FIFO used to block every reader and writer for good; a link at the lock was followed
    // and the lock file created through it.
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    // The link's target, which the test never creates. Opening a dangling link with O_CREAT
    // creates its target, so if this file appears, the store went through the link.
    const auto elsewhere = folder.path() / "elsewhere";
    // Each case sets itself up through a function, because the folder is emptied before every
    // round and nothing prepared earlier would survive.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        fs::path left; // what must still be there afterwards, unchanged in kind
    };
    const std::vector<Case> cases{
        {"a FIFO as the file", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, path},
        {"a FIFO as the lock",
         [&] { ASSERT_EQ(::mkfifo((path.string() + ".lock").c_str(), 0600), 0); },
         path.string() + ".lock"},
        {"a link as the lock", [&] { fs::create_symlink(elsewhere, path.string() + ".lock"); },
         path.string() + ".lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder instead of making a new one, since the cases hold paths into it. A
        // symbolic link is removed itself, not what it points at.
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            fs::remove_all(entry.path());
        }
        c.setUp();
        // symlink_status looks at the link itself; fs::status would follow it and report the
        // absent target.
        const auto kind = fs::symlink_status(c.left).type();
        // Opening a FIFO for reading normally blocks until somebody opens it for writing, so this
        // runs in a child to keep a hang away from the test process.
        const int outcome = inChild([&] {
            FilePreferenceStore store(path.string());
            if (store.value("a") != std::nullopt) {
                return 1;
            }
            return store.setValue("a", PlistValue{true}) ? 2 : 0;
        });
        EXPECT_EQ(outcome, 0) << "1: read something, 2: stored through it, 142: hung";
        EXPECT_EQ(fs::symlink_status(c.left).type(), kind);
        EXPECT_FALSE(fs::exists(elsewhere));
    }
}

TEST(FilePreferenceStore, AFileTooLargeToReadIsNeverReplaced) {
    // It used to count as empty, so the next write kept one key of it.
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    FilePreferenceStore store(path.string());
    // The text alone is as long as the read limit, so the XML around it pushes the file over. The
    // write still succeeds: the limit applies to reading.
    ASSERT_TRUE(store.setValue("keep", PlistValue{std::string(fileReadLimit, 'x')}));
    const auto size = fs::file_size(path);
    ASSERT_GT(size, fileReadLimit);
    EXPECT_EQ(store.value("keep"), std::nullopt);
    // To add one key the store would have to read the others first. As it cannot, it must refuse,
    // or "keep" would be lost.
    EXPECT_FALSE(store.setValue("other", PlistValue{true}));
    EXPECT_EQ(fs::file_size(path), size);
}

TEST(FilePreferenceStore, AStuckLockHolderFailsTheWriteAndLosesNothing) {
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    // Waits at most 100 ms for the lock, so the refused write below ends quickly.
    FilePreferenceStore store(path.string(), std::chrono::milliseconds(100));
    // This write also creates the lock file, which the open below depends on because it does not
    // pass O_CREAT.
    ASSERT_TRUE(store.setValue("keep", PlistValue{true}));
    // A flock belongs to the open file, not to the process, so a second open within this process
    // blocks the store just as another program would.
    const int holder = ::open((path.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(store.setValue("other", PlistValue{true}));
    // Reading works while the lock is held, so a stuck writer elsewhere does not hide the stored
    // values.
    EXPECT_EQ(store.value("keep"), PlistValue{true});
    ::close(holder);
    // Closing the descriptor released the lock, so the same write now goes through without anyone
    // removing the lock file.
    EXPECT_TRUE(store.setValue("other", PlistValue{true}));
    EXPECT_EQ(store.value("keep"), PlistValue{true});
}

// A write that fails says which file and why, so the owner can be told and can act.
TEST(FilePreferenceStore, AFailedWriteNamesTheFileAndTheReason) {
    using namespace std::string_literals;
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    const auto lock = path.string() + ".lock";
    const auto blocking = folder.path() / "config";
    // `file` is kept apart from `storePath` because the culprit may be the lock file or a parent
    // folder instead of the preference file.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        fs::path storePath;
        std::string key;
        std::string file;
        std::string reason;
    };
    // Lives outside the cases so that the loop can release a lock taken inside one of them; -1
    // means none is held.
    int holder = -1;
    // Some reasons are the system's own error texts: a file used as a folder gives ENOTDIR, and
    // opening a link with O_NOFOLLOW gives ELOOP. The 100 ms wait appears as "0.1 s". The last key
    // needs the s suffix, because a plain literal converted to a string would stop at the NUL.
    const std::vector<Case> cases{
        {"a folder where the file should be", [&] { fs::create_directory(path); }, path, "a",
         path.string(), "it is not a regular file"},
        {"a file where its folder should be", [&] { writeFile(blocking, "not a folder"); },
         blocking / "com.doravik.check.plist", "a", blocking.string(), "Not a directory"},
        {"a link as the lock file", [&] { fs::create_symlink(folder.path() / "x", lock); }, path,
         "a", lock, "Too many levels of symbolic links"},
        {"a lock held by another program",
         [&] {
             // Needs O_CREAT, since the folder has just been emptied and no write has made a lock
             // file yet.
             holder = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             ::flock(holder, LOCK_EX);
         },
         path, "a", lock, "another program held it locked for 0.1 s without writing"},
        {"a key holding NUL", [] {}, path, "a\0b"s, path.string(),
         "a key or text holding NUL cannot be stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            fs::remove_all(entry.path());
        }
        c.setUp();
        FilePreferenceStore store(c.storePath.string(), std::chrono::milliseconds(100));
        // The result tests false on failure and then also carries the file and the reason.
        const auto outcome = store.setValue(c.key, PlistValue{true});
        EXPECT_FALSE(outcome);
        ASSERT_TRUE(outcome.failure().has_value());
        EXPECT_EQ(outcome.failure()->file, c.file);
        EXPECT_EQ(outcome.failure()->reason, c.reason);
        // Closing gives up the lock before the next case, and the reset keeps later rounds from
        // closing the same number again.
        if (holder >= 0) {
            ::close(holder);
            holder = -1;
        }
    }
}

namespace {

// Bytes this process has read from files so far.
std::uint64_t bytesRead() {
    // In this Linux file, rchar counts the bytes that read calls returned, even when they came
    // from the page cache. A repeated read of the same file therefore still shows.
    const auto io = quellin::testing::readFile("/proc/self/io");
    const auto at = io.find("rchar: ");
    // Skips the 7 characters of "rchar: "; stoull then stops at the end of the line.
    return at == std::string::npos ? 0 : std::stoull(io.substr(at + 7));
}

} // namespace

// Reading one key after another reads the file once; any new version of it (another
// writer's, an edit in place, a file gone or replaced) is read again, and what it holds is
// what the next read gives.
TEST(FilePreferenceStore, ReadsTheFileOncePerVersion) {
    const TemporaryFolder folder("prefs-test");
    const auto path = folder.path() / "prefs.plist";
    // One mebibyte, so a single read of the file stands out clearly from the small reads around
    // it.
    const std::string padding(1 << 20, 'p');
    // Builds file contents that differ only in "value". "first" and "fixed" both have five
    // letters, so those two versions are equal in size, which the edit in place depends on.
    const auto fileWith = [&](const std::string& value) {
        PlistDictionary values;
        values.emplace("value", PlistValue{value});
        values.emplace("padding", PlistValue{padding});
        return xmlPropertyList(values);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<PlistValue> expected;
    };
    const std::vector<Case> cases{
        {"nothing changes", [] {}, PlistValue{std::string("first")}},
        {"another writer stores",
         [&] {
             // A separate store object makes this write, so the one under test learns of it only
             // through the file.
             ASSERT_TRUE(FilePreferenceStore(path.string())
                             .setValue("value", PlistValue{std::string("other")}));
         },
         PlistValue{std::string("other")}},
        {"an edit in place of the same size",
         [&] {
             // "r+" overwrites the bytes without truncating or replacing the file. It stays the
             // same file with the same length, so neither its identity nor its size gives the edit
             // away.
             std::FILE* file = std::fopen(path.c_str(), "r+");
             const auto bytes = fileWith("fixed");
             std::fwrite(bytes.data(), 1, bytes.size(), file);
             std::fclose(file);
         },
         PlistValue{std::string("fixed")}},
        {"the file removed", [&] { fs::remove(path); }, std::nullopt},
        {"a folder in its place",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a folder or nothing at all here, and remove_all copes
        // with both.
        fs::remove_all(path);
        writeFile(path, fileWith("first"));
        FilePreferenceStore store(path.string());
        // Makes the store load the first version, so that the change below happens behind its
        // back.
        ASSERT_EQ(store.value("value"), PlistValue{std::string("first")});
        c.change();
        // Taken after the change, because a case's own work may read the file too and must not be
        // counted.
        const auto before = bytesRead();
        for (int key = 0; key < 50; ++key) {
            EXPECT_EQ(store.value("value"), c.expected);
        }
        // Fifty reads, at most one of the file: a read each would be fifty megabytes.
        EXPECT_LT(bytesRead() - before, 3 * padding.size());
    }
}

TEST(PreferenceStores, TextHoldingNulIsRefusedNotCutShort) {
    using namespace std::string_literals;
    const TemporaryFolder folder("prefs-test");
    FilePreferenceStore file((folder.path() / "prefs.plist").string());
    MemoryPreferenceStore memory;
    // Both kinds of store have to apply the same rule. The list type is spelled out because the
    // two addresses have different pointer types.
    for (PreferenceStore* store : std::initializer_list<PreferenceStore*>{&file, &memory}) {
        SCOPED_TRACE(store == &file ? "file" : "memory");
        ASSERT_TRUE(store->setValue("cardAddress", PlistValue{"192.168.1.20"s}));
        // Cut at the NUL this would still be a plausible address, so the old one must remain and
        // no shortened one may take its place.
        EXPECT_FALSE(store->setValue("cardAddress", PlistValue{"192.168.1.21\0junk"s}));
        // The NUL sits inside an array, so checking only a top-level string would miss it.
        EXPECT_FALSE(store->setValue("list", PlistValue{PlistArray{PlistValue{"a\0b"s}}}));
        EXPECT_FALSE(store->setValue("key\0cut"s, PlistValue{true}));
        EXPECT_EQ(store->value("cardAddress"), PlistValue{"192.168.1.20"s});
        EXPECT_EQ(store->value("list"), std::nullopt);
        // "key" is what the refused key would have become if it had been cut at the NUL.
        EXPECT_EQ(store->value("key"), std::nullopt);
    }
}

TEST(FilePreferenceStore, DefaultPathFollowsXdgConfigHome) {
    {
        const ScopedVariable config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(FilePreferenceStore::defaultPath(), "/somewhere/config/com.doravik.check.plist");
    }
    const ScopedVariable home("HOME", "/home/ann");
    // A relative path, an empty one and a null all have to lead to .config under HOME. The cast is
    // needed because a bare nullptr would keep the list from having a single element type.
    for (const char* ignored : {"relative/ignored", "", static_cast<const char*>(nullptr)}) {
        const ScopedVariable config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(FilePreferenceStore::defaultPath(), "/home/ann/.config/com.doravik.check.plist");
    }
}

TEST(MemoryPreferenceStore, SetsAndRemoves) {
    MemoryPreferenceStore store;
    EXPECT_EQ(store.value("a"), std::nullopt);
    EXPECT_TRUE(store.setValue("a", PlistValue{true}));
    EXPECT_EQ(store.value("a"), PlistValue{true});
    // Storing an absent value removes the key, as it does in the file store, so either can stand
    // behind Preferences.
    EXPECT_TRUE(store.setValue("a", std::nullopt));
    EXPECT_EQ(store.value("a"), std::nullopt);
}
