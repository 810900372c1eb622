// startup_fill DIR [PHOTOS]: makes the device folder DIR with the start-up benchmarks' address book.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/startup/startup_store.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: startup_fill DIR [PHOTOS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int photos = argc == 3 ? std::atoi(argv[2]) : 0;
    ::mkdir(folder.c_str(), 0700);
    if (!FillStartupStore(folder + "/contacts.db", kStartupContacts, photos)) {
        std::fprintf(stderr, "startup_fill: cannot write %s/contacts.db\n", folder.c_str());
        return 1;
    }
    return 0;
}
