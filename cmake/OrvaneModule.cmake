# orvane_module(<name> [DEPS <targets>...] [SYSTEM_LIBS <libs>...])
# One static library per module folder; every .cpp below the folder belongs to it.
# Headers are included as <module/topic/Class.h>, so the module's parent folder is public.
function(orvane_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # A module folder that has no code yet still gives a linkable library.
        set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${sources} "")
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/modules)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} orvane_juce ${ARG_SYSTEM_LIBS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    add_library(orvane::${name} ALIAS ${name})
endfunction()

# orvane_module_tests(<module> [X11] [LABELS <labels>...] [FILTER <gtest filter>])
# One GoogleTest executable per module folder under tests/, linking only that module (and so
# the modules below it) plus the shared test helpers. FILTER registers only the matching tests. X11: the
# tests need a display; CTest runs the whole executable once inside its own Xvfb (one server per run, not
# one per test case).
function(orvane_module_tests module)
    cmake_parse_arguments(ARG "X11" "FILTER" "LABELS;EXTRA_LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(exe ${module}_tests)
    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE ${module} orvane_test_common GTest::gtest GTest::gmock ${ARG_EXTRA_LIBS})
    target_compile_definitions(${exe} PRIVATE ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                              ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    orvane_copy_resources(${exe})
    if(ARG_X11)
        add_test(NAME ${exe} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${exe}>)
        set_tests_properties(${exe} PROPERTIES LABELS "${module};${ARG_LABELS};gui" TIMEOUT 300)
        return()
    endif()
    set(filter)
    if(ARG_FILTER)
        set(filter TEST_FILTER ${ARG_FILTER})
    endif()
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 ${filter} TEST_LIST ${exe}_MODULE_TESTS
                         PROPERTIES TIMEOUT 300)
    # gtest_discover_tests hands its PROPERTIES through several unquoted expansions, which split a list of
    # labels into separate arguments (only the first stays a label). So the labels are set by a script
    # that CTest runs after the discovered tests exist, naming them through the discovery's test list.
    set(labels ${module} ${ARG_LABELS})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
    file(WRITE ${script} "if(${exe}_MODULE_TESTS)\n"
                         "  set_tests_properties(\${${exe}_MODULE_TESTS} PROPERTIES LABELS \"${labels}\")\n"
                         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# orvane_single_run_tests(<module> NAME <test> SOURCES <files>... [LABELS <labels>...] [EXTRA_LIBS <libs>...]
#                         [ENVIRONMENT <VAR=value>...])
# The module's test executable built from the listed sources only and run whole as one CTest test: the
# sanitized builds instrument just the tests they are for, and a process that dies reports as one failure.
function(orvane_single_run_tests module)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LABELS;EXTRA_LIBS;ENVIRONMENT" ${ARGN})
    set(exe ${module}_tests)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ${module} orvane_test_common GTest::gtest GTest::gmock ${ARG_EXTRA_LIBS})
    target_compile_definitions(${exe} PRIVATE ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                              ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    orvane_copy_resources(${exe})
    add_test(NAME ${ARG_NAME} COMMAND ${exe})
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${module};${ARG_LABELS}" TIMEOUT 600
                                                ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# The bundle resources (schema scripts, translation tables, images) beside each executable.
# Several executables share an output folder (the drivers in app/, the benchmarks in bench/), so the copy
# belongs to the folder, not to the executable: one target per folder copies behind a stamp file and every
# executable there depends on it. Two links finishing together then never write the same files, and an
# unchanged resources/ folder copies nothing.
function(orvane_copy_resources target)
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
        set(dir ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    string(MD5 key "${dir}")
    set(copy_target orvane_resources_${key})
    if(NOT TARGET ${copy_target})
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${copy_target}.stamp)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${dir}/resources
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${files}
            COMMENT "Copying the resources to ${dir}"
            VERBATIM)
        add_custom_target(${copy_target} DEPENDS ${stamp})
    endif()
    add_dependencies(${target} ${copy_target})
endfunction()
