// The platform layer: console records, keyboard, DOS-style files, clock,
// command interpreter and the program entry wrapper.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/command.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "support/sandbox.hpp"

namespace {

using platform::OpenStatus;
using platform::ReadResult;
using platform::TextFile;
using testsupport::Sandbox;

// Console output captured for one test, code page 437 mode chosen by the test.
class ConsoleCapture {
public:
    explicit ConsoleCapture(bool utf8) : saved_(platform::console().utf8()) {
        platform::console().set_output(&out_);
        platform::console().set_utf8(utf8);
    }
    ~ConsoleCapture() {
        platform::console().set_output(nullptr);
        platform::console().set_utf8(saved_);
    }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    bool saved_;
};

TEST(Console, CarriageControlActsBeforeTheText) {
    struct Case {
        std::string rec;
        std::string bytes;
    } cases[] = {
        {" AB", "\r\nAB"},          {"0AB", "\r\n\nAB"},        {"1AB", "\r\n\fAB"},
        {"+AB", "\rAB"},            {"&AB", "AB"},              {"2AB", "\r\n\n\nAB"},
        {"9", "\r\n\n\n\n\n\n\n\n\n\n"}, {"XAB", "\r\nAB"},     {"-AB", "\r\nAB"},
        {"", "\r\n"},               {" ", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rec);
        ConsoleCapture cap(false);
        platform::console().record(c.rec);
        EXPECT_EQ(cap.text(), c.bytes);
    }
}

TEST(Console, CodePage437BecomesUtf8OnlyInUtf8Mode) {
    const std::string rec = "+\x1b[1mA\xCD\xB0\x80\xFF\x1b[0m";
    {
        ConsoleCapture cap(true);
        platform::console().record(rec);
        EXPECT_EQ(cap.text(), "\r\x1b[1mA\u2550\u2591\u00C7\u00A0\x1b[0m");
    }
    {
        ConsoleCapture cap(false);
        platform::console().record(rec);
        EXPECT_EQ(cap.text(), "\r" + rec.substr(1));
    }
    EXPECT_EQ(platform::cp437_to_utf8(0xE1), "\u00DF");
    EXPECT_EQ(platform::cp437_to_utf8('a'), "a");
}

// In screen mode (a terminal) the bytes act as on the 80-column screen: text reaching
// column 80 goes on in the next row (a terminal of today keeps the cursor on
// a full row, and the CR of the next "+" record would write over it), clear
// screen homes the cursor, and an erase in reverse video paints the rest of
// the row in reverse.
TEST(Console, BytesActAsOnTheEightyColumnScreen) {
    const std::string row(80, '=');
    std::string blocks;   // 80 full blocks in UTF-8
    for (int i = 0; i < 80; ++i) blocks += "\u2588";
    struct Case {
        const char* what;
        std::vector<std::string> recs;
        bool utf8;
        std::string bytes;
    } cases[] = {
        {"a full row, then a record that returns to column 1", {"+" + row, "+ab"}, false,
         "\r" + row + "\r\n\rab"},
        {"79 columns stay on the row", {" " + row.substr(1)}, false, "\r\n" + row.substr(1)},
        {"a long record goes on in the next row", {" " + row + row + "ab"}, false,
         "\r\n" + row + "\r\n" + row + "\r\nab"},
        {"'&' records continue the column", {"+" + row.substr(40), "&" + row.substr(40)}, false,
         "\r" + row.substr(40) + row.substr(40) + "\r\n"},
        {"escape sequences take no column", {"+\x1b[1m" + row + "\x1b[0m"}, false,
         "\r\x1b[1m" + row + "\r\n\x1b[0m"},
        {"a code page 437 character is one column in UTF-8 mode", {"+" + std::string(80, '\xDB')},
         true, "\r" + blocks + "\r\n"},
        {"clear screen homes the cursor", {"&" + row.substr(10), "&\x1b[2J" + row.substr(70)}, false,
         row.substr(10) + "\x1b[2J\x1b[H" + row.substr(70)},
        {"cursor position sets the column", {"+\x1b[5;71H" + row.substr(70) + "x"}, false,
         "\r\x1b[5;71H" + row.substr(70) + "\r\nx"},
        {"erase in reverse video paints the row", {"+\x1b[1;1H\x1b[7m" + row.substr(30) + "\x1b[K\x1b[0m"},
         false, "\r\x1b[1;1H\x1b[7m" + row.substr(30) + "\x1b[K\x1b" "7" + std::string(30, ' ') + "\x1b" "8\x1b[0m"},
        {"erase in normal video is left to the terminal", {"+\x1b[7mab\x1b[0m\x1b[K"}, false,
         "\r\x1b[7mab\x1b[0m\x1b[K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleCapture cap(c.utf8);
        platform::console().set_screen(true);
        for (const std::string& rec : c.recs) platform::console().record(rec);
        EXPECT_EQ(cap.text(), c.bytes);
    }
    {
        // Out of screen mode (a pipe, a file) nothing is added to the bytes.
        ConsoleCapture cap(false);
        EXPECT_FALSE(platform::console().screen());
        platform::console().record("+" + row + row);
        platform::console().record(std::string("+\x1b[2J\x1b[7mab\x1b[K\x1b[0m"));
        EXPECT_EQ(cap.text(), "\r" + row + row + "\r\x1b[2J\x1b[7mab\x1b[K\x1b[0m");
    }
    // The Enter key stroke of a typed line starts a new row.
    ConsoleCapture cap(false);
    platform::console().set_screen(true);
    std::istringstream in("answer\n");
    platform::console().set_input(&in);
    platform::console().record("+" + row.substr(10));
    std::string line;
    ASSERT_TRUE(platform::console().read_line(line));
    platform::console().record("&" + row.substr(10));
    platform::console().set_input(nullptr);
    EXPECT_EQ(cap.text(), "\r" + row.substr(10) + row.substr(10));
}

TEST(Console, FailedWriteIsARunTimeError) {
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    platform::console().set_output(&broken);
    EXPECT_THROW(platform::console().record(" text"), platform::RunTimeError);
    platform::console().set_output(nullptr);
}

TEST(Console, KeyboardLinesLoseTheirLineEnd) {
    std::istringstream in("abc\r\nde\n\r\n  x \nlast");
    platform::console().set_input(&in);
    std::string line;
    for (const char* want : {"abc", "de", "", "  x ", "last"}) {
        ASSERT_TRUE(platform::console().read_line(line));
        EXPECT_EQ(line, want);
    }
    EXPECT_FALSE(platform::console().read_line(line));
    platform::console().set_input(nullptr);
}

TEST(Files, NamesAreFoundTheDosWay) {
    Sandbox sb;
    sb.write_file("Report.TXT", "x");
    sb.write_file("a.txt", "lower");
    sb.write_file("A.TXT", "upper");
    std::filesystem::create_directory(sb.dir() + "/data");
    sb.write_file("data/Well.DAT", "w");
    std::filesystem::create_directory(sb.dir() + "/SUB");
    std::filesystem::create_directory(sb.dir() + "/NOTAFILE");

    struct Case {
        std::string name;
        std::string found;
    } cases[] = {
        {"Report.TXT", "Report.TXT"},
        {"REPORT.TXT", "Report.TXT"},
        {"  report.txt  trailing words", "Report.TXT"},
        {"a.txt", "a.txt"},
        {"A.TXT", "A.TXT"},
        {"A.txt", "A.TXT"},  // no exact name: the first match in byte order
        {"data/WELL.dat", "data/Well.DAT"},
        {sb.dir() + "/DATA/Well.DAT", ""},  // only the last component ignores case
        {"sub", ""},
        {"NOTAFILE", ""},
        {"MISSING.TXT", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::find_file(c.name), c.found);
        int status = -1;
        EXPECT_EQ(platform::file_exists(c.name, status), !c.found.empty());
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(platform::file_name("  NAME.EXT rest"), "NAME.EXT");
}

TEST(Files, RecordsRoundTripWithCrLf) {
    Sandbox sb;
    TextFile f;
    int status = -1;
    ASSERT_TRUE(f.open("NEW.TXT", OpenStatus::new_file, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(f.size(), 0);
    f.write(" one");
    f.write("");
    f.write("\xCD three ");
    EXPECT_EQ(f.size(), 18);
    f.rewind();
    std::string rec;
    for (const char* want : {" one", "", "\xCD three "}) {
        ASSERT_EQ(f.read(rec, status), ReadResult::ok);
        EXPECT_EQ(rec, want);
    }
    EXPECT_EQ(f.read(rec, status), ReadResult::end);
    f.close_keep();
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(sb.read_file("NEW.TXT"), testsupport::crlf({" one", "", "\xCD three "}));
}

TEST(Files, UnixLineEndsAndDosEndMarkReadAlike) {
    Sandbox sb;
    sb.write_file("in.dat", "first\nsecond\r\nlast without end\r\n\x1a");
    TextFile f;
    int status = 0;
    ASSERT_TRUE(f.open("IN.DAT", OpenStatus::old_file, status));
    EXPECT_EQ(f.path(), "in.dat");
    std::string rec;
    for (const char* want : {"first", "second", "last without end"}) {
        ASSERT_EQ(f.read(rec, status), ReadResult::ok);
        EXPECT_EQ(rec, want);
    }
    EXPECT_EQ(f.read(rec, status), ReadResult::end);
}

// Every byte of a line is kept, NUL included, whatever its length, and a
// last line without a line end is a record.
TEST(Files, LinesReadWholeWithEveryByte) {
    Sandbox sb;
    const std::string longline(10000, 'x');
    const std::string nul("a\0b", 3);
    sb.write_file("in.dat", longline + "\r\n" + nul + "\n\n\x1a\nlast");
    TextFile f;
    int status = 0;
    ASSERT_TRUE(f.open("IN.DAT", OpenStatus::old_file, status));
    std::string rec;
    for (const std::string& want : {longline, nul, std::string(), std::string("\x1a"), std::string("last")}) {
        ASSERT_EQ(f.read(rec, status), ReadResult::ok);
        EXPECT_EQ(rec, want);
    }
    EXPECT_EQ(f.read(rec, status), ReadResult::end);
    EXPECT_EQ(status, 0);
}

TEST(Files, EndFileCutsAtTheCurrentRecord) {
    Sandbox sb;
    sb.write_file("LOG.ERR", testsupport::crlf({"0old one", "    old two", "0old three"}));
    TextFile f;
    int status = 0;
    ASSERT_TRUE(f.open("LOG.ERR", OpenStatus::unknown, status));
    std::string rec;
    ASSERT_EQ(f.read(rec, status), ReadResult::ok);
    f.end_file();
    f.rewind();
    ASSERT_EQ(f.read(rec, status), ReadResult::ok);
    EXPECT_EQ(rec, "0old one");
    EXPECT_EQ(f.read(rec, status), ReadResult::end);
    f.close_keep();
    EXPECT_EQ(sb.read_file("LOG.ERR"), testsupport::crlf({"0old one"}));
}

TEST(Files, WritingAnExistingFileReplacesItsRecords) {
    // A shorter report written over a longer one leaves none of the old one.
    Sandbox sb;
    sb.write_file("report.txt", testsupport::crlf({" old 1", " old 2", " old 3"}));
    for (OpenStatus how : {OpenStatus::old_file, OpenStatus::new_file, OpenStatus::unknown}) {
        SCOPED_TRACE(static_cast<int>(how));
        TextFile f;
        int status = 0;
        ASSERT_TRUE(f.open("REPORT.TXT", how, status));
        EXPECT_EQ(f.path(), "report.txt");
        f.write(" new");
        f.close_keep();
        EXPECT_EQ(sb.read_file("report.txt"), testsupport::crlf({" new"}));
        EXPECT_FALSE(sb.exists("REPORT.TXT"));
    }
}

TEST(Files, OpenFailuresGiveTheErrno) {
    Sandbox sb;
    TextFile f;
    int status = 0;
    EXPECT_FALSE(f.open("NONE.DAT", OpenStatus::old_file, status));
    EXPECT_EQ(status, ENOENT);
    EXPECT_FALSE(f.open("NOFOLDER/NEW.TXT", OpenStatus::new_file, status));
    EXPECT_EQ(status, ENOENT);
    EXPECT_FALSE(f.is_open());
}

TEST(Files, CloseDeleteRemovesTheFile) {
    Sandbox sb;
    TextFile f;
    int status = 0;
    ASSERT_TRUE(f.open("GONE.TXT", OpenStatus::new_file, status));
    f.write(" text");
    f.close_delete();
    EXPECT_FALSE(sb.exists("GONE.TXT"));
    f.close_delete();  // not connected: nothing happens
    f.close_keep();
}

TEST(Files, FailedWritesNameOperationAndFile) {
    TextFile f;
    int status = 0;
    ASSERT_TRUE(f.open("/dev/full", OpenStatus::old_file, status));
    f.write(" record");  // buffered
    try {
        f.flush();
        FAIL() << "no error";
    } catch (const platform::RunTimeError& e) {
        EXPECT_STREQ(e.what(), "writing /dev/full: No space left on device");
    }
    TextFile closed;
    EXPECT_THROW(closed.write(" x"), platform::RunTimeError);
    EXPECT_THROW(closed.size(), platform::RunTimeError);
}

TEST(Clock, SourceDateEpochIsShownInUtc) {
    ::setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    EXPECT_EQ(platform::date_mmddyy(), "09/09/01");
    EXPECT_EQ(platform::time_hhmmss(), "01:46:40");
    ::setenv("SOURCE_DATE_EPOCH", "1704067199", 1);
    EXPECT_EQ(platform::date_mmddyy(), "12/31/23");
    EXPECT_EQ(platform::time_hhmmss(), "23:59:59");
    ::unsetenv("SOURCE_DATE_EPOCH");
    const std::string date = platform::date_mmddyy();
    ASSERT_EQ(date.size(), 8u);
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
}

TEST(Command, ComspecGetsDashCAndTheText) {
    Sandbox sb;
    sb.write_file("shell", "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$2\" >> comspec.out\n");
    ::chmod((sb.dir() + "/shell").c_str(), 0755);
    ::setenv("COMSPEC", (sb.dir() + "/shell").c_str(), 1);
    platform::run_command("COPY A.TXT B.TXT");
    platform::run_command("DEL B.TXT");
    ::unsetenv("COMSPEC");
    // Both have finished when run_command returns.
    EXPECT_EQ(sb.read_file("comspec.out"), "-c|COPY A.TXT B.TXT\n-c|DEL B.TXT\n");
}

TEST(Command, WithoutComspecTheShellRunsIt) {
    Sandbox sb;
    ::unsetenv("COMSPEC");
    platform::run_command("echo one > sh.out; echo two >> sh.out");
    EXPECT_EQ(sb.read_file("sh.out"), "one\ntwo\n");
    platform::run_command("exit 3");  // its outcome is not examined
}

TEST(RunProgram, StopCodesAndRunTimeErrors) {
    struct Case {
        std::function<void()> body;
        int exit;
        std::string err;
    } cases[] = {
        {[] { throw platform::Stop{100}; }, 100, "\r\n100"},
        {[] { throw platform::Stop{0}; }, 0, "\r\n0"},
        {[] { throw platform::Stop{200}; }, 200, "\r\n200"},
        {[] { platform::run_time_error("writing", "REPORT.TXT", ENOSPC); }, 1,
         "sedhis: writing REPORT.TXT: No space left on device\n"},
        {[] { platform::run_time_error("reading the Enter key stroke from", "the keyboard", 0); }, 1,
         "sedhis: reading the Enter key stroke from the keyboard\n"},
        {[] {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        testing::internal::CaptureStderr();
        const int code = platform::run_program("sedhis", c.body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(code, c.exit);
    }
}

// A stop code returned by the body is written and given exactly as a thrown
// one; the failures are those of run_program.
TEST(RunProgram, ReturnedStopCodesAsThrownOnes) {
    struct Case {
        std::function<int()> body;
        int exit;
        std::string err;
    } cases[] = {
        {[] { return 0; }, 0, "\r\n0"},
        {[] { return 100; }, 100, "\r\n100"},
        {[] { return 200; }, 200, "\r\n200"},
        {[]() -> int { throw platform::Stop{100}; }, 100, "\r\n100"},
        {[]() -> int { platform::run_time_error("writing", "REPORT.TXT", ENOSPC); }, 1,
         "sedhis: writing REPORT.TXT: No space left on device\n"},
        {[]() -> int { throw std::bad_alloc(); }, 1, "sedhis: out of memory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        testing::internal::CaptureStderr();
        const int code = platform::run_stopping("sedhis", c.body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(code, c.exit);
    }
}

}  // namespace
