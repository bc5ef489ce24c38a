# Read by cpack before it packs. The package's Depends come from dpkg-shlibdeps (dpkg-dev),
# and CPackDeb needs file: without either cpack would stop late or, without dpkg-shlibdeps,
# make a package that lacks the libraries it needs. Refused here instead.
cmake_policy(SET CMP0109 NEW)
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KORMAIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(KORMAIL_FILE file)
  set(kormail_missing "")
  if(NOT KORMAIL_DPKG_SHLIBDEPS)
    string(APPEND kormail_missing " dpkg-dev (dpkg-shlibdeps)")
  endif()
  if(NOT KORMAIL_FILE)
    string(APPEND kormail_missing " file")
  endif()
  if(kormail_missing)
    message(FATAL_ERROR "The Debian package needs:${kormail_missing}. scripts/setup.sh package installs them.")
  endif()
endif()
