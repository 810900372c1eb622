// 4100 generated cards, with and without 5 KB photos: the reader alone, a whole import into a fresh
// store (what `jvk-contacts import` does) and an export of that store, and the whole processes
// `jvk-contacts import` and, beside it, abook's `--convert` of the same cards. Items are cards; the
// whole processes also give their peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/base/scratch_device.h"
#include "tools/contacts/contact_commands.h"
#include "tools/contacts/text_encoding.h"
#include "tools/contacts/vcard_parser.h"

namespace {

// Times reading, importing and exporting generated cards, first by calls within this process and
// then as whole child processes. Cards makes the same text for them all, with or without photos as
// the benchmark's argument says. The in-process runs go through the parser or RunContactTool; the
// others go through RunProgram, which also gives the peak memory. Imports start from an empty
// store, and the clean-up between passes is kept out of the timing.
constexpr int kCards = 4100;

std::string Cards(bool photos) {
    std::string photo;
    if (photos) {
        std::string bytes(5 * 1024, '\0');
        // The i / 256 term shifts the pattern by one every 256 bytes, so the blocks differ: byte 0
        // is 0 and byte 256 is 1.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
        photo = EncodeBase64(bytes);
    }
    std::string text;
    for (int n = 0; n < kCards; ++n) {
        const std::string number = std::to_string(n);
        // In a vCard a line that starts with a space continues the one before, so the note's two
        // lines are one property.
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family " + number + ";Given;;;\r\nFN:Given Family " +
                number + "\r\nORG:Company " + number + "\r\nEMAIL;TYPE=INTERNET:" + number +
                "@example.com\r\nTEL;TYPE=CELL:+81-90-1234-" + number + "\r\nTEL;TYPE=WORK:+81-3-5555-" +
                number +
                "\r\nCATEGORIES:Work,Friends\r\nNOTE:a note that runs past the fold at seventy-five " +
                "bytes\r\n so it is folded\r\n";
        if (photos) {
            text += "PHOTO;ENCODING=b;TYPE=JPEG:";
            // A piece of 74 characters behind the leading space makes a continuation line of 75
            // bytes. The line break and space written after a piece open the next one.
            for (std::size_t at = 0; at < photo.size(); at += 74) text += photo.substr(at, 74) + "\r\n ";
            // The last piece leaves a space with nothing to continue. Left in, it would make
            // END:VCARD a continuation of the photo, and the card would not end.
            text.resize(text.size() - 1);
        }
        text += "END:VCARD\r\n";
    }
    return text;
}

void ReadCards(benchmark::State& state) {
    const std::string text = Cards(state.range(0) != 0);
    for (auto _ : state) {
        // A new report for each pass, so nothing from earlier passes piles up in it.
        ImportReport report;
        const auto cards = ParseVCardsWithLines(text, report);
        benchmark::DoNotOptimize(cards.data());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ReadCards)->Arg(0)->Arg(1)->ArgName("photos")->Unit(benchmark::kMillisecond);

void ImportCards(benchmark::State& state) {
    const std::string text = Cards(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        // A new device for each pass, so that no import meets the cards of the one before. It is
        // held by pointer so that it can be destroyed while the clock is stopped.
        auto device = std::make_unique<ScratchDevice>();
        const std::string file = device->Folder() + "/cards.vcf";
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the import opens it.
        std::ofstream(file, std::ios::binary) << text;
        std::ostringstream out, err;
        state.ResumeTiming();
        if (RunContactTool({"--device", device->Folder(), "import", file}, out, err) != 0)
            state.SkipWithError(err.str().c_str());
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(ImportCards)->Arg(0)->Arg(1)->ArgName("photos")->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ExportCards(benchmark::State& state) {
    ScratchDevice device;
    const std::string file = device.Folder() + "/cards.vcf";
    std::ofstream(file, std::ios::binary) << Cards(state.range(0) != 0);
    std::ostringstream out, err;
    // The store is filled once, outside the timing. If that fails, SkipWithError keeps the timed
    // loop from running.
    if (RunContactTool({"--device", device.Folder(), "import", file}, out, err) != 0)
        state.SkipWithError("import");
    const std::string exported = device.Folder() + "/exported.vcf";
    for (auto _ : state) {
        std::ostringstream exportOut, exportErr;
        if (RunContactTool({"--device", device.Folder(), "export", exported}, exportOut, exportErr) != 0)
            state.SkipWithError(exportErr.str().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(ExportCards)->Arg(0)->Arg(1)->ArgName("photos")->Unit(benchmark::kMillisecond);

void DecodePicture(benchmark::State& state) {
    std::string bytes(64 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 97);
    const std::string text = EncodeBase64(bytes);
    for (auto _ : state) {
        auto decoded = DecodeBase64(text);
        benchmark::DoNotOptimize(decoded);
    }
    // The rate counts the Base64 text read, not the bytes it yields: 65536 bytes become 87384
    // characters.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(DecodePicture);

// Runs a program to its end with its output thrown away; its exit status. `peakKilobytes`, when given,
// grows to the largest resident size the program reached.
int RunProgram(const std::vector<std::string>& arguments, long* peakKilobytes = nullptr) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The pointers refer to the strings in the child's own copy of memory, which lasts until
        // execvp replaces it. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // A failed redirection ends the child with 126, a failed start with 127. _exit leaves out
        // the exit handlers and buffered output copied from the parent, which would otherwise run
        // or be written twice.
        if (::freopen("/dev/null", "w", stdout) == nullptr || ::freopen("/dev/null", "w", stderr) == nullptr)
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, so programs run earlier do not affect the figure.
    // A failed fork or wait gives -1.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    if (peakKilobytes != nullptr) *peakKilobytes = std::max(*peakKilobytes, usage.ru_maxrss);
    // A program ended by a signal also gives -1, so callers need only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ImportProcess(benchmark::State& state) {
    ScratchDevice device;
    const std::string file = device.Folder() + "/cards.vcf";
    std::ofstream(file, std::ios::binary) << Cards(state.range(0) != 0);
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = device.Folder() + "/device";
        // The import needs an empty device each time. On the first pass there is nothing to
        // remove, which rm -f accepts. No peak is passed, so rm's memory stays out of the result.
        RunProgram({"rm", "-rf", folder});
        state.ResumeTiming();
        if (RunProgram({JVK_CONTACTS_PROGRAM, "--device", folder, "import", file}, &peak) != 0)
            state.SkipWithError("jvk-contacts failed");
    }
    state.SetItemsProcessed(state.iterations() * kCards);
    // Linux gives the resident size in kilobytes, hence the division; the figure is the largest
    // over the passes, not an average.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
// The work happens in a child, whose processor time is not counted as this process's, so the
// iteration count must be based on elapsed time.
BENCHMARK(ImportProcess)->Arg(0)->Arg(1)->ArgName("photos")->Unit(benchmark::kMillisecond)->UseRealTime();

void AbookConvertProcess(benchmark::State& state) {
    ScratchDevice device;
    const std::string file = device.Folder() + "/cards.vcf";
    std::ofstream(file, std::ios::binary) << Cards(state.range(0) != 0);
    const std::string out = device.Folder() + "/abook";
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(out.c_str());  // abook does not write over a file
        state.ResumeTiming();
        // The name has no slash, so execvp looks for it on the PATH. If it is not there the child
        // ends with 127 and the benchmark is marked as skipped.
        if (RunProgram({"abook", "--convert", "--informat", "vcard", "--infile", file, "--outformat", "abook",
                        "--outfile", out},
                       &peak) != 0)
            state.SkipWithError("abook is not installed or failed (scripts/packages.txt lists it)");
    }
    state.SetItemsProcessed(state.iterations() * kCards);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(AbookConvertProcess)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("photos")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
