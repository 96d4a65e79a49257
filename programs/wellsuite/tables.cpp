#include "programs/wellsuite/tables.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <cstdio>
#include <set>
#include <utility>

#include <sys/stat.h>

#include "programs/wellsuite/batch.hpp"
#include "programs/wellsuite/inputs.hpp"

namespace wellsuite_cli {

namespace schema = wellsuite::schema;

struct TableFiles::Out {
    std::size_t table;   // index into specs_
    bool json;
    AtomicFile file;
    bool first = true;   // no JSON row written yet
    Out(std::size_t t, bool j, const std::string& path, bool positioned)
        : table(t), json(j), file(path, BUFFER_BYTES, positioned) {}

    // Positioned: the wells' bytes waiting to be written, and whether a
    // thread is writing them. One thread at a time writes a file (writes to
    // one file from several threads wait for each other in the file
    // system), the thread that finds it idle; the others leave their bytes
    // and go on. So the files are written at once on up to as many threads
    // as there are files, each in few large writes.
    struct Piece {
        std::uint64_t at;
        std::string bytes;
    };
    std::mutex m;
    std::condition_variable drained;
    std::vector<Piece> waiting;
    std::size_t waiting_bytes = 0;
    bool writing = false;
    // The bytes left waiting before a thread waits for the writer: the
    // memory held stays bounded when the disk is slower than the wells.
    static constexpr std::size_t WAITING_MAX = std::size_t(1) << 26;

    void leave(Piece p);
    void write_waiting();
    // The rows of some ten wells per write; a full disk still shows within
    // a few wells.
    static constexpr std::size_t BUFFER_BYTES = std::size_t(1) << 16;
};

std::vector<std::string> table_names(const std::vector<std::string_view>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

TableFiles::TableFiles(const CommonOptions& o, const std::vector<std::string_view>& names, bool parallel) {
    for (std::string_view n : names) specs_.push_back(&schema::table(n));
    to_stdout_ = o.output.empty() && !o.table.empty();
    folder_ = to_stdout_ ? std::string(".") : output_folder(o);
    const bool csv = o.format != "json";
    const bool json = o.format != "csv";
    if (to_stdout_ && csv && json) throw UsageError("--format both needs -o: standard output takes one format");
    for (std::size_t t = 0; t < specs_.size(); ++t) {
        if (!o.table.empty() && o.table != specs_[t]->name) continue;
        const std::string base = to_stdout_ ? std::string("-") : folder_ + "/" + std::string(specs_[t]->name);
        // The JSON text of a well depends on the wells before it (the
        // separator of its first row): JSON files are written in order.
        const bool positioned = parallel && !to_stdout_ && thread_count(o.jobs, true) > 1;
        if (csv) outs_.push_back(std::make_unique<Out>(t, false, to_stdout_ ? base : base + ".csv", positioned));
        if (json) outs_.push_back(std::make_unique<Out>(t, true, to_stdout_ ? base : base + ".json", false));
    }
    for (auto& out : outs_) out->file.write(out->json ? std::string("[\n") : schema::Rows(*specs_[out->table]).csv_header());
}

TableFiles::~TableFiles() = default;

std::vector<schema::Rows> TableFiles::blank() const {
    // The JSON form only for a table written as JSON: the CSV text is built
    // as the cells come, on the thread that computes the well.
    std::vector<bool> json(specs_.size(), false);
    for (const auto& out : outs_)
        if (out->json) json[out->table] = true;
    std::vector<schema::Rows> t;
    t.reserve(specs_.size());
    for (std::size_t k = 0; k < specs_.size(); ++k) t.emplace_back(*specs_[k], json[k]);
    return t;
}

TableFiles::Places TableFiles::reserve(const std::vector<schema::Rows>& tables) {
    Places places(outs_.size(), 0);
    for (std::size_t k = 0; k < outs_.size(); ++k) {
        Out& out = *outs_[k];
        const schema::Rows& t = tables[out.table];
        if (out.json) {
            out.file.write(t.json(out.first));
        } else if (!t.empty()) {
            // The rows and the LF that ends the last of them.
            if (out.file.positioned()) {
                places[k] = out.file.reserve(t.csv_text().size() + 1);
            } else {
                out.file.write(t.csv_text());
                out.file.write("\n");
            }
        }
    }
    return places;
}

void TableFiles::Out::leave(Piece p) {
    {
        std::unique_lock<std::mutex> lock(m);
        if (writing && waiting_bytes >= WAITING_MAX) drained.wait(lock, [&] { return !writing || waiting_bytes < WAITING_MAX; });
        waiting_bytes += p.bytes.size();
        waiting.push_back(std::move(p));
        if (writing) return;
        writing = true;
    }
    write_waiting();
}

void TableFiles::Out::write_waiting() {
    std::vector<Piece> batch;
    std::vector<std::string_view> parts;
    // On an error the file is no longer written (the run ends), but a
    // thread waiting for room is let go.
    struct Idle {
        Out& out;
        bool done = false;
        ~Idle() {
            if (done) return;
            std::lock_guard<std::mutex> lock(out.m);
            out.writing = false;
            out.drained.notify_all();
        }
    } idle{*this};
    for (;;) {
        batch.clear();
        {
            std::lock_guard<std::mutex> lock(m);
            if (waiting.empty()) {
                writing = false;
                idle.done = true;
                return;
            }
            batch.swap(waiting);
            waiting_bytes = 0;
            drained.notify_all();
        }
        // Runs of pieces that follow each other, one write each.
        std::sort(batch.begin(), batch.end(), [](const Piece& a, const Piece& b) { return a.at < b.at; });
        for (std::size_t a = 0; a < batch.size();) {
            parts.clear();
            std::size_t b = a;
            std::uint64_t end = batch[a].at;
            for (; b < batch.size() && batch[b].at == end; ++b) {
                parts.emplace_back(batch[b].bytes);
                end += batch[b].bytes.size();
            }
            file.write_at(batch[a].at, parts);
            a = b;
        }
    }
}

void TableFiles::put(std::vector<schema::Rows>& tables, const Places& places) {
    for (std::size_t k = 0; k < outs_.size(); ++k) {
        Out& out = *outs_[k];
        schema::Rows& t = tables[out.table];
        if (out.json || t.empty() || !out.file.positioned()) continue;
        out.leave({places[k], t.take_csv()});
    }
}

void TableFiles::append(std::vector<schema::Rows>& tables) { put(tables, reserve(tables)); }

void TableFiles::commit() {
    for (auto& out : outs_)
        if (out->json) out->file.write(out->first ? "]\n" : "\n]\n");
    // Renamed over an earlier run's tables, the files release that run's
    // pages of the file cache, tens of milliseconds for large tables (and
    // more while the system is still writing them): the files are committed
    // side by side, a thread each (those the system makes). The first
    // failure, in the order of the files, is the one reported.
    const mode_t mode = AtomicFile::file_mode();
    std::vector<std::exception_ptr> failed(outs_.size());
    auto commit_one = [&](std::size_t k) {
        try {
            outs_[k]->file.commit(mode);
        } catch (...) {
            failed[k] = std::current_exception();
        }
    };
    run_ordered(outs_.size(), static_cast<unsigned>(outs_.size()), commit_one, [](std::size_t) {});
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

void TableFiles::refuse_inputs(const std::vector<WellInput>& wells, const std::vector<std::string>& others,
                               unsigned threads) const {
    // A table file that exists may be an earlier run's, and is replaced; one
    // that is an input of this run never is. An input exists (it is read), so
    // only existing outputs can be one: compare device and inode, a stat of
    // each input, however many wells.
    std::set<std::pair<dev_t, ino_t>> existing;
    std::vector<std::pair<std::pair<dev_t, ino_t>, std::string>> named;
    for (const auto& out : outs_) {
        struct stat st;
        if (out->file.path() == "-" || ::stat(out->file.path().c_str(), &st) != 0) continue;
        existing.insert({st.st_dev, st.st_ino});
        named.push_back({{st.st_dev, st.st_ino}, out->file.path()});
    }
    if (existing.empty()) return;
    auto is_output = [&](const std::string& in) {
        struct stat st;
        return !in.empty() && ::stat(in.c_str(), &st) == 0 && existing.count({st.st_dev, st.st_ino}) > 0;
    };
    auto refuse = [&](const std::string& in) {
        struct stat st;
        ::stat(in.c_str(), &st);
        for (const auto& [k, path] : named)
            if (k == std::pair<dev_t, ino_t>{st.st_dev, st.st_ino})
                throw UsageError("the output " + path + " is the input " + in + ": give another output");
    };
    for (const std::string& in : others)
        if (is_output(in)) refuse(in);
    // The look-ups of many wells' files on the run's threads, in blocks;
    // the first well in order that is an output is named.
    constexpr std::size_t BLOCK = 256;
    const std::size_t blocks = (wells.size() + BLOCK - 1) / BLOCK;
    std::vector<std::size_t> first(blocks, wells.size());
    run_ordered(
        blocks, threads,
        [&](std::size_t b) {
            for (std::size_t i = b * BLOCK; i < std::min(wells.size(), (b + 1) * BLOCK) && first[b] == wells.size(); ++i)
                for (const std::string& in : wells[i].files)
                    if (is_output(in)) first[b] = i;
        },
        [](std::size_t) {});
    for (std::size_t b = 0; b < blocks; ++b)
        if (first[b] < wells.size())
            for (const std::string& in : wells[first[b]].files)
                if (is_output(in)) refuse(in);
}

int run_table_wells(const std::vector<WellInput>& wells, const CommonOptions& o, TableFiles& files,
                    const std::function<void(std::size_t, WellTables&, records::RecordWriter&)>& rows,
                    const std::vector<std::string>& other_inputs) {
    files.refuse_inputs(wells, other_inputs, thread_count(o.jobs, true));
    struct Slot {
        WellTables out;
        records::VectorWriter notes;
        TableFiles::Places places;
    };
    std::vector<std::unique_ptr<Slot>> slots(wells.size());
    auto compute = [&](std::size_t i) {
        slots[i] = std::make_unique<Slot>();
        slots[i]->out.tables = files.blank();
        try {
            rows(i, slots[i]->out, slots[i]->notes);
        } catch (...) {
            slots[i].reset();   // a failed well keeps no rows
            throw;
        }
    };
    // The text of the rows is made by compute, on the thread of the well;
    // emit, in the order of the wells, only takes the places of its bytes
    // (and writes the files written in order); place writes them, on the
    // thread that runs it.
    auto emit = [&](std::size_t i) {
        Slot& s = *slots[i];
        if (!s.notes.records.empty())
            std::fprintf(stderr, "wellsuite: %s:\n%s", printable(wells[i].name).c_str(),
                         error_lines(s.notes.records).c_str());
        s.places = files.reserve(s.out.tables);
        for (const auto& [path, text] : s.out.files) {
            AtomicFile f(path);
            f.write(text);
            f.commit();
        }
    };
    // Every well comes here once emitted, a failed one (without a slot) too.
    auto place = [&](std::size_t i) {
        if (!slots[i]) return;
        files.put(slots[i]->out.tables, slots[i]->places);
        slots[i].reset();
    };
    const int status = run_wells(wells, o, files.folder(), compute, emit, place);
    files.commit();
    return status;
}

int run_table_wells(
    const std::vector<WellInput>& wells, const CommonOptions& o, TableFiles& files,
    const std::function<void(std::size_t, std::vector<schema::Rows>&, records::RecordWriter&)>& rows,
    const std::vector<std::string>& other_inputs) {
    return run_table_wells(
        wells, o, files,
        [&](std::size_t i, WellTables& out, records::RecordWriter& notes) { rows(i, out.tables, notes); },
        other_inputs);
}

}  // namespace wellsuite_cli
