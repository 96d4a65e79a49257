#include "programs/wellsuite/output.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/runtime.hpp"
#include "records/number.hpp"

namespace wellsuite_cli {

namespace {

bool needs_quotes(std::string_view s) {
    return s.find_first_of(",\"\n\r") != std::string_view::npos ||
           (!s.empty() && (s.front() == ' ' || s.back() == ' '));
}

// The temporary files not yet renamed or removed, for the signal handler.
// Fixed slots, so that the handler neither allocates nor locks: a slot is
// free (0), being filled (1), live (2), or taken by the handler (3).
constexpr std::size_t TEMP_SLOTS = 256;
constexpr std::size_t TEMP_PATH_MAX = 4096;
struct TempSlot {
    std::atomic<int> state{0};
    char path[TEMP_PATH_MAX];
};
TempSlot temp_slots[TEMP_SLOTS];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

// The slot holding path, or -1 when every slot is taken (the file is then
// left by a signal, as before) or the path is too long.
int register_temp(const std::string& path) {
    if (path.size() >= TEMP_PATH_MAX) return -1;
    for (std::size_t k = 0; k < TEMP_SLOTS; ++k) {
        int expected = 0;
        if (temp_slots[k].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(temp_slots[k].path, path.c_str(), path.size() + 1);
            temp_slots[k].state.store(2);
            return static_cast<int>(k);
        }
    }
    return -1;
}

void release_temp(int slot) {
    if (slot < 0) return;
    int expected = 2;
    // A slot the handler has taken stays taken: the process is ending.
    temp_slots[slot].state.compare_exchange_strong(expected, 0);
}

extern "C" void remove_temporaries(int sig) {
    for (TempSlot& t : temp_slots) {
        int expected = 2;
        if (t.state.compare_exchange_strong(expected, 3)) ::unlink(t.path);
    }
    // The default action, so that the caller sees the signal as the cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void remove_temporaries_on_signal() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;   // e.g. under nohup
        struct sigaction sa {};
        sa.sa_handler = remove_temporaries;
        sigemptyset(&sa.sa_mask);
        sigaddset(&sa.sa_mask, SIGINT);
        sigaddset(&sa.sa_mask, SIGTERM);
        sigaddset(&sa.sa_mask, SIGHUP);
        sigaction(sig, &sa, nullptr);
    }
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &old_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

std::string shortest(float x) { return records::shortest(x); }
std::string shortest(double x) { return records::shortest(x); }

std::string rounded(double x, int digits) {
    if (!std::isfinite(x)) return shortest(x);
    char buf[64];
    // A whole number beyond the digits is written whole (12346, not
    // 1.235e+04): a person reads it more easily, and it stays as close.
    if (std::fabs(x) >= std::pow(10.0, digits)) std::snprintf(buf, sizeof buf, "%.0f", x);
    else std::snprintf(buf, sizeof buf, "%.*g", digits, x);
    return buf;
}

std::string json_number(float x) { return std::isfinite(x) ? shortest(x) : "null"; }
std::string json_number(double x) { return std::isfinite(x) ? shortest(x) : "null"; }

namespace {

// The length of the UTF-8 character at s[at] (1 to 4), or 0 when the bytes
// there are none (a stray continuation byte, an overlong form, a surrogate,
// a character cut short).
std::size_t utf8_length(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(at);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;   // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;           // no overlong forms
        if (c == 0xED) hi = 0x9F;           // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;           // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + n > s.size() || b(at + 1) < lo || b(at + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(at + k) < 0x80 || b(at + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string json_string(std::string_view s) {
    // Texts in UTF-8 (as tables and LAS files write names) stay as they are;
    // a byte that is no part of a UTF-8 character (the code page 437 bytes
    // of the interactive programs' files) is taken as the character of the
    // same number (Latin-1), so that the document stays valid.
    std::string utf8;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s, i);
        if (n > 0) {
            utf8.append(s.substr(i, n));
            i += n;
        } else {
            const auto c = static_cast<unsigned char>(s[i++]);
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return nlohmann::json(utf8).dump();
}

std::string printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s, i);
        const auto c = static_cast<unsigned char>(s[i]);
        // C0 controls, DEL and the C1 controls (U+0080..U+009F, which a
        // terminal may take as commands) are written as their bytes.
        const bool control = n == 1 ? (c < 0x20 || c == 0x7F)
                                    : n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
        if (n > 0 && !control) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[i + k]));
            out += buf;
        }
        i += std::max<std::size_t>(n, 1);
    }
    return out;
}

void message(std::string_view text) {
    const std::string line = "wellsuite: " + printable(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

Table& Table::row() {
    in_row_ = 0;
    ++rows_;
    return *this;
}

void Table::cell(Cell c) {
    if (in_row_ > 0) csv_ += ',';
    if (c.is_text && needs_quotes(c.value)) {
        csv_ += '"';
        for (char ch : c.value) {
            if (ch == '"') csv_ += '"';
            csv_ += ch;
        }
        csv_ += '"';
    } else {
        csv_ += c.value;
    }
    cells_.push_back(std::move(c));
    if (++in_row_ == columns_.size()) csv_ += '\n';
}

Table& Table::text(std::string_view s) {
    cell({true, std::string(s)});
    return *this;
}
Table& Table::number(float x) {
    cell({false, shortest(x)});
    return *this;
}
Table& Table::number(double x) {
    cell({false, shortest(x)});
    return *this;
}
Table& Table::number(int x) {
    cell({false, std::to_string(x)});
    return *this;
}
Table& Table::integer(long long x) {
    cell({false, std::to_string(x)});
    return *this;
}

std::string Table::csv_header() const {
    std::string h;
    for (std::size_t i = 0; i < columns_.size(); ++i) h += (i ? "," : "") + columns_[i];
    return h + "\n";
}

std::string Table::json_rows(bool& first) const {
    std::string j;
    const std::size_t nc = columns_.size();
    for (std::size_t r = 0; r * nc < cells_.size(); ++r) {
        j += first ? "    {" : ",\n    {";
        first = false;
        for (std::size_t c = 0; c < nc; ++c) {
            const Cell& cell = cells_[r * nc + c];
            j += (c ? ", " : "") + json_string(columns_[c]) + ": ";
            if (cell.is_text) {
                j += json_string(cell.value);
            } else if (cell.value == "nan" || cell.value == "inf" || cell.value == "-inf") {
                j += "null";
            } else {
                j += cell.value;
            }
        }
        j += "}";
    }
    return j;
}

AtomicFile::AtomicFile(std::string path, std::size_t buffer_bytes, bool positioned) : path_(std::move(path)) {
    if (path_ == "-") {
        stdout_ = true;
        fp_ = stdout;
        return;
    }
    namespace fs = std::filesystem;
    const fs::path p(path_);
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string templ = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
    int fd = -1;
    {
        // A signal between the file's creation and its registration would
        // leave the file behind.
        const EndingSignalsHeld held;
        fd = mkstemp(templ.data());
        if (fd >= 0) slot_ = register_temp(templ);
    }
    if (fd < 0) platform::run_time_error("creating", templ, errno);
    temp_ = templ;
    fp_ = fdopen(fd, "wb");
    if (fp_ == nullptr) {
        const int err = errno;
        ::close(fd);
        std::remove(temp_.c_str());
        release_temp(slot_);
        platform::run_time_error("opening", temp_, err);
    }
    positioned_ = positioned;
    if (buffer_bytes > 0 && !positioned_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(buffer_bytes);
        std::setvbuf(fp_, buffer_.get(), _IOFBF, buffer_bytes);
    }
}

namespace {

// A positioned file is allocated on the disk ahead of its bytes in steps of
// this size.
constexpr std::uint64_t ALLOC_STEP = std::uint64_t(1) << 24;

}  // namespace

std::uint64_t AtomicFile::reserve(std::size_t n) {
    const std::uint64_t at = end_;
    end_ += n;
    if (end_ > allocated_ && allocate_) {
        // Allocated ahead, the bytes written later find their blocks: a full
        // disk shows here, in the order of the wells, and the file system
        // has no allocation left to make for them (on ext4 none when the
        // file is renamed over an earlier one). When a whole step does not
        // fit, just the bytes asked for, so that the failure comes with
        // the bytes that do not fit.
        const int fd = fileno(fp_);
        std::uint64_t to = std::max(end_, allocated_ + ALLOC_STEP);
        if (::fallocate(fd, 0, static_cast<off_t>(allocated_), static_cast<off_t>(to - allocated_)) != 0) {
            const int err = errno;
            if (err == EOPNOTSUPP) {
                allocate_ = false;   // the writes allocate, as a stream's do
                return at;
            }
            to = end_;
            if (::fallocate(fd, 0, static_cast<off_t>(allocated_), static_cast<off_t>(to - allocated_)) != 0)
                platform::run_time_error("writing", path_, errno);
        }
        allocated_ = to;
    }
    return at;
}

void AtomicFile::write_at(std::uint64_t offset, std::string_view bytes) const {
    write_at(offset, std::span<const std::string_view>(&bytes, 1));
}

void AtomicFile::write_at(std::uint64_t offset, std::span<const std::string_view> parts) const {
    const int fd = fileno(fp_);
    std::size_t k = 0, skip = 0;   // the next part and its bytes already written
    while (k < parts.size()) {
        // At most IOV_MAX parts per call; a short write goes on where it ended.
        struct iovec iov[IOV_MAX];
        int count = 0;
        for (std::size_t j = k; j < parts.size() && count < IOV_MAX; ++j, ++count) {
            const std::size_t from = j == k ? skip : 0;
            iov[count].iov_base = const_cast<char*>(parts[j].data() + from);
            iov[count].iov_len = parts[j].size() - from;
        }
        const ssize_t n = ::pwritev(fd, iov, count, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            platform::run_time_error("writing", path_, errno);
        }
        if (n == 0) platform::run_time_error("writing", path_, EIO);   // no progress: not to loop
        offset += static_cast<std::uint64_t>(n);
        std::size_t left = static_cast<std::size_t>(n);
        while (k < parts.size() && left >= parts[k].size() - skip) {
            left -= parts[k].size() - skip;
            skip = 0;
            ++k;
        }
        skip += left;
    }
}

AtomicFile::~AtomicFile() {
    if (stdout_ || done_) return;
    if (fp_) std::fclose(fp_);
    std::remove(temp_.c_str());
    release_temp(slot_);
}

void AtomicFile::write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (positioned_) {
        write_at(reserve(bytes.size()), bytes);
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), fp_) != bytes.size())
        platform::run_time_error("writing", stdout_ ? "standard output" : path_, errno);
}

mode_t AtomicFile::file_mode() {
    // The same mode as a file created by the user's umask.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void AtomicFile::commit() { commit(stdout_ ? 0666 : file_mode()); }

void AtomicFile::commit(mode_t mode) {
    if (stdout_) {
        if (std::fflush(stdout) != 0) platform::run_time_error("writing", "standard output", errno);
        done_ = true;
        return;
    }
    // A positioned file ends with its bytes, not with what was allocated
    // (a step that failed may have left some allocation too).
    if (positioned_ && ::ftruncate(fileno(fp_), static_cast<off_t>(end_)) != 0)
        platform::run_time_error("writing", path_, errno);
    std::FILE* fp = fp_;
    fp_ = nullptr;
    if (std::fflush(fp) != 0 || fchmod(fileno(fp), mode) != 0) {
        const int err = errno;
        std::fclose(fp);
        platform::run_time_error("writing", path_, err);
    }
    if (std::fclose(fp) != 0) platform::run_time_error("writing", path_, errno);
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) platform::run_time_error("renaming", path_, errno);
    done_ = true;
    release_temp(slot_);
}

}  // namespace wellsuite_cli
