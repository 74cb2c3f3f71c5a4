add_executable(qt_baseline ${CMAKE_CURRENT_LIST_DIR}/qt_baseline.cpp)
target_link_libraries(qt_baseline PRIVATE Qt6::Widgets)
