// jvk-contacts against real stores: export then import keeps everything, a killed import leaves whole
// contacts in a sound database.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/base/scratch_device.h"
#include "platform/base/wide.h"
#include "platform/store/contact_database.h"
#include "tools/contacts/contact_commands.h"
#include "tools/contacts/text_encoding.h"

namespace {

// Drives the contact tool end to end against real stores in scratch folders and then reads each
// store back to see what was kept. Some tests call RunContactTool in this process through the two
// RunTool overloads; those that kill the tool, cap its file size or feed its standard input start
// the program at JVK_CONTACTS_PROGRAM instead. StoreContents opens contacts.db in the device
// folder once the tool is done with it. ManyCards derives name, e-mail and picture from one
// number, so a stored contact can be checked against its own name.
std::vector<ContactFields> StoreContents(const std::string& folder) {
    std::unique_ptr<ContactDatabase> database;
    EXPECT_EQ(ContactDatabase::Open(folder + "/contacts.db", database, nullptr), S_OK);
    std::vector<ContactFields> contacts;
    // A function that returns a value cannot use ASSERT_, so a failed open is only noted above and
    // the null pointer has to end the read here.
    if (database == nullptr) return contacts;
    std::vector<CEOID> oids;
    database->ReadOids(oids);
    // Contacts keep the order of ReadOids, which the tests rely on: they compare two stores index
    // by index and expect card i at index i.
    for (const CEOID oid : oids) {
        ContactFields& fields = contacts.emplace_back();
        EXPECT_EQ(database->ReadContact(oid, fields), S_OK);
        // The picture takes a call of its own; without it the tests that look at contact.picture
        // would find nothing.
        EXPECT_EQ(database->ReadPicture(oid, fields.picture), S_OK);
    }
    return contacts;
}

// Runs the tool in this process and drops its standard output. Progress keeps its default of
// false, so `errors` holds problems and no progress display.
int RunTool(const std::vector<std::string>& arguments, std::string* errors = nullptr) {
    std::ostringstream out, err;
    const int status = RunContactTool(arguments, out, err);
    if (errors != nullptr) *errors = err.str();
    return status;
}

TEST(ContactToolTest, export_then_import_gives_the_same_store) {
    // JVK_SOURCE_DIR has to be set in the test's environment, since the path of the samples is
    // built from it.
    const std::string samples =
        std::string(std::getenv("JVK_SOURCE_DIR")) + "/tools/contacts/samples/sample_contacts.vcf";
    // Two devices, so that whatever the second store holds can only have come through the exported
    // file.
    ScratchDevice first;
    ScratchDevice second;
    std::string errors;
    ASSERT_EQ(RunTool({"--device", first.Folder(), "import", samples}, &errors), 0);
    // The samples must import without a single report; otherwise a field skipped here would be
    // missing from both stores and the comparison would not show it.
    EXPECT_EQ(errors, "");
    const std::string exported = first.Folder() + "/exported.vcf";
    ASSERT_EQ(RunTool({"--device", first.Folder(), "export", exported}), 0);
    ASSERT_EQ(RunTool({"--device", second.Folder(), "import", exported}, &errors), 0);
    EXPECT_EQ(errors, "");

    const auto before = StoreContents(first.Folder());
    const auto after = StoreContents(second.Folder());
    // The floor keeps the comparison from passing on two stores that are empty or nearly so.
    ASSERT_GE(before.size(), 35u);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << ToUtf8(before[i].lastName);
    // At least one sample must carry a picture, or the round trip would say nothing about
    // pictures.
    bool pictures = false;
    for (const auto& contact : before) pictures = pictures || !contact.picture.empty();
    EXPECT_TRUE(pictures);
}

TEST(ContactToolTest, a_missing_file_fails_the_run_but_not_the_other_files) {
    ScratchDevice device;
    const std::string good = device.Folder() + "/good.vcf";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the tool reads it.
    std::ofstream(good) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Good;;;;\r\nEND:VCARD\r\n";
    std::string errors;
    // The missing file comes first, so the good one is stored only if the tool goes on after a
    // failure; the status is still 1.
    EXPECT_EQ(
        RunTool({"--device", device.Folder(), "import", device.Folder() + "/missing.vcf", good}, &errors), 1);
    EXPECT_NE(errors.find("missing.vcf: cannot be read"), std::string::npos);
    EXPECT_EQ(StoreContents(device.Folder()).size(), 1u);
    EXPECT_EQ(RunTool({"--device", device.Folder(), "frobnicate"}), 2);
}

// Card n: name "Card n", e-mail "n@example.com", a 2 KB picture of byte n.
std::string ManyCards(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        const std::string number = std::to_string(n);
        // The family name is left empty and "Card n" is the given name, which is why the tests
        // read firstName. The picture's byte wraps at 256: card 300 is filled with 300 & 0xFF =
        // 44.
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Card " + number + ";;;\r\nEMAIL:" + number +
                "@example.com\r\nPHOTO;ENCODING=b:" +
                EncodeBase64(std::string(2048, static_cast<char>(n & 0xFF))) + "\r\nEND:VCARD\r\n";
    }
    return text;
}

TEST(ContactToolTest, an_import_killed_midway_leaves_whole_contacts_in_a_sound_store) {
    ScratchDevice device;
    // Each card takes about 2.8 KB, as its 2048 picture bytes become 2732 characters, so the file
    // is some 11 MB: enough for the import to be still running when 50 contacts are seen.
    constexpr int kCards = 4000;
    const std::string file = device.Folder() + "/many.vcf";
    std::ofstream(file, std::ios::binary) << ManyCards(kCards);
    const std::string path = device.Folder() + "/contacts.db";
    {
        // The store is made before the child starts, so the watcher and the child both open one
        // that exists. The scope ends this handle before the fork, so the child does not inherit
        // it.
        std::unique_ptr<ContactDatabase> create;
        ASSERT_EQ(ContactDatabase::Open(path, create, nullptr), S_OK);
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(JVK_CONTACTS_PROGRAM, "jvk-contacts", "--device", device.Folder().c_str(), "import",
              file.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which must not run or be written twice.
        _exit(127);
    }
    // Kill it once some contacts are in: the store is read, never waited on by the clock.
    std::size_t seen = 0;
    while (seen < 50) {
        // Opened anew on each pass, while the child is writing, so every count is a fresh look at
        // the store.
        std::unique_ptr<ContactDatabase> watcher;
        ASSERT_EQ(ContactDatabase::Open(path, watcher, nullptr), S_OK);
        std::vector<CEOID> oids;
        watcher->ReadOids(oids);
        seen = oids.size();
        int status;
        // WNOHANG makes waitpid answer 0 while the child runs. Its own id means the import is
        // over, and a finished import would prove nothing about a killed one.
        if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the import ended before it could be killed";
    }
    // SIGKILL cannot be caught, so the import gets no chance to finish a write or close the store.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so nothing writes to the store while it is checked.
    waitpid(child, &status, 0);
    // Tells a kill from an import that ended by itself between the last look and the signal.
    EXPECT_TRUE(WIFSIGNALED(status));

    std::unique_ptr<ContactDatabase> database;
    ASSERT_EQ(ContactDatabase::Open(path, database, nullptr), S_OK);
    std::string report;
    EXPECT_EQ(database->CheckIntegrity(report), S_OK) << report;
    // Gives up this handle before StoreContents opens the same file.
    database.reset();
    const auto contacts = StoreContents(device.Folder());
    // Contacts the watcher could already see must have survived the kill.
    EXPECT_GE(contacts.size(), 50u);
    for (const auto& contact : contacts) {
        const std::string name = ToUtf8(contact.firstName);
        // rfind with position 0 matches only at the start of the name. It is an ASSERT because
        // substr and stoi below would throw on a name of another shape.
        ASSERT_EQ(name.rfind("Card ", 0), 0u);
        const int n = std::stoi(name.substr(5));
        EXPECT_EQ(ToUtf8(contact.email1), std::to_string(n) + "@example.com");
        EXPECT_EQ(contact.picture, std::vector<BYTE>(2048, static_cast<BYTE>(n & 0xFF))) << name;
    }
}

// Chosen when two strings follow the arguments; the overload above takes one or none. Neither
// pointer may be null here.
int RunTool(const std::vector<std::string>& arguments, std::string* output, std::string* errors) {
    std::ostringstream out, err;
    const int status = RunContactTool(arguments, out, err);
    *output = out.str();
    *errors = err.str();
    return status;
}

// What a user types and what the tool answers: usage on --help, a folder named as a file, a character
// set for text that is not UTF-8, a named pipe that nobody writes.
TEST(ContactToolTest, the_command_line_says_what_it_did_and_why) {
    ScratchDevice device;
    const std::string latin1 = device.Folder() + "/latin1.vcf";
    // Byte E9 is an e with an acute accent in ISO-8859-1 but malformed as UTF-8, because the "e"
    // after it is no continuation byte. The literal is split since "\xe9e" would be read as one
    // longer escape.
    std::ofstream(latin1, std::ios::binary) << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ren\xe9"
                                               "e;Ana\r\nEND:VCARD\r\n";
    const std::string fifo = device.Folder() + "/pipe.vcf";
    // A plain blocking open of a pipe for reading waits for a writer. None ever comes, so the last
    // case returns only if the tool does not wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* output;  // words the standard output holds
        const char* errors;  // words the error output holds, or "" for none
    };
    // The cases share one device and run in order: the two imports of latin1.vcf that succeed
    // store one contact each, and the others store none.
    const Case cases[] = {
        {{"--help"}, 0, "usage: jvk-contacts", ""},
        {{"--device", device.Folder(), "--help"}, 0, "--charset NAME", ""},
        {{"--device", device.Folder(), "import", device.Folder()}, 1, "", "a folder, not a file"},
        {{"--device", device.Folder(), "--charset", "NO-SUCH-SET", "import", latin1},
         2,
         "",
         "unknown character set NO-SUCH-SET"},
        {{"--device", device.Folder(), "import", latin1},
         0,
         "imported 1 contact from 1 card; 1 problem reported",
         "--charset NAME"},
        {{"--device", device.Folder(), "--charset", "ISO-8859-1", "import", latin1},
         0,
         "imported 1 contact from 1 card\n",
         ""},
        {{"--device", device.Folder(), "import", fifo}, 0, "imported 0 contacts from 0 cards", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::string output, errors;
        EXPECT_EQ(RunTool(c.arguments, &output, &errors), c.status) << errors;
        // An empty expectation is found in any text, so "" leaves the standard output unchecked,
        // while "" for the errors demands that there are none.
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
        if (*c.errors == '\0') {
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_NE(errors.find(c.errors), std::string::npos) << errors;
        }
    }
    const auto contacts = StoreContents(device.Folder());
    ASSERT_EQ(contacts.size(), 2u);
    // Index 1 is the import with ISO-8859-1 named, where byte E9 becomes U+00E9.
    EXPECT_EQ(contacts[1].lastName, u"Ren\u00e9e");
}

// Standard input is read to its end, card by card.
TEST(ContactToolTest, an_import_reads_standard_input) {
    ScratchDevice device;
    // popen hands the command to a shell, so the quotes keep the folder one argument. The "-"
    // stands for standard input.
    const std::string command =
        std::string(JVK_CONTACTS_PROGRAM) + " --device '" + device.Folder() + "' import - >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    // About 850 KB, more than a pipe holds by default on Linux, so the tool has to read while the
    // test is still writing.
    const std::string cards = ManyCards(300);
    ASSERT_EQ(std::fwrite(cards.data(), 1, cards.size(), pipe), cards.size());
    // pclose writes out what is buffered, closes the pipe so the tool sees the end of its input,
    // and waits for it; only then is the store complete.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(StoreContents(device.Folder()).size(), 300u);
}

// A store that refuses every write (here: the host's file-size limit is reached) is named once with the
// store's reason, the import stops, and what it stored is a leading run of the cards.
TEST(ContactToolTest, a_store_that_refuses_writes_is_reported_once_with_its_reason) {
    ScratchDevice device;
    const std::string file = device.Folder() + "/many.vcf";
    std::ofstream(file, std::ios::binary) << ManyCards(2000);
    const std::string errors = device.Folder() + "/errors.txt";
    const std::string summary = device.Folder() + "/summary.txt";
    {
        std::unique_ptr<ContactDatabase> create;
        ASSERT_EQ(ContactDatabase::Open(device.Folder() + "/contacts.db", create, nullptr), S_OK);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for each file and stays in force across execl, as does the ignored
        // SIGXFSZ, which turns an oversized write into an error instead of a killed process. 2000
        // pictures of 2048 bytes are about 4 MB, far over these 512 KB. Set in the child, it
        // leaves the test process alone.
        const struct rlimit limit = {512 * 1024, 512 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int out = ::open(summary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        execl(JVK_CONTACTS_PROGRAM, "jvk-contacts", "--device", device.Folder().c_str(), "import",
              file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The tool must end by itself with a status, not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string words = "the contact store refuses to store contacts";
    const std::size_t first = text.find(words);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(words, first + 1), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;  // nothing else is said

    const auto contacts = StoreContents(device.Folder());
    EXPECT_LT(contacts.size(), 2000u);
    // A card left out in the middle would shift the later ones and break the match of index and
    // number.
    for (std::size_t i = 0; i < contacts.size(); ++i)
        EXPECT_EQ(ToUtf8(contacts[i].firstName), "Card " + std::to_string(i));
    // The summary counts what the store holds, and no card past the refused batch as read.
    std::ifstream summaryIn(summary);
    const std::string said((std::istreambuf_iterator<char>(summaryIn)), {});
    const std::string stored = ": imported " + std::to_string(contacts.size()) + " contacts from ";
    ASSERT_NE(said.find(stored), std::string::npos) << said;
    // stoi reads the digits after "contacts from " and stops at the space, which gives the number
    // of cards read.
    const int cardsRead = std::stoi(said.substr(said.find(stored) + stored.size()));
    // Cards of the refused batch were read but not stored, so more were read than kept; fewer than
    // 2000 shows that the import stopped early.
    EXPECT_GT(cardsRead, static_cast<int>(contacts.size())) << said;
    EXPECT_LT(cardsRead, 2000) << said;
}

// The export's temporary file beside the target is always made new: a link or a pipe put at its name is
// refused at once, leaving what it points at and the target as they were; a regular file there, or a
// hard link to another file, loses only its name.
TEST(ContactToolTest, an_export_never_writes_through_what_stands_at_its_temporary_name) {
    ScratchDevice device;
    const std::string cards = device.Folder() + "/cards.vcf";
    std::ofstream(cards, std::ios::binary) << ManyCards(3);
    ASSERT_EQ(RunTool({"--device", device.Folder(), "import", cards}), 0);
    const std::string target = device.Folder() + "/backup.vcf";
    const std::string temporary = target + ".tmp";
    const std::string victim = device.Folder() + "/victim.txt";
    struct Case {
        const char* name;
        // Puts something at the temporary name. An ASSERT_ inside one of these functions leaves
        // only that function, not the test.
        void (*make)(const std::string& temporary, const std::string& victim);
        int status;
        const char* errors;  // words the error output holds, or "" for none
    };
    const Case cases[] = {
        {"link",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(::symlink(v.c_str(), t.c_str()), 0); }, 1,
         "backup.vcf.tmp: cannot be written: a symbolic link stands at that name"},
        {"dangling link",
         [](const std::string& t, const std::string& v) {
             // The link points at a file that does not exist, which an ordinary creating open
             // would make through the link.
             ASSERT_EQ(::symlink((v + ".missing").c_str(), t.c_str()), 0);
         },
         1, "a symbolic link stands at that name"},
        {"pipe", [](const std::string& t, const std::string&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, 1,
         "backup.vcf.tmp: cannot be written: not a regular file"},
        {"folder", [](const std::string& t, const std::string&) { ASSERT_EQ(::mkdir(t.c_str(), 0700), 0); },
         1, "not a regular file"},
        {"hard link",
         [](const std::string& t, const std::string& v) { ASSERT_EQ(::link(v.c_str(), t.c_str()), 0); }, 0,
         ""},
        {"stale file", [](const std::string& t, const std::string&) { std::ofstream(t) << "half an export"; },
         0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written afresh for each case, because a successful export replaces the
        // target.
        std::ofstream(victim, std::ios::trunc) << "not to be touched";
        std::ofstream(target, std::ios::trunc) << "the last backup";
        c.make(temporary, victim);
        std::string output, errors;
        EXPECT_EQ(RunTool({"--device", device.Folder(), "export", target}, &output, &errors), c.status);
        const auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), {});
        };
        // Checked in every case. With the hard link the temporary name and the victim are the same
        // file, so writing into it in place would show here.
        EXPECT_EQ(read(victim), "not to be touched");
        if (c.status == 0) {
            EXPECT_EQ(errors, "");
            EXPECT_NE(read(target).find("BEGIN:VCARD"), std::string::npos);
            struct stat info;
            // lstat does not follow links, so even a dangling link left at the temporary name
            // would count as still there.
            EXPECT_NE(::lstat(temporary.c_str(), &info), 0);
        } else {
            EXPECT_NE(errors.find(c.errors), std::string::npos) << errors;
            EXPECT_EQ(read(target), "the last backup");
        }
        ::unlink(temporary.c_str());
        ::rmdir(temporary.c_str());
    }
}

}  // namespace
