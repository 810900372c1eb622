// A stand-in for the outside picker library "gsgetfile.dll": installed as gsgetfile.dll in a device's
// \Windows folder, it answers gsGetOpenFileName with the path the test wrote beside it.
//
// Beside the library, "gsgetfile-answer.txt" holds the path to answer (ASCII); without that file the pick
// is cancelled (0). Each call also writes "gsgetfile-asked.txt", the record it was handed, one field a
// line, and how many calls this load of the library has answered, so the test sees what the program asked
// for and that the library was unloaded in between. Built without OUTSIDE_PICKER_EXPORT, the library
// lacks the export.
#include <dlfcn.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/shell/filedialog.h"

namespace {

std::string HostFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HostFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
    const std::string path = info.dli_fname;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Characters outside ASCII are written as '?': the tests use ASCII paths.
std::string Narrow(const WCHAR* text, std::size_t limit) {
    std::string narrow;
    for (std::size_t i = 0; text != nullptr && i < limit && text[i] != 0; ++i)
        narrow += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

// The filter's pairs, separated by '|'.
std::string NarrowFilter(const WCHAR* filter) {
    std::string pairs;
    for (int texts = 0; filter != nullptr && *filter != 0 && texts < 16; ++texts) {
        const std::string text = Narrow(filter, 256);
        pairs += (texts > 0 ? "|" : "") + text;
        while (*filter != 0) ++filter;
        ++filter;
    }
    return pairs;
}

// Starts at zero each time the library is loaded.
int calls = 0;

BOOL Answer(OPENFILENAMEW* record) {
    const std::string folder = HostFolder();
    std::ofstream asked(folder + "/gsgetfile-asked.txt", std::ios::binary);
    asked << "calls=" << ++calls << "\n"
          << "size=" << record->lStructSize << "\n"
          << "owner=" << (record->hwndOwner != nullptr ? "yes" : "no") << "\n"
          << "filter=" << NarrowFilter(record->lpstrFilter) << "\n"
          << "filterIndex=" << record->nFilterIndex << "\n"
          << "file=" << Narrow(record->lpstrFile, record->nMaxFile) << "\n"
          << "maxFile=" << record->nMaxFile << "\n"
          << "title=" << Narrow(record->lpstrTitle, 256) << "\n"
          << "flags=" << record->Flags << "\n"
          << "defaultExtension=" << Narrow(record->lpstrDefExt, 256) << "\n";
    std::ifstream answer(folder + "/gsgetfile-answer.txt", std::ios::binary);
    std::string path;
    if (!answer || !std::getline(answer, path)) return 0;
    if (record->lpstrFile == nullptr || record->nMaxFile == 0) return 0;
    std::size_t i = 0;
    for (; i < path.size() && i + 1 < record->nMaxFile; ++i)
        record->lpstrFile[i] = static_cast<WCHAR>(path[i]);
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
