# The end-to-end tests against a Windows build (CARDTAG_WINDOWS_BUILD): built
# for this host, they start its cardtag.exe under Wine, in its prefix.
find_package(GTest REQUIRED)
set(CARDTAG_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's loader for 64-bit programs")
add_executable(cardtag_wine_e2e EXCLUDE_FROM_ALL
  tests/sandbox.cc
  tests/e2e_support.cc
  tests/e2e_test.cc
  tests/e2e_faults_test.cc
  tests/e2e_windows_test.cc
  tests/e2e_windows_differential_test.cc
  tests/e2e_safety_test.cc
  tests/e2e_shared_streams_test.cc
  tests/e2e_diagnostics_test.cc
  tests/e2e_table_tool_test.cc
  tests/terminal_test.cc
)
target_link_libraries(cardtag_wine_e2e PRIVATE cardtag_run cardtag_fakes GTest::gtest GTest::gtest_main)
target_include_directories(cardtag_wine_e2e PRIVATE tests)
# The differential runs this host's build of both programs beside them.
add_dependencies(cardtag_wine_e2e cardtag cardtag-table)
target_compile_options(cardtag_wine_e2e PRIVATE ${CARDTAG_WARNINGS})
target_compile_definitions(cardtag_wine_e2e PRIVATE
  CARDTAG_BINARY="${CARDTAG_WINDOWS_BUILD}/cardtag.exe"
  CARDTAG_TABLE_BINARY="${CARDTAG_WINDOWS_BUILD}/cardtag-table.exe"
  CARDTAG_NATIVE_BINARY="$<TARGET_FILE:cardtag>"
  CARDTAG_NATIVE_TABLE_BINARY="$<TARGET_FILE:cardtag-table>"
  CARDTAG_TESTED_EXAMPLE_TABLE="${CARDTAG_WINDOWS_EXAMPLE_TABLE}"
  CARDTAG_WINE="${CARDTAG_WINE}"
  CARDTAG_WINEPREFIX="${CARDTAG_WINDOWS_BUILD}/wineprefix"
  CARDTAG_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CARDTAG_BUILD_DIR="${CARDTAG_WINDOWS_BUILD}"
  CARDTAG_PEAK_LAUNCHER="$<TARGET_FILE:peak_launcher>")
add_dependencies(cardtag_wine_e2e peak_launcher)
