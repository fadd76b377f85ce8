# SPDX-License-Identifier: MIT
# Read by CTest after GoogleTest's discovered list: gives every test a label, so that a package
# build can leave out what needs loopback sockets, kills processes or a display, e.g.
#   ctest -LE 'network|kill|window'
# Suites are named here (a suite's tests share what they need); the rest are "unit".
set(ricochet_label_rules
  "network:^(HttpClientTest|RoutineHttpTest|NetworkTime|WaitView|WorldBoss|GoldenWeapon|Offline|OfflineRates|CleanClose|BadInputTest|PlayScript|Sim|RewardCrash|OnePayment)"
  "kill:^(SqliteStoreCrashTest|Scenario|ScratchSave|KillRounds|RewardKillRounds)"
  "window:^(NoDisplay|Window)"
  "scenario:^(Scenario|ScratchSave|SaveRecovery|BadScriptTest|BatteryMode|PlayScript|SaveTransferCli|CommandLine|BadInputTest|Sim\\.TheTapLog)")
foreach(test IN LISTS ricochet_gtests)
  set(labels)
  foreach(rule IN LISTS ricochet_label_rules)
    string(FIND "${rule}" ":" colon)
    string(SUBSTRING "${rule}" 0 ${colon} label)
    math(EXPR from "${colon} + 1")
    string(SUBSTRING "${rule}" ${from} -1 pattern)
    if(test MATCHES "${pattern}")
      list(APPEND labels ${label})
    endif()
  endforeach()
  if(NOT labels)
    set(labels unit)
  endif()
  set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
endforeach()
