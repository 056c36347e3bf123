# Optimisation levels in the sanitizer trees. The engine libraries (dad_core, dad_ops,
# dad_formats) stay at -O1: the fuzzers and the slowest tests spend their time there,
# and so does the MCP server (dad_mcp_http) under the load test, which takes twice as
# long with it at -O0. Everything else builds at -O0, in about half the compile time:
# under the sanitizers their tests wait on sockets, processes, the event loop and the
# program's start, not on this code. The targets of one precompiled header group
# (cmake/sanitizer_pch.cmake) share a level.
if(NOT (DAD_SANITIZE OR DAD_TSAN))
  return()
endif()

set(dad_unoptimised_targets dad_bridge dad_agent_proc dad_host dad_servers dad_file_io dad_update dad_batch dad_agent dad_state dad_mcp
    dad_strings dad_config dad_ui dadoderov-window dadoderov)
# The ThreadSanitizer tree runs only the host tests, whose engine work is small.
if(DAD_TSAN)
  list(APPEND dad_unoptimised_targets dad_core dad_ops dad_formats)
endif()
foreach(target IN LISTS dad_unoptimised_targets)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  endif()
endforeach()
