# Fails when a lower layer includes a header of a layer above it.
#   cmake -DSRC=<source tree>/src -P CheckLayers.cmake
#
# Layers from the bottom: platform, tween, extensions, the game (shell, game, services,
# which reach each other through Main), app. A file may include its own layer and the
# ones below; includes of other projects' headers are not looked at.
set(rank_platform 0)
set(rank_tween 1)
set(rank_extensions 2)
set(rank_shell 3)
set(rank_game 3)
set(rank_services 3)
set(rank_app 4)
set(layers platform tween extensions shell game services app)

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "CheckLayers: SRC must name the source folder (got '${SRC}')")
endif()

set(violations 0)
foreach(layer ${layers})
  file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.hpp" "${SRC}/${layer}/*.cpp")
  foreach(file ${files})
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
      set(header "${CMAKE_MATCH_1}")
      # A path next to the including file wins, as the compiler resolves quoted includes.
      if(EXISTS "${dir}/${header}")
        get_filename_component(resolved "${dir}/${header}" ABSOLUTE)
        file(RELATIVE_PATH header "${SRC}" "${resolved}")
      endif()
      string(REGEX MATCH "^[^/]+" top "${header}")
      if(NOT top OR NOT DEFINED rank_${top})
        continue()
      endif()
      if(rank_${top} GREATER rank_${layer})
        file(RELATIVE_PATH where "${SRC}" "${file}")
        message(SEND_ERROR "src/${where}: ${layer} must not include ${top}: ${line}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} upward include(s): platform, tween and extensions never include the layers above them")
endif()
message(STATUS "Layering: no upward includes")
