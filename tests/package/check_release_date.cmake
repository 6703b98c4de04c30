# The changelog's date line as the build works it out, against GNU date for
# days around leap years, month ends and century rules.
#   cmake -DHELPERS=<cmake folder> -P check_release_date.cmake
include(${HELPERS}/ReleaseDate.cmake)
set(failures 0)
foreach(day 1970-01-01 1900-02-28 1900-03-01 2000-02-29 2000-03-01 2023-02-28 2024-02-29
            2024-12-31 2026-01-05 2026-12-15 2099-12-31 2100-03-01)
  vorn_rfc2822_noon(made ${day})
  execute_process(COMMAND date -u -R -d "${day} 12:00" OUTPUT_VARIABLE wanted
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT made STREQUAL wanted)
    message(SEND_ERROR "${day}: \"${made}\", date says \"${wanted}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} release dates differ")
endif()
