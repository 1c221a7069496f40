# pavmap import of a 4096 x 4096 PNG sheet beside libpng's decode of the same
# sheet, and the peak memory of the program doing it.
add_executable(bench_pavmap_import ${CMAKE_CURRENT_LIST_DIR}/pavmap_import.cpp)
target_link_libraries(bench_pavmap_import PRIVATE pavmap_core pavmap_test_fixtures test_support
  benchmark::benchmark)
target_compile_definitions(bench_pavmap_import PRIVATE PAVMAP_PATH="$<TARGET_FILE:pavmap>")
add_dependencies(bench_pavmap_import pavmap)
