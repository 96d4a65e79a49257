// DOS-style file names and sequential record files.
#include "platform/files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime.hpp"

namespace platform {

namespace {

constexpr std::size_t BUFFER_BYTES = std::size_t(1) << 16;

// True when path names something that is not a folder. status gets the errno
// of a failed query other than "no such file".
bool is_file(const std::string& path, int& status) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) status = errno;
        return false;
    }
    return !S_ISDIR(st.st_mode);
}

// The exact name first, then the first name in the folder (in byte order)
// that matches the last component without regard to case.
std::string find_file_status(const std::string& name, int& status) {
    status = 0;
    const std::string n = file_name(name);
    if (n.empty()) return "";
    if (is_file(n, status)) return n;
    if (status != 0) return "";

    const std::size_t slash = n.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : n.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? n : n.substr(slash + 1);
    if (base.empty()) return "";

    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        if (errno != ENOENT && errno != ENOTDIR) status = errno;
        return "";
    }
    std::string best;
    while (const dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, base.c_str()) != 0) continue;
        const std::string candidate = folder + e->d_name;
        int ignored = 0;
        if (!is_file(candidate, ignored)) continue;
        if (best.empty() || candidate < best) best = candidate;
    }
    ::closedir(dir);
    return best;
}

// Every write starts here; the first one after open, read or rewind also
// positions the file.
void start_writing(std::FILE* fp, const std::string& path, bool& last_write) {
    if (fp == nullptr) run_time_error("writing", path.empty() ? "a file not open" : path, EBADF);
    if (last_write) return;
    // A sequential write makes its record the last one of the file: what
    // followed the current position (an older, longer file opened as an
    // existing one) is cut off, and switching from reading to writing needs a
    // positioning call anyway.
    errno = 0;
    struct stat st;
    if (::fstat(::fileno(fp), &st) != 0) run_time_error("writing", path, errno);
    if (S_ISREG(st.st_mode)) {
        if (std::fseek(fp, 0, SEEK_CUR) != 0) run_time_error("writing", path, errno);
        const long pos = std::ftell(fp);
        if (pos < 0 || ::ftruncate(::fileno(fp), pos) != 0) run_time_error("writing", path, errno);
    }
    last_write = true;
}

// A file object belongs to one thread at a time: its stream is used without
// the stream lock.
void put(std::FILE* fp, const std::string& path, std::string_view bytes) {
    errno = 0;
    if (!bytes.empty() && ::fwrite_unlocked(bytes.data(), 1, bytes.size(), fp) != bytes.size()) {
        run_time_error("writing", path, errno);
    }
}

// bytes, then CR LF.
void put_record(std::FILE* fp, const std::string& path, std::string_view bytes) {
    put(fp, path, bytes);
    if (::putc_unlocked('\r', fp) == EOF || ::putc_unlocked('\n', fp) == EOF) run_time_error("writing", path, errno);
}

}  // namespace

std::string file_name(const std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::size_t end = name.find(' ', first);
    return name.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

std::string find_file(const std::string& name) {
    int status = 0;
    return find_file_status(name, status);
}

bool file_exists(const std::string& name, int& status) {
    const std::string found = find_file_status(name, status);
    return status == 0 && !found.empty();
}

TextFile::~TextFile() {
    if (fp_ != nullptr) std::fclose(fp_);
    std::free(line_);
}

bool TextFile::open(const std::string& name, OpenStatus how, int& status) {
    status = 0;
    if (fp_ != nullptr) close_keep();

    std::string path = find_file_status(name, status);
    if (status != 0) return false;
    const char* mode = nullptr;
    switch (how) {
    case OpenStatus::old_file:
        if (path.empty()) {
            status = ENOENT;
            return false;
        }
        mode = "r+b";
        break;
    case OpenStatus::new_file:
        // An existing file that differs only in case is the same file to
        // DOS: it is replaced under its own name.
        if (path.empty()) path = file_name(name);
        mode = "w+b";
        break;
    case OpenStatus::unknown:
        if (path.empty()) {
            path = file_name(name);
            mode = "w+b";
        } else {
            mode = "r+b";
        }
        break;
    }
    if (path.empty()) {
        status = ENOENT;
        return false;
    }
    errno = 0;
    std::FILE* fp = std::fopen(path.c_str(), mode);
    // An input file without write permission can still be read.
    if (fp == nullptr && how == OpenStatus::old_file && (errno == EACCES || errno == EROFS)) {
        fp = std::fopen(path.c_str(), "rb");
    }
    if (fp == nullptr) {
        status = errno != 0 ? errno : EIO;
        return false;
    }
    // Reports are written a record at a time: a large buffer turns them into
    // a few system calls. A failed write still shows at the next flush,
    // rewind, end-file or close, which report it.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(BUFFER_BYTES);
    std::setvbuf(fp, buffer_.get(), _IOFBF, BUFFER_BYTES);
    fp_ = fp;
    path_ = path;
    last_write_ = false;
    return true;
}

ReadResult TextFile::read(std::string& rec, int& status) {
    status = 0;
    rec.clear();
    if (fp_ == nullptr) {
        status = EBADF;
        return ReadResult::error;
    }
    if (last_write_) {
        // Switching from writing to reading needs a positioning call.
        if (std::fseek(fp_, 0, SEEK_CUR) != 0) {
            status = errno != 0 ? errno : EIO;
            return ReadResult::error;
        }
        last_write_ = false;
    }
    errno = 0;
    // The line straight from the stream's buffer (getdelim) into one kept
    // from record to record, not a character at a time.
    const ssize_t n = ::getdelim(&line_, &line_cap_, '\n', fp_);
    // A line cut short by the end of the file (or by an error) has no '\n'.
    const bool ended = n > 0 && line_[n - 1] == '\n';
    if (n > 0) rec.assign(line_, static_cast<std::size_t>(ended ? n - 1 : n));
    if (!ended && (std::ferror(fp_) || (n < 0 && !std::feof(fp_)))) {
        status = errno != 0 ? errno : EIO;
        std::clearerr(fp_);
        return ReadResult::error;
    }
    if (n <= 0) return ReadResult::end;
    if (!rec.empty() && rec.back() == '\r') rec.pop_back();
    // A DOS end-of-file character alone on the last line is not a record.
    if (!ended && rec == "\x1a") {
        rec.clear();
        return ReadResult::end;
    }
    return ReadResult::ok;
}

void TextFile::write(std::string_view rec) {
    start_writing(fp_, path_, last_write_);
    put_record(fp_, path_, rec);
}

void TextFile::write_raw(std::string_view bytes) {
    start_writing(fp_, path_, last_write_);
    put(fp_, path_, bytes);
}

void TextFile::flush() {
    if (fp_ == nullptr) return;
    errno = 0;
    if (std::fflush(fp_) != 0) run_time_error("writing", path_, errno);
}

void TextFile::rewind() {
    if (fp_ == nullptr) run_time_error("rewinding", path_.empty() ? "a file not open" : path_, EBADF);
    flush();
    errno = 0;
    if (std::fseek(fp_, 0, SEEK_SET) != 0) run_time_error("rewinding", path_, errno);
    last_write_ = false;
}

void TextFile::end_file() {
    if (fp_ == nullptr) {
        run_time_error("writing the end of", path_.empty() ? "a file not open" : path_, EBADF);
    }
    flush();
    errno = 0;
    struct stat st;
    if (::fstat(::fileno(fp_), &st) != 0) run_time_error("writing the end of", path_, errno);
    // Only a disk file has an end to move; a device has none.
    if (S_ISREG(st.st_mode)) {
        if (std::fseek(fp_, 0, SEEK_CUR) != 0) run_time_error("writing the end of", path_, errno);
        const long pos = std::ftell(fp_);
        if (pos < 0 || ::ftruncate(::fileno(fp_), pos) != 0) {
            run_time_error("writing the end of", path_, errno);
        }
    }
    last_write_ = false;
}

long TextFile::size() {
    if (fp_ == nullptr) {
        run_time_error("asking the size of", path_.empty() ? "a file not open" : path_, EBADF);
    }
    flush();
    struct stat st;
    errno = 0;
    if (::fstat(::fileno(fp_), &st) != 0) run_time_error("asking the size of", path_, errno);
    return static_cast<long>(st.st_size);
}

void TextFile::close_keep() {
    if (fp_ == nullptr) return;
    std::FILE* fp = fp_;
    fp_ = nullptr;
    last_write_ = false;
    errno = 0;
    if (std::fclose(fp) != 0) run_time_error("closing", path_, errno);
}

void TextFile::close_delete() {
    if (fp_ == nullptr) return;
    std::FILE* fp = fp_;
    fp_ = nullptr;
    last_write_ = false;
    errno = 0;
    const bool closed = std::fclose(fp) == 0;
    const int close_err = errno;
    if (::unlink(path_.c_str()) != 0) run_time_error("deleting", path_, errno);
    if (!closed) run_time_error("closing", path_, close_err);
}

}  // namespace platform
