/*
 * Exercises the device's file functions against real files in a scratch folder. Each test starts
 * from a fresh device holding Docs/Note.TXT with the text "hello", acts through device paths, and
 * then checks the outcome on the host side, so a fault in the path mapping or the handles cannot
 * hide itself. Device paths often differ in case from the host names, which makes most tests check
 * case-insensitive lookup as well. Error codes are read straight after the call they belong to,
 * because a later call may replace them.
 */
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"

namespace {

// A missing file gives an empty string, just like an empty one, so a test that must tell them
// apart has to check for existence too.
std::string HostContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(device.Files("Docs").c_str(), 0755);
        // The temporary stream is closed at the end of the statement, so the text is on the host
        // before a test opens the file.
        std::ofstream(device.Files("Docs/Note.TXT")) << "hello";
    }
    HANDLE Open(const WCHAR* path, DWORD access, DWORD share, DWORD disposition) {
        return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Built anew for each test and before SetUp runs, so no test sees files left by another.
    ScratchDevice device;
};

TEST_F(FilesTest, write_read_seek_and_truncate) {
    HANDLE file = Open(u"\\docs\\new.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    // The single handle's position is followed from here on: 10 after this write, 2 after the
    // seek, and 5 after reading "234".
    EXPECT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(file, buffer, 3, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "234");
    // Two before the end of ten bytes is position 8. The read that follows asks for 16 bytes and
    // gets the 2 that are left.
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "89");
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));  // at the end: success, nothing
    EXPECT_EQ(done, 0u);
    // The position is 10, so this would land at -10.
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(SetEndOfFile(file));
    // Starts at a value other than 0 to show that the high part is really written.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 4u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(HostContents(device.Files("Docs/new.bin")), "0123");
}

// Each disposition is tried with and without an existing file. The error is checked on success
// too, since CREATE_ALWAYS and OPEN_ALWAYS report through it that the file was there.
TEST_F(FilesTest, dispositions_table) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* contentsAfter;  // of an existing file holding "hello"; null when none is left
    };
    const Case cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "hello"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases) {
        const std::string host = device.Files("Docs/case.txt");
        ::unlink(host.c_str());
        if (c.exists) std::ofstream(host) << "hello";
        HANDLE file = Open(u"\\Docs\\case.txt", GENERIC_WRITE, 0, c.disposition);
        // Saved before the checks and CloseHandle, which could change it.
        DWORD error = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " exists " << c.exists;
        EXPECT_EQ(error, c.error) << c.disposition << " exists " << c.exists;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        struct stat info;
        bool left = ::stat(host.c_str(), &info) == 0;
        // Existence is checked apart from the contents, as HostContents cannot tell a missing file
        // from an empty one.
        EXPECT_EQ(left, c.contentsAfter != nullptr);
        // A null contentsAfter must not reach the comparison with a std::string.
        if (left && c.contentsAfter) {
            EXPECT_EQ(HostContents(host), c.contentsAfter);
        }
    }
    EXPECT_EQ(Open(u"\\Nowhere\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The ".." is refused while the path is parsed, so the error is about the name and not about a
    // missing file.
    EXPECT_EQ(Open(u"\\..\\registry.reg", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    // The host does open a folder for reading, so this reaches the check for a regular file.
    EXPECT_EQ(Open(u"\\Docs", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A pipe in a file's place is refused at once instead of blocking the open.
    ASSERT_EQ(::mkfifo(device.Files("Docs/pipe.txt").c_str(), 0644), 0);
    // The two accesses fail at different points: for reading, the pipe opens and its type is
    // refused; for writing, the open itself fails because nobody reads the pipe.
    for (DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
        EXPECT_EQ(Open(u"\\Docs\\pipe.txt", access, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    EXPECT_FALSE(CopyFileW(u"\\Docs\\pipe.txt", u"\\Docs\\copy.txt", TRUE));
}

// Sharing works in both directions: each handle's share mode must allow the access of the other.
// In the third row the second handle wants to write, but the first shares only reading.
TEST_F(FilesTest, share_modes_between_open_handles) {
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    const Case cases[] = {
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, 0, false},  // the second must share the first's write
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_WRITE, true},
    };
    for (const Case& c : cases) {
        HANDLE first = Open(u"\\Docs\\Note.txt", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // Another spelling of the same file, so the conflict must be found by the file's identity
        // and not by its path.
        HANDLE second = Open(u"\\docs\\note.txt", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        } else {
            CloseHandle(second);
        }
        CloseHandle(first);
    }
    // A refused CREATE_ALWAYS must not have truncated the file held open.
    HANDLE held = Open(u"\\Docs\\Note.txt", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_EQ(Open(u"\\Docs\\Note.txt", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(HostContents(device.Files("Docs/Note.TXT")), "hello");
    EXPECT_FALSE(DeleteFileW(u"\\Docs\\Note.txt"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    // The same call that failed above succeeds once the handle is closed, so closing has removed
    // the registration.
    EXPECT_TRUE(DeleteFileW(u"\\Docs\\Note.txt"));
}

TEST_F(FilesTest, access_is_checked_per_handle) {
    HANDLE reader = Open(u"\\Docs\\Note.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // A value other than 0 shows that the count is reset even when the call is refused.
    DWORD done = 5;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));
    CloseHandle(reader);
    // A null buffer is allowed for 0 bytes, so only the closed handle can make this fail.
    EXPECT_FALSE(ReadFile(reader, nullptr, 0, &done, nullptr));  // closed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(reader, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, folders_attributes_move_and_copy) {
    EXPECT_TRUE(CreateDirectoryW(u"\\Pictures", nullptr));
    // The name resolves to the existing Pictures folder, so no second folder differing only in
    // case appears.
    EXPECT_FALSE(CreateDirectoryW(u"\\PICTURES", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileAttributesW(u"\\pictures"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\Docs\\note.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"\\Docs\\none.txt"), INVALID_FILE_ATTRIBUTES);
    // The root can be queried, though it can be neither created nor removed.
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);

    EXPECT_TRUE(CopyFileW(u"\\Docs\\note.txt", u"\\Pictures\\copy.txt", TRUE));
    EXPECT_FALSE(CopyFileW(u"\\Docs\\note.txt", u"\\Pictures\\COPY.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // With failIfExists FALSE, only the comparison of identities stops this copy. Opening the
    // target with O_TRUNC would empty the source before it was read.
    EXPECT_FALSE(CopyFileW(u"\\Docs\\note.txt", u"\\docs\\NOTE.txt", FALSE));  // onto itself
    EXPECT_EQ(HostContents(device.Files("Docs/Note.TXT")), "hello");
    EXPECT_EQ(HostContents(device.Files("Pictures/copy.txt")), "hello");

    EXPECT_FALSE(MoveFileW(u"\\Pictures\\copy.txt", u"\\Docs\\Note.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Also empties Pictures, which the RemoveDirectoryW call below depends on.
    EXPECT_TRUE(MoveFileW(u"\\Pictures\\copy.txt", u"\\Docs\\moved.txt"));
    EXPECT_TRUE(MoveFileW(u"\\Docs\\note.txt", u"\\Docs\\note.txt"));  // only the case changes
    // Uses the new spelling, so on a case-sensitive host this also proves that the file was
    // renamed.
    EXPECT_EQ(HostContents(device.Files("Docs/note.txt")), "hello");

    EXPECT_FALSE(RemoveDirectoryW(u"\\Docs"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_TRUE(RemoveDirectoryW(u"\\Pictures"));
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
    EXPECT_FALSE(DeleteFileW(u"\\Docs"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, find_lists_matching_entries_in_name_order) {
    ::mkdir(device.Files("Docs/Sub").c_str(), 0755);
    // Created out of order, so that a sorted result cannot come from the order of creation.
    std::ofstream(device.Files("Docs/b.bmp")) << "12345";
    std::ofstream(device.Files("Docs/A.BMP")) << "";
    // The link matches "*" and "*.bmp", yet it must be missing from both lists below.
    ASSERT_EQ(::symlink("/etc/passwd", device.Files("Docs/link.bmp").c_str()), 0);
    // Collects the names for a pattern and checks that the search ends with ERROR_NO_MORE_FILES. A
    // search that finds nothing gives an empty list.
    auto list = [](const WCHAR* pattern) {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(pattern, &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileW has already filled in the first entry, so it is stored before the next is
        // asked for.
        do names.push_back(data.cFileName);
        while (FindNextFileW(find, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    };
    // The order follows character codes, with capitals first: "Sub" comes before "b.bmp".
    EXPECT_EQ(list(u"\\docs\\*"), (std::vector<std::u16string>{u"A.BMP", u"Note.TXT", u"Sub", u"b.bmp"}));
    EXPECT_EQ(list(u"\\docs\\*.bmp"), (std::vector<std::u16string>{u"A.BMP", u"b.bmp"}));
    // A pattern without wildcards finds the one file and returns its name as the host spells it.
    EXPECT_EQ(list(u"\\docs\\note.txt"), (std::vector<std::u16string>{u"Note.TXT"}));

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Docs\\b.bmp", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01D00000u);  // after 2014
    FindClose(find);
    EXPECT_EQ(FindFirstFileW(u"\\Docs\\*.jpg", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder gives a different error from a folder in which nothing matches.
    EXPECT_EQ(FindFirstFileW(u"\\Nowhere\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

}  // namespace
