# export_bench <clip> [--long]: the marked-video export against the ffmpeg program
# re-encoding the same clip with the same encoder settings, and the strobe picture
# against one plain decode of the clip, measured in the same run; --long prints the
# resident memory as a long export goes on.
add_executable(export_bench ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_compile_options(export_bench PRIVATE ${ZVK_WARNINGS})
target_link_libraries(export_bench PRIVATE zvk_core)
