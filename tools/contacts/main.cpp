// jvk-contacts: the device's contact import and export tool. See docs/contact-tools.md.
#include <unistd.h>

#include <iostream>

#include "tools/contacts/contact_commands.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return RunContactTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          ::isatty(2) == 1);
}
