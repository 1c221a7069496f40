# One pointer move in the world view, crossing a cell.
add_executable(bench_pointer_move ${CMAKE_CURRENT_LIST_DIR}/pointer_move.cpp)
target_link_libraries(bench_pointer_move PRIVATE test_editor_session benchmark::benchmark)
target_compile_definitions(bench_pointer_move PRIVATE PAVONEL_SAMPLES_DIR="${PROJECT_BINARY_DIR}/samples")
add_dependencies(bench_pointer_move samples)
