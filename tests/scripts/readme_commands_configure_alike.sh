#!/usr/bin/env bash
# The README's run and test commands configure the same build folder. Configured differently
# (a compiler launcher in one and not the other, say), each rebuilds most of what the other built.
# Both scripts run here against stand-ins for setup, cmake, ctest and clang-format that record
# how cmake was asked to configure; the two records must be the same.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run" "$source_dir/scripts/test" "$work/tree/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/tree/scripts/setup"
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
# Records a configure call; makes the build folder with a host that does nothing.
if [ "${1:-}" = "-S" ]; then
  echo "$*" >>"$CONFIGURE_LOG"
  build=""
  while [ $# -gt 0 ]; do
    if [ "$1" = "-B" ]; then build=$2; fi
    shift
  done
  mkdir -p "$build/bin"
  printf '#!/usr/bin/env bash\nexit 0\n' >"$build/bin/murvi-device"
  chmod +x "$build/bin/murvi-device"
fi
exit 0
STUB
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/bin/ctest"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/bin/clang-format"
chmod +x "$work/tree/scripts/"* "$work/bin/"*

for command in run test; do
  rm -rf "$work/tree/build"
  CONFIGURE_LOG="$work/$command.log" PATH="$work/bin:$PATH" \
    bash "$work/tree/scripts/$command" </dev/null >/dev/null 2>"$work/$command.err" || {
    echo "scripts/$command failed against the stand-ins:" >&2
    cat "$work/$command.err" >&2
    exit 1
  }
  if [ ! -s "$work/$command.log" ]; then
    echo "scripts/$command never configured a build" >&2
    exit 1
  fi
done

if ! diff -u --label 'scripts/run configures' --label 'scripts/test configures' \
  "$work/run.log" "$work/test.log"; then
  echo "the README's two commands configure build/ differently" >&2
  exit 1
fi
echo "both commands configure: $(cat "$work/run.log")"
