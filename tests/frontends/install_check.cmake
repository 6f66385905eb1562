# Installs the build into a fresh prefix and runs the installed program from there: it must find the pack
# installed beside it (bin/../share/campfire), and the desktop files, icons and licences must be in place.
# The program without a pack, and the desktop program without a display, must stop at once with one clear
# line and a non-zero exit.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(prefix ${OUT}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
foreach(f bin/campfire share/campfire/fonttable.txt share/campfire/MultiLanguage.plist
          share/campfire/fonts-dejavu.copyright share/campfire/fonts-freefont.copyright
          share/applications/campfire.desktop share/metainfo/campfire.metainfo.xml
          share/icons/hicolor/48x48/apps/campfire.png share/icons/hicolor/128x128/apps/campfire.png
          share/icons/hicolor/256x256/apps/campfire.png share/doc/Campfire/LICENSE)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()

# The installed program, moved as a whole: it finds its own pack, not the build's.
file(RENAME ${prefix} ${OUT}/moved)
set(prefix ${OUT}/moved)
file(WRITE ${OUT}/title.script "wait 1\n")
execute_process(COMMAND ${prefix}/bin/campfire --headless --data-dir=${OUT}/data --script ${OUT}/title.script
                        --events ${OUT}/events.jsonl
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed campfire exited with ${rc}:\n${err}")
endif()
file(READ ${OUT}/events.jsonl events)
string(FIND "${events}" "assets: the pack in ${prefix}/share/campfire\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed campfire did not use its installed pack:\n${events}")
endif()
execute_process(COMMAND ${prefix}/bin/campfire --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version STREQUAL "campfire ${VERSION}\n")
  message(FATAL_ERROR "campfire --version said \"${version}\" (${rc})")
endif()

# A missing or empty pack: one line naming where it looked, exit 1, at once.
file(MAKE_DIRECTORY ${OUT}/empty)
foreach(args "--assets;${OUT}/empty" "--assets=${OUT}/nowhere")
  execute_process(COMMAND ${prefix}/bin/campfire --headless --script ${OUT}/title.script ${args}
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^campfire: no asset pack in [^\n]+\n$")
    message(FATAL_ERROR "a bad pack (${args}) gave ${rc}:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix}/share/campfire)
execute_process(COMMAND ${prefix}/bin/campfire --headless --script ${OUT}/title.script
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 20)
string(FIND "${err}" "${prefix}/share/campfire" named)
if(NOT rc EQUAL 1 OR named EQUAL -1 OR NOT err MATCHES "^campfire: no asset pack found \\(looked in [^\n]+\n$")
  message(FATAL_ERROR "no pack at all gave ${rc}:\n${err}")
endif()

# The window program without a display (and no driver chosen): one clear line, exit 1, at once.
if(DESKTOP)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                          SDL_AUDIODRIVER=dummy ${BUILD}/frontends/campfire --data-dir ${OUT}/data
                  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 20)
  # (SDL itself may add a line of its own about the display servers it tried.)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "(^|\n)campfire: no display to open a window on[^\n]+\n$")
    message(FATAL_ERROR "without a display campfire gave ${rc}:\n${err}")
  endif()
endif()
