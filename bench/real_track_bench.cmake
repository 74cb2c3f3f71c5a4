# real_track_bench [DIR]: the tracker on real footage against a person's marks (see
# the source's head). The test real_track_checks runs it with --check when the shared
# real videos are there and is reported as skipped (exit 77) when they are not; its
# grid of 25 starts covers the first 60 frames of each track to keep the run short
# (the full grid: run the benchmark by hand).
add_executable(real_track_bench ${CMAKE_CURRENT_LIST_DIR}/real_track_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/person_marks.cpp)
target_compile_options(real_track_bench PRIVATE ${ZVK_WARNINGS})
target_compile_definitions(real_track_bench PRIVATE ZVK_REALVIDEO_DIR="${PROJECT_SOURCE_DIR}/../shared/realvideo")
target_link_libraries(real_track_bench PRIVATE zvk_core)
if(ZVK_BUILD_TESTS)
  add_test(NAME real_track_checks COMMAND real_track_bench --grid-frames 60 --check)
  set_tests_properties(real_track_checks PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS real_footage)
endif()
