#pragma once

#include <string>

// Learns from the kernel (inotify) that device nodes appeared or went in a folder, so that
// the search for an absent cable lists the serial ports again only when something changed
// instead of every half second.
class TDeviceNodeWatch {
  public:
    explicit TDeviceNodeWatch(const std::string& folder = "/dev");
    ~TDeviceNodeWatch();
    TDeviceNodeWatch(const TDeviceNodeWatch&) = delete;
    TDeviceNodeWatch& operator=(const TDeviceNodeWatch&) = delete;

    // False when the system refused the watch: callers list the ports on a timer instead.
    bool Valid() const { return fd_ >= 0; }
    // Whether nodes were added, removed or changed their permissions since the last call
    // (true at the first call). Never waits.
    bool Changed();

  private:
    int fd_ = -1;
    bool first_ = true;
};
