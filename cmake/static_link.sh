#!/bin/sh
# Linker launcher of the short-lived programs, which link statically: runs the link command
# given without the shared libraries the program's libraries name for the main program (ICU,
# libcrypto, the shared SQLite), which a static link refuses. A program that does call into one
# of them fails to link, naming the missing symbols.
reset=1
for arg do
  if [ "$reset" = 1 ]; then
    set --
    reset=0
  fi
  case $arg in
    /*.so | /*.so.[0-9]*) ;;
    *) set -- "$@" "$arg" ;;
  esac
done
exec "$@"
