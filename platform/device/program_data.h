// The program's zero-filled data made present before the program writes it.
//
// A program keeps its tables in zero-filled static data (Jvk's contact table alone is 2.3 MB). Each page
// of it costs a fault the first time it is written, a few thousand of them while the loader fills the
// tables, and the faults were half the loader's time. While the device starts, a thread on another core
// asks the system for every page of that data at once (when the machine has a second core); the
// program then finds them there. The contents do not change: a page already written is left as it is.
#pragma once

#include <thread>

class ProgramDataPrefault {
public:
    ProgramDataPrefault();   // starts the thread; nothing when the system cannot do it
    ~ProgramDataPrefault();  // waits for it
    ProgramDataPrefault(const ProgramDataPrefault&) = delete;
    ProgramDataPrefault& operator=(const ProgramDataPrefault&) = delete;

private:
    std::thread thread_;
};
