// Many wells on several threads, their results taken in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace wellsuite_cli {

// Runs work(i) for i = 0..n-1 on `threads` threads (at least 1) and calls
// emit(i) in the order of i, one at a time, each as soon as work(i) and
// every earlier emit are done: on the thread that finished the result the
// emits waited for (the calling thread waits for the end). work(i) keeps
// its result where emit(i) finds it (for example slot i of a vector the
// caller owns); at most a window of 32 results per thread waits for its
// turn, so the memory held does not grow with n. A failed well is a result like any other, so work
// should not throw; an error of work or emit ends the run: no index is
// started after it, the threads are joined, and the error is rethrown
// here. When the system gives fewer threads than asked, the work runs on
// those it gives (on this thread when none). The order of the emits does
// not depend on threads.
//
// after, when given, runs after(i) once emit(i) is done, on one of the
// threads (in any order, several at once), before run_ordered returns:
// what emit(i) only decided in order (where a well's bytes go) is carried
// out in parallel (writing them). A worker takes a waiting after(i) before
// it starts an index, and the window counts results until their after is
// done. An error of after ends the run as one of work does.
void run_ordered(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& emit,
                 const std::function<void(std::size_t)>& after = nullptr);

// The progress bar on standard error: shown only when standard error is a
// terminal, not quiet, and the work has taken more than a second; at most a
// few updates per second; erased at the end.
class Progress {
public:
    // what: the things counted, plural ("wells", "realisations").
    Progress(std::size_t total, bool quiet, std::string what = "wells");
    ~Progress();
    void update(std::size_t done, std::size_t failed);
    void finish();

private:
    std::size_t total_;
    std::string what_;
    bool active_;
    bool shown_ = false;
    double start_;
    double last_ = 0.0;
};

// The threads to use for -j N: N, or the threads the machine runs at once
// (std::thread::hardware_concurrency) for 0 or for a larger N, which gets a
// note on standard error unless quiet.
unsigned thread_count(unsigned requested, bool quiet = false);

}  // namespace wellsuite_cli
