# Which unit test programs run on which platform. The programs named here are
# built for Windows too (tests/windows) and run under Wine there; every other
# unit test program of tests/unit runs on Linux only and carries the label
# "linux". Tests of Windows behaviour alone are in tests/windows and carry the
# label "windows", as does every test of the Windows build.
set(SASH_UNIT_TESTS_ON_WINDOWS util bridge acl areas events)
