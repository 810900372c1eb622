/*
 * Checks the event log at two levels: the JSON text an Event builds in memory, and the lines that
 * Write() leaves in events.jsonl. The file tests each make a ScratchDevice first, so that the log
 * lies in a folder of their own, and then read it back through the host. Json() serves as the
 * reference for what Write() should have appended.
 */
#include "platform/base/events.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <fstream>
#include <set>

#include "platform/base/scratch_device.h"

namespace {

TEST(Event, json_escaping_table) {
    struct Case {
        std::string produced;
        std::string expected;
    };
    // The lone-surrogate literal is split because b is a hex digit and would be taken into the
    // \xD800 escape. The byte 0xFF is not valid UTF-8 and comes out as EF BF BD, which is U+FFFD.
    const Case cases[] = {
        {Event("call").Add("number", u"0312345").Json(), R"({"event":"call","number":"0312345"})"},
        {Event("box").Add("text", u"say \"hi\"\\\n\t\x01").Json(),
         R"({"event":"box","text":"say \"hi\"\\\n\t\u0001"})"},
        {Event("x")
             .Add("lone",
                  u"a\xD800"
                  "b\xDC00")
             .Json(),
         R"({"event":"x","lone":"a\ufffdb\ufffd"})"},
        {Event("x").Add("pair", u"\U0001F600\u65e5").Json(),
         "{\"event\":\"x\",\"pair\":\"\xF0\x9F\x98\x80\xE6\x97\xA5\"}"},
        {Event("x").Add("utf8", std::string_view("caf\xc3\xa9\xff")).Json(),
         "{\"event\":\"x\",\"utf8\":\"caf\xc3\xa9\xef\xbf\xbd\"}"},
        {Event("launch")
             .Add("result", -5)
             .Add("ok", false)
             .Add("argv", std::vector<std::u16string>{u"a b", u""})
             .Json(),
         R"({"event":"launch","result":-5,"ok":false,"argv":["a b",""]})"},
        {Event("k\"ey").Add("n\n", 1ull).Json(), R"({"event":"k\"ey","n\n":1})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.produced, c.expected);
}

// getline drops the newline, so the results compare directly with Json(). A file that cannot be
// opened gives an empty list.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Event, lines_from_several_processes_never_interleave) {
    ScratchDevice device;
    const std::string filler(3000, 'x');  // longer than a pipe's atomic write, shorter than a page
    constexpr int kWriters = 4, kEach = 50;
    for (int w = 0; w < kWriters; ++w) {
        if (fork() == 0) {
            for (int i = 0; i < kEach; ++i)
                Event("test").Add("writer", w).Add("i", i).Add("filler", filler).Write();
            // Leaves the child without running destructors or the remaining tests, so the scratch
            // device stays under the parent's control.
            _exit(0);
        }
    }
    for (int w = 0; w < kWriters; ++w) {
        int status = 0;
        // All writers must have ended before the log is read.
        wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The writers' order is not fixed, so the 200 lines are compared as a multiset, which still
    // catches a lost, doubled or torn line.
    std::multiset<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i)
            expected.insert(Event("test").Add("writer", w).Add("i", i).Add("filler", filler).Json());
    }
    auto lines = Lines(device.Folder() + "/events.jsonl");
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expected);
}

TEST(Event, an_unwritable_log_reports_failure) {
    ScratchDevice device;
    // A folder cannot be opened for writing, so Write() fails at the open.
    ASSERT_EQ(::mkdir((device.Folder() + "/events.jsonl").c_str(), 0755), 0);  // a folder in its place
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Event("x").Write());
    EXPECT_FALSE(Event("x").Write());
    std::string reported = testing::internal::GetCapturedStderr();
    // The report is made once per process, so this needs a process in which no earlier Write() has
    // failed.
    EXPECT_NE(reported.find("events.jsonl"), std::string::npos);
}

}  // namespace
