# Shared settings for every target built from our own sources.
function(folvio_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# folvio_target_qt_pch(<target>)
# Precompiles the Qt headers that nearly every file of a Qt target includes. Off with
# FOLVIO_PCH=OFF (e.g. for tools that read the compile commands).
option(FOLVIO_PCH "Precompile the common Qt headers" ON)
function(folvio_target_qt_pch target)
  if(FOLVIO_PCH)
    target_precompile_headers(${target} PRIVATE
      <QByteArray> <QHash> <QList> <QObject> <QPointF> <QRectF> <QSizeF> <QString>
      <QVariant> <QVariantMap> <functional> <memory> <optional> <vector>)
  endif()
endfunction()

# folvio_include_folder(<target> <PUBLIC|PRIVATE> <name> <folder>)
# Lets <target> include "<name>/file.h" from <folder> without putting the folder's parent (and
# everything else in it) on the include path: the build tree holds a link named <name>.
function(folvio_include_folder target scope name folder)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/include-${target})
  file(MAKE_DIRECTORY ${_dir})
  file(CREATE_LINK ${folder} ${_dir}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${_dir})
endfunction()

# folvio_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [MAIN <target>] [CUPSD])
# One GoogleTest program; each of its test cases becomes one ctest test.
# MAIN picks the library that provides main() (default: folvio_test_main,
# which runs the tests inside a QCoreApplication). CUPSD: the suite talks to the
# run's private CUPS server (tests/support/cups), which ctest starts first.
function(folvio_add_test)
  cmake_parse_arguments(ARG "CUPSD" "NAME;MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN folvio_test_main)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  folvio_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} ${ARG_MAIN} GTest::gtest GTest::gmock)
  if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
    # In the program itself: nothing refers to these functions, so from an archive they would be
    # left out.
    target_sources(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
  if(ARG_CUPSD)
    # The launcher sets CUPS_SERVER before the suite starts: libcups reads it once per thread.
    set_target_properties(${ARG_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${FOLVIO_TEST_CUPSD_LAUNCHER}")
    gtest_discover_tests(${ARG_NAME}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 FIXTURES_REQUIRED folvio_cupsd)
  else()
    gtest_discover_tests(${ARG_NAME}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# folvio_add_fuzzer(NAME <name> SOURCES <files...> LIBS <libs...>)
# A libFuzzer program over a reader of outside input, run by scripts/fuzz; built only with
# FOLVIO_FUZZERS (clang, build type Sanitize). With FOLVIO_FUZZ_WRITE_SEED=<folder> it writes its
# seeds, made from the test fixtures, and ends (tests/support/fuzz).
function(folvio_add_fuzzer)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  folvio_target_defaults(${ARG_NAME})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} folvio_fuzz_support)
  target_sources(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
endfunction()

# folvio_add_benchmark(NAME <name> SOURCES <files...> LIBS <libs...>)
function(folvio_add_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  folvio_target_defaults(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
