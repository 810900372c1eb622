/*
 * Launches an X server and other programs as child processes and drives their windows over Xlib.
 * Both process classes start their child through Spawn and keep its pid, which later decides
 * whether there is still something to end and reap. The server has to come first, because its
 * display name is what the programs and the client connect to. Window lookups and pixel reads
 * answer a failed request with 0 or an empty image, so a test can repeat them inside WaitUntil
 * until the window is ready.
 */
#include "tests/window/x_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

extern char** environ;

namespace xtest {

namespace {

// Starts `arguments` with the environment changed by `changes` ("NAME=VALUE" sets, a lone "NAME" removes);
// later changes of a name win.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
            posix_spawn_file_actions_t* actions) {
    std::vector<std::string> environment(
        environ, environ + [] {
            std::size_t count = 0;
            while (environ[count]) ++count;
            return count;
        }());
    for (const std::string& change : changes) {
        // The "=" keeps the match to whole names: a change of "DISPLAY" removes "DISPLAY=:0" but
        // leaves "DISPLAY_X=1". Without "=" in the change, find gives npos and substr takes all of
        // it.
        const std::string prefix = change.substr(0, change.find('=')) + "=";
        std::erase_if(environment, [&](const std::string& variable) { return variable.starts_with(prefix); });
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    std::vector<char*> argv, envp;
    // The arrays only borrow the strings' memory, so neither vector of strings may change until
    // the spawn has returned.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

void Reap(pid_t pid) {
    // kill treats 0 and -1 as a process group and as every process it may signal, so a failed
    // start must not get that far.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

XServer::XServer(int width, int height) {
    // Xvfb picks a free display number and writes it to the pipe once it accepts clients.
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the write end, under the same descriptor number that -displayfd names.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects, so clients may
    // come and go during a test.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                  "-noreset"},
                 {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (pid_ <= 0) {
        problem_ = "Xvfb cannot be started (is the xvfb package installed?)";
    } else if (number.empty()) {
        problem_ = "Xvfb started but named no display";
    } else {
        // The server writes, for example, "99" and a newline, which gives ":99".
        name_ = ":" + number;
    }
}

XServer::~XServer() {
    Stop();
}

void XServer::Stop() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    // Makes a second call harmless, as when the destructor follows an explicit Stop; the old pid
    // may by then belong to another process.
    pid_ = -1;
}

HostProcess::HostProcess(const std::string& display, std::vector<std::string> arguments)
    : HostProcess(display, std::move(arguments), {}, {}) {}

HostProcess::HostProcess(const std::string& display, std::vector<std::string> arguments,
                         const std::vector<std::string>& environment, const std::string& errors) {
    std::vector<std::string> changes = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"};
    // Appended last, so the caller's entries override the two defaults or remove them.
    changes.insert(changes.end(), environment.begin(), environment.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty name the child shares this process's standard error.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_ = Spawn(arguments, changes, &actions);
    posix_spawn_file_actions_destroy(&actions);
}

HostProcess::~HostProcess() {
    // A code already collected means the child is reaped and its pid may have been reused, so it
    // must not be signalled.
    if (exitCode_ < 0) Reap(pid_);
}

int HostProcess::ExitCode() {
    int status = 0;
    // WNOHANG makes this a poll: waitpid returns 0 while the child runs. A child can be reaped
    // only once, so the result is kept for later calls.
    if (pid_ > 0 && exitCode_ < 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exitCode_;
}

namespace {

// Xlib's own handler ends the process on any error; a window that is resized, unmapped or gone while it
// is read is an error here that the next poll gets past, so the request just fails.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // The handler belongs to the whole process, not to this connection, and stays after the client
    // is gone.
    XSetErrorHandler(IgnoreError);
}

XClient::~XClient() {
    if (display_) XCloseDisplay(display_);
}

bool XClient::HasTestExtension() {
    int event, error, major, minor;
    return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

Window XClient::FindWindow(const std::string& title) {
    if (!display_) return 0;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Lists only the root's direct children, from the bottom of the stack up, so the lowest of
    // several matches is returned.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display_, children[i], &name) && name && title == name &&
            XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
        }
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

Image XClient::Read(Window window) {
    Image image;
    XWindowAttributes attributes;
    if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return image;
    // A window that shrinks after its size was read makes this request fail, which gives null and
    // an empty image.
    XImage* pixels =
        XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!pixels) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Keeps the low 24 bits, the colour at the server's depth of 24. In a 640-wide image,
            // x 5 and y 2 land at index 1285.
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                static_cast<std::uint32_t>(XGetPixel(pixels, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(pixels);
    return image;
}

void XClient::Click(Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    // Fake motion takes root coordinates: point (10, 20) of a window at (100, 50) becomes (110,
    // 70).
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    // Waits until the server has handled the requests; the program may still react later, so its
    // response has to be polled for.
    XSync(display_, False);
}

void XClient::PressKey(unsigned long keySymbol) {
    // Only the key itself is pressed, without modifiers, so the symbol of a capital letter types
    // the small one.
    const KeyCode code = XKeysymToKeycode(display_, keySymbol);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void XClient::Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window, which then
    // decides itself whether to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tested before the deadline, so even a limit of zero gives one try. With 25 ms and a
        // quick test, tries fall at about 0, 10, 20 and 30 ms.
        if (ready()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace xtest
