#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// Kills per file kind: QV_KILLS_PER_KIND when set (the full run takes 1000), else the given
// count.
inline int KillsPerFileKind(int count) {
    const char* set = std::getenv("QV_KILLS_PER_KIND");
    return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : count;
}

// Starts a child that calls write(0), write(1), ... without end, kills it with SIGKILL at a
// moment somewhere within its next two writes, and asks check what the file holds now; kills
// times over, with prepare(kill) before each child. Returns the first complaint of check
// ("" when the file was whole every time) with the number of the kill.
inline std::string KillWriterRepeatedly(int kills, const std::function<void(int kill)>& prepare,
                                        const std::function<void(int i)>& write,
                                        const std::function<std::string()>& check) {
    for (int kill = 0; kill < kills; ++kill) {
        prepare(kill);
        int ready[2];
        if (pipe(ready) != 0) {
            return "no pipe";
        }
        const pid_t child = fork();
        if (child < 0) {
            return "no fork";
        }
        if (child == 0) {
            for (int i = 0;; ++i) {
                const auto start = std::chrono::steady_clock::now();
                write(i);
                if (i == 0) {
                    const long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count();
                    (void)!::write(ready[1], &took, sizeof took);
                }
            }
        }
        long long writeMicroseconds = 0;
        const bool started = read(ready[0], &writeMicroseconds, sizeof writeMicroseconds) ==
                             static_cast<ssize_t>(sizeof writeMicroseconds);
        close(ready[0]);
        close(ready[1]);
        // A moment that moves over the whole of two writes from kill to kill; the writes
        // themselves cannot wait on a clock of ours.
        if (started) {
            usleep(static_cast<useconds_t>((kill * 7919LL) % (2 * writeMicroseconds + 1)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!started) {
            return "the writer did not start";
        }
        const std::string complaint = check();
        if (!complaint.empty()) {
            return "kill " + std::to_string(kill) + ": " + complaint;
        }
    }
    return "";
}
