#include "records/split.hpp"

#include "records/text.hpp"

namespace records {

void split_record(std::string_view rec, std::size_t width, SplitRecord& r) {
    // The record blank-padded or cut to width, read in place: beyond the
    // record's own characters the line is blanks, which hold no "!" and no
    // "%%%".
    const std::string_view line = rec.substr(0, width);
    std::size_t len = line.find('!');
    if (len == std::string_view::npos) len = width;
    r.ends_section = false;
    // A mark needs three columns before the comment.
    if (len >= 3) {
        const std::size_t mark = line.substr(0, len).find("%%%");
        if (mark != std::string_view::npos) {
            len = mark;
            r.ends_section = true;
        }
    }
    r.text.assign(line.substr(0, len));
    r.text.resize(len, ' ');
    r.blank = r.text.find_first_not_of(" \t") == std::string::npos;
}

SplitRecord split_record(std::string_view rec, std::size_t width) {
    SplitRecord r;
    split_record(rec, width, r);
    return r;
}

}  // namespace records
