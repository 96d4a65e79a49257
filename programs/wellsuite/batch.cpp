#include "programs/wellsuite/batch.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "programs/wellsuite/output.hpp"

namespace wellsuite_cli {

namespace {

double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string clock_text(double s) {
    const long t = static_cast<long>(s + 0.5);
    char buf[32];
    if (t >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    else std::snprintf(buf, sizeof buf, "%02ld:%02ld", t / 60, t % 60);
    return buf;
}

}  // namespace

void run_ordered(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work,
                 const std::function<void(std::size_t)>& emit, const std::function<void(std::size_t)>& after) {
    threads = std::max(1u, threads);
    auto in_turn = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            work(i);
            emit(i);
            if (after) after(i);
        }
    };
    if (threads == 1 || n <= 1) {
        in_turn();
        return;
    }
    const bool has_after = static_cast<bool>(after);
    // Results wait in the window behind one that is late (a thread the
    // system has set aside for a while on a busy machine): a wide window
    // keeps the other threads working meanwhile. A result of one well is
    // some tens of kB.
    const std::size_t window = 32 * static_cast<std::size_t>(threads);
    // The workers emit too: the one that finishes the result the emits wait
    // for emits it and the results ready after it, while the others go on;
    // so no thread of its own has to be woken (and scheduled on a busy
    // machine) for each result. This thread waits for the end.
    std::mutex m;
    std::condition_variable room;   // workers wait for the window to move or an after
    std::condition_variable turn;   // this thread waits for the end or an error
    std::size_t next = 0;      // next index to start
    std::size_t emitted = 0;   // indices below this have been emitted
    bool emitting = false;     // a worker is emitting
    std::size_t next_after = 0;  // with after: the next index whose after is to start (below emitted)
    std::size_t afters = 0;    // with after: indices below this have had their after done
    std::size_t waiting = 0;   // workers waiting for room
    bool stop = false;         // an error: start nothing more
    std::exception_ptr failed; // the first error of a worker
    std::vector<char> ready(n, 0);
    std::vector<char> after_done(has_after ? n : 0, 0);
    // The results held: those started and not yet emitted (or, with after,
    // from the first whose after is not yet done on: an after that is late
    // or fails holds the window where it is, whatever the others do).
    auto released = [&] { return has_after ? afters : emitted; };
    // With after, a worker stays until every after has started: the last
    // emits still give it work.
    auto finished = [&] { return next >= n && (!has_after || next_after >= n); };
    auto done = [&] { return emitted == n && (!has_after || afters == n); };

    // Emits the results ready from emitted on, with the lock held on entry
    // and exit (not while emitting).
    auto emit_ready = [&](std::unique_lock<std::mutex>& lock) {
        emitting = true;
        while (!stop && emitted < n && ready[emitted] != 0) {
            const std::size_t from = emitted;
            std::size_t end = from + 1;
            while (end < n && ready[end] != 0) ++end;
            lock.unlock();
            for (std::size_t i = from; i < end; ++i) emit(i);
            lock.lock();
            emitted = end;
            if (waiting > 0) room.notify_all();
        }
        emitting = false;
        if (done()) turn.notify_one();
    };

    auto worker = [&] {
        // The lock is taken once between two jobs: to record the job done
        // (and emit what it made ready) and to take the next.
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            auto can_go = [&] {
                return stop || (has_after && next_after < emitted) || (next < n && next < released() + window) || finished();
            };
            if (!can_go()) {
                ++waiting;
                room.wait(lock, can_go);
                --waiting;
            }
            if (stop) return;
            std::size_t i;
            bool is_after = false;
            if (has_after && next_after < emitted) {
                i = next_after++;
                is_after = true;
            } else if (next < n && next < released() + window) {
                i = next++;
            } else {
                return;   // finished
            }
            lock.unlock();
            try {
                if (is_after) {
                    after(i);
                    lock.lock();
                    after_done[i] = 1;
                    const std::size_t before = afters;
                    while (afters < n && after_done[afters] != 0) ++afters;
                    if (afters != before && waiting > 0) room.notify_all();
                    if (done()) turn.notify_one();
                } else {
                    work(i);
                    lock.lock();
                    ready[i] = 1;
                    if (!emitting && i == emitted) emit_ready(lock);
                }
            } catch (...) {
                if (!lock.owns_lock()) lock.lock();
                if (!failed) failed = std::current_exception();
                stop = true;
                emitting = false;
                room.notify_all();
                turn.notify_one();
                return;
            }
        }
    };
    std::vector<std::thread> pool;
    // Every way out of here, an error included, joins the workers first: a
    // joinable thread destroyed would end the process.
    struct Joiner {
        std::vector<std::thread>& pool;
        std::mutex& m;
        std::condition_variable& room;
        bool& stop;
        ~Joiner() {
            {
                std::lock_guard<std::mutex> lock(m);
                stop = true;
            }
            room.notify_all();
            for (std::thread& t : pool)
                if (t.joinable()) t.join();
        }
    } joiner{pool, m, room, stop};
    try {
        pool.reserve(threads);
        // The workers hold the ending signals back: the handler runs on
        // this thread, which only waits for them.
        const EndingSignalsHeld held;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    } catch (const std::exception&) {
        // The system gives fewer threads than asked (std::system_error, or
        // no memory for one): the wells run on those made; none at all,
        // they run here.
        if (pool.empty()) {
            in_turn();
            return;
        }
    }
    std::unique_lock<std::mutex> lock(m);
    turn.wait(lock, [&] { return failed || done(); });
    if (failed) std::rethrow_exception(failed);
}

Progress::Progress(std::size_t total, bool quiet, std::string what)
    : total_(total), what_(std::move(what)), active_(!quiet && isatty(STDERR_FILENO) == 1), start_(now_seconds()) {}

Progress::~Progress() { finish(); }

void Progress::update(std::size_t done, std::size_t failed) {
    if (!active_) return;
    const double t = now_seconds();
    const double elapsed = t - start_;
    if (elapsed < 1.0 || (t - last_ < 0.1 && done < total_)) return;
    last_ = t;
    shown_ = true;
    constexpr int WIDTH = 30;
    const int fill = total_ ? static_cast<int>(WIDTH * done / total_) : WIDTH;
    const double remaining = done ? elapsed * static_cast<double>(total_ - done) / done : 0.0;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu %s, %zu failed, %s elapsed, %s remaining\x1b[K",
                 std::string(fill, '#').c_str(), std::string(WIDTH - fill, ' ').c_str(), done, total_,
                 what_.c_str(),
                 failed, clock_text(elapsed).c_str(), clock_text(remaining).c_str());
    std::fflush(stderr);
}

void Progress::finish() {
    if (!shown_) return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    shown_ = false;
}

unsigned thread_count(unsigned requested, bool quiet) {
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    if (requested == 0) return hw;
    if (requested <= hw) return requested;
    // More threads than the machine runs at once only cost memory (and a
    // count such as 100000 more than the system gives): the results do not
    // depend on the threads, so the count is capped.
    if (!quiet)
        std::fprintf(stderr, "wellsuite: -j %u is more than the %u threads of this machine: using %u\n", requested,
                     hw, hw);
    return hw;
}

}  // namespace wellsuite_cli
