// mapwatch [--marker TEXT] [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// Starts PROGRAM on the X display of $DISPLAY and prints, in milliseconds from the start:
//   mapped_ms N   when the server maps the program's first top-level window (MapNotify on the
//                 root window for a window whose _NET_WM_PID is the program's)
//   marker_ms N   when the program writes a line holding TEXT to its standard output
// then ends the program. Polling tools (xdotool --sync) look every 100 ms or so, too coarse to
// time a start-up; the map event itself is what a user's screen follows.
// Exits 1 when the program ends or the timeout passes before all was seen.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long windowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

int usage()
{
    std::fputs("usage: mapwatch [--marker TEXT] [--timeout SECONDS] -- PROGRAM [ARGS...]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const char* marker = nullptr;
    double timeoutMs = 30000;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
        if (std::strcmp(argv[first], "--marker") == 0 && first + 1 < argc)
            marker = argv[++first];
        else if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]) * 1000;
        else
            return usage();
    }
    if (first >= argc)
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("mapwatch: cannot open the X display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    int out[2] = {-1, -1};
    if (marker && pipe(out) != 0) {
        std::perror("mapwatch: pipe");
        return 2;
    }
    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("mapwatch: fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        if (marker) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
        }
        execvp(argv[first], argv + first);
        std::perror("mapwatch: exec");
        _exit(127);
    }
    if (marker)
        close(out[1]);

    double mappedMs = -1;
    double markerMs = -1;
    std::string output;
    bool outputOpen = marker != nullptr;
    while ((mappedMs < 0 || (marker && markerMs < 0)) && nowMs() - start < timeoutMs) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mappedMs < 0 && event.xmap.event == root &&
                !event.xmap.override_redirect && windowPid(display, event.xmap.window) == child)
                mappedMs = nowMs() - start;
        }
        if (mappedMs >= 0 && (!marker || markerMs >= 0))
            break;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {out[0], POLLIN, 0}};
        const int waitMs = int(timeoutMs - (nowMs() - start)) + 1;
        if (poll(fds, outputOpen ? 2 : 1, waitMs > 0 ? waitMs : 0) < 0)
            break;
        if (outputOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                outputOpen = false;
            } else {
                output.append(buffer, size_t(n));
                if (markerMs < 0 && output.find(marker) != std::string::npos)
                    markerMs = nowMs() - start;
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "mapwatch: %s ended before it was seen\n", argv[first]);
            return 1;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (mappedMs >= 0)
        std::printf("mapped_ms %.1f\n", mappedMs);
    if (markerMs >= 0)
        std::printf("marker_ms %.1f\n", markerMs);
    XCloseDisplay(display);
    return mappedMs >= 0 && (!marker || markerMs >= 0) ? 0 : 1;
}
