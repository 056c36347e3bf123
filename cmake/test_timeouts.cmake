# Every test of the directory that calls dad_test_timeouts() at its end gets a TIMEOUT,
# so a hang fails in minutes rather than at CI's limit. COST is a test's seconds in the
# ASan tree on a full machine; a 2-core CI machine running the suite at once takes
# several times that, so the timeout is ten times it, and never under five minutes.
function(dad_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(timeout)
      continue()
    endif()
    get_test_property(${test} COST cost)
    if(cost AND cost GREATER_EQUAL 1000)
      math(EXPR cost "${cost} % 1000")  # the virtual display's tests, put first (tests/cli)
    endif()
    set(timeout 300)
    if(cost AND cost GREATER 30)
      math(EXPR timeout "${cost} * 10")
    endif()
    set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
  endforeach()
endfunction()
