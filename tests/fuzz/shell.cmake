# The whole shell: its own code, the toolkit, the catalog and the screen are
# compiled into the target so coverage reaches them; the emulated PC and DOS
# are linked. The sandbox and the session runner are the harness, built
# without coverage so that only the program's own paths guide the fuzzing.
add_library(shell_fuzz_harness STATIC ${CMAKE_SOURCE_DIR}/tests/support/shell_sandbox.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/scratch.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/sandbox_session.cpp)
target_include_directories(shell_fuzz_harness PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(shell_fuzz_harness PRIVATE KESTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(shell_fuzz_harness PUBLIC platform)

file(GLOB_RECURSE shell_fuzz_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/toolkit/*.cpp
    ${CMAKE_SOURCE_DIR}/nls/*.cpp ${CMAKE_SOURCE_DIR}/screen/*.cpp)
list(REMOVE_ITEM shell_fuzz_sources shell/main.cpp)
kestrel_fuzz(shell ${shell_fuzz_sources} shell_fuzz_harness)
# Every input is a whole session of the shell: CI runs fewer of them than of
# the other targets, to stay well under a minute.
set_tests_properties(fuzz.shell PROPERTIES ENVIRONMENT "FUZZ_RUNS=3000")
