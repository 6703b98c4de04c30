# vorn_rfc2822_noon(<out> <YYYY-MM-DD>) sets <out> to noon UTC of that day
# in RFC 2822 form ("Tue, 15 Dec 2026 12:00:00 +0000"), the form of the
# package changelog's date line. Worked out here, so configuring needs no
# date program of a particular system.
function(vorn_rfc2822_noon out day)
  if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "vorn_rfc2822_noon: \"${day}\" is not YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(month_text ${CMAKE_MATCH_2})
  set(day_text ${CMAKE_MATCH_3})
  # Leading zeros would read as octal.
  string(REGEX REPLACE "^0" "" month "${month_text}")
  string(REGEX REPLACE "^0" "" day_of_month "${day_text}")
  if(month LESS 1 OR month GREATER 12 OR day_of_month LESS 1 OR day_of_month GREATER 31)
    message(FATAL_ERROR "vorn_rfc2822_noon: \"${day}\" is not a day")
  endif()
  # The weekday by Sakamoto's method: 0 is Sunday.
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET month_offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day_of_month}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out} "${weekday_name}, ${day_text} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()
