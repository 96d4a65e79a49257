// Whole programs under hostile conditions: garbage and odd input files,
// folders and unreadable files for names, a full disk, overflowing numbers
// and wells at and past every capacity limit. Each run gets a fresh folder
// and a time limit; what it must do is asserted, not looked at.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int TIME_LIMIT = 60;  // seconds per run, sanitizer builds included

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

struct Result {
    int exit = -1;  // -1: killed by a signal
    std::string console, err, dir;
    std::string file(const std::string& name) const { return slurp(dir + "/" + name); }
    bool has(const std::string& name) const { return ::access((dir + "/" + name).c_str(), F_OK) == 0; }
};

// A run folder that removes itself.
struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/hostile.XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~Folder() { std::system(("chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str()); }
};

// Runs program (a path) in folder with the typed keys, the files written
// first and setup done last; reports are dated as the e2e cases are.
Result run(const Folder& folder, const std::string& program, const std::string& keys,
           const std::map<std::string, std::string>& files, const std::string& args = "",
           const std::function<void(const std::string&)>& setup = nullptr) {
    for (const auto& f : files) spit(folder.path + "/" + f.first, f.second);
    if (setup) setup(folder.path);
    spit(folder.path + "/.keys", keys);
    const std::string cmd = "cd '" + folder.path +
                            "' && env -u LC_ALL -u LC_CTYPE -u COMSPEC SOURCE_DATE_EPOCH=946684800 "
                            "LANG=C timeout -k 5 " + std::to_string(TIME_LIMIT) + " " + program + " " +
                            args + " <.keys >.console 2>.err";
    const int status = std::system(cmd.c_str());
    Result r;
    r.dir = folder.path;
    if (WIFEXITED(status)) r.exit = WEXITSTATUS(status);
    r.console = r.file(".console");
    r.err = r.file(".err");
    return r;
}

const std::string SEDHIS = HOSTILE_SEDHIS;
const std::string PHIDZ = HOSTILE_PHIDZ;
const std::string NEWFORM = HOSTILE_NEWFORM;

std::string example(const std::string& name) { return slurp(std::string(WELL_EXAMPLES_DIR) + "/" + name); }

// The end of a run, whatever the input: a stop code or a run-time error
// line, never a crash, a hang or a silent exit.
void expect_orderly_end(const Result& r, const std::string& program) {
    ASSERT_NE(r.exit, 124) << "did not end within " << TIME_LIMIT << " s";
    ASSERT_NE(r.exit, -1) << "killed by a signal";
    if (r.exit == 0 || r.exit == 100) {
        EXPECT_EQ(r.err, "\r\n" + std::to_string(r.exit));
    } else {
        ASSERT_EQ(r.exit, 1) << r.err;
        EXPECT_EQ(r.err.rfind(program + ": ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// Typed lines of one sedhis or phidz well: no documentation, the parameter
// file, no file documentation, the report and the input files, no other well.
std::string sedhis_keys(const std::string& run = "W.RUN", const std::string& par = "WELL.PAR") {
    return "\n" + par + "\n\nR.REP\n" + run + "\nN\n";
}
std::string phidz_keys(const std::string& lit = "W.LIT", const std::string& dpo = "W.DPO") {
    return "\nWELL.PAR\n\nR.REP\n" + lit + "\n" + dpo + "\nN\n";
}

const std::string SEDHIS_LOG = "SEDHIS.ERR";
const std::string PHIDZ_LOG = "PHIDZ.ERR";

// ---------------------------------------------------------------------------

TEST(HostileInput, RandomBytesAsEveryInputFile) {
    struct Case {
        const char* what;
        std::string program, keys, args;
        std::map<std::string, std::string> files;  // "G" is replaced by the bytes
    };
    const std::vector<Case> cases = {
        {"parameter file", SEDHIS, sedhis_keys(), "", {{"WELL.PAR", "G"}, {"W.RUN", example("NORTHSEA.RUN")}}},
        // Item 10 asked for, then the menu left: the well is analysed.
        {"help file", SEDHIS, "Y\n10\n\n\n\n0\n" + sedhis_keys(), "",
         {{"SEDHIS.HLP", "G"}, {"WELL.PAR", example("WELL.PAR")}, {"W.RUN", example("NORTHSEA.RUN")}}},
        {"run file", SEDHIS, sedhis_keys(), "", {{"WELL.PAR", example("WELL.PAR")}, {"W.RUN", "G"}}},
        {"lithology file", PHIDZ, phidz_keys(), "",
         {{"WELL.PAR", example("WELL.PAR")}, {"W.LIT", "G"}, {"W.DPO", example("NORTHSEA.DPO")}}},
        {"depth-porosity file", PHIDZ, phidz_keys(), "",
         {{"WELL.PAR", example("WELL.PAR")}, {"W.LIT", example("NORTHSEA.LIT")}, {"W.DPO", "G"}}},
        {"old run file", NEWFORM, "", "OLD.DAT NEW.RUN",
         {{"OLD.DAT", "G"}, {"LITHTYPE.NEW", example("LITHTYPE.NEW")}}},
        {"LITHTYPE.NEW", NEWFORM, "", "OLD.DAT NEW.RUN",
         {{"OLD.DAT", example("OLDWELL.DAT")}, {"LITHTYPE.NEW", "G"}}},
    };
    for (const Case& c : cases) {
        if (c.program.empty()) continue;  // newform not built
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            std::map<std::string, std::string> files = c.files;
            for (auto& f : files)
                if (f.second == "G") f.second = random_bytes(seed * 3000, seed);
            Folder folder;
            const Result r = run(folder, c.program, c.keys, files, c.args);
            const std::string name = c.program.substr(c.program.rfind('/') + 1);
            expect_orderly_end(r, name);
            // Garbage is never taken for a well: no report claims success.
            if (c.files.count("SEDHIS.HLP") == 0) {
                EXPECT_EQ(r.console.find("Output is ready for printing"), std::string::npos);
            }
        }
    }
}

// A 10 MB line is read in linear time: as a comment, as the well name, as
// data. Column 81 and beyond are never part of a record's content.
TEST(HostileInput, TenMegabyteLine) {
    const std::string huge(10u << 20, 'x');
    std::string run_file = example("NORTHSEA.RUN");
    // The well name record, then a comment of 10 MB in the data section.
    const std::string name = "Example well NS-1, Central North Sea (illustrative data)";
    std::string long_name = run_file;
    long_name.replace(long_name.find(name), name.size(), name + huge);
    std::string long_comment = run_file;
    const std::string mark = "! Chalk Group";
    long_comment.replace(long_comment.find(mark), mark.size(), mark + huge);
    std::string long_data = run_file;
    long_data.replace(long_data.find(mark), mark.size(), "  61.6  2230  200 400 60 140 5 0 " + huge);
    std::string par = example("WELL.PAR");
    par.insert(par.find("! Section 2"), "!" + huge + "\r\n");
    std::string dpo = example("NORTHSEA.DPO");
    dpo.insert(dpo.find("! shaly sandstone"), "! " + huge + "\r\n");

    Folder plain;
    const Result ref = run(plain, SEDHIS, sedhis_keys(), {{"WELL.PAR", par}, {"W.RUN", run_file}});
    ASSERT_EQ(ref.exit, 0) << ref.console;
    const std::string ref_report = ref.file("R.REP");

    struct Case {
        const char* what;
        std::string run;
        int exit;
    };
    const Case cases[] = {
        {"well name", long_name, 0},
        {"comment", long_comment, 0},
        // 80 columns of it are read: the record is a horizon whose ninth
        // value, the x, is no number.
        {"data record", long_data, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const Result r = run(folder, SEDHIS, sedhis_keys(), {{"WELL.PAR", par}, {"W.RUN", c.run}});
        expect_orderly_end(r, "sedhis");
        EXPECT_EQ(r.exit, c.exit) << r.console.substr(r.console.size() > 2000 ? r.console.size() - 2000 : 0);
        if (c.exit == 0) {
            EXPECT_EQ(r.file("R.REP").size(), ref_report.size());
        }
        if (c.exit == 100) {
            EXPECT_EQ(r.file(SEDHIS_LOG).rfind("0FORTRAN error reading section data", 0), 0u)
                << r.file(SEDHIS_LOG);
            EXPECT_LT(r.file(SEDHIS_LOG).size(), 1000u);
        }
    }
    Folder fit;
    const Result p = run(fit, PHIDZ, phidz_keys(),
                         {{"WELL.PAR", par}, {"W.LIT", example("NORTHSEA.LIT")}, {"W.DPO", dpo}});
    EXPECT_EQ(p.exit, 0) << p.console.substr(p.console.size() > 2000 ? p.console.size() - 2000 : 0);
}

// Line ends of DOS and Unix mixed, and a last record without any, read as
// the pristine files: the reports are the same bytes.
TEST(HostileInput, MixedLineEndsAndNoNewlineAtEnd) {
    // Every other CR dropped, and the final line end removed.
    auto mangle = [](const std::string& s) {
        std::string out;
        bool drop = false;
        for (char c : s) {
            if (c == '\r' && (drop = !drop)) continue;
            out += c;
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    };
    const std::map<std::string, std::string> sedhis_files = {{"WELL.PAR", example("WELL.PAR")},
                                                             {"W.RUN", example("NORTHSEA.RUN")}};
    const std::map<std::string, std::string> phidz_files = {{"WELL.PAR", example("WELL.PAR")},
                                                            {"W.LIT", example("NORTHSEA.LIT")},
                                                            {"W.DPO", example("NORTHSEA.DPO")}};
    struct Case {
        std::string program, keys;
        std::map<std::string, std::string> files;
    };
    const Case cases[] = {{SEDHIS, sedhis_keys(), sedhis_files}, {PHIDZ, phidz_keys(), phidz_files}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_NE(c.files.begin()->second.find("\r\n"), std::string::npos);
        std::map<std::string, std::string> mangled;
        for (const auto& f : c.files) mangled[f.first] = mangle(f.second);
        Folder a, b;
        const Result plain = run(a, c.program, c.keys, c.files);
        const Result odd = run(b, c.program, c.keys, mangled);
        ASSERT_EQ(plain.exit, 0) << plain.console;
        EXPECT_EQ(odd.exit, 0) << odd.console;
        EXPECT_EQ(odd.file("R.REP"), plain.file("R.REP"));
    }
}

// Bytes above 127 in the well name, in comments and in the names of the
// lithological types pass into the report unchanged.
TEST(HostileInput, BytesAbove127InNamesAndComments) {
    const std::string high = "\x80\xE9\xFF\xB0\xDB";  // CP437: Ç é nbsp, shade, block
    std::string run_file = example("NORTHSEA.RUN");
    const std::string name = "Example well NS-1";
    run_file.replace(run_file.find(name), name.size(), "Well " + high);
    run_file.replace(run_file.find("! Chalk Group"), 13, "! " + high + high);
    std::string par = example("WELL.PAR");
    par.replace(par.find("'Shale'"), 7, "'Sh" + high + "'");
    par.insert(par.find("! Section 2"), "! " + high + "\r\n");
    Folder folder;
    const Result r = run(folder, SEDHIS, sedhis_keys(), {{"WELL.PAR", par}, {"W.RUN", run_file}});
    ASSERT_EQ(r.exit, 0) << r.console;
    const std::string report = r.file("R.REP");
    EXPECT_NE(report.find("Well " + high), std::string::npos);
    EXPECT_NE(report.find("Sh" + high), std::string::npos);
}

// A folder typed for a file is not a file: the name is refused and asked
// for again, and the run goes on with the next answer.
TEST(HostileInput, FolderGivenForAFile) {
    auto folders = [](const std::string& dir) {
        for (const char* d : {"ADIR", "ADIR.RUN", "ADIR.REP", "SEDHIS.HLP"}) ::mkdir((dir + "/" + d).c_str(), 0755);
    };
    const std::map<std::string, std::string> files = {{"WELL.PAR", example("WELL.PAR")},
                                                      {"W.RUN", example("NORTHSEA.RUN")},
                                                      {"H.HLP", example("SEDHIS.HLP")}};
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"parameter file", "\nADIR\nWELL.PAR\n\nR.REP\nW.RUN\nN\n"},
        {"run file", "\nWELL.PAR\n\nR.REP\nADIR.RUN\nW.RUN\nN\n"},
        {"report file", "\nWELL.PAR\n\nADIR.REP\nR.REP\nW.RUN\nN\n"},
        // SEDHIS.HLP is a folder too: the viewer asks for a name.
        {"help file", "Y\nADIR\nH.HLP\n0\n" + sedhis_keys()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const Result r = run(folder, SEDHIS, c.keys, files, "", folders);
        expect_orderly_end(r, "sedhis");
        EXPECT_EQ(r.exit, 0) << r.console;
        EXPECT_TRUE(r.has("R.REP"));
    }
    if (NEWFORM.empty()) return;
    Folder conv;
    const Result n = run(conv, NEWFORM, "", {{"LITHTYPE.NEW", example("LITHTYPE.NEW")}}, "ADIR NEW.RUN", folders);
    expect_orderly_end(n, "newform");
    EXPECT_NE(n.exit, 0);
    EXPECT_FALSE(n.has("NEW.RUN"));
}

// A file without read permission is refused like a missing one; when the
// typed lines run out the run ends with "Keyboard input ended".
TEST(HostileInput, UnreadableFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    auto lock = [](const std::string& dir) { ::chmod((dir + "/W.RUN").c_str(), 0); };
    Folder folder;
    const Result r = run(folder, SEDHIS, sedhis_keys(),
                         {{"WELL.PAR", example("WELL.PAR")}, {"W.RUN", example("NORTHSEA.RUN")}}, "", lock);
    expect_orderly_end(r, "sedhis");
    EXPECT_EQ(r.exit, 100);
    EXPECT_EQ(r.file(SEDHIS_LOG).rfind("0Keyboard input ended", 0), 0u) << r.file(SEDHIS_LOG);
    EXPECT_EQ(r.console.find("Output is ready for printing"), std::string::npos);

    auto lock_par = [](const std::string& dir) { ::chmod((dir + "/WELL.PAR").c_str(), 0); };
    Folder fit;
    const Result p = run(fit, PHIDZ, phidz_keys(), {{"WELL.PAR", example("WELL.PAR")}}, "", lock_par);
    expect_orderly_end(p, "phidz");
    EXPECT_EQ(p.exit, 100);
}

// The report written to a full disk is a run-time error, never a report
// that claims to be ready.
TEST(HostileInput, ReportOnFullDisk) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    auto full = [](const std::string& dir) {
        ASSERT_EQ(::symlink("/dev/full", (dir + "/R.REP").c_str()), 0);
    };
    struct Case {
        std::string program, keys;
        std::map<std::string, std::string> files;
    };
    // The report exists (the link): over-write it.
    const Case cases[] = {
        {SEDHIS, "\nWELL.PAR\n\nR.REP\nY\nW.RUN\nN\n",
         {{"WELL.PAR", example("WELL.PAR")}, {"W.RUN", example("NORTHSEA.RUN")}}},
        {PHIDZ, "\nWELL.PAR\n\nR.REP\nY\nW.LIT\nW.DPO\nN\n",
         {{"WELL.PAR", example("WELL.PAR")}, {"W.LIT", example("NORTHSEA.LIT")},
          {"W.DPO", example("NORTHSEA.DPO")}}},
    };
    for (const Case& c : cases) {
        const std::string name = c.program.substr(c.program.rfind('/') + 1);
        SCOPED_TRACE(name);
        Folder folder;
        const Result r = run(folder, c.program, c.keys, c.files, "", full);
        expect_orderly_end(r, name);
        EXPECT_EQ(r.exit, 1) << r.console;
        EXPECT_NE(r.err.find("R.REP"), std::string::npos) << r.err;
        EXPECT_EQ(r.console.find("Output is ready for printing"), std::string::npos);
    }
    if (NEWFORM.empty()) return;
    auto full_new = [](const std::string& dir) {
        ASSERT_EQ(::symlink("/dev/full", (dir + "/NEW.RUN").c_str()), 0);
    };
    Folder conv;
    const Result n = run(conv, NEWFORM, "",
                         {{"OLD.DAT", example("OLDWELL.DAT")}, {"LITHTYPE.NEW", example("LITHTYPE.NEW")}},
                         "OLD.DAT NEW.RUN", full_new);
    expect_orderly_end(n, "newform");
    EXPECT_NE(n.exit, 0);
}

}  // namespace
