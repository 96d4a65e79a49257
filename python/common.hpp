// Shared pieces of the Python bindings: text conversion, arrays, the values
// the Python objects hold.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "wellsuite/backstrip.hpp"
#include "wellsuite/params.hpp"
#include "wellsuite/result_tables.hpp"
#include "wellsuite/runfile.hpp"
#include "wellsuite/welldata.hpp"

namespace wellsuite_python {

namespace py = pybind11;

constexpr float NaN32 = std::numeric_limits<float>::quiet_NaN();
constexpr double NaN64 = std::numeric_limits<double>::quiet_NaN();

// The suite's files are byte records: every byte maps to one character and
// back (Latin-1), so any file reads and its names print without a decoding
// error.
py::str latin1(const std::string& s);

// Trailing blanks removed (names are fixed-width fields).
py::str name_of(const std::string& s);

// An array made read-only: the arrays of a result object are views of
// what it holds, so that no assignment can make it disagree with itself.
template <class A>
A frozen(A a) {
    a.attr("flags").attr("writeable") = false;
    return a;
}

// The same for an array the module made, which owns its data: the flag
// cleared directly, without numpy's attribute machinery.
template <class T, int Flags>
py::array_t<T, Flags> frozen(py::array_t<T, Flags> a) {
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// A one-dimensional read-only array of n values f(i).
template <class T, class F>
py::array_t<T> array1(py::ssize_t n, F f) {
    py::array_t<T> a(n);
    T* p = a.mutable_data();
    for (py::ssize_t i = 0; i < n; ++i) p[i] = static_cast<T>(f(i));
    return frozen(a);
}

// The numbers of every call are checked here before they reach the core:
// NaN or an infinity raises wellsuite.Error naming the call (its public name)
// and the field, "make_run_file: horizons[2].depth must be a finite number
// (got nan)"; each returns its value. A field the core holds in single
// precision (finite32) also refuses a magnitude beyond the largest float,
// which its conversion would make infinite; a whole number given as a float
// (a type code) must be integral and within int.
[[noreturn]] void refuse_number(const char* call, const std::string& field, double x, const char* what);

inline double finite(const char* call, const std::string& field, double x) {
    if (!std::isfinite(x)) refuse_number(call, field, x, "a finite number");
    return x;
}

inline bool finite_float(double x) {
    return std::isfinite(x) && std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max());
}

inline double finite32(const char* call, const std::string& field, double x) {
    if (!std::isfinite(x)) refuse_number(call, field, x, "a finite number");
    if (!finite_float(x))
        refuse_number(call, field, x, "a finite number of single precision, magnitude at most 3.4028235e+38");
    return x;
}

inline int whole(const char* call, const std::string& field, double x) {
    if (!std::isfinite(x)) refuse_number(call, field, x, "a finite number");
    if (x != std::trunc(x) || std::fabs(x) > static_cast<double>(std::numeric_limits<int>::max()))
        refuse_number(call, field, x, "a whole number of magnitude below 2^31");
    return static_cast<int>(x);
}

// Runs the core's work f, which owns its inputs (copies, shared pointers), on
// a thread of its own while the caller waits without the GIL and looks for a
// signal every 50 ms: a Ctrl-C raises KeyboardInterrupt at once. The core
// cannot be stopped halfway, so abandoned work runs on to its end (bounded by
// the core's limits) and its result is dropped. Where no thread can be
// started, f runs on the caller's thread without the GIL.
template <class F>
auto interruptible(F f) -> decltype(f()) {
    using R = decltype(f());
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    std::future<R> done = task->get_future();
    try {
        std::thread([task] { (*task)(); }).detach();
    } catch (const std::system_error&) {
        py::gil_scoped_release nogil;
        (*task)();
    }
    for (;;) {
        {
            py::gil_scoped_release nogil;
            if (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
        }
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    return done.get();
}

// A float that a reader left undefined (UNDEF or more) as NaN.
inline float defined_or_nan(float x) { return wellsuite::undefined(x) ? NaN32 : x; }

// Parameter sets, run files and the phidz inputs as the Python objects hold
// them: the core's value and the text it was read from.
struct PyParameters {
    wellsuite::Parameters prm;
    std::string text;
};

// well: the well's identifier, the first cell of every table row (the name
// given, else the stem of the file, else the header's name), as the
// wellsuite command gives it.
struct PyRunFile {
    wellsuite::analysis::RunFile file;
    std::string text, name, well;
    std::vector<std::string> warnings;
};

struct PyLithologyFile {
    wellsuite::fitting::WellData data;   // after RDLITH
    std::string text, name, well;
    std::vector<std::string> warnings;
};

struct PyDepthPorosity {
    wellsuite::fitting::WellData data;   // the lithology, then READDP
    std::string lithology_text, lithology_name;
    std::string text, name;
    std::vector<std::int16_t> pair_lith;  // type code of the unit of every pair
    std::vector<std::string> warnings;
};

struct PyBurialHistory {
    std::shared_ptr<const wellsuite::analysis::BurialHistory> history;
    wellsuite::schema::WellId id;
    py::dict arrays;
    py::dict tables;  // by name, as made (cached_table)
};

// The identifier of a well: the name given, else the stem of its file's
// path, else the name in its header (trimmed).
std::string well_id(const std::string& given, const std::string& path, const std::string& header);

// One table of a result as a dict of read-only numpy arrays, its keys the
// table's columns in order, its values those the CSV of wellsuite holds
// (read back from the same rows): real32 columns float32, real64 float64,
// integers int64 (a masked array where a cell is missing), texts str objects.
py::dict table_dict(const wellsuite::schema::Rows& rows);
// The index of name among the tables of a result; else ValueError listing them.
std::size_t table_choice(const std::string& name, const std::vector<std::string_view>& names);
// Table name of a result object, kept in its cache (a dict) once made by
// make(): a result never changes, and its arrays are read-only. Each call
// gives a new dict of the same arrays.
template <class F>
py::dict cached_table(const py::dict& cache, const std::string& name, F make) {
    py::dict kept = cache;
    if (!kept.contains(name)) kept[name.c_str()] = make();
    return py::dict(kept[name.c_str()].attr("copy")());
}
// A tuple of the table names.
py::tuple table_names(const std::vector<std::string_view>& names);

// The parts of the module, one per source file.
void bind_backstrip(py::module_& m);
void bind_fit(py::module_& m);
void bind_thermal(py::module_& m);
void bind_tables(py::module_& m);
void bind_subsidence(py::module_& m);

}  // namespace wellsuite_python
