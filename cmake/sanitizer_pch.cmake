# Precompiled headers for the sanitizer trees (clang). A third of an engine batch's
# compile there is the front end, mostly the standard library and nlohmann/json; the
# widget batches add Qt's. Clang takes a header only where the optimisation level,
# position independence and sanitizers are the ones it was built with, so each group of
# targets below shares one: its first target builds it and the others reuse it. The
# first of a group is one the others link, so that no tree builds a target it does not
# need for the header. Only installed headers go in, so the header is the same in any
# clone and the compiler cache can share the units built on it.
if(NOT ((DAD_SANITIZE OR DAD_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  return()
endif()

set(dad_engine_headers <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
    <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(dad_widget_headers ${dad_engine_headers} <QApplication> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
    <QMouseEvent> <QPainter> <QToolButton> <QVBoxLayout> <QWidget>)

# dad_shared_pch(HEADERS owner [reusers...]): owner precompiles HEADERS, the others reuse it.
function(dad_shared_pch headers owner)
  if(NOT TARGET ${owner})
    return()
  endif()
  if(headers)
    target_precompile_headers(${owner} PRIVATE ${${headers}})
  endif()
  # A header without its build time in it, so ccache can tell two builds apart by content.
  target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()

# The engine libraries (-O1, and with the fuzzers' coverage where they are built) and
# the libraries above them (-O0, cmake/sanitizer_levels.cmake). The host's file access
# leads the second group: every tree that builds one of them builds it.
dad_shared_pch(dad_engine_headers dad_core dad_ops dad_formats)
dad_shared_pch(dad_engine_headers dad_file_io dad_agent dad_state dad_mcp dad_strings dad_config dad_host dad_servers dad_batch
               dad_update)
dad_shared_pch(dad_widget_headers dad_ui)

# The tests' header (gtest and nlohmann/json, from dad_test_flags) once per optimisation
# level rather than once a binary. ui_tests (position independent for Qt) and
# mcp_http_tests (Asio's coroutines leave one check out) keep their own.
dad_shared_pch("" lib_tests servers_tests batch_tests bridge_tests agent_proc_tests update_tests ops_tests state_tests
               mcp_tests strings_tests agent_tests config_tests cli_tests)
dad_shared_pch("" core_tests formats_tests)
