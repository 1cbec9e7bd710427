#include "device/device_node_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

TDeviceNodeWatch::TDeviceNodeWatch(const std::string& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    // A new port node is created, then given its group and mode by udev (an attribute change).
    if (inotify_add_watch(fd_, folder.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

TDeviceNodeWatch::~TDeviceNodeWatch() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool TDeviceNodeWatch::Changed() {
    bool changed = first_;
    first_ = false;
    if (fd_ < 0) {
        return true;
    }
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = read(fd_, events, sizeof events);
        if (got > 0) {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN: nothing more is pending. An overflowing queue still reads as a change.
        return changed;
    }
}
