# Files that compile on their own when a target's files compile in batches (DAD_UNITY).
# A batch is one translation unit, and each of these files has a file-local name (in an
# anonymous namespace, or static) that another file of its batch defines too. A new
# clash shows as a redefinition or an ambiguous name in a Unity/unity_N_cxx.cxx unit:
# give the helper a name of its own, or list the file here. A test file whose helpers
# clash keeps them in a namespace named for the file instead.
function(dad_unity_alone target)
  if(TARGET ${target})
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# The op table's family shorthands (Layer, Terrain, Clip) shadow the model's types.
dad_unity_alone(dad_ops
  editor/ops/op_registry.cpp)
# The widget files keep batches of 16: in batches of 32 more of their file-local names meet.
if(TARGET dad_ui)
  set_target_properties(dad_ui PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
endif()
dad_unity_alone(dad_ui
  editor/canvas/overlay_guides.cpp
  editor/canvas/overlay_layer.cpp
  editor/canvas/overlay_mesh.cpp
  editor/ui/outline_editor.cpp
  editor/ui/palette_import_dialog.cpp
  editor/ui/palette_panel.cpp
  editor/ui/palette_panel_dialogs.cpp
  editor/ui/palette_variant_bar.cpp
  editor/ui/palette_shift_popover.cpp
  editor/ui/palette_slot_editor.cpp
  editor/ui/tab_bar.cpp
  editor/ui/timeline_view.cpp
  editor/ui/tool_options_bar.cpp
  editor/ui/transform_bar.cpp
  editor/ui/underlay_bar.cpp
  editor/ui/tab_bar.cpp
  editor/ui/warp_bar.cpp)
dad_unity_alone(dad_bench
  bench/document_bench.cpp
  bench/document_file_bench.cpp
  bench/export_bench.cpp
  bench/import_bench.cpp
  bench/mcp_http_bench.cpp
  bench/ops_bench.cpp
  bench/pen_stroke_bench.cpp
  bench/selection_bench.cpp
  bench/snapshot_bench.cpp)
# The settings dialog's files, on their own so that the batches around them stay as they were.
dad_unity_alone(dad_ui
  editor/ui/agent_settings_page.cpp
  editor/ui/app_window_settings.cpp
  editor/ui/keymap_settings_page.cpp
  editor/ui/settings_dialog.cpp
  editor/ui/settings_rows.cpp)
