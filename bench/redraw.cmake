# A full redraw of the world view beside memcpy of the same bytes.
add_executable(bench_redraw ${CMAKE_CURRENT_LIST_DIR}/redraw.cpp)
target_link_libraries(bench_redraw PRIVATE test_editor_session benchmark::benchmark)
target_compile_definitions(bench_redraw PRIVATE PAVONEL_SAMPLES_DIR="${PROJECT_BINARY_DIR}/samples")
add_dependencies(bench_redraw samples)
