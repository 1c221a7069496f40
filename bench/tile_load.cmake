# Loading a tile set beside reading its file whole and allocating its tiles.
add_executable(bench_tile_load ${CMAKE_CURRENT_LIST_DIR}/tile_load.cpp)
target_link_libraries(bench_tile_load PRIVATE editor_headless test_support benchmark::benchmark)
