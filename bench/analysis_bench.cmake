# analysis_bench: one analysis pass with every graph record of OPTION 2 for 10 001
# points, and the drawing of one of those graphs, against plain baselines.
add_executable(analysis_bench ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp)
target_compile_options(analysis_bench PRIVATE ${ZVK_WARNINGS})
target_link_libraries(analysis_bench PRIVATE zvk_core)
