/*
 * The cost floor of showing an animation on this display: a bare X client
 * that presents four small bands from a shared-memory image at the
 * display's refresh rate and does nothing else.  scripts/bench-idle sets
 * the editor beside it; run by hand as
 *   build/bench-floor [--hz 60] [--width 1080 --height 720]
 * It opens a window of the editor's size at scale 3, recolours the bands
 * one step of an eight-step cycle before each present, sends them with
 * XShmPutImage and flushes, and sleeps to the next refresh moment
 * (absolute deadlines, so the rate does not drift).  It ends on a signal.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

enum { BAND_COUNT = 4, BAND_W = 24, BAND_H = 96, CYCLE_STEPS = 8 };
static const long NS_PER_SECOND = 1000000000L;

static volatile sig_atomic_t stopping = 0;

// ---------------------------------------------------------------------------
// Setting up
// ---------------------------------------------------------------------------

// Asks the loop to end.
static void note_stop(int) { stopping = 1; }

// The value of option `name` in argv, or `fallback`.
static int option(int argc, char **argv, const char *name, int fallback) {
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

// Names the window and its process, as a desktop program would, so that
// the benchmark finds it.
static void name_window(Display *dpy, Window w) {
    XStoreName(dpy, w, "Floor presenter");
    Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
    unsigned long pid = (unsigned long)getpid();
    XChangeProperty(dpy, w, pid_atom, XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)&pid, 1);
}

// ---------------------------------------------------------------------------
// Presenting
// ---------------------------------------------------------------------------

// The band's left edge: spread over the window's width.
static int band_x(int band, int width) { return (band + 1) * width / (BAND_COUNT + 1); }

// Fills the bands in the image with the colours of cycle step `step`.
static void paint_bands(XImage *image, int step, int width) {
    for (int band = 0; band < BAND_COUNT; band++) {
        int level = 64 + 24 * ((step + band * 2) % CYCLE_STEPS);
        uint32_t pixel = (uint32_t)level | (uint32_t)(level / 2) << 16;
        int x0 = band_x(band, width);
        for (int y = 0; y < BAND_H; y++) {
            uint32_t *row = (uint32_t *)(image->data + (size_t)y * image->bytes_per_line) + x0;
            for (int x = 0; x < BAND_W; x++)
                row[x] = pixel;
        }
    }
}

// Moves an absolute deadline on by `ns`.
static void advance(timespec *t, long ns) {
    t->tv_nsec += ns;
    while (t->tv_nsec >= NS_PER_SECOND) {
        t->tv_nsec -= NS_PER_SECOND;
        t->tv_sec++;
    }
}

// ---------------------------------------------------------------------------
// Main
// ---------------------------------------------------------------------------

int main(int argc, char **argv) {
    int hz = option(argc, argv, "--hz", 60);
    int width = option(argc, argv, "--width", 1080);
    int height = option(argc, argv, "--height", 720);
    if (hz <= 0 || width < (BAND_COUNT + 1) * BAND_W || height < BAND_H) {
        std::fprintf(stderr, "bench-floor: bad --hz, --width or --height\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy || !XShmQueryExtension(dpy)) {
        std::fprintf(stderr, "bench-floor: no display with MIT-SHM\n");
        return 1;
    }
    int screen = DefaultScreen(dpy);
    Visual *visual = DefaultVisual(dpy, screen);
    int depth = DefaultDepth(dpy, screen);
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, width, height, 0, 0,
                                   BlackPixel(dpy, screen));
    name_window(dpy, w);
    XSelectInput(dpy, w, ExposureMask);
    XShmSegmentInfo segment;
    // The image holds only the bands' rows: the rest of the window is black.
    XImage *image = XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &segment, width, BAND_H);
    if (!image || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "bench-floor: the display is not 32 bits a pixel\n");
        return 1;
    }
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * BAND_H, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        std::perror("bench-floor: shmget");
        return 1;
    }
    segment.shmaddr = image->data = (char *)shmat(segment.shmid, nullptr, 0);
    segment.readOnly = False;
    if (segment.shmaddr == (char *)-1 || !XShmAttach(dpy, &segment)) {
        std::fprintf(stderr, "bench-floor: cannot share the image\n");
        return 1;
    }
    XSync(dpy, False);
    // Marked for removal now, so that it goes however the program ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    std::memset(image->data, 0, (size_t)image->bytes_per_line * BAND_H);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XMapWindow(dpy, w);
    std::signal(SIGTERM, note_stop);
    std::signal(SIGINT, note_stop);

    const long period = NS_PER_SECOND / hz;
    const int top = (height - BAND_H) / 2;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int step = 0; !stopping; step = (step + 1) % CYCLE_STEPS) {
        // Exposures need nothing: every present sends the bands again.
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
        paint_bands(image, step, width);
        for (int band = 0; band < BAND_COUNT; band++) {
            int x = band_x(band, width);
            XShmPutImage(dpy, w, gc, image, x, 0, x, top, BAND_W, BAND_H, False);
        }
        XFlush(dpy);
        advance(&next, period);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR && !stopping) {
        }
    }
    XShmDetach(dpy, &segment);
    XSync(dpy, False);
    shmdt(segment.shmaddr);
    XCloseDisplay(dpy);
    return 0;
}
