# video_bench <clip> [cache MB]: cost of the video device's open, steps and seeks
# against a plain sequential decode of the same clip, measured in the same run.
add_executable(video_bench ${CMAKE_CURRENT_LIST_DIR}/video_bench.cpp)
target_compile_options(video_bench PRIVATE ${ZVK_WARNINGS})
target_link_libraries(video_bench PRIVATE zvk_core)
