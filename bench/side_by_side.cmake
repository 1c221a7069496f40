# The programs of the side-by-side launch figures: the bare SDL2 window (the
# floor) and the probe that launches a program and times its first picture.
find_package(SDL2 REQUIRED)
add_executable(bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bare_window PRIVATE SDL2::SDL2)

find_package(X11 REQUIRED)
add_executable(launch_probe ${CMAKE_CURRENT_LIST_DIR}/launch_probe.cpp)
target_link_libraries(launch_probe PRIVATE test_support X11::X11)

# The probe that moves the pointer over another program's window and watches
# what it redraws.
add_executable(pointer_probe ${CMAKE_CURRENT_LIST_DIR}/pointer_probe.cpp)
target_link_libraries(pointer_probe PRIVATE X11::X11 X11::Xtst X11::Xdamage)
