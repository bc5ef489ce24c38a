// libzip, loaded at its first use rather than at start-up: it brings libcrypto and libbz2
// with it, which every start would otherwise pay for in time and resident memory.
#pragma once

#include <zip.h>

#include "base/result.h"

// The functions of libzip that reading an archive's directory and a small member need.
struct TZipLibrary {
  decltype(&zip_open) Open;
  decltype(&zip_discard) Discard;
  decltype(&zip_name_locate) NameLocate;
  decltype(&zip_get_num_entries) GetNumEntries;
  decltype(&zip_stat_init) StatInit;
  decltype(&zip_stat_index) StatIndex;
  decltype(&zip_file_get_external_attributes) GetExternalAttributes;
  decltype(&zip_error_init_with_code) ErrorInitWithCode;
  decltype(&zip_error_strerror) ErrorStrerror;
  decltype(&zip_error_fini) ErrorFini;
  decltype(&zip_fopen_index) FopenIndex;
  decltype(&zip_fread) Fread;
  decltype(&zip_fclose) Fclose;
};

// The library the program was built against, loaded once and kept until exit; or why it
// cannot be loaded (every later call says so again).
TResultOf<const TZipLibrary*> ZipLibrary();

// Loads the library named Soname into Library and keeps it loaded. Fails ("The ZIP library
// <Soname> could not be loaded: <reason>") when it cannot be opened or lacks one of the
// functions.
TResult LoadZipLibrary(const char* Soname, TZipLibrary* Library);
