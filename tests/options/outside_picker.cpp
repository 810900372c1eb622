// A stand-in for the outside picker library "gsgetfile.dll": installed as gsgetfile.dll in a device's
// \Windows folder, it answers gsGetOpenFileName with the path the test wrote beside it.
//
// Beside the library, "gsgetfile-answer.txt" holds the path to answer (ASCII); without that file the pick
// is cancelled (0). Each call also writes "gsgetfile-asked.txt", the record it was handed, one field a
// line, and how many calls this load of the library has answered, so the test sees what the program asked
// for and that the library was unloaded in between. Built without OUTSIDE_PICKER_EXPORT, the library
// lacks the export.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/shell/filedialog.h"

// Written with the C library alone: a library that holds parts of a statically linked C++ runtime carries
// its unique symbols, and such a library is never unloaded.
namespace {

constexpr std::size_t PathCapacity = 4096;

// The file `name` beside this library.
void BesideLibrary(const char* name, char* path) {
    Dl_info info{};
    const char* self = dladdr(reinterpret_cast<void*>(&BesideLibrary), &info) != 0 ? info.dli_fname : nullptr;
    const char* slash = self != nullptr ? std::strrchr(self, '/') : nullptr;
    if (slash == nullptr) {
        std::snprintf(path, PathCapacity, "./%s", name);
        return;
    }
    std::snprintf(path, PathCapacity, "%.*s/%s", static_cast<int>(slash - self), self, name);
}

// Characters outside ASCII are written as '?': the tests use ASCII paths.
void WriteNarrow(std::FILE* out, const WCHAR* text, std::size_t limit) {
    for (std::size_t i = 0; text != nullptr && i < limit && text[i] != 0; ++i)
        std::fputc(text[i] < 0x80 ? static_cast<char>(text[i]) : '?', out);
}

// The filter's pairs, separated by '|'.
void WriteFilter(std::FILE* out, const WCHAR* filter) {
    for (int texts = 0; filter != nullptr && *filter != 0 && texts < 16; ++texts) {
        if (texts > 0) std::fputc('|', out);
        WriteNarrow(out, filter, 256);
        while (*filter != 0) ++filter;
        ++filter;
    }
}

// Starts at zero each time the library is loaded.
int calls = 0;

BOOL Answer(OPENFILENAMEW* record) {
    char path[PathCapacity];
    BesideLibrary("gsgetfile-asked.txt", path);
    if (std::FILE* asked = std::fopen(path, "wb")) {
        std::fprintf(asked, "calls=%d\nsize=%u\nowner=%s\nfilter=", ++calls,
                     static_cast<unsigned>(record->lStructSize), record->hwndOwner != nullptr ? "yes" : "no");
        WriteFilter(asked, record->lpstrFilter);
        std::fprintf(asked, "\nfilterIndex=%u\nfile=", static_cast<unsigned>(record->nFilterIndex));
        WriteNarrow(asked, record->lpstrFile, record->nMaxFile);
        std::fprintf(asked, "\nmaxFile=%u\ntitle=", static_cast<unsigned>(record->nMaxFile));
        WriteNarrow(asked, record->lpstrTitle, 256);
        std::fprintf(asked, "\nflags=%u\ndefaultExtension=", static_cast<unsigned>(record->Flags));
        WriteNarrow(asked, record->lpstrDefExt, 256);
        std::fputc('\n', asked);
        std::fclose(asked);
    }
    BesideLibrary("gsgetfile-answer.txt", path);
    std::FILE* answer = std::fopen(path, "rb");
    if (answer == nullptr) return 0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, answer) != nullptr;
    std::fclose(answer);
    if (!read || record->lpstrFile == nullptr || record->nMaxFile == 0) return 0;
    line[std::strcspn(line, "\r\n")] = 0;
    std::size_t i = 0;
    for (; line[i] != 0 && i + 1 < record->nMaxFile; ++i) record->lpstrFile[i] = static_cast<WCHAR>(line[i]);
    record->lpstrFile[i] = 0;
    return 1;
}

}  // namespace

#ifdef OUTSIDE_PICKER_EXPORT
extern "C" BOOL gsGetOpenFileName(OPENFILENAMEW* record) {
    return Answer(record);
}
#else
extern "C" BOOL gsGetSomethingElse(OPENFILENAMEW* record) {
    return Answer(record);
}
#endif
