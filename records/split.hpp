// The split of an input record into data, comment and end-of-section mark,
// the same for every file the suite reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace records {

struct SplitRecord {
    // The significant text: the record blank-padded or cut to its width,
    // up to the first "!" (a comment follows) and up to a "%%%" in it.
    std::string text;
    // The record held "%%%" before any comment: its section ends here.
    bool ends_section = false;
    // The text holds only blanks and tabs (tabs separate values as blanks
    // do): the record carries no data and is not counted.
    bool blank = true;
};

// Splits rec as a record of width columns.
SplitRecord split_record(std::string_view rec, std::size_t width);
// The same into r, whose text keeps its room from one record to the next: a
// reader of many records allocates nothing per record.
void split_record(std::string_view rec, std::size_t width, SplitRecord& r);

}  // namespace records
