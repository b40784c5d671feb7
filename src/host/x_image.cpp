/*
 * The X image the window host presents from on X11, in shared memory
 * (MIT-SHM).
 *
 * Presenting from it skips the round trip SDL makes after every update of
 * its window surface, which woke the editor a second time for every
 * present: at rest with the palette animation in view that halves the
 * editor's wake-ups (docs/performance.md).  It needs 32-bit pixels with
 * 8-bit channels and a server that attaches the memory; elsewhere SDL's
 * window surface is used.  It is made again when the window takes a new
 * size.
 */
#include "window_parts.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

// The image and how its pixels hold a colour; x_image_close assigns a
// fresh value.
struct XShmImage {
    XImage *image = nullptr;
    XShmSegmentInfo segment = {};
    GC gc = nullptr;
    int red_shift = 0, green_shift = 0, blue_shift = 0;
};
static XShmImage x_image;

// Its side in window pixels follows the scale, so that at every scale it
// holds the same picture pixels: room for every band the palette animation
// sends, each kept at a place of its own (window_present.cpp), in 81 KiB at
// scale 3 and never more than 1 MiB (scale 11 and up).
enum {
    IMAGE_PICTURE_SIDE = 48, // picture pixels
    IMAGE_MOST_SIDE = 512,   // window pixels: 1 MiB
};

// Ignores the error a failed attach of the shared memory gives.
static bool x_attach_failed = false;

// ---------------------------------------------------------------------------
// Making it
// ---------------------------------------------------------------------------

// The shift of an 8-bit channel in a pixel value, or -1 if the mask is not
// 8 bits in a row.
static int channel_shift(unsigned long mask) {
    for (int shift = 0; shift <= 24; shift++)
        if (mask == 0xFFul << shift)
            return shift;
    return -1;
}

// The error handler while attaching: only notes the failure.
static int note_attach_error(Display *, XErrorEvent *) {
    x_attach_failed = true;
    return 0;
}

// A ZPixmap of 32-bit pixels in a segment the server attaches, or none.
bool x_image_open() {
    Display *x_display = window_host.x_display;
    Window x_window = window_host.x_window;
    if (!XShmQueryExtension(x_display))
        return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_display, x_window, &a))
        return false;
    int side = window_host.scale * IMAGE_PICTURE_SIDE;
    if (side > IMAGE_MOST_SIDE)
        side = IMAGE_MOST_SIDE;
    int w = side, h = side;
    XShmImage &x = x_image;
    x.image = XShmCreateImage(x_display, a.visual, a.depth, ZPixmap, nullptr, &x.segment, w, h);
    if (!x.image)
        return false;
    x.red_shift = channel_shift(x.image->red_mask);
    x.green_shift = channel_shift(x.image->green_mask);
    x.blue_shift = channel_shift(x.image->blue_mask);
    x.segment.shmid = -1;
    if (x.image->bits_per_pixel == 32 && x.red_shift >= 0 && x.green_shift >= 0 && x.blue_shift >= 0)
        x.segment.shmid = shmget(IPC_PRIVATE, (size_t)x.image->bytes_per_line * h, IPC_CREAT | 0600);
    if (x.segment.shmid >= 0) {
        x.segment.shmaddr = x.image->data = (char *)shmat(x.segment.shmid, nullptr, 0);
        x.segment.readOnly = False;
        if (x.segment.shmaddr != (char *)-1) {
            x_attach_failed = false;
            XErrorHandler before = XSetErrorHandler(note_attach_error);
            Status attached = XShmAttach(x_display, &x.segment);
            XSync(x_display, False);
            XSetErrorHandler(before);
            // Marked for removal now, so that it goes however the editor ends.
            shmctl(x.segment.shmid, IPC_RMID, nullptr);
            if (attached && !x_attach_failed) {
                x.gc = XCreateGC(x_display, x_window, 0, nullptr);
                return true;
            }
            shmdt(x.segment.shmaddr);
        } else {
            shmctl(x.segment.shmid, IPC_RMID, nullptr);
        }
    }
    x.image->data = nullptr;
    XDestroyImage(x.image);
    x_image = XShmImage{};
    return false;
}

// Detached from the server first, then freed.
void x_image_close() {
    XShmImage &x = x_image;
    if (!x.image)
        return;
    Display *x_display = window_host.x_display;
    XShmDetach(x_display, &x.segment);
    XFreeGC(x_display, x.gc);
    XSync(x_display, False);
    shmdt(x.segment.shmaddr);
    x.image->data = nullptr;
    XDestroyImage(x.image);
    x_image = XShmImage{};
}

// ---------------------------------------------------------------------------
// Using it
// ---------------------------------------------------------------------------

// Whether the presents go through the X image.
bool x_image_in_use() { return x_image.image != nullptr; }

// Where the present writes.
uint8_t *x_image_pixels(int *pitch) {
    *pitch = x_image.image->bytes_per_line;
    return (uint8_t *)x_image.image->data;
}

// As made.
void x_image_size(int *w, int *h) {
    *w = x_image.image->width;
    *h = x_image.image->height;
}

// Each channel at its place in the pixel.
uint32_t x_image_colour(int r, int g, int b) {
    return ((uint32_t)r << x_image.red_shift) | ((uint32_t)g << x_image.green_shift) |
           ((uint32_t)b << x_image.blue_shift);
}

// Queued, not yet sent: x_image_flush sends what a present queued at once.
void x_image_put(int sx, int sy, int dx, int dy, int w, int h) {
    XShmPutImage(window_host.x_display, window_host.x_window, x_image.gc, x_image.image, sx, sy, dx,
                 dy, (unsigned)w, (unsigned)h, False);
}

// The requests go; no wait for the display.
void x_image_flush() { XFlush(window_host.x_display); }

// A round trip: once the display answers, it has read every put before.
void x_image_wait_read() { XSync(window_host.x_display, False); }

// Straight on the window, without the image.
void x_image_fill_black(int x, int y, int w, int h) {
    XSetForeground(window_host.x_display, x_image.gc, x_image_colour(0, 0, 0));
    XFillRectangle(window_host.x_display, window_host.x_window, x_image.gc, x, y, (unsigned)w,
                   (unsigned)h);
}
