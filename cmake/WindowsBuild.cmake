# The Windows build: the program's own sources, unchanged, against the real
# API of <windows.h> through the thin binding of src/platform/win32, with the
# program's resources compiled by windres. The resource generators are host
# programs, so a native build of the tools (build/win32/host) makes them.
enable_language(RC)
include(ExternalProject)

set(host_dir ${CMAKE_BINARY_DIR}/host)
set(winres ${host_dir}/tools/winres/dozeze-winres)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
             -DDZ_TESTS=OFF -DDZ_SDL=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target dozeze-winres
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${winres}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

set(resource_dir ${CMAKE_BINARY_DIR}/resources)
set(resource_script ${resource_dir}/dozeze.rc)
add_custom_command(
  OUTPUT ${resource_script}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${resource_dir}
  COMMAND ${winres} ${resource_dir}
  DEPENDS host_tools ${winres}
  COMMENT "Writing the resource script")

# Everything static: one executable that runs on any desktop Windows (and Wine).
set(windows_flags -Wall -Wextra -Werror -Wno-missing-field-initializers)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${windows_flags}>")
add_link_options(-static)

set(binding ${PROJECT_SOURCE_DIR}/src/platform/win32)
file(GLOB program_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/shell/*.cpp ${PROJECT_SOURCE_DIR}/src/graphics/*.cpp
     ${PROJECT_SOURCE_DIR}/src/assets/*.cpp ${PROJECT_SOURCE_DIR}/src/sound/*.cpp
     ${PROJECT_SOURCE_DIR}/src/demo/*.cpp ${PROJECT_SOURCE_DIR}/src/words/*.cpp)
file(GLOB binding_sources CONFIGURE_DEPENDS ${binding}/*.cpp)
list(REMOVE_ITEM binding_sources ${binding}/entry_point.cpp)

# The binding's include folder comes first: program code finds its
# platform/wince.h there.
add_library(dz_windows_binding STATIC ${binding_sources})
target_include_directories(dz_windows_binding PUBLIC ${binding}/include ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dz_windows_binding PUBLIC winmm shell32 ole32 uuid)

add_library(dz_windows_program STATIC ${program_sources})
target_link_libraries(dz_windows_program PUBLIC dz_windows_binding)

add_executable(dozeze WIN32 ${binding}/entry_point.cpp ${resource_script})
set_source_files_properties(${resource_script} PROPERTIES GENERATED ON)
target_link_libraries(dozeze PRIVATE dz_windows_program)
target_link_options(dozeze PRIVATE -municode)

# The binding's own checks, a console program that tests/wine runs under Wine.
add_executable(binding_test ${PROJECT_SOURCE_DIR}/tests/wine/binding_test.cpp ${resource_script})
target_link_libraries(binding_test PRIVATE dz_windows_binding)
