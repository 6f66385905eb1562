# The real program under SDL's dummy video and audio drivers: it opens its window, runs frames, closes by
# itself (CAMPFIRE_QUIT_AFTER_FRAMES), records the session as a script that the headless mode replays, plays
# silently without an audio device, and refuses a recording it cannot write.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run_campfire name driver)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=${driver} CAMPFIRE_QUIT_AFTER_FRAMES=90
            ${CAMPFIRE} ${ARGN}
    WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 120)
  set(${name}_rc "${rc}" PARENT_SCOPE)
  set(${name}_err "${err}" PARENT_SCOPE)
endfunction()

# 1. A session with a recording.
run_campfire(live dummy --seed 11 --data-dir ${OUT}/data --assets ${PACK} --record ${OUT}/session.script)
if(NOT live_rc EQUAL 0)
  message(FATAL_ERROR "campfire exited with ${live_rc}:\n${live_err}")
endif()
file(READ ${OUT}/session.script script)
string(FIND "${script}" "# campfire recording: seed 11, frame " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the recording lacks its header:\n${script}")
endif()
string(REGEX MATCH "frame ([0-9]+x[0-9]+)" frame "${script}")
set(frame ${CMAKE_MATCH_1})
string(REGEX MATCH "\nframes [0-9]+\n" steps "${script}")
if(NOT steps)
  message(FATAL_ERROR "the recording holds no steps:\n${script}")
endif()
string(FIND "${live_err}" "audio: no device" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the dummy audio driver should have been a device:\n${live_err}")
endif()

# 2. Its replay by the headless mode.
execute_process(COMMAND ${CAMPFIRE} --headless --seed 11 --frame ${frame} --data-dir ${OUT}/replay --assets ${PACK}
                        --script ${OUT}/session.script --events ${OUT}/events.jsonl
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/events.jsonl)
  message(FATAL_ERROR "the replay failed (${rc}):\n${err}")
endif()

# 3. No audio device: one log line, and the game goes on.
run_campfire(silent no-such-driver --seed 11 --data-dir ${OUT}/data)
if(NOT silent_rc EQUAL 0)
  message(FATAL_ERROR "campfire without audio exited with ${silent_rc}:\n${silent_err}")
endif()
# (The line holds a ';', which a CMake list would split: count the lines by their start.)
string(REGEX MATCHALL "audio: no device \\(" lines "${silent_err}")
list(LENGTH lines count)
string(FIND "${silent_err}" "); the game plays silently" tail)
if(NOT count EQUAL 1 OR tail EQUAL -1)
  message(FATAL_ERROR "expected one no-device line, got ${count}:\n${silent_err}")
endif()

# 4. Muted: no device is even tried.
run_campfire(muted no-such-driver --mute --seed 11 --data-dir ${OUT}/data)
string(FIND "${muted_err}" "audio:" at)
if(NOT muted_rc EQUAL 0 OR NOT at EQUAL -1)
  message(FATAL_ERROR "muted run (${muted_rc}) should not touch audio:\n${muted_err}")
endif()

# 5. A recording that cannot be written is refused before the window opens.
run_campfire(badrec dummy --data-dir ${OUT}/data --record ${OUT}/no/such/dir/x.script)
if(NOT badrec_rc EQUAL 2)
  message(FATAL_ERROR "an unwritable recording should exit with 2, got ${badrec_rc}:\n${badrec_err}")
endif()
