# track_bench <clip>: tracking throughput (decode included) against a plain decode of
# the same clip in the same run.
add_executable(track_bench ${CMAKE_CURRENT_LIST_DIR}/track_bench.cpp)
target_compile_options(track_bench PRIVATE ${ZVK_WARNINGS})
target_link_libraries(track_bench PRIVATE zvk_core)
