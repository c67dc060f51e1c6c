// The ZIP writer, through libzip.
#include "edition/zip_writer.h"

#ifdef QUILLPOST_HAVE_LIBZIP
#include <zip.h>
#endif

#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>

#include "edition/listing.h"
#include "edition/run_time_library.h"
#include "export/output_dir.h"

namespace edition {
namespace {

#ifdef QUILLPOST_HAVE_LIBZIP

// libzip is loaded only when a ZIP is written: linked, it would bring libzip, libbz2, libz and
// libcrypto into every reader's and every caller's process at start-up.
constexpr const char* kLibrary = "libzip.so.4";

struct Libzip {
  decltype(&zip_source_buffer_create) buffer_create = nullptr;
  decltype(&zip_source_keep) keep = nullptr;
  decltype(&zip_source_free) source_free = nullptr;
  decltype(&zip_open_from_source) open_from_source = nullptr;
  decltype(&zip_source_buffer) buffer = nullptr;
  decltype(&zip_file_add) file_add = nullptr;
  decltype(&zip_file_set_mtime) set_mtime = nullptr;
  decltype(&zip_close) close = nullptr;
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_strerror) strerror = nullptr;
  decltype(&zip_source_open) source_open = nullptr;
  decltype(&zip_source_read) source_read = nullptr;
  decltype(&zip_source_close) source_close = nullptr;
  decltype(&zip_error_init_with_code) error_init = nullptr;
  decltype(&zip_error_strerror) error_strerror = nullptr;
  decltype(&zip_error_fini) error_fini = nullptr;
  std::string failure;  // why it could not be loaded ("" when it was)
};

// The library's functions, loaded on first use and kept for the run.
const Libzip& libzip() {
  static const Libzip lib = [] {
    Libzip l;
    void* h = open_run_time_library(kLibrary, "libzip4", l.failure);
    if (!h) return l;
    bool all = bind(h, "zip_source_buffer_create", l.buffer_create) &&
               bind(h, "zip_source_keep", l.keep) && bind(h, "zip_source_free", l.source_free) &&
               bind(h, "zip_open_from_source", l.open_from_source) &&
               bind(h, "zip_source_buffer", l.buffer) && bind(h, "zip_file_add", l.file_add) &&
               bind(h, "zip_file_set_mtime", l.set_mtime) && bind(h, "zip_close", l.close) &&
               bind(h, "zip_discard", l.discard) && bind(h, "zip_strerror", l.strerror) &&
               bind(h, "zip_source_open", l.source_open) &&
               bind(h, "zip_source_read", l.source_read) &&
               bind(h, "zip_source_close", l.source_close) &&
               bind(h, "zip_error_init_with_code", l.error_init) &&
               bind(h, "zip_error_strerror", l.error_strerror) &&
               bind(h, "zip_error_fini", l.error_fini);
    if (!all) l.failure = std::string(kLibrary) + " lacks the functions this program writes with";
    return l;
  }();
  return lib;
}

const Libzip& require_zip() {
  const Libzip& lib = libzip();
  if (!lib.failure.empty()) throw EditionError(lib.failure);
  return lib;
}

// The issue's date, noon local time (DOS dates are local), as every entry's modification time.
time_t issue_day() {
  std::tm tm{};
  tm.tm_year = 1993 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

#else

struct Libzip {};

const Libzip& require_zip() {
  throw NotBuilt("this quillpost was built without libzip, so it cannot write the ZIP art pack");
}

#endif

}  // namespace

std::string dos_name(const std::string& long_name, int number_in_folder) {
  char buf[24];  // room for any int, which -O3 checks
  std::snprintf(buf, sizeof buf, "%.2s-%03d.ANS", long_name.c_str(), number_in_folder);
  std::string name = buf;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::vector<ZipEntry> zip_entries(const std::vector<PackFile>& pack) {
  std::vector<ZipEntry> out;
  Listing index;
  std::map<std::string, int> in_folder;  // files numbered so far, by folder
  for (const PackFile& f : pack) {
    std::string folder = f.name.substr(0, f.name.find('/'));
    std::string name = dos_name(folder, ++in_folder[folder]);
    index.add(name, f.name + "  " + f.description);
    out.push_back({name, f.bytes});
  }
  out.insert(out.begin(), {{"FILE_ID.DIZ", file_id_diz(pack.size())}, {"INDEX.TXT", index.text(true)}});
  return out;
}

#ifdef QUILLPOST_HAVE_LIBZIP

bool zip_available() { return libzip().failure.empty(); }

std::string zip_archive(const std::vector<ZipEntry>& entries) {
  const Libzip& lib = require_zip();
  zip_error_t error;
  lib.error_init(&error, ZIP_ER_OK);
  auto fail = [&](const std::string& what) -> EditionError {
    std::string message = "cannot write the ZIP: " + what;
    lib.error_fini(&error);
    return EditionError(message);
  };
  // The archive is made in memory, so it reaches its file through the export's atomic write.
  zip_source_t* memory = lib.buffer_create(nullptr, 0, 0, &error);
  if (!memory) throw fail(lib.error_strerror(&error));
  zip_t* za = lib.open_from_source(memory, ZIP_TRUNCATE, &error);
  if (!za) {
    std::string why = lib.error_strerror(&error);
    lib.source_free(memory);
    throw fail(why);
  }
  lib.keep(memory);  // zip_close would free it otherwise: its bytes are read afterwards
  time_t day = issue_day();
  for (const ZipEntry& e : entries) {
    zip_source_t* data = lib.buffer(za, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t index = data ? lib.file_add(za, e.name.c_str(), data, ZIP_FL_ENC_CP437) : -1;
    if (index < 0 || lib.set_mtime(za, static_cast<zip_uint64_t>(index), day, 0) != 0) {
      std::string why = e.name + ": " + lib.strerror(za);
      if (data && index < 0) lib.source_free(data);
      lib.discard(za);
      lib.source_free(memory);
      throw fail(why);
    }
  }
  if (lib.close(za) != 0) {
    std::string why = lib.strerror(za);
    lib.discard(za);
    lib.source_free(memory);
    throw fail(why);
  }
  std::string bytes;
  if (lib.source_open(memory) != 0) {
    lib.source_free(memory);
    throw fail("cannot read the archive back");
  }
  char chunk[65536];
  for (zip_int64_t n; (n = lib.source_read(memory, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<size_t>(n));
  lib.source_close(memory);
  lib.source_free(memory);
  lib.error_fini(&error);
  return bytes;
}

#else

bool zip_available() { return false; }

std::string zip_archive(const std::vector<ZipEntry>&) {
  require_zip();
  return {};
}

#endif

void write_zip(const std::string& path, const Tick& tick) {
  require_zip();
  std::string bytes = zip_archive(zip_entries(pack_files(tick)));
  saving::write_atomically(path, bytes);  // into a folder that is there: none is made for it
}

}  // namespace edition
