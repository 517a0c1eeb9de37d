# Helpers that give every library, test and benchmark of the project the same shape.

# trv_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library whose headers are included from the repository root.
# A unit whose form is laid out in Qt Designer has the form beside it, under its own name
# (map_print_dlg.ui beside map_print_dlg.cpp), and includes the ui_map_print_dlg.h that uic makes of it.
function(trv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TRV_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # Once the library's folder is read, so that the units target_sources adds there and from its
  # subfolders count too; the deferred call's arguments are read when it runs, hence the name
  # written into the code.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL trv_add_forms [[${name}]])")
endfunction()

# trv_add_forms(<target>)
# The Qt Designer forms beside the target's units, each made by uic into the ui_<form>.h of the
# target's folder of forms, again whenever the form changes. A dialog's header includes it, as
# QGIS's do, so the targets that include the header find the folder too.
function(trv_add_forms target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(made ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  set(headers)
  set(unit_folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    get_filename_component(unit_folder ${path} DIRECTORY)
    list(APPEND unit_folders ${unit_folder})
    string(REGEX REPLACE "\\.cpp$" ".ui" form ${path})
    if(NOT EXISTS ${form})
      continue()
    endif()
    get_filename_component(stem ${form} NAME_WE)
    add_custom_command(OUTPUT ${made}/ui_${stem}.h
                       COMMAND Qt6::uic -o ${made}/ui_${stem}.h ${form}
                       DEPENDS ${form} Qt6::uic
                       COMMENT "uic ${stem}.ui")
    list(APPEND headers ${made}/ui_${stem}.h)
  endforeach()
  # A form added beside a unit later makes the build read the folders again, as a new unit would.
  list(REMOVE_DUPLICATES unit_folders)
  foreach(unit_folder IN LISTS unit_folders)
    file(GLOB forms_seen CONFIGURE_DEPENDS ${unit_folder}/*.ui)
  endforeach()
  if(headers)
    # A target of their own, which waits for nothing: as a source of the library they would wait
    # for every library it links to be built.
    add_custom_target(${target}_forms DEPENDS ${headers})
    add_dependencies(${target} ${target}_forms)
    target_include_directories(${target} PUBLIC ${made})
  endif()
endfunction()

# trv_add_test_headers()
# The precompiled GoogleTest headers that every test program reuses: a program of its own, so that
# it is compiled with the flags of the test programs (-O1, and -fPIC, which Qt asks of the programs
# that link it and which the others take too, so that one precompiled header serves them all).
set(TRV_TEST_COMPILE_OPTIONS -O1 -fPIC)
function(trv_add_test_headers)
  add_executable(trv_test_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(trv_test_pch PRIVATE GTest::gmock GTest::gtest_main)
  target_compile_options(trv_test_pch PRIVATE ${TRV_TEST_COMPILE_OPTIONS})
  target_precompile_headers(trv_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# trv_add_test(<name> SOURCES ... [LIBS ...])
# A GoogleTest program registered with CTest, whose main fails a test on a message box it did not
# answer; widget tests run on the offscreen platform, and every test measures text with the pinned
# fonts of test-fonts.conf, whatever fonts the machine has.
function(trv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The main is built once: a box the test did not answer fails it (cmake/test_main.cpp).
  if(NOT TARGET trv_test_main)
    find_package(Qt6 REQUIRED COMPONENTS Core)
    add_library(trv_test_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
    target_include_directories(trv_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(trv_test_main PUBLIC utils_units Qt6::Core GTest::gmock GTest::gtest)
    target_compile_options(trv_test_main PRIVATE ${TRV_TEST_COMPILE_OPTIONS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE trv_test_main ${ARG_LIBS} GTest::gmock GTest::gtest)
  # Tests run briefly: at -O1 they build much faster than the libraries' level and run as fast.
  target_compile_options(${name} PRIVATE ${TRV_TEST_COMPILE_OPTIONS})
  # GoogleTest's headers, the bulk of every test unit, are parsed once for all test programs.
  target_precompile_headers(${name} REUSE_FROM trv_test_pch)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "FONTCONFIG_FILE=set:${CMAKE_SOURCE_DIR}/cmake/test-fonts.conf"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# trv_add_benchmark(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program; CI builds it and never runs it.
function(trv_add_benchmark name)
  if(NOT TRV_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# trv_fuzz_instrument(<library>)
# Builds a library with the coverage and sanitizer instrumentation its fuzz targets need.
function(trv_fuzz_instrument library)
  if(NOT TRV_FUZZ)
    return()
  endif()
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(${library} PRIVATE -fsanitize=address,undefined)
endfunction()

# trv_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer program (clang, -DTRV_FUZZ=ON), run by hand. Without TRV_FUZZ the same sources are
# built with the program's compiler into a program that runs the target on the files it is given,
# so that the ordinary build (and CI) fails on a target that no longer compiles or links.
function(trv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TRV_FUZZ)
    # The main is built once, apart from the targets' units, whose definitions it only declares.
    if(NOT TARGET trv_fuzz_replay_main)
      add_library(trv_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE trv_fuzz_replay_main ${ARG_LIBS})
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with CC=clang CXX=clang++")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
