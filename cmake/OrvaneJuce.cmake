# JUCE's modules compiled once into one static library that every target links.
find_package(JUCE CONFIG REQUIRED)
if(JUCE_VERSION VERSION_LESS 7)
    message(FATAL_ERROR "JUCE 7 is required, found ${JUCE_VERSION}")
endif()

add_library(orvane_juce STATIC)
_juce_initialise_target(orvane_juce VERSION ${PROJECT_VERSION})

if(ORVANE_TSAN OR ORVANE_ASAN)
    # juce_audio_basics for the playback chain's blocks and ramps, juce_audio_devices for the mixer and its
    # Virtual device; the engine reads the display size for usage statistics, which needs the GUI basics.
    set(ORVANE_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                            juce_audio_basics juce_audio_devices)
elseif(ORVANE_FUZZ)
    set(ORVANE_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics)
else()
    set(ORVANE_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                            juce_gui_extra juce_audio_basics juce_audio_devices)
endif()
foreach(m IN LISTS ORVANE_JUCE_MODULES)
    target_link_libraries(orvane_juce PRIVATE juce::${m})
endforeach()

target_compile_definitions(orvane_juce PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_XRANDR=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
set_target_properties(orvane_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Consumers see JUCE's include folders and definitions without compiling its sources again.
target_include_directories(orvane_juce INTERFACE $<TARGET_PROPERTY:orvane_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(orvane_juce INTERFACE $<TARGET_PROPERTY:orvane_juce,COMPILE_DEFINITIONS>)

find_package(PkgConfig REQUIRED)
set(ORVANE_JUCE_PKG freetype2 libpng libjpeg zlib)
if(NOT ORVANE_FUZZ)
    list(APPEND ORVANE_JUCE_PKG alsa)
endif()
pkg_check_modules(ORVANE_JUCE_DEPS REQUIRED IMPORTED_TARGET ${ORVANE_JUCE_PKG})
target_link_libraries(orvane_juce PUBLIC PkgConfig::ORVANE_JUCE_DEPS Threads::Threads dl rt)
