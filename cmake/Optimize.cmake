# Link-time and profile-guided optimisation of the core.
#
# VIVARIX_LTO compiles and links everything with link-time optimisation, so that
# the small helpers the passes call across files are inlined as well.
#
# VIVARIX_PGO compiles the core with a profile of the named worlds. A training
# build of its own (core and vivarix_run, instrumented) is built under
# <build>/training, runs the worlds once, and leaves the counts under
# <build>/profile; the core's objects depend on that profile, so an edit of the
# core rebuilds the training build, runs it again and recompiles the core with
# the new counts (a profile never lags behind the sources it was taken from). A
# profile changes how the compiler lays out and inlines the code, never what it
# computes: floating-point operations and their order stay as written.
#
# The training build itself is configured with VIVARIX_PROFILE_GENERATE, the
# folder its counts go to.

option(VIVARIX_LTO "Link-time optimisation" OFF)
option(VIVARIX_PGO "Optimise the core with a profile of the benchmark worlds (GCC)" OFF)
set(VIVARIX_PROFILE_GENERATE "" CACHE PATH "Instrument the core and write its counts here (training build)")

if(VIVARIX_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT vivarix_ipo_ok OUTPUT vivarix_ipo_error LANGUAGES CXX)
  if(vivarix_ipo_ok)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(WARNING "Link-time optimisation is not available: ${vivarix_ipo_error}")
  endif()
endif()

set(vivarix_pgo_usable OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(vivarix_pgo_usable ON)
endif()

# Instrumented training build: counts named by the object's path below the build
# folder, so that the main build finds them under its own folder.
function(vivarix_profile_generate target)
  target_compile_options(${target} PRIVATE
    -fprofile-generate=${VIVARIX_PROFILE_GENERATE} -fprofile-update=single
    -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  target_link_options(${target} INTERFACE -fprofile-generate)
endfunction()

# The main build: the training build, its run over the named worlds, and the core
# compiled with the counts.
function(vivarix_profile_use target)
  include(ExternalProject)
  set(training_dir ${CMAKE_BINARY_DIR}/training)
  set(profile_dir ${CMAKE_BINARY_DIR}/profile)
  set(trainer ${training_dir}/bench/vivarix_run)
  set(stamp ${profile_dir}/trained.stamp)

  ExternalProject_Add(vivarix_training
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${training_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DVIVARIX_GUI=OFF -DVIVARIX_TESTS=OFF -DVIVARIX_BENCH=ON
      -DVIVARIX_LTO=OFF -DVIVARIX_PGO=OFF
      -DVIVARIX_PROFILE_GENERATE=${profile_dir}/counts
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${training_dir} --target vivarix_run
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${trainer}
    INSTALL_COMMAND ""
    STEP_TARGETS build)

  # The worlds of the benchmarks, each long enough to reach its steady state.
  set(runs
    "arena --robots 9999 --cycles 15"
    "arena --robots 2000 --cycles 30"
    "crowded --cycles 30"
    "organism --cycles 60"
    "storm --cycles 60")
  set(commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${profile_dir}/counts)
  foreach(run IN LISTS runs)
    separate_arguments(args UNIX_COMMAND "${run}")
    list(APPEND commands COMMAND ${trainer} --scene ${args})
  endforeach()
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${trainer} vivarix_training
    COMMENT "Taking the core's profile over the benchmark worlds"
    VERBATIM)
  add_custom_target(vivarix_profile DEPENDS ${stamp})
  add_dependencies(${target} vivarix_profile)

  get_target_property(sources ${target} SOURCES)
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${stamp})
  # Files the training never runs (the core's parts that only windows use) have
  # no counts and are compiled as without a profile.
  target_compile_options(${target} PRIVATE
    -fprofile-use=${profile_dir}/counts -fprofile-partial-training
    -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile)
endfunction()

function(vivarix_optimize_core target)
  if(VIVARIX_PROFILE_GENERATE)
    vivarix_profile_generate(${target})
  elseif(VIVARIX_PGO AND vivarix_pgo_usable)
    vivarix_profile_use(${target})
  elseif(VIVARIX_PGO)
    message(STATUS "Profile-guided optimisation needs GCC and an optimised build type: left out")
  endif()
endfunction()
