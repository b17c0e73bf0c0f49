# Sourced by the scripts that run instrumented programs: any report from
# AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer ends the
# program with a failure. Leaks are suppressed only in third-party libraries
# (lsan-suppressions.txt), never in Kelvo's own code.
_kelvo_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=${_kelvo_scripts}/lsan-suppressions.txt:print_suppressions=0"
unset _kelvo_scripts
