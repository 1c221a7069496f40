# pavmap render of the largest world beside libpng alone writing its picture
# and beside tmxrasterizer drawing the exported map; its peak memory.
find_program(TMXRASTERIZER tmxrasterizer REQUIRED)
add_executable(bench_pavmap_render ${CMAKE_CURRENT_LIST_DIR}/pavmap_render.cpp)
target_link_libraries(bench_pavmap_render PRIVATE pavmap_core test_support benchmark::benchmark)
target_compile_definitions(bench_pavmap_render PRIVATE
  PAVMAP_PATH="$<TARGET_FILE:pavmap>"
  TMXRASTERIZER_PATH="${TMXRASTERIZER}"
  DEMO_TILES="${PROJECT_SOURCE_DIR}/samples/demo.til")
add_dependencies(bench_pavmap_render pavmap)
