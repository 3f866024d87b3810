// Starts a program and reports, from the X server's own events, when its main
// window was first exposed and when it was first painted, in milliseconds from
// the start. It sleeps on its X connection meanwhile: polling the window list
// would compete with the program for the processor and delay what it measures.
//
//   startup_watch [--title TEXT] [--settle MS] [--timeout MS] [--verbose] PROGRAM [ARG...]
//
// The main window is the first top-level window to be exposed whose title
// contains TEXT (any title but an empty one when none is given: a window
// manager's frames have none) and which is not a splash screen. Exposed: the
// server has made it visible (its first Expose event). Painted: the first
// drawing into it (a DAMAGE event; the program's windows have no background of
// the server's, so only the program's own drawing counts).
//
// Prints one line: exposed-ms painted-ms processor-ms peak-kB. processor-ms is
// the processor time the program's threads had used when the paint was seen;
// peak-kB its peak resident memory MS milliseconds after the paint with
// --settle, 0 without. The program is ended with SIGTERM then. Exit status 1
// when the window did not appear within the timeout (10 s by default) or the
// program ended before. --verbose lists the events seen on standard error.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "startup_watch: %s\n", message.c_str());
    std::exit(1);
}

struct TFree
{
    void operator()(void *p) const { std::free(p); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    TReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string Title(xcb_connection_t *c, xcb_window_t window)
{
    for (const xcb_atom_t property : {Atom(c, "_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (r && xcb_get_property_value_length(r.get()) > 0)
            return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                               std::size_t(xcb_get_property_value_length(r.get())));
    }
    return {};
}

// A splash screen carries the program's name too, but is not its main window.
bool IsSplash(xcb_connection_t *c, xcb_window_t window)
{
    TReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 16), nullptr));
    if (!r || r->format != 32)
        return false;
    const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get()));
    const int count = xcb_get_property_value_length(r.get()) / 4;
    const xcb_atom_t splash = Atom(c, "_NET_WM_WINDOW_TYPE_SPLASH");
    return std::find(types, types + count, splash) != types + count;
}

// Processor time of all the program's threads so far, in milliseconds.
double ProcessorMilliseconds(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *dir = opendir(tasks.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            double nanoseconds = 0;
            if (schedstat >> nanoseconds)
                total += nanoseconds / 1e6;
        }
        closedir(dir);
    }
    return total;
}

long PeakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string title;
    int settle = -1;
    bool verbose = false;
    int timeout = 10000;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--verbose") {
            verbose = true;
            continue;
        }
        if (first + 1 >= argc)
            Fail("missing value of " + option);
        if (option == "--title")
            title = argv[++first];
        else if (option == "--settle")
            settle = std::atoi(argv[++first]);
        else if (option == "--timeout")
            timeout = std::atoi(argv[++first]);
        else
            Fail("unknown option " + option);
    }
    if (first >= argc)
        Fail("usage: startup_watch [--title TEXT] [--settle MS] [--timeout MS] [--verbose] PROGRAM [ARG...]");

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        Fail("cannot connect to the X display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        Fail("the X server has no DAMAGE extension");
    TReply<xcb_damage_query_version_reply_t>(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));

    // Every window the program creates on the root window is reported here,
    // before it can be mapped: the server handles requests in order.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    TReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const double start = Now();
    if (verbose)
        std::fprintf(stderr, "start at %.1f ms of the monotonic clock\n", start);
    const pid_t pid = fork();
    if (pid < 0)
        Fail("cannot start a process");
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }

    struct TWatched
    {
        xcb_window_t Window;
        xcb_damage_damage_t Damage;
    };
    std::vector<TWatched> watched;
    std::optional<xcb_window_t> main;
    std::optional<double> exposed;
    std::optional<double> painted;
    // The first exposed window that is the main window.
    const auto consider = [&](xcb_window_t window, double at) {
        if (main || std::none_of(watched.begin(), watched.end(), [&](const TWatched &w) { return w.Window == window; }))
            return;
        const std::string name = Title(c, window);
        if ((title.empty() ? !name.empty() : name.find(title) != std::string::npos) && !IsSplash(c, window)) {
            main = window;
            exposed = at;
        }
    };
    const int fd = xcb_get_file_descriptor(c);
    while (!painted) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                Fail("the X connection broke");
            const int left = int(start + timeout - Now());
            int status = 0;
            if (left <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                Fail(left <= 0 ? "no main window within the timeout" : "the program ended before its window showed");
            }
            pollfd p{fd, POLLIN, 0};
            // Wakes now and then to notice a program that ended.
            poll(&p, 1, std::min(left, 100));
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        const double at = Now();
        if (verbose)
            std::fprintf(stderr, "%8.1f event %d\n", at - start, type);
        if (type == XCB_CREATE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (e->parent == root && !e->override_redirect) {
                const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
                xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &mask);
                const xcb_damage_damage_t d = xcb_generate_id(c);
                xcb_damage_create(c, d, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                watched.push_back({e->window, d});
                // Without a window manager the window may have been mapped
                // before the watch was in place: its Expose went unseen.
                TReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                    c, xcb_get_window_attributes(c, e->window), nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                    consider(e->window, at);
            }
        } else if (type == XCB_EXPOSE) {
            consider(reinterpret_cast<xcb_expose_event_t *>(event)->window, at);
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            if (main && e->drawable == *main)
                painted = at;
            else
                for (const TWatched &w : watched)
                    if (w.Damage == e->damage) // reported again only after this
                        xcb_damage_subtract(c, w.Damage, XCB_NONE, XCB_NONE);
            xcb_flush(c);
        }
        std::free(event);
    }

    const double processor = ProcessorMilliseconds(pid);
    long peak = 0;
    if (settle >= 0) {
        usleep(useconds_t(settle) * 1000);
        peak = PeakKilobytes(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    std::printf("%.1f %.1f %.1f %ld\n", *exposed - start, *painted - start, processor, peak);
    return 0;
}
