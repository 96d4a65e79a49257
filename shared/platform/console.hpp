// The console: records with a carriage-control character, and the keyboard.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {

class Console {
public:
    // Writes one console record. rec[0] is the carriage-control character,
    // consumed and turned into bytes written before the text:
    //   ' ' CR LF;  '0' CR LF LF;  '1' CR LF FF;  '+' CR;  '&' nothing;
    //   '2'..'9' CR and (digit + 1) LF;  any other character CR LF.
    // The text (rec[1..]) follows, code page 437; bytes 128..255 are turned
    // into UTF-8 when the console is in UTF-8 mode. Control bytes (ESC ...)
    // pass unchanged. Nothing is written after the text. An empty rec
    // is a new line, like " ". A failed write throws RunTimeError.
    void record(std::string_view rec);

    // Reads one keyboard line; the line end and a trailing CR are dropped.
    // Returns false at end of input or on a read failure.
    bool read_line(std::string& line);

    // Redirects the console (tests). nullptr restores std::cin / std::cout.
    void set_input(std::istream* in);
    void set_output(std::ostream* out);
    // UTF-8 translation of code page 437; initially from the locale's
    // character set (LC_ALL, LC_CTYPE, LANG, via nl_langinfo(CODESET)).
    void set_utf8(bool on);
    bool utf8() const { return utf8_; }

    void flush();

private:
    std::istream* in_ = nullptr;
    std::ostream* out_ = nullptr;
    bool utf8_ = false;
    bool utf8_known_ = false;
    friend Console& console();
};

// The program's one console.
Console& console();

// The UTF-8 form of one code page 437 byte (bytes below 128 map to themselves).
std::string cp437_to_utf8(unsigned char c);

}  // namespace platform
