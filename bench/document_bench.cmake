# document_bench: loading and drawing a 49 kB lab document, against Qt's own rich-text
# layout of the same text in the same run.
add_executable(document_bench ${CMAKE_CURRENT_LIST_DIR}/document_bench.cpp)
target_compile_options(document_bench PRIVATE ${ZVK_WARNINGS})
target_link_libraries(document_bench PRIVATE zvk_core)
