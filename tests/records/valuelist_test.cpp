// The value-list reader against the gfortran table gen/lists.txt, and the
// points where it deliberately reads differently.
#include "records/valuelist.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using records::READ_BAD_VALUE;
using records::READ_END;
using records::READ_OK;
using records::TextTarget;

const std::string GEN = std::string(WELL_SOURCE_DIR) + "/tests/records/gen/";

uint32_t bits_of(float x) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::string bar_text(const std::string& s) {
    std::size_t a = s.find('|'), b = s.rfind('|');
    return s.substr(a + 1, b - a - 1);
}

class VectorSource : public records::RecordSource {
public:
    explicit VectorSource(std::vector<std::string> recs) : recs_(std::move(recs)) {}
    bool next(std::string& rec) override {
        if (next_ >= recs_.size()) return false;
        rec = recs_[next_++];
        return true;
    }

private:
    std::vector<std::string> recs_;
    std::size_t next_ = 0;
};

// Targets as the table names them, preset as the generator presets them:
// R real -7.0, I integer -7, A text of 6 "######".
struct Targets {
    float r[3] = {-7.0f, -7.0f, -7.0f};
    int16_t i[3] = {-7, -7, -7};
    std::string a[2] = {"######", "######"};
    std::vector<std::string> got;  // after the read, in the table's notation

    int read(const std::string& spec, const std::vector<std::string>& recs) {
        auto run = [&](std::initializer_list<records::Target> t) {
            if (recs.size() == 1) return records::read_list(recs[0], t);
            VectorSource src(recs);
            return records::read_list_records(src, t);
        };
        int st;
        if (spec == "R") st = run({&r[0]});
        else if (spec == "RRR") st = run({&r[0], &r[1], &r[2]});
        else if (spec == "II") st = run({&i[0], &i[1]});
        else if (spec == "III") st = run({&i[0], &i[1], &i[2]});
        else if (spec == "AA") st = run({TextTarget{&a[0], 6}, TextTarget{&a[1], 6}});
        else if (spec == "AR") st = run({TextTarget{&a[0], 6}, &r[0]});
        else if (spec == "RIA") st = run({&r[0], &i[0], TextTarget{&a[0], 6}});
        else throw std::runtime_error("unknown targets " + spec);
        int nr = 0, ni = 0, na = 0;
        char buf[16];
        for (char c : spec) {
            if (c == 'R') {
                std::snprintf(buf, sizeof buf, "R %08X", unsigned(bits_of(r[nr++])));
                got.push_back(buf);
            } else if (c == 'I') {
                got.push_back("I " + std::to_string(i[ni++]));
            } else {
                got.push_back("A |" + a[na++] + "|");
            }
        }
        return st;
    }
};

TEST(ReadList, MatchesGfortranTable) {
    std::ifstream in(GEN + "lists.txt");
    ASSERT_TRUE(in);
    std::vector<std::string> recs, want;
    std::string spec;
    int status = -1, cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        switch (line[0]) {
        case 'C': recs.push_back(bar_text(line)); break;
        case 'T': spec = line.substr(2); break;
        case 'S': status = std::stoi(line.substr(2)); break;
        case 'X': want.push_back(line.substr(2)); break;
        case 'E': {
            std::string trace = spec;
            for (const std::string& r : recs) trace += " |" + r + "|";
            SCOPED_TRACE(trace);
            Targets t;
            EXPECT_EQ(t.read(spec, recs), status);
            EXPECT_EQ(t.got, want);
            recs.clear();
            want.clear();
            ++cases;
            break;
        }
        }
    }
    EXPECT_GT(cases, 100);
}

// Where this reader differs from gfortran on purpose: only blank, tab and
// comma separate values; INF and NAN are not numbers; a bad or unfinished
// value leaves its own target as it was.
TEST(ReadList, DeliberateDifferencesFromGfortran) {
    struct Case {
        const char* text;
        int status;
        float a, b;  // the two real targets afterwards, preset to -7
    } cases[] = {
        {"1;2", READ_BAD_VALUE, -7, -7},
        {"1 2;", READ_BAD_VALUE, 1, -7},
        {"1\r2", READ_BAD_VALUE, -7, -7},
        {"1\r", READ_BAD_VALUE, -7, -7},
        {"inf 1", READ_BAD_VALUE, -7, -7},
        {"1 NaN", READ_BAD_VALUE, 1, -7},
        {"Infinity", READ_BAD_VALUE, -7, -7},
        {".", READ_BAD_VALUE, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float a = -7, b = -7;
        EXPECT_EQ(records::read_list(c.text, {&a, &b}), c.status);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    // An unfinished quoted text: the text ends first, the target keeps its value.
    std::string t = "keep";
    EXPECT_EQ(records::read_list("'abc", {TextTarget{&t, 4}}), READ_END);
    EXPECT_EQ(t, "keep");
}

TEST(ReadList, TextWidthsAndRecordSources) {
    std::string shortt, longt;
    EXPECT_EQ(records::read_list("abcdef 'x y'", {TextTarget{&shortt, 3}, TextTarget{&longt, 8}}), READ_OK);
    EXPECT_EQ(shortt, "abc");
    EXPECT_EQ(longt, "x y     ");

    // No records at all, and a quoted text still open when the records run out.
    float x = -7;
    VectorSource none({});
    EXPECT_EQ(records::read_list_records(none, {&x}), READ_END);
    VectorSource open_quote({"'ab", "cd"});
    std::string q = "keep";
    EXPECT_EQ(records::read_list_records(open_quote, {TextTarget{&q, 4}}), READ_END);
    EXPECT_EQ(q, "keep");

    // The rest of a record is dropped: the next read starts on the next record.
    VectorSource src({"1 2 3", "4"});
    float a = 0, b = 0;
    ASSERT_EQ(records::read_list_records(src, {&a, &b}), READ_OK);
    ASSERT_EQ(records::read_list_records(src, {&a}), READ_OK);
    EXPECT_EQ(a, 4.0f);
    EXPECT_EQ(b, 2.0f);
}

}  // namespace

namespace {

// Reals of few digits take a shortcut (one float multiplication or division
// by an exact power of ten); every one must read as the correctly rounded
// conversion of its text. Random digit strings of 1 to 9 digits with the point
// anywhere and exponents from -14 to 14, against std::from_chars.
TEST(ReadList, ShortRealsReadCorrectlyRounded) {
    std::mt19937 rng(29u);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        const int ndigits = 1 + int(rng() % 9);
        std::string digits;
        for (int k = 0; k < ndigits; ++k) digits += char('0' + rng() % 10);
        const int point = int(rng() % std::uint32_t(ndigits + 1));
        std::string text = digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
        if (text == ".") text = "0.";
        const int e = int(rng() % 29) - 14;
        if (e != 0) text += "E" + std::to_string(e);
        float want = 0.0f;
        const std::string canon = text.front() == '.' ? "0" + text : text;
        std::from_chars(canon.data(), canon.data() + canon.size(), want);
        float got = -1.0f;
        ASSERT_EQ(records::read_list(text + "/", {&got}), READ_OK) << text;
        if (std::memcmp(&got, &want, sizeof got) != 0 && ++failures <= 10)
            ADD_FAILURE() << text << ": " << got << ", want " << want;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
