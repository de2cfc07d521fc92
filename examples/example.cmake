# What each example's CMakeLists.txt shares: the installed tx58 package (found
# through CMAKE_PREFIX_PATH) and one program named after the project, built
# from the source file of the same name.
find_package(tx58 1.2 CONFIG REQUIRED)

add_executable(${PROJECT_NAME} ${PROJECT_NAME}.cpp)
target_link_libraries(${PROJECT_NAME} PRIVATE tx58::exchange)
if(MINGW)
  target_link_options(${PROJECT_NAME} PRIVATE -static)  # one .exe, no DLL beside it
endif()
