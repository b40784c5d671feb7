/*
 * The background writer.  The thread is detached: nothing has to join it
 * when the process ends, and one left running when the editor exits is
 * simply stopped with it (the safe write leaves the old file whole).  Every
 * safe write takes file_io's lock, so this thread and a save of the user's
 * never run at once.
 */
#include "background_write.h"

#include "file_io.h"

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

static std::mutex state_lock;
static std::condition_variable finished;
static bool running = false;
static bool last_ok = true;

static unsigned char bytes_copy[BACKGROUND_WRITE_MAX];
static char path_copy[4096];
static size_t length = 0;

// ---------------------------------------------------------------------------

// The thread's work: the write, then the word that it is over.
static void write_in_background() {
    // Never through a link: a recovery file is only ever a file of its own.
    bool ok = safe_write(path_copy, bytes_copy, length, WRITE_REPLACING_LINK) == 0;
    std::lock_guard<std::mutex> hold(state_lock);
    last_ok = ok;
    running = false;
    finished.notify_all();
}

bool background_write(const char *path, const unsigned char *bytes, size_t n) {
    std::lock_guard<std::mutex> hold(state_lock);
    if (running || n > BACKGROUND_WRITE_MAX || std::strlen(path) >= sizeof path_copy)
        return false;
    std::memcpy(bytes_copy, bytes, n);
    std::strcpy(path_copy, path);
    length = n;
    running = true;
    // The writer takes no signals: they are the main thread's to handle, and
    // one delivered here would not wake it from its sleep.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    bool started = true;
    try {
        std::thread(write_in_background).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the write waits for the next chance.
        running = false;
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

bool background_write_running() {
    std::lock_guard<std::mutex> hold(state_lock);
    return running;
}

bool background_write_finish() {
    std::unique_lock<std::mutex> hold(state_lock);
    finished.wait(hold, [] { return !running; });
    return last_ok;
}
