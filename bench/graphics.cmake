# The drawing layer's speed beside the memory functions on the same rows.
add_executable(bench_graphics ${CMAKE_CURRENT_LIST_DIR}/graphics.cpp)
target_link_libraries(bench_graphics PRIVATE editor_headless benchmark::benchmark)
