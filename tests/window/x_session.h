// A private X server (Xvfb) for tests of the device's real SDL window, and what a user does to that window
// through the X server: find it by title, read its pixels, click and type through the X test extension.
//
// Start here: XServer starts Xvfb on a free display and knows its name; HostProcess starts a program
// with DISPLAY set to it; XClient talks to the server. Everything that waits for the window polls for a
// state with a deadline of real time: the window runs on the host's clock, not the device's.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xtest {

// An Xvfb server of its own, ended when this goes.
class XServer {
public:
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return !name_.empty(); }
    // Ends the server now: its clients lose their connection, as when the host's X server goes away.
    void Stop();
    const std::string& Name() const { return name_; }  // ":N"
    std::string Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string problem_;
};

// A host program run with DISPLAY set to the server; killed (if still running) when this goes.
class HostProcess {
public:
    HostProcess(const std::string& display, std::vector<std::string> arguments);
    // With `environment` changed after DISPLAY is set ("NAME=VALUE" sets, a lone "NAME" removes) and
    // standard error written to the file `errors`.
    HostProcess(const std::string& display, std::vector<std::string> arguments,
                const std::vector<std::string>& environment, const std::string& errors);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit code once the program has ended by itself, -1 while it runs (or when it was killed).
    int ExitCode();

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Whether the server has the X test extension that fakes the user's input.
    bool HasTestExtension();
    // The viewable top-level window with this title, or 0.
    Window FindWindow(const std::string& title);
    // The window's inside as the user sees it (empty when it cannot be read).
    Image Read(Window window);
    // A press and release of the left button at a point of the window, moving the pointer there first.
    void Click(Window window, int x, int y);
    // A press and release of the key that types this X key symbol (XK_a, XK_Return, ...).
    void PressKey(unsigned long keySymbol);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void Close(Window window);

private:
    Display* display_ = nullptr;
};

// Polls `ready` every few milliseconds until it holds or `limit` of real time has passed.
bool WaitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

}  // namespace xtest
