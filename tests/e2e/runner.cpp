// Runs every case folder of tests/e2e/cases through its built program and
// compares console bytes, stop code, exit status and files (see README.md).
//
// E2E_UPDATE=1 (re)writes the expected files of the cases run from what the
// program did; review them by hand before committing. E2E_KEEP=1 keeps the
// run folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> CASES = {
#include "cases.inc"
};

constexpr int TIMEOUT_SECONDS = 20;
constexpr const char* EPOCH = "946684800";  // 2000-01-01 00:00:00 UTC

// The names of the expected/ files that are not compared with run files.
const std::set<std::string> RESULT_FILES = {"console", "stop", "exit", "stderr"};

bool flag(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!trimmed(line).empty()) out.push_back(line);
    }
    return out;
}

// Bytes shown readably: printable ASCII as is, the rest as escapes.
std::string shown(const std::string& s, std::size_t from, std::size_t n) {
    std::string out;
    for (std::size_t i = from; i < s.size() && i < from + n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// Empty when equal; otherwise the first difference with some context.
std::string difference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    const auto mm = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const std::size_t at = static_cast<std::size_t>(mm.first - expected.begin());
    const std::size_t from = at > 60 ? at - 60 : 0;
    std::ostringstream msg;
    msg << "first difference at byte " << at << " (expected " << expected.size()
        << " bytes, got " << actual.size() << ")\n"
        << "  expected: ..." << shown(expected, from, at - from) << " >>> "
        << shown(expected, at, 60) << "\n"
        << "  actual:   ..." << shown(actual, from, at - from) << " >>> " << shown(actual, at, 60);
    return msg.str();
}

std::string program_path(const std::string& program) {
    if (program == "sedhis") return E2E_SEDHIS;
    if (program == "phidz") return E2E_PHIDZ;
    if (program == "newform") return E2E_NEWFORM;
    if (program == "sedplot") return E2E_SEDPLOT;
    return "";
}

struct RunResult {
    std::string console;
    std::string stderr_bytes;
    int exit_status = -1;
    bool timed_out = false;
    std::string failure;  // the run could not be made
};

// Runs binary in folder dir with stdin from keys, under the timeout.
RunResult run(const std::string& binary, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const fs::path& dir, const fs::path& keys) {
    RunResult r;
    const fs::path out_path = dir.parent_path() / "stdout";
    const fs::path err_path = dir.parent_path() / "stderr";
    const pid_t pid = fork();
    if (pid < 0) {
        r.failure = std::string("fork: ") + std::strerror(errno);
        return r;
    }
    if (pid == 0) {
        const int in = open(fs::exists(keys) ? keys.c_str() : "/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setpgid(0, 0);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        unsetenv("COMSPEC");
        setenv("LANG", "C", 1);
        setenv("SOURCE_DATE_EPOCH", EPOCH, 1);
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TIMEOUT_SECONDS);
    int status = 0;
    for (;;) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) {
            r.failure = std::string("waitpid: ") + std::strerror(errno);
            return r;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!r.timed_out) {
        if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) r.failure = "killed by signal " + std::to_string(WTERMSIG(status));
    }
    r.console = read_bytes(out_path);
    r.stderr_bytes = read_bytes(err_path);
    return r;
}

// Relative paths of the regular files under root.
std::vector<fs::path> files_under(const fs::path& root) {
    std::vector<fs::path> out;
    if (!fs::is_directory(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root));
    std::sort(out.begin(), out.end());
    return out;
}

// One case folder, registered as the test E2E.<case>.
class CaseRun : public ::testing::Test {
public:
    explicit CaseRun(std::string name) : name_(std::move(name)) {}
    void TestBody() override;

private:
    std::string name_;
};

void CaseRun::TestBody() {
    const fs::path case_dir = fs::path(E2E_CASES_DIR) / name_;
    const std::string program = trimmed(read_bytes(case_dir / "program"));
    const std::string binary = program_path(program);
    ASSERT_FALSE(binary.empty()) << "unknown or unbuilt program '" << program << "'";

    std::vector<std::string> args = lines_of(read_bytes(case_dir / "args"));
    std::vector<std::string> env = lines_of(read_bytes(case_dir / "env"));

    // A fresh temporary folder: <tmp>/run is the program's current folder.
    std::string tmpl = (fs::temp_directory_path() / "wellsuite-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
    const fs::path top(tmpl);
    const fs::path dir = top / "run";
    fs::create_directories(dir);
    if (fs::is_directory(case_dir / "files"))
        fs::copy(case_dir / "files", dir, fs::copy_options::recursive);

    const RunResult r = run(binary, args, env, dir, case_dir / "keys");
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_FALSE(r.timed_out) << "no end within " << TIMEOUT_SECONDS << " s; console so far:\n"
                              << shown(r.console, r.console.size() > 400 ? r.console.size() - 400 : 0, 400);

    const fs::path expected = case_dir / "expected";
    if (flag("E2E_UPDATE")) {
        write_bytes(expected / "console", r.console);
        write_bytes(expected / "exit", std::to_string(r.exit_status) + "\n");
        const std::string err = r.stderr_bytes;
        if (err.size() > 2 && err.compare(0, 2, "\r\n") == 0 &&
            err.find_first_not_of("0123456789", 2) == std::string::npos) {
            write_bytes(expected / "stop", err.substr(2) + "\n");
            fs::remove(expected / "stderr");
        } else {
            write_bytes(expected / "stderr", err);
            fs::remove(expected / "stop");
        }
        // Every file the run created or changed.
        for (const fs::path& rel : files_under(dir)) {
            const fs::path input = case_dir / "files" / rel;
            const std::string now = read_bytes(dir / rel);
            if (!fs::exists(input) || read_bytes(input) != now) write_bytes(expected / rel, now);
        }
    }

    if (fs::exists(expected / "console")) {
        const std::string d = difference(read_bytes(expected / "console"), r.console);
        EXPECT_TRUE(d.empty()) << "console: " << d;
    }
    if (fs::exists(expected / "stop")) {
        const std::string want = "\r\n" + trimmed(read_bytes(expected / "stop"));
        EXPECT_EQ(want, r.stderr_bytes) << "stop code on standard error";
    }
    if (fs::exists(expected / "stderr")) {
        const std::string d = difference(read_bytes(expected / "stderr"), r.stderr_bytes);
        EXPECT_TRUE(d.empty()) << "standard error: " << d;
    }
    if (fs::exists(expected / "exit")) {
        EXPECT_EQ(trimmed(read_bytes(expected / "exit")), std::to_string(r.exit_status))
            << "exit status";
    }
    for (const fs::path& rel : files_under(expected)) {
        if (RESULT_FILES.count(rel.string())) continue;
        const fs::path got = dir / rel;
        if (!fs::exists(got)) {
            ADD_FAILURE() << rel.string() << ": missing after the run";
            continue;
        }
        const std::string d = difference(read_bytes(expected / rel), read_bytes(got));
        EXPECT_TRUE(d.empty()) << rel.string() << ": " << d;
    }
    for (const std::string& name : lines_of(read_bytes(case_dir / "absent"))) {
        EXPECT_FALSE(fs::exists(dir / trimmed(name))) << trimmed(name) << ": exists after the run";
    }

    if (flag("E2E_KEEP") || HasFailure()) {
        std::cout << "run folder kept: " << dir.string() << "\n";
    } else {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const std::string& name : CASES) {
        ::testing::RegisterTest("E2E", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [name]() -> ::testing::Test* { return new CaseRun(name); });
    }
    return RUN_ALL_TESTS();
}
