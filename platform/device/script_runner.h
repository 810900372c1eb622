// Runs a device script from its own thread while the program runs on the main thread: input goes in
// through the device's input queue, and each command waits until the program's threads are idle, so a
// script gives the same screens on every run.
#pragma once

#include <string>

// 0 when every line ran; 1 after the first bad or failed line (reported on stderr and as a "script-error"
// event naming the line) or when the script cannot be read (the event then has no line, and the message
// gives the system's reason). Powers the device off at the end either way.
int RunScriptFile(const std::string& path);
