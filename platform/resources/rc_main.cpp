// jvk_rc SCRIPT OUTPUT.cpp [DEPFILE]: compiles a resource script into a C++ source that registers its
// resources, and names the files it read in a make-style dependency file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/resources/rc_compile.h"
#include "platform/resources/rc_script.h"

namespace {

// Writes through a temporary file, so a failed run never leaves half a source behind.
bool WriteWhole(const std::string& path, const std::string& text) {
    // Kept beside the target so that the rename stays within one directory.
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may fail only when it reaches the disk, so the flush is tested before
        // the old file is replaced.
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string Escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: jvk_rc SCRIPT OUTPUT.cpp [DEPFILE]\n";
        // Wrong usage exits with 2, while failures to read, compile or write exit with 1.
        return 2;
    }
    const std::string scriptPath = argv[1];
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << scriptPath << ": cannot read\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const rc::Script script = rc::ParseScript(text);
    if (!script.error.empty()) {
        std::cerr << scriptPath << ": " << script.error << "\n";
        return 1;
    }
    const std::size_t slash = scriptPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : scriptPath.substr(0, slash);
    const rc::Compiled compiled = rc::CompileScript(script, folder);
    if (!compiled.error.empty()) {
        std::cerr << scriptPath << ": " << compiled.error << "\n";
        return 1;
    }
    if (!WriteWhole(argv[2], rc::GenerateSource(compiled, scriptPath))) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    if (argc == 4) {
        // Written after the source has succeeded. The rule makes the output depend on the script
        // and on the files the compile read, one per continued line.
        std::string depends = Escaped(argv[2]) + ":";
        depends += " " + Escaped(scriptPath);
        for (const std::string& input : compiled.inputs) depends += " \\\n  " + Escaped(input);
        if (!WriteWhole(argv[3], depends + "\n")) {
            std::cerr << argv[3] << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}
