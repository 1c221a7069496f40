# Presenting one changed frame in the SDL window, with each renderer.
add_executable(bench_present ${CMAKE_CURRENT_LIST_DIR}/present.cpp)
target_link_libraries(bench_present PRIVATE platform_sdl test_support SDL2::SDL2 benchmark::benchmark)
