#!/usr/bin/env bash
# scripts/build.sh on a small project: options given to a configured directory take
# effect (a directory first configured without tests gets them), and ctest as the test
# command runs it fails when a build has no tests.
source "$(dirname "$0")/lib.sh"

proj="$E2E_DIR/proj"
mkdir -p "$proj/scripts"
cp "$E2E_SRC/scripts/build.sh" "$proj/scripts/"
cat >"$proj/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(Mini LANGUAGES NONE)
option(WITH_TESTS "tests" ON)
if(WITH_TESTS)
  enable_testing()
  add_test(NAME mini COMMAND true)
endif()
CMAKE
count() { (cd "$proj/build" && ctest -N | sed -n 's/^Total Tests: //p'); }
no_tests_fail() { ! (cd "$proj/build" && ctest --no-tests=error >/dev/null 2>&1); }

"$proj/scripts/build.sh" "$proj/build" -DWITH_TESTS=OFF >/dev/null
[ "$(count)" = 0 ] || fail "tests found in a build without them"
no_tests_fail || fail "ctest --no-tests=error passed with no tests"
"$proj/scripts/build.sh" "$proj/build" -DWITH_TESTS=ON >/dev/null
[ "$(count)" = 1 ] || fail "the second configuration did not take effect"
# No options: the directory keeps what it has.
"$proj/scripts/build.sh" "$proj/build" >/dev/null
[ "$(count)" = 1 ] || fail "a plain build changed the configuration"
echo "PASS"
