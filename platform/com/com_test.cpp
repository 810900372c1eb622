/*
 * Checks class creation on threads with and without an initialised library, the lengths of BSTR
 * strings, and the position, size and limit rules of memory streams. The first test registers a
 * factory that hands out a memory stream, so creation by class and the stream's own reference
 * counting run together. Both stream tests finish by expecting Release to return 0, so a leftover
 * reference fails the test.
 */
#include "platform/com/com.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr CLSID kTestClass = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// The stream starts with one reference held here. QueryInterface adds the caller's reference and
// Release drops the local one, so the caller ends up as the only owner. If the interface is
// refused, that same Release frees the stream.
HRESULT MakeTestStream(REFIID iid, void** object) {
    IStream* stream = CreateMemoryStream("abc", 3);
    if (stream == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = stream->QueryInterface(iid, object);
    stream->Release();
    return hr;
}

TEST(Com, creation_needs_the_library_on_this_thread) {
    CoRegisterClass(kTestClass, MakeTestStream);
    // A non-null start value shows that a failed creation clears the output pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object), S_OK);
    static_cast<IStream*>(object)->Release();

    // Another thread has its own initialisation.
    std::thread other([] {
        void* o = nullptr;
        EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &o),
                  CO_E_NOTINITIALIZED);
    });
    // Joined before CoUninitialize, so the library is still initialised on the main thread while
    // the other one is refused.
    other.join();
    CoUninitialize();

    constexpr CLSID kUnknownClass = {0x1, 0x1, 0x1, {0}};
    // Initialised again so that the error below is about the class and not about the library.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

TEST(Com, strings_keep_their_length) {
    // The length is passed because a scan for the terminator would stop after "ab". The count of 4
    // includes the embedded zero, and s[4] is the terminator behind it.
    BSTR s = SysAllocStringLen(u"ab\0c", 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(s[4], 0);
    SysFreeString(s);
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Com, memory_stream_seeks_reads_and_grows) {
    IStream* stream = CreateMemoryStream("hello", 5);
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek({0}, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 5u);
    // From 5 back by 2 gives position 3, which leaves the two bytes "lo" for the read.
    ASSERT_EQ(stream->Seek({-2}, STREAM_SEEK_CUR, &at), S_OK);
    char buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 2u);
    EXPECT_STREQ(buffer, "lo");
    EXPECT_NE(stream->Seek({-1}, STREAM_SEEK_SET, &at), S_OK);
    ASSERT_EQ(stream->SetSize({2}), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 2u);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(Com, memory_stream_refuses_positions_it_cannot_hold) {
    IStream* stream = CreateMemoryStream("hello", 5);
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek({2}, STREAM_SEEK_SET, &at), S_OK);
    // A move that would carry the position past the largest signed offset is refused, not wrapped.
    EXPECT_EQ(stream->Seek({INT64_MAX}, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
    // The base here is the size, 5, so the sum would overflow just as it does from position 2.
    EXPECT_EQ(stream->Seek({INT64_MAX}, STREAM_SEEK_END, &at), STG_E_INVALIDFUNCTION);
    // A move by 0 only reports the position: the refused seeks left it at 2.
    ASSERT_EQ(stream->Seek({0}, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 2u);

    // Writing far beyond the end fails instead of growing the stream to that size.
    ASSERT_EQ(stream->Seek({1LL << 40}, STREAM_SEEK_SET, &at), S_OK);
    // Starts at 7 so that the 0 expected below must come from Write.
    ULONG written = 7;
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_MEDIUMFULL);
    EXPECT_EQ(written, 0u);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_EQ(stream->Release(), 0u);
}

}  // namespace
