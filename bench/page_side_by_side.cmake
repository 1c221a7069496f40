# The desktop window's side of the page benchmark (bench/page_side_by_side.sh):
# first picture and input to changed pixels, with input through XTest.
find_package(X11 REQUIRED)
add_executable(input_probe ${CMAKE_CURRENT_LIST_DIR}/input_probe.cpp)
target_link_libraries(input_probe PRIVATE test_support X11::X11 X11::Xtst)
