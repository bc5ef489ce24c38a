/*
 * Opens libzip at run time and fills a table of pointers to its functions. ZipLibrary does this
 * once, at its first call, and gives that same table or that same failure to later calls.
 * LoadZipLibrary works on a local table, so the caller's is written only when every function was
 * found.
 */
#include "qwk/archive/zip_library.h"

#include <dlfcn.h>

#include <string>

#ifndef KORMAIL_LIBZIP_SONAME
#define KORMAIL_LIBZIP_SONAME "libzip.so.4"
#endif

namespace {
// F is deduced from the table's field, so the pointer gets the type that zip.h declares.
template <typename F>
bool Find(void* handle, const char* name, F* fn, std::string* why) {
  // Clears an older error, so that the text read after a failed lookup belongs to this one.
  dlerror();
  void* sym = dlsym(handle, name);
  if (!sym) {
    const char* err = dlerror();
    *why = err ? err : std::string(name) + " is missing";
    return false;
  }
  *fn = reinterpret_cast<F>(sym);
  return true;
}
}  // namespace

TResult LoadZipLibrary(const char* Soname, TZipLibrary* Library) {
  std::string why;
  // A loaded library is never closed: it stays until exit, so leak checks see nothing of it.
  void* handle = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* err = dlerror();
    why = err ? err : "unknown error";
  } else {
    TZipLibrary lib;
    // The chain stops at the first function not found, and why names that one.
    if (Find(handle, "zip_open", &lib.Open, &why) && Find(handle, "zip_discard", &lib.Discard, &why) &&
        Find(handle, "zip_name_locate", &lib.NameLocate, &why) &&
        Find(handle, "zip_get_num_entries", &lib.GetNumEntries, &why) &&
        Find(handle, "zip_stat_init", &lib.StatInit, &why) &&
        Find(handle, "zip_stat_index", &lib.StatIndex, &why) &&
        Find(handle, "zip_file_get_external_attributes", &lib.GetExternalAttributes, &why) &&
        Find(handle, "zip_error_init_with_code", &lib.ErrorInitWithCode, &why) &&
        Find(handle, "zip_error_strerror", &lib.ErrorStrerror, &why) &&
        Find(handle, "zip_error_fini", &lib.ErrorFini, &why) &&
        Find(handle, "zip_fopen_index", &lib.FopenIndex, &why) && Find(handle, "zip_fread", &lib.Fread, &why) &&
        Find(handle, "zip_fclose", &lib.Fclose, &why)) {
      *Library = lib;
      return TResult::Ok();
    }
    // No pointer from this handle has left the function, so it can be closed; after a success the
    // table needs it open.
    dlclose(handle);
  }
  return TResult::Fail(std::string("The ZIP library ") + Soname + " could not be loaded: " + why);
}

TResultOf<const TZipLibrary*> ZipLibrary() {
  struct TLoaded {
    TZipLibrary Library{};
    TResult Status;
  };
  // C++ runs this initialiser once even when several threads arrive together; the others wait for
  // it.
  static const TLoaded loaded = [] {
    TLoaded l;
    l.Status = LoadZipLibrary(KORMAIL_LIBZIP_SONAME, &l.Library);
    return l;
  }();
  if (!loaded.Status) return loaded.Status;
  return &loaded.Library;
}
