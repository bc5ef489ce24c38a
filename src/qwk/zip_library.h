// libzip, loaded at its first use rather than at start-up: it brings libcrypto and libbz2
// with it, which every start would otherwise pay for in time and resident memory.
#pragma once

#include <zip.h>

// The functions of libzip that reading an archive's directory needs.
struct TZipLibrary {
  decltype(&zip_open) Open;
  decltype(&zip_discard) Discard;
  decltype(&zip_name_locate) NameLocate;
  decltype(&zip_get_num_entries) GetNumEntries;
  decltype(&zip_stat_init) StatInit;
  decltype(&zip_stat_index) StatIndex;
  decltype(&zip_error_init_with_code) ErrorInitWithCode;
  decltype(&zip_error_strerror) ErrorStrerror;
  decltype(&zip_error_fini) ErrorFini;
};

// The library the program was built against, loaded once and kept until exit. Null, with
// QwkLastError set, when it cannot be loaded (every later call says so again).
const TZipLibrary* ZipLibrary();

// Loads the library named Soname into Library and keeps it loaded. False, with QwkLastError
// set ("The ZIP library <Soname> could not be loaded: <reason>"), when it cannot be opened or
// lacks one of the functions.
bool LoadZipLibrary(const char* Soname, TZipLibrary* Library);
