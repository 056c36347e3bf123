# Files that compile on their own when a target's files compile in batches (DAD_UNITY).
# A batch is one translation unit, and each of these files has a file-local name (in an
# anonymous namespace, or static) that another file of its batch defines too. A new
# clash shows as a redefinition or an ambiguous name in a Unity/unity_N_cxx.cxx unit:
# give the helper a name of its own, or list the file here.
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
  editor/ui/palette_shift_popover.cpp
  editor/ui/palette_slot_editor.cpp
  editor/ui/tab_bar.cpp
  editor/ui/timeline_view.cpp
  editor/ui/tool_options_bar.cpp
  editor/ui/transform_bar.cpp
  editor/ui/underlay_bar.cpp
  editor/ui/tab_bar.cpp
  editor/ui/warp_bar.cpp)
dad_unity_alone(core_tests
  tests/core/deformer_test.cpp
  tests/core/json_text_test.cpp
  tests/core/read_pixels_test.cpp
  tests/core/tween_span_test.cpp
  tests/core/warp_test.cpp
  tests/core/wave_test.cpp
  tests/core/wrap_mode_test.cpp)
dad_unity_alone(ops_tests
  tests/ops/document_ops_test.cpp
  tests/ops/draw_context_test.cpp
  tests/ops/draw_helpers_test.cpp
  tests/ops/draw_ops_test.cpp
  tests/ops/layer_ops_test.cpp
  tests/ops/op_property_test.cpp
  tests/ops/palette_ops_test.cpp
  tests/ops/part_ops_test.cpp
  tests/ops/terrain_ops_test.cpp
  tests/ops/timeline_ops_test.cpp
  tests/ops/warp_ops_test.cpp)
dad_unity_alone(formats_tests
  tests/formats/gif_lzw_test.cpp
  tests/formats/gif_writer_test.cpp
  tests/formats/image_import_test.cpp
  tests/formats/keymap_test.cpp
  tests/formats/psd_import_test.cpp
  tests/formats/psd_writer_test.cpp)
dad_unity_alone(state_tests
  tests/state/palette/palette_actions_test.cpp
  tests/state/selection/selection_edits_test.cpp
  tests/state/timeline/frame_actions_test.cpp
  tests/state/timeline/timeline_layout_test.cpp
  tests/state/layers/layer_actions_test.cpp
  tests/state/parts/part_editing_test.cpp
  tests/state/parts/part_import_test.cpp
  tests/state/parts/part_navigation_test.cpp
  tests/state/parts/placement_panel_rules_test.cpp
  tests/state/parts/psd_parts_export_test.cpp
  tests/state/canvas/render_cache_test.cpp
  tests/state/tools/tool_operations_test.cpp
  tests/state/canvas/top_layer_test.cpp
  tests/state/timeline/timeline_clipboard_test.cpp
  tests/state/selection/slice_actions_test.cpp)
dad_unity_alone(lib_tests
  tests/lib/file_commands_test.cpp
  tests/lib/file_writer_test.cpp)
dad_unity_alone(ui_tests
  tests/canvas/overlay_paint_test.cpp
  tests/ui/layer_panel_test.cpp
  tests/ui/dock_test.cpp
  tests/ui/part_dialogs_test.cpp
  tests/ui/window_parts_test.cpp
  tests/ui/parts_panel_test.cpp
  tests/ui/placement_panel_test.cpp
  tests/ui/psd_parts_dialog_test.cpp)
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
dad_unity_alone(state_tests
  tests/state/files/agent_page_rules_test.cpp
  tests/state/files/settings_dialog_rules_test.cpp)
dad_unity_alone(ui_tests
  tests/ui/settings_dialog_test.cpp)
