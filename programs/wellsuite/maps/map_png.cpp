#include "programs/wellsuite/maps/map_png.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>

#include "programs/wellsuite/output.hpp"

extern char** environ;

namespace wellsuite_maps {

namespace {

// Runs the rasteriser on svg and returns its standard output (the PNG), or
// sets why in error. The pipe is close-on-exec, so that the rasterisers
// started by other threads do not hold its writing end open.
std::string run(const std::string& path, const std::string& svg, std::string& error) {
    int fd[2];
    if (pipe2(fd, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string a0 = path, a1 = svg;
    char* argv[] = {a0.data(), a1.data(), nullptr};
    pid_t pid = 0;
    const int e = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd[1]);
    if (e != 0) {
        close(fd[0]);
        error = std::string("cannot start ") + path + ": " + std::strerror(e);
        return {};
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd[0], buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty())
        error = std::string(RASTERISER) + " ended with status " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return out;
}

}  // namespace

std::string find_rasteriser() {
    const char* p = std::getenv("PATH");
    std::stringstream dirs(p && *p ? p : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + RASTERISER;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::vector<std::string> rasterise(const std::string& path, const std::vector<std::string>& svgs,
                                   const std::vector<std::string>& pngs, unsigned jobs) {
    std::vector<std::string> errors(svgs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&]() {
        for (std::size_t k; (k = next++) < svgs.size();) {
            std::string png = run(path, svgs[k], errors[k]);
            if (!errors[k].empty()) continue;
            wellsuite_cli::AtomicFile f(pngs[k]);
            f.write(png);
            f.commit();
        }
    };
    std::vector<std::thread> threads;
    const unsigned n = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(svgs.size())));
    // A failed write throws in its thread: kept and thrown again here.
    std::mutex m;
    std::exception_ptr thrown;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&]() {
            try {
                work();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(m);
                if (!thrown) thrown = std::current_exception();
                next = svgs.size();
            }
        });
    for (std::thread& t : threads) t.join();
    if (thrown) std::rethrow_exception(thrown);
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < svgs.size(); ++k)
        if (!errors[k].empty()) lines.push_back(pngs[k] + ": " + errors[k]);
    return lines;
}

}  // namespace wellsuite_maps
